#pragma once

#include <QString>

// The program's texts in the user's language. The language follows the system
// locale (LC_ALL, LC_MESSAGES, LANG, LANGUAGE); English, the source language of
// every text, is the fallback. The program's translations are compiled into its
// resources (":/i18n/kelvaro_<language>.qm", linked into every program with the payload); Qt's own
// (qtbase) are loaded from Qt's translation directory where they are installed.
namespace translation {

// Loads the translations for the system's language once (no application object
// needed) and, once an application object exists, installs them in it. Safe to
// call more than once; a later call after the application object exists installs.
void install();

// The language whose translation was loaded ("de", "zh_CN", ...), or empty (English).
QString loadedLanguage();

// For the few texts needed before an application object exists (--help, a start-up
// failure): the text marked with QT_TRANSLATE_NOOP(context, source), translated by
// the loaded translations; with an application object, as QCoreApplication::translate.
QString text(const char* context, const char* source, const char* disambiguation = nullptr);

// The languages the program ships (the names of its .qm files), English excluded.
QStringList shippedLanguages();

// Test hook: loads and installs the language given ("de", "fr", ...; empty for
// English) in place of the system's, replacing what was installed before.
bool installLanguage(const QString& language);

} // namespace translation
