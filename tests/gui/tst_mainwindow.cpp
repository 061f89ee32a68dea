#include "gui/circle.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"
#include "messagecapture.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

const char* const buildWindowOption = "--build-window-from";

AppConfig shippedConfig(uint8_t productType = 30, const QString& revision = "24")
{
    return AppConfig(GuiSettings(QStringLiteral(":resources/settings_GUI.json")), "Dulo",
                     productType, revision);
}

// A layout file written to its own temporary directory.
struct SettingsFixture
{
    explicit SettingsFixture(const QByteArray& json)
    {
        path = dir.filePath(QStringLiteral("settings.json"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size())
            qFatal("cannot write test fixture");
    }
    AppConfig config() const { return AppConfig(GuiSettings(path), "Dulo", 30, "24"); }

    QTemporaryDir dir;
    QString path;
};

QList<QLabel*> labelsOf(const MainWindow* w)
{
    return w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

QLabel* labelWithText(const MainWindow* w, const QString& part)
{
    for (QLabel* l : labelsOf(w))
        if (l->text().contains(part))
            return l;
    return nullptr;
}

// The window is deleted at the end of each case (the program itself never deletes it).
using WindowPtr = std::unique_ptr<MainWindow>;

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void fitIntoTheAvailableArea_data();
    void fitIntoTheAvailableArea();
    void shippedLabels_data();
    void shippedLabels();
    void firmwareFactsFillTheHeadings_data();
    void firmwareFactsFillTheHeadings();
    void constructionDisablesTheButton();
    void downloadModeReachesTheButton_data();
    void downloadModeReachesTheButton();
    void keys_data();
    void keys();
    void labelPlacementAndFonts();
    void statusTextNotShownLeavesNoStatusLabel();
    void missingStatusTextEndsTheProgram_data();
    void missingStatusTextEndsTheProgram();
};

void TestMainWindow::geometry_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("topLeftOn800x600");
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QRect>("label4");
    QTest::addColumn<QPoint>("status");
    QTest::addColumn<QList<QRect>>("rings");

    // On 800 x 600, 50 below centre would end below the screen: moved up until its
    // frame (2 pixels on the offscreen platform) ends at the screen's bottom.
    QTest::newRow("at 96 dpi the window is 665 x 517, 50 below centre where it fits")
        << 96 << QSize(665, 517) << QPoint(68, 81) << QRect(207, 417, 250, 40)
        << QRect(400, 32, 228, 0) << QPoint(37, 483)
        << QList<QRect>{{268, 340, 30, 30}, {373, 303, 26, 26}};
    QTest::newRow("at 120 dpi every length is scaled by 1.25")
        << 120 << QSize(831, 646) << QPoint(2, 2) << QRect(258, 521, 312, 50)
        << QRect(500, 40, 285, 0) << QPoint(46, 604)
        << QList<QRect>{{336, 426, 36, 36}, {467, 379, 32, 32}};
}

void TestMainWindow::geometry()
{
    QFETCH(int, dpi);
    QFETCH(QSize, size);
    QFETCH(QPoint, topLeftOn800x600);
    QFETCH(QRect, button);
    QFETCH(QRect, label4);
    QFETCH(QPoint, status);
    QFETCH(QList<QRect>, rings);

    if (qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX()) != dpi)
        QSKIP("needs this logical DPI (run with QT_FONT_DPI set to it; Qt 6 keeps 96 and "
              "scales the whole window by the rest itself)");

    const AppConfig config = shippedConfig();
    WindowPtr w(createMainWindow(config, nullptr, false));
    QCOMPARE(w->scale, dpi / 96.0);
    QCOMPARE(w->minimumSize(), size);
    QCOMPARE(w->maximumSize(), size);
    QCOMPARE(w->size(), size);

    // Centred on the screen, then moved down once (placing twice does not add up),
    // and kept inside the available area where it fits.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (screen.size() == QSize(800, 600))
        QCOMPARE(w->geometry().topLeft(), topLeftOn800x600);
    if (size.width() <= area.width())
        QVERIFY(qAbs(w->geometry().center().x() - screen.center().x()) <= 1);
    if (size.width() <= area.width() && size.height() <= area.height())
        QVERIFY(area.contains(w->frameGeometry()));

    QCOMPARE(w->installButton->geometry(), button);
    QCOMPARE(w->progressBar->geometry(), button);
    QVERIFY(w->progressBar->isHidden());
    QVERIFY(w->installButton->isVisible());

    QLabel* four = labelWithText(w.get(), "Firmware version:");
    QVERIFY(four);
    QCOMPARE(four->pos(), label4.topLeft());
    QCOMPARE(four->width(), label4.width());
    QCOMPARE(four->alignment(), Qt::AlignRight | Qt::AlignTop);
    QVERIFY(w->statusLabel);
    QCOMPARE(w->statusLabel->pos(), status);

    const QList<Circle*> circles = w->findChildren<Circle*>();
    QCOMPARE(circles.size(), rings.size());
    for (int i = 0; i < rings.size(); ++i) {
        QCOMPARE(circles.at(i)->geometry(), rings.at(i));
        QVERIFY(circles.at(i)->isVisible());
        // Rings lie above every other child.
        QCOMPARE(w->childAt(rings.at(i).center()), circles.at(i));
    }
}

