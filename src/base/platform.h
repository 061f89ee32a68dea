#pragma once

// Facts of the build that every layer may ask: the platform and the debug switch.
// This folder is the ground floor: it imports nothing of the program.

#include <QDebug>
#include <QString>

// The platform the program was built for.
enum class OS : int
{
    Linux = 0,
    macOS = 1,
    windows = 2,
    unknown = 3,
};

constexpr OS compiledForOS()
{
#if defined(Q_OS_WIN)
    return OS::windows;
#elif defined(Q_OS_MACOS)
    return OS::macOS;
#elif defined(Q_OS_LINUX)
    return OS::Linux;
#else
    return OS::unknown;
#endif
}

// True when the DEBUG switch was defined for this build.
constexpr bool debugSwitchDefined()
{
#ifdef DEBUG
    return true;
#else
    return false;
#endif
}

// Name of an OS value ("Linux", "macOS", "windows", "unknown"; empty for other values).
QString osName(OS os);

// Writes the name unquoted, followed by the stream's separating blank.
QDebug operator<<(QDebug dbg, OS os);

// The windows are drawn by the CPU (Qt Widgets, no OpenGL anywhere), but the X11
// platform plugin loads the whole OpenGL stack by default: on a machine with a software
// renderer that is some 50 MB of resident memory and a noticeable part of the time to
// the first paint. Called before the application object is made, it tells the plugin
// to leave OpenGL out; a QT_XCB_GL_INTEGRATION set by the user is kept. Other
// platforms are not touched.
void leaveOpenGlOut();
