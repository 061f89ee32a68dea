/*
 * Turns platform values into text and keeps the X11 plugin from loading OpenGL.
 */
#include "base/platform.h"

QString osName(OS os)
{
    switch (os) {
    case OS::Linux:
        return QStringLiteral("Linux");
    case OS::macOS:
        return QStringLiteral("macOS");
    case OS::windows:
        return QStringLiteral("windows");
    case OS::unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a number cast to OS that matches no enumerator.
    return QString();
}

QDebug operator<<(QDebug dbg, OS os)
{
    dbg.noquote() << osName(os);
    dbg.quote();
    return dbg;
}

void leaveOpenGlOut()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
#endif
}