void TestMainWindow::fitIntoTheAvailableArea_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    const QRect large(0, 0, 1920, 1080);
    QTest::newRow("a window that fits keeps its place")
        << QRect(627, 332, 665, 517) << large << QRect(627, 332, 665, 517);
    QTest::newRow("800 x 600: moved up just enough to end at the bottom")
        << QRect(68, 92, 665, 517) << QRect(0, 0, 800, 600) << QRect(68, 83, 665, 517);
    QTest::newRow("1366 x 768 at 125 % with a 32 px panel: ends above the panel")
        << QRect(267, 123, 831, 646) << QRect(0, 0, 1366, 736) << QRect(267, 90, 831, 646);
    QTest::newRow("a panel on the left: moved right of it")
        << QRect(-15, 0, 831, 646) << QRect(48, 0, 1232, 1024) << QRect(48, 0, 831, 646);
    QTest::newRow("larger than the area: its top left corner at the area's")
        << QRect(-15, 40, 831, 646) << QRect(0, 0, 800, 600) << QRect(0, 0, 831, 646);
}

void TestMainWindow::fitIntoTheAvailableArea()
{
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QTEST(fitIntoArea(window, area), "placed");
}

void TestMainWindow::shippedLabels_data()
{
    QTest::addColumn<bool>("simulatorMode");
    QTest::addColumn<QStringList>("texts");

    const QStringList common{"Firmware upgrade",
                             "Firmware version:",
                             "Follow the steps below",
                             "1. Turn off the device",
                             "2. Hold the rightmost button",
                             "3. Connect USB cable",
                             "The USB cable must have"};
    QTest::newRow("without simulator mode seven labels are shown") << false << common;
    QTest::newRow("simulator mode adds its label")
        << true << (common + QStringList{"Simulator mode"});
}

