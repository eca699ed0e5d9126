# Turns the run log of the program into an isql script that sends the same
# statements, each committed on its own: what a DBA would run by hand.
# Every "EXEC SQL" and "SELECT SQL" entry becomes one statement, its text
# exactly as logged (line breaks inside a procedure script included), ended by
# "^" (no statement of the update contains it) and followed by COMMIT.
# A log entry starts with a line "time stamp | label"; the lines after it up
# to the next such line belong to it.

BEGIN {
    printf "SET SQL DIALECT 1;\nSET TERM ^ ;\n"
    have = 0
}

function flush() {
    if (have) {
        sub(/\r$/, "", text)
        printf "%s^\nCOMMIT^\n", text
    }
    have = 0
    text = ""
}

/^[0-9][^|]* \| / {
    flush()
    if (match($0, / \| (EXEC SQL       |SELECT SQL     )\| /)) {
        text = substr($0, RSTART + RLENGTH)
        have = 1
    }
    next
}

{
    if (have)
        text = text "\n" $0
}

END {
    flush()
    printf "SET TERM ; ^\n"
}
