#include "CheckProgram.h"
#include "ProgramDir.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runCheckProgram(app.arguments().mid(1), programDir(), stdout, stderr);
}
