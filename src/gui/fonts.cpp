/*
 * Registers two font faces with Qt's font database and makes the regular face's family the
 * application default. Paths, family name and the loaded flag are shared by the whole process.
 * Changing the paths only resets this state: the default font changes at the next
 * setDefaultFont().
 */
#include "gui/fonts.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

QString appFontFamily;

namespace {

const int defaultPointSize = 11;

bool fontsLoaded = false;

// Returns a reference so that setApplicationFontPaths() can replace the stored path.
QString& regularFontPath()
{
    static QString path = QStringLiteral(":resources/KelvaroSans-Regular.otf");
    return path;
}

QString& boldFontPath()
{
    static QString path = QStringLiteral(":resources/KelvaroSans-Bold.otf");
    return path;
}

} // namespace

QString loadFont(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        qWarning() << "Unable to load font from " << path;
        return QString();
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

QString loadApplicationFonts()
{
    if (!fontsLoaded) {
        appFontFamily = loadFont(regularFontPath());
        // The bold face declares the same family; it only serves bold text of it.
        loadFont(boldFontPath());
        // Set even when a face failed to load, so the failure is not retried until the paths are
        // set again.
        fontsLoaded = true;
    }
    return appFontFamily;
}

void setDefaultFont()
{
    appFontFamily = loadApplicationFonts();
    if (appFontFamily.isEmpty()) {
        qWarning() << "Unable to load/set the Kelvaro font as default";
        return;
    }
    QApplication::setFont(QFont(appFontFamily, defaultPointSize, -1, false));
    qInfo() << "Load/set default font:" << appFontFamily;
}

void setApplicationFontPaths(const QString& regular, const QString& bold)
{
    regularFontPath() = regular;
    boldFontPath() = bold;
    fontsLoaded = false;
    appFontFamily.clear();
}
