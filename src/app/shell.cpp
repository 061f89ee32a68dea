#include "app/shell.h"

#include "app/runmode.h"

#include <QCoreApplication>

void startUp()
{
    parseCommandLine(*QCoreApplication::instance());
}

int shutDown(int code)
{
    return code;
}