void TestMainWindow::shippedLabels()
{
    QFETCH(bool, simulatorMode);
    QFETCH(QStringList, texts);
    const AppConfig config = shippedConfig();
    MessageCapture capture;
    WindowPtr w(createMainWindow(config, nullptr, simulatorMode));
    QVERIFY(w->isVisible());

    const QList<QLabel*> labels = labelsOf(w.get());
    QCOMPARE(labels.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY2(labels.at(i)->text().contains(texts.at(i)), qPrintable(texts.at(i)));
        QVERIFY(labels.at(i)->isVisible());
    }
    QCOMPARE(w->statusLabel, labels.at(6));
    QCOMPARE(w->statusLabel->text(), config.labelText("status_noDev"));
    QCOMPARE(labels.at(0)->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(labels.at(0)->pos(), QPoint(qRound(37 * w->scale), qRound(32 * w->scale)));
    QCOMPARE(labels.at(2)->styleSheet(),
             QStringLiteral("QLabel { background-color : rgba(0,0,0,0%); "
                            "color : rgba(175,175,175,100%); }"));
    if (simulatorMode)
        QCOMPARE(labels.at(7)->pos(), QPoint(qRound(480 * w->scale), qRound(407 * w->scale)));

    QCOMPARE(w->installButton->text(), QStringLiteral("4. Click here to start upgrade"));
    QCOMPARE(w->installButton->objectName(), QStringLiteral("GUI_8"));
    QCOMPARE(w->installButton->minimumHeight(), 30);
    QVERIFY(!w->installButton->isFlat());
    QCOMPARE(w->styleSheet(),
             QStringLiteral("QMainWindow { border-image:url(\"://resources/background.jpg\") "
                            "0 0 0 0 stretch stretch; }"));

    // One width override, for label "4" only.
    const QStringList overrides = capture.matching("Overriding width to ");
    QCOMPARE(overrides.size(), 1);
    QVERIFY(overrides.first().startsWith(
        QStringLiteral("Overriding width to  %1 for text: \"<span").arg(int(228 * w->scale))));
}

void TestMainWindow::firmwareFactsFillTheHeadings_data()
{
    QTest::addColumn<int>("productType");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<QString>("fullName");

    QTest::newRow("the shipped image names the Kelvaro K30") << 30 << "24"
                                                             << "Kelvaro K30";
    QTest::newRow("an image without firmware information shows N/A") << 0 << ""
                                                                     << "N/A";
    QTest::newRow("a type without catalogue row leaves the name empty") << 99 << "7"
                                                                        << "";
}

void TestMainWindow::firmwareFactsFillTheHeadings()
{
    QFETCH(int, productType);
    QFETCH(QString, revision);
    QFETCH(QString, fullName);
    const AppConfig config = shippedConfig(uint8_t(productType), revision);
    WindowPtr w(createMainWindow(config, nullptr, false));
    QLabel* heading = labelWithText(w.get(), "Firmware upgrade");
    QVERIFY(heading);
    QVERIFY(heading->text().contains(
        QStringLiteral("<span style=\"font-weight:bold\">%1</span>").arg(fullName)));
    QVERIFY(!heading->text().contains("%1"));
    QLabel* version = labelWithText(w.get(), "Firmware version:");
    QVERIFY(version);
    QVERIFY(version->text().endsWith(QStringLiteral("\r\n%1</span>").arg(revision)));
}

void TestMainWindow::constructionDisablesTheButton()
{
    const AppConfig config = shippedConfig();
    MessageCapture capture;
    WindowPtr w(createMainWindow(config, nullptr, false));
    QVERIFY(!w->downloadMode);
    QVERIFY(!w->installButton->isEnabled());
    QCOMPARE(capture.matching("MainWindow downloadMode"),
             QStringList{"MainWindow downloadMode: setEnabled false"});
    QCOMPARE(capture.matching("Download "), QStringList{"Download  disabled"});
    for (const MessageCapture::Entry& e : capture.entries())
        if (e.text.startsWith("Download") || e.text.startsWith("MainWindow"))
            QCOMPARE(e.type, QtInfoMsg);

    // A click reaches the log only while the button is enabled.
    QTest::mouseClick(w->installButton, Qt::LeftButton);
    QVERIFY(capture.matching("Install clicked").isEmpty());
    w->enableDownload();
    QTest::mouseClick(w->installButton, Qt::LeftButton);
    QCOMPARE(capture.matching("Install clicked"), QStringList{"Install clicked"});
}

void TestMainWindow::downloadModeReachesTheButton_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QList<bool>>("states");

    QTest::newRow("enableDownload enables the button")
        << QStringList{"enable"} << QList<bool>{true};
    QTest::newRow("disableDownload disables it again")
        << QStringList{"enable", "disable"} << QList<bool>{true, false};
    QTest::newRow("enabling twice reports both times")
        << QStringList{"enable", "enable"} << QList<bool>{true, true};
    QTest::newRow("disabling a disabled button still reports")
        << QStringList{"disable"} << QList<bool>{false};
    QTest::newRow("toggling twice returns to the previous state")
        << QStringList{"toggle", "toggle"} << QList<bool>{true, false};
    QTest::newRow("pressing A twice returns to the previous state")
        << QStringList{"A", "A"} << QList<bool>{true, false};
    QTest::newRow("A after enableDownload disables")
        << QStringList{"enable", "A"} << QList<bool>{true, false};
}

