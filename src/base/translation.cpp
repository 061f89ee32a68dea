/*
 * Finds the translation files for one language, loads them and hands them to Qt, and translates
 * single texts even while no application object exists. One shared state object holds the
 * translators and records how far the work has come. Loading and installing are separate steps:
 * load() fills the list, and installLoaded() registers it once there is an application. Between
 * the two steps text() asks the translators directly, and afterwards it leaves the lookup to Qt.
 */
#include "base/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

struct Translations
{
    // Set even when load() found no file, so an English system is not searched again on each
    // install().
    bool loaded = false;
    bool installed = false;
    QString language;
    // The program's own first, then Qt's.
    std::vector<std::unique_ptr<QTranslator>> translators;
};

Translations& translations()
{
    static Translations t;
    return t;
}

const QString programDirectory = QStringLiteral(":/i18n");

QString qtTranslationsDirectory()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

void uninstall(Translations& t)
{
    // Qt keeps plain pointers to the translators, so they are taken out of the application before
    // clear() deletes them.
    if (t.installed && QCoreApplication::instance())
        for (const auto& translator : t.translators)
            QCoreApplication::removeTranslator(translator.get());
    t.translators.clear();
    t.installed = false;
    t.language.clear();
}

// The translation of the locale's languages in order of preference, else of its
// name ("zh_CN", then "zh"): a locale's preferred languages may name the script
// ("zh-Hans-CN") where the file names the country.
bool loadFor(QTranslator& translator, const QLocale& locale, const QString& name,
             const QString& directory)
{
    if (translator.load(locale, name, QStringLiteral("_"), directory))
        return true;
    QString localeName = locale.name();
    while (!localeName.isEmpty() && localeName != QLatin1String("C")) {
        // For "zh_CN" the loop asks for kelvaro_zh_CN, then kelvaro_zh; with no underscore left
        // the name becomes empty and the loop ends.
        if (translator.load(name + QLatin1Char('_') + localeName, directory))
            return true;
        const int cut = localeName.lastIndexOf(QLatin1Char('_'));
        localeName = cut > 0 ? localeName.left(cut) : QString();
    }
    return false;
}

// Loads the program's and Qt's translations for the locale; English (no file)
// loads nothing.
void load(Translations& t, const QLocale& locale)
{
    auto own = std::make_unique<QTranslator>();
    if (!loadFor(*own, locale, QStringLiteral("kelvaro"), programDirectory))
        return; // English, or a language the program does not speak: all in English
    const QString file = own->filePath();
    // "kelvaro_zh_CN.qm" has the base name "kelvaro_zh_CN"; the section from field 1 on gives
    // "zh_CN", not just "zh".
    t.language = QFileInfo(file).completeBaseName().section(QLatin1Char('_'), 1);
    t.translators.push_back(std::move(own));
    auto qt = std::make_unique<QTranslator>();
    // Qt's own file is optional: without it the program's texts are still translated.
    if (loadFor(*qt, locale, QStringLiteral("qtbase"), qtTranslationsDirectory()))
        t.translators.push_back(std::move(qt));
}

void installLoaded(Translations& t)
{
    // Without an application object the installed flag stays false, so a later call can still
    // install.
    if (t.installed || !QCoreApplication::instance())
        return;
    for (const auto& translator : t.translators)
        QCoreApplication::installTranslator(translator.get());
    t.installed = true;
}

} // namespace

namespace translation {

void install()
{
    Translations& t = translations();
    if (!t.loaded) {
        load(t, QLocale::system());
        t.loaded = true;
    }
    installLoaded(t);
}

bool installLanguage(const QString& language)
{
    Translations& t = translations();
    uninstall(t);
    t.loaded = true;
    if (!language.isEmpty()) {
        load(t, QLocale(language));
        // An empty language after load() means that no file matched; nothing is installed and
        // texts stay in English.
        if (t.language.isEmpty())
            return false;
    }
    installLoaded(t);
    return true;
}

QString loadedLanguage()
{
    return translations().language;
}

QString text(const char* context, const char* source, const char* disambiguation)
{
    Translations& t = translations();
    if (t.installed && QCoreApplication::instance())
        return QCoreApplication::translate(context, source, disambiguation);
    for (const auto& translator : t.translators) {
        const QString translated = translator->translate(context, source, disambiguation);
        // A null result means this translator does not know the text, so the next one is asked.
        if (!translated.isNull())
            return translated;
    }
    return QString::fromUtf8(source);
}

QStringList shippedLanguages()
{
    QStringList languages;
    const QStringList files =
        QDir(programDirectory).entryList({QStringLiteral("kelvaro_*.qm")}, QDir::Files);
    for (const QString& file : files)
        languages << QFileInfo(file).completeBaseName().section(QLatin1Char('_'), 1);
    return languages;
}

} // namespace translation
