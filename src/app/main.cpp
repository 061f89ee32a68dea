#include "app/shell.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    int code = 0;
    {
        QApplication app(argc, argv);
        startUp();
        code = QApplication::exec();
        code = shutDown(code);
    }
    return code;
}
