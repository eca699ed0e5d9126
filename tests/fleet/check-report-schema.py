#!/usr/bin/env python3
"""Validates report.json files of vlhdph2013-fleet against the schema that
docs/fleet.md gives (the JSON block after the line
"<!-- schema: report.json -->"), so that the documentation and the program
cannot drift apart.

    check-report-schema.py docs/fleet.md report.json...

Exit code 0 when every report is valid, 1 with each fault on standard error
when one is not, 2 when the schema cannot be found or is no schema."""

import json
import sys

import jsonschema

MARKER = "<!-- schema: report.json -->"


def documented_schema(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    try:
        start = lines.index(MARKER)
    except ValueError:
        sys.exit(f"{path}: no line {MARKER}")
    fence = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("```"))
    end = next(i for i in range(fence + 1, len(lines)) if lines[i].startswith("```"))
    schema = json.loads("\n".join(lines[fence + 1:end]))
    jsonschema.Draft202012Validator.check_schema(schema)
    return schema


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    try:
        validator = jsonschema.Draft202012Validator(documented_schema(sys.argv[1]))
    except (json.JSONDecodeError, jsonschema.SchemaError, StopIteration) as error:
        print(f"{sys.argv[1]}: the documented schema: {error}", file=sys.stderr)
        return 2
    faults = 0
    for report in sys.argv[2:]:
        with open(report, encoding="utf-8") as file:
            document = json.load(file)
        for error in validator.iter_errors(document):
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{report}: /{where}: {error.message}", file=sys.stderr)
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
