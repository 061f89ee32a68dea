/*
 * Tests how the program picks a language and whether its texts are really translated. Some cases
 * load a translation inside the test process and read the window, the settings labels and the
 * failure reasons; another starts the built program with a chosen LANG and reads its output. The
 * loaded language is shared by the whole process, so each case that depends on it installs the one
 * it needs first. Where no translation exists, the texts are expected in English.
 */
#include "station/station.h"
#include "base/translation.h"
#include "flow/unitaccount.h"
#include "gui/guisettings.h"
#include "gui/mainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

AppConfig shippedConfig()
{
    return AppConfig(GuiSettings(QStringLiteral(":resources/settings_GUI.json")), "Dulo", 30, "24");
}

// Gathers the text of every label below the window, at any depth, and of the install button if
// there is one, so that callers can search them as one string.
QStringList shownTexts(const MainWindow* window)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    if (window->installButton)
        texts << window->installButton->text();
    return texts;
}

// The program started with the given language and a private home.
struct ProgramRun
{
    // Starts the program and blocks until it ends or 30 seconds have passed, so a finished object
    // already holds the complete output. The member finished stays false if the program could not
    // be started or ran too long.
    explicit ProgramRun(const QStringList& arguments, const QString& lang)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These variables take precedence over LANG, so a value inherited from the caller's
        // environment would override the language under test.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), lang);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // Lets the program run on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KELVARO_PROGRAM), arguments);
        finished = process.waitForFinished(30000);
        out = QString::fromUtf8(process.readAllStandardOutput());
        err = QString::fromUtf8(process.readAllStandardError());
    }
    // Declared before process: the directory exists before the program starts, and it is removed
    // only after the process object has gone.
    QTemporaryDir home;
    QProcess process;
    bool finished = false;
    QString out;
    QString err;
};

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    // CTest starts this test with LANG=de_DE.UTF-8.
    void theSystemLocaleChoosesGerman()
    {
        translation::install();
        QCOMPARE(translation::loadedLanguage(), QStringLiteral("de"));
        QStringList shipped = translation::shippedLanguages();
        // The build passes the languages as one comma-separated string. Both lists are sorted
        // before comparing because their order does not matter.
        QStringList built = QString::fromLatin1(KELVARO_LANGUAGES).split(QLatin1Char(','));
        shipped.sort();
        built.sort();
        QCOMPARE(shipped, built);
        // Qt's own texts (standard buttons) come along where Qt's translations are installed.
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        // An unchanged word means that Qt's own catalogue is absent, which depends on the machine,
        // so it only warns.
        if (cancel == QLatin1String("Cancel"))
            qWarning("Qt's own German translation is not installed here");
        else
            QCOMPARE(cancel, QStringLiteral("Abbrechen"));
    }

    void theWindowReadsGerman()
    {
        // Installed again here, so this case does not depend on which slot ran before it or
        // whether it runs alone.
        translation::install();
        // Declared before window, so it is destroyed after it.
        const AppConfig config = shippedConfig();
        std::unique_ptr<MainWindow> window(createMainWindow(config, nullptr, true));
        const QString all = shownTexts(window.get()).join(QLatin1Char('\n'));
        // The German texts prove that the translation is used; the English ones below prove that
        // no label was left behind. The strings hold umlauts and typographic quotes, hence
        // fromUtf8().
        for (const char* german : {"Folgen Sie den Schritten unten", "1. Gerät ausschalten",
                                   "3. USB-Kabel anschließen", "4. Upgrade hier starten",
                                   "Firmware-Version:", "„Micro-B“-Stecker", "Simulatormodus"})
            QVERIFY2(all.contains(QString::fromUtf8(german)), german);
        // Each entry is printed by QVERIFY2 on failure, which names the text that was still shown.
        for (const char* english :
             {"Follow the steps", "Turn off", "Click here", "USB cable must", "Simulator mode"})
            QVERIFY2(!all.contains(QLatin1String(english)), english);
        // A sentence with its placeholders filled by the flow.
        QCOMPARE(config.labelText(QStringLiteral("status_devRev"))
                     .arg(UnitAccounts::shownReason(UnitAccounts::productPhrase("K30")), "19"),
                 QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\n"
                                "Verbunden mit einem K30-Gerät mit Firmware-Version 19.</span>"));
        QCOMPARE(StationVerdict::word(StationVerdict::Kind::Pass), QStringLiteral("BESTANDEN"));
    }

    void theProgramSpeaksGermanOnTheCommandLine()
    {
        ProgramRun help({QStringLiteral("--help")}, QStringLiteral("de_DE.UTF-8"));
        QVERIFY(help.finished);
        QVERIFY2(help.out.startsWith(QStringLiteral("Aufruf: kelvaro-upgrade [Optionen]")),
                 qPrintable(help.out));
        QVERIFY(help.out.contains(QStringLiteral("Strg+L       das Protokollfenster")));
        ProgramRun wrong({QStringLiteral("--no-such-option")}, QStringLiteral("de_DE.UTF-8"));
        // An unknown option ends the program with code 1, and the translated hint goes to the
        // error output, not the standard output.
        QCOMPARE(wrong.process.exitCode(), 1);
        QVERIFY2(wrong.err.contains(QStringLiteral("Siehe --help.")), qPrintable(wrong.err));
        // Another language, and English where the program has no translation.
        ProgramRun french({QStringLiteral("--help")}, QStringLiteral("fr_FR.UTF-8"));
        QVERIFY2(french.out.startsWith(QStringLiteral("Usage : kelvaro-upgrade [options]")),
                 qPrintable(french.out));
        ProgramRun portuguese({QStringLiteral("--help")}, QStringLiteral("pt_BR.UTF-8"));
        QVERIFY2(portuguese.out.startsWith(QStringLiteral("Usage: kelvaro-upgrade [options]")),
                 qPrintable(portuguese.out));
    }

    void everyShippedLanguageTranslatesEveryText_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& language :
             QString::fromLatin1(KELVARO_LANGUAGES).split(QLatin1Char(',')))
            QTest::newRow(qPrintable(QLocale::languageToString(QLocale(language).language())))
                << language;
    }

    void everyShippedLanguageTranslatesEveryText()
    {
        QFETCH(QString, language);
        // Replaces whatever language the previous row left loaded.
        QVERIFY(translation::installLanguage(language));
        QCOMPARE(translation::loadedLanguage(), language);
        // The settings file's texts, found by their own text (CR LF inside) and id.
        const GuiSettings settings(QStringLiteral(":resources/settings_GUI.json"));
        for (const LabelInfo& label : settings.labels) {
            // An empty text has nothing to translate and would fail the comparison below.
            if (label.text.isEmpty())
                continue;
            // A translation identical to its source counts as missing, so each language has to
            // word every label differently from the settings file. The label's id is printed on
            // failure.
            QVERIFY2(translatedText(label) != label.text, qPrintable(label.id));
        }
        // A reason that carries words from elsewhere keeps them.
        const QString reason = UnitAccounts::shownReason(
            QStringLiteral("read-back failed: it is now a K7, not a K30"));
        // The fixed words must be gone while both product names survive, which shows that the
        // values were carried into the translated sentence.
        QVERIFY2(!reason.contains(QLatin1String("failed")) && !reason.contains("now a") &&
                     reason.contains("K7") && reason.contains("K30"),
                 qPrintable(reason));
        QVERIFY(UnitAccounts::shownReason(QStringLiteral("the DFU tool reported an error")) !=
                QLatin1String("the DFU tool reported an error"));
        // The device words: the fullest template wins, its values kept.
        const QString device = UnitAccounts::shownReason(
            QStringLiteral("a DFU device 1d50:6017 that is not a K30 unit, at USB port 1-4"));
        // A match on only part of the sentence would leave English pieces such as "USB port"
        // behind; all three values have to remain.
        QVERIFY2(!device.contains(QLatin1String("USB port")) && !device.contains("not a") &&
                     device.contains("1d50:6017") && device.contains("K30") &&
                     device.contains("1-4"),
                 qPrintable(device));
        // Words no translation knows stay as they are.
        QCOMPARE(UnitAccounts::shownReason(QStringLiteral("LIBUSB_ERROR_IO")),
                 QStringLiteral("LIBUSB_ERROR_IO"));
    }

    void englishIsTheFallback()
    {
        // In a full run the previous slot leaves a shipped language loaded. The failed call must
        // therefore also drop that language, or loadedLanguage() would still name it.
        QVERIFY(!translation::installLanguage(QStringLiteral("pt_BR")));
        QCOMPARE(translation::loadedLanguage(), QString());
        const GuiSettings settings(QStringLiteral(":resources/settings_GUI.json"));
        QVERIFY(settings.labelText(QStringLiteral("status_noDev")).contains("'Micro B' plug"));
        // Passing no language at all is accepted, unlike an unknown one, and gives the English
        // texts.
        QVERIFY(translation::installLanguage(QString()));
        QCOMPARE(StationVerdict::word(StationVerdict::Kind::Pass), QStringLiteral("PASS"));
    }
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