void TestMainWindow::downloadModeReachesTheButton()
{
    QFETCH(QStringList, actions);
    QFETCH(QList<bool>, states);
    const AppConfig config = shippedConfig();
    WindowPtr w(createMainWindow(config, nullptr, false));
    QSignalSpy changed(w.get(), &MainWindow::downloadModeChanged);
    MessageCapture capture;

    QStringList expected;
    for (int i = 0; i < actions.size(); ++i) {
        const QString& a = actions.at(i);
        if (a == "enable")
            w->enableDownload();
        else if (a == "disable")
            w->disableDownload();
        else if (a == "toggle")
            w->toggleDownload();
        else
            QTest::keyClick(w.get(), Qt::Key_A);
        QCOMPARE(w->downloadMode, states.at(i));
        QCOMPARE(w->installButton->isEnabled(), states.at(i));
        expected << QStringLiteral("MainWindow downloadMode: setEnabled %1")
                        .arg(states.at(i) ? "true" : "false")
                 << QStringLiteral("Download  %1").arg(states.at(i) ? "enabled" : "disabled");
    }
    QCOMPARE(changed.count(), actions.size());
    QCOMPARE(capture.texts(QtInfoMsg), expected);
}

void TestMainWindow::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("finished");
    QTest::addColumn<int>("modeChanges");

    QTest::newRow("Q emits finished") << int(Qt::Key_Q) << int(Qt::NoModifier) << 1 << 0;
    QTest::newRow("Ctrl+Q emits finished") << int(Qt::Key_Q) << int(Qt::ControlModifier) << 1 << 0;
    QTest::newRow("Shift+Q emits finished") << int(Qt::Key_Q) << int(Qt::ShiftModifier) << 1 << 0;
    QTest::newRow("Escape emits finished") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 1 << 0;
    QTest::newRow("Ctrl+A toggles like A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 0 << 1;
    QTest::newRow("another key does nothing") << int(Qt::Key_B) << int(Qt::NoModifier) << 0 << 0;
    QTest::newRow("Return does nothing") << int(Qt::Key_Return) << int(Qt::NoModifier) << 0 << 0;
}

void TestMainWindow::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const AppConfig config = shippedConfig();
    WindowPtr w(createMainWindow(config, nullptr, false));
    QSignalSpy finished(w.get(), &MainWindow::finished);
    QSignalSpy changed(w.get(), &MainWindow::downloadModeChanged);
    QTest::keyClick(w.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(int(finished.count()), "finished");
    QTEST(int(changed.count()), "modeChanges");
    // The window stays open; finishing is left to whoever listens.
    QVERIFY(w->isVisible());
}

void TestMainWindow::labelPlacementAndFonts()
{
    const SettingsFixture fixture(R"({"labels": [
        {"id": "status_noDev", "text": "status text", "position": {"x": 37, "y": 483},
         "white": false},
        {"id": "zero", "text": "at x zero", "position": {"x": 0, "y": 50}},
        {"id": "negative", "text": "at negative y", "position": {"x": 20, "y": -5}},
        {"id": "nowhere", "text": "without position"},
        {"id": "sized", "text": "sized text", "size": 22, "position": {"x": 10, "y": 10}},
        {"id": "family", "text": "other family", "font": "Serif", "position": {"x": 10, "y": 60}},
        {"id": "two lines", "text": "line one\nline two", "position": {"x": 10, "y": 90}},
        {"id": "empty", "text": "", "position": {"x": 10, "y": 90}},
        {"id": "hidden", "text": "not created", "create": false}
    ]})");
    const AppConfig config = fixture.config();
    QCOMPARE(labelFontScale, 0.0);
    WindowPtr w(createMainWindow(config, nullptr, true));

    QCOMPARE(labelsOf(w.get()).size(), 7);
    QVERIFY(!labelWithText(w.get(), "not created"));
    QVERIFY(w->installButton->text().isEmpty());

    QCOMPARE(labelWithText(w.get(), "at x zero")->pos(), QPoint(0, 0));
    QCOMPARE(labelWithText(w.get(), "at negative y")->pos(), QPoint(0, 0));
    QCOMPARE(labelWithText(w.get(), "without position")->pos(), QPoint(0, 0));

    QVERIFY(w->statusLabel);
    QCOMPARE(w->statusLabel->text(), QStringLiteral("status text"));
    QCOMPARE(w->statusLabel->styleSheet(),
             QStringLiteral("QLabel { background-color : rgba(0,0,0,0%); color : black; }"));

    const QFont windowFont = w->font();
    QLabel* sized = labelWithText(w.get(), "sized text");
    QCOMPARE(labelFontScale, QGuiApplication::primaryScreen()->physicalDotsPerInch() / 110.0);
    QCOMPARE(sized->font().pixelSize(), int(22 * labelFontScale));

    QLabel* family = labelWithText(w.get(), "other family");
    QCOMPARE(family->font().family(), QStringLiteral("Serif"));
    QCOMPARE(family->font().pointSizeF(), windowFont.pointSizeF());

    // Height is one font line per line of text; width is the text's advance.
    QLabel* twoLines = labelWithText(w.get(), "line one");
    const QFontMetrics metrics(twoLines->font());
    QCOMPARE(twoLines->height(), 2 * metrics.height());
    QCOMPARE(twoLines->width(), metrics.horizontalAdvance("line one\nline two"));
}

void TestMainWindow::statusTextNotShownLeavesNoStatusLabel()
{
    const SettingsFixture fixture(R"({"labels": [
        {"id": "status_noDev", "text": "kept as a template", "create": false},
        {"id": "8b2", "text": "Install", "create": false},
        {"id": "5", "text": "instructions", "position": {"x": 37, "y": 270}}
    ]})");
    const AppConfig config = fixture.config();
    WindowPtr w(createMainWindow(config, nullptr, false));
    QCOMPARE(w->statusLabel, nullptr);
    QCOMPARE(labelsOf(w.get()).size(), 1);
    QCOMPARE(w->installButton->text(), QStringLiteral("Install"));
    w->enableDownload();
    QTest::keyClick(w.get(), Qt::Key_A);
    QVERIFY(!w->installButton->isEnabled());
    QVERIFY(w->findChildren<Circle*>().isEmpty());
}

void TestMainWindow::missingStatusTextEndsTheProgram_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QStringList>("stderrLines");

    const QString fatal = "No message with id 'status_noDev' found, aborting";
    const QString warning = "No matching label with id \"status_noDev\" found";
    QTest::newRow("a file without status_noDev ends the program after the lookup warning")
        << QByteArray(R"({"labels": [{"id": "5", "text": "x"}]})") << true
        << QStringList{warning, fatal};
    QTest::newRow("a status_noDev with empty text ends the program")
        << QByteArray(R"({"labels": [{"id": "status_noDev", "text": ""}]})") << true
        << QStringList{fatal};
    QTest::newRow("a document that does not parse ends the program")
        << QByteArray("{ not json") << true << QStringList{warning, fatal};
    QTest::newRow("a status_noDev with text builds the window")
        << QByteArray(R"({"labels": [{"id": "status_noDev", "text": "ok"}]})") << false
        << QStringList{};
}

void TestMainWindow::missingStatusTextEndsTheProgram()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ends);
    QFETCH(QStringList, stderrLines);
    const SettingsFixture fixture(json);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(buildWindowOption), fixture.path});
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    if (ends) {
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0,
                 qPrintable(err));
        QVERIFY(!out.contains("window built"));
    } else {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(out.contains("window built"));
    }
    // The lines appear in this order.
    int from = 0;
    for (const QString& line : stderrLines) {
        const int at = err.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing \"%1\" in: %2").arg(line, err)));
        from = at + line.size();
    }
    if (!ends)
        QVERIFY(!err.contains("aborting"));
}

// Child mode: builds the window from a layout file and reports success on stdout.
static int buildWindowFrom(int argc, char** argv)
{
#ifdef Q_OS_UNIX
    const rlimit noCore{0, 0}; // the expected abort needs no core file
    setrlimit(RLIMIT_CORE, &noCore);
#endif
    QApplication app(argc, argv);
    const AppConfig config(GuiSettings(QString::fromLocal8Bit(argv[2])), "Dulo", 30, "24");
    std::unique_ptr<MainWindow> w(createMainWindow(config, nullptr, false));
    fputs("window built\n", stdout);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], buildWindowOption) == 0)
        return buildWindowFrom(argc, argv);
    // No Qt::AA_Use96Dpi here: the window is checked at the logical DPI of the platform.
    QApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
