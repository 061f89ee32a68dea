/*
 * Drives the firmware upgrade window through Qt Test, checking its start size and place, its
 * scaling, labels, button state, keys, focus and accessibility texts. The cases that build a
 * window do so from an AppConfig, made from the bundled layout or from JSON written to a temporary
 * directory, and then read the window's members, child widgets, signals and log lines. Building a
 * window can end the process, so that behaviour is watched from outside: the test starts its own
 * executable again with a special option, and main() then builds one window instead of running the
 * tests. Expected numbers derive from a 665 x 517 layout multiplied by one scale factor.
 */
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

// Passed to the child process by missingStatusTextEndsTheProgram() and recognised by main(), so
// both sides share this one constant.
const char* const buildWindowOption = "--build-window-from";

// The path starts with a colon, so the layout comes from Qt resources linked into the test
// executable. The default arguments are the type and revision that
// firmwareFactsFillTheHeadings_data() expects to be named "Kelvaro K30" and "24".
AppConfig shippedConfig(uint8_t productType = 30, const QString& revision = "24")
{
    return AppConfig(GuiSettings(QStringLiteral(":resources/settings_GUI.json")), "Dulo",
                     productType, revision);
}

// A layout file written to its own temporary directory.
struct SettingsFixture
{
    // The file is closed when f leaves the constructor, so its whole content is on disk before
    // config() or a child process reads it. qFatal ends the run on a failed write; a QVERIFY would
    // only return from the constructor and let the case go on with a broken file.
    explicit SettingsFixture(const QByteArray& json)
    {
        path = dir.filePath(QStringLiteral("settings.json"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size())
            qFatal("cannot write test fixture");
    }
    // Reads the file anew on each call, so call it while the fixture is alive.
    AppConfig config() const { return AppConfig(GuiSettings(path), "Dulo", 30, "24"); }

    // Removes the directory together with the file when the fixture is destroyed. Whoever opens
    // the path, a child process included, must be done by then.
    QTemporaryDir dir;
    QString path;
};

// Labels nested inside other child widgets are left out. The result follows the order of the
// window's children, which shippedLabels() relies on when it compares by index.
QList<QLabel*> labelsOf(const MainWindow* w)
{
    return w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

// Returns the first match in child order, or nullptr when there is none. text() yields the markup
// as well, so the part searched for must not run across a tag.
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
    void startScale_data();
    void startScale();
    void userResizeScalesTheLayout_data();
    void userResizeScalesTheLayout();
    void focusIsVisibleOnTheButton();
    void accessibleNamesAndDescriptions();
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
    QTest::addColumn<double>("scale");
    // A negative point means that the row has no exact corner to compare. For the first row,
    // centring gives y = 41.5, and 50 more makes about 92; the bottom would be at 609, so the
    // expected y is 600 - 2 - 517 = 81.
    QTest::addColumn<QPoint>("topLeftOn800x600");

    // On 800 x 600, 50 below centre would end below the screen: moved up until its
    // frame (2 pixels on the offscreen platform) ends at the screen's bottom.
    QTest::newRow("at 96 dpi the window is 665 x 517, 50 below centre where it fits")
        << 96 << 1.0 << QPoint(68, 81);
    // 831 x 646 does not fit 800 x 600: the layout is scaled down to 92 % of the
    // screen's height, keeping its proportions.
    QTest::newRow("at 120 dpi a window too large for the screen is scaled down to fit")
        << 120 << 600 * 0.92 / 517 << QPoint(-1, -1);
}

void TestMainWindow::geometry()
{
    QFETCH(int, dpi);
    QFETCH(double, scale);
    QFETCH(QPoint, topLeftOn800x600);

    // The logical DPI is settled before the rows run, so one run can satisfy one of them at most
    // and the other is skipped. Covering both takes two runs with different QT_FONT_DPI values.
    if (qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX()) != dpi)
        QSKIP("needs this logical DPI (run with QT_FONT_DPI set to it; Qt 6 keeps 96 and "
              "scales the whole window by the rest itself)");
    if (QGuiApplication::primaryScreen()->geometry().size() != QSize(800, 600))
        QSKIP("needs an 800 x 600 screen (Qt 6 counts a scaled screen in its own pixels)");

    const AppConfig config = shippedConfig();
    // The pointer takes ownership, so a failing check that returns early still deletes the window.
    WindowPtr w(createMainWindow(config, nullptr, false));
    QVERIFY(!w->isVisible()); // built completely before it is shown
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // displayScale follows the DPI alone, while scale is what the layout really uses. At 120 dpi
    // the first is 1.25, but the second is only 552 / 517, about 1.068, because of the limit set
    // by the screen height.
    QCOMPARE(w->displayScale, dpi / 96.0);
    QVERIFY(qAbs(w->scale - scale) < 1e-9);
    // The window size is truncated, whereas places inside it are rounded. Keep the two apart when
    // changing either calculation.
    const QSize size(int(665 * scale), int(517 * scale));
    QCOMPARE(w->size(), size);
    // The user may resize it.
    QVERIFY(w->maximumSize().width() > 4000 && w->maximumSize().height() > 4000);
    QVERIFY(w->minimumSize().width() < size.width() && w->minimumSize().height() < size.height());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (screen.size() == QSize(800, 600) && topLeftOn800x600.x() >= 0)
        QCOMPARE(w->geometry().topLeft(), topLeftOn800x600);
    // One pixel is allowed because QRect::center() works in whole numbers: a 665 wide window at x
    // = 68 has its centre at 400, the 800 wide screen at 399.
    QVERIFY(qAbs(w->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(area.contains(w->frameGeometry()));

    // Every place of the layout is scaled by the same factor.
    const auto scaled = [scale](int x, int y, int width, int height) {
        // Both edges are rounded and the size is their difference, so neighbouring boxes meet
        // without gaps. At a scale of 1.25 the button runs from 259 to 571 and is 312 wide, while
        // rounding 250 * 1.25 by itself would give 313.
        return QRect(qRound(x * scale), qRound(y * scale),
                     qRound((x + width) * scale) - qRound(x * scale),
                     qRound((y + height) * scale) - qRound(y * scale));
    };
    QCOMPARE(w->installButton->geometry(), scaled(207, 417, 250, 40));
    // Bar and button share one place, so just one of them may be shown at a time; at the start
    // that is the button.
    QCOMPARE(w->progressBar->geometry(), w->installButton->geometry());
    QVERIFY(w->progressBar->isHidden());
    QVERIFY(w->installButton->isVisible());

    QLabel* four = labelWithText(w.get(), "Firmware version:");
    QVERIFY(four);
    // Right-aligned on the heading's right edge; it starts at its place or, for a text
    // wider than its 228 pixels, further left.
    QCOMPARE(four->geometry().right(), scaled(400, 32, 228, 80).right());
    QCOMPARE(four->y(), scaled(400, 32, 228, 80).top());
    QVERIFY(four->x() <= scaled(400, 32, 228, 80).left());
    // The text wrapped at the label's final width must still fit its height, otherwise the last
    // lines would be cut off.
    QVERIFY(four->heightForWidth(four->width()) <= four->height());
    QCOMPARE(four->alignment(), Qt::AlignRight | Qt::AlignTop);
    QVERIFY(w->statusLabel);
    // Only the corner is compared here; the 1 x 1 size is a filler for the helper.
    QCOMPARE(w->statusLabel->pos(), scaled(37, 483, 1, 1).topLeft());

    const QList<Circle*> circles = w->findChildren<Circle*>();
    // Listed in the order in which the window holds its circles, as the loop pairs them by index.
    const QList<QRect> rings{scaled(268, 340, 30, 30), scaled(373, 303, 26, 26)};
    QCOMPARE(circles.size(), rings.size());
    for (int i = 0; i < rings.size(); ++i) {
        // Only the centres are compared, within a pixel of rounding, so the size of the circle
        // widget itself stays open.
        QVERIFY2(qAbs(circles.at(i)->geometry().center().x() - rings.at(i).center().x()) <= 1 &&
                     qAbs(circles.at(i)->geometry().center().y() - rings.at(i).center().y()) <= 1,
                 qPrintable(QString::number(i)));
        QVERIFY(circles.at(i)->isVisible());
        // Rings lie above every other child.
        QCOMPARE(w->childAt(circles.at(i)->geometry().center()), circles.at(i));
    }
}

// The expected values agree with one rule: take the larger of displayScale and height / 1080, then
// limit it to 0.92 * height / 517. For 1920 x 1080 at a display scale of 2 the limit is 993.6 /
// 517, about 1.92, which is below 2 and wins. For 2560 x 1440 at 1 the limit is about 2.56, so
// 1440 / 1080 stands.
void TestMainWindow::startScale_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("displayScale");
    QTest::addColumn<double>("scale");

    QTest::newRow("800 x 600 at 96 dpi keeps the 665 x 517 layout")
        << QSize(800, 600) << 1.0 << 1.0;
    QTest::newRow("800 x 600 at 120 dpi: scaled down to 92 % of the height")
        << QSize(800, 600) << 1.25 << 600 * 0.92 / 517;
    QTest::newRow("1366 x 768 at 192 dpi: scaled down to 92 % of the height")
        << QSize(1366, 768) << 2.0 << 768 * 0.92 / 517;
    QTest::newRow("1920 x 1080 at 192 dpi: 1034 lines would leave no room for a frame")
        << QSize(1920, 1080) << 2.0 << 1080 * 0.92 / 517;
    QTest::newRow("1920 x 1080 at 96 dpi keeps the layout") << QSize(1920, 1080) << 1.0 << 1.0;
    QTest::newRow("2560 x 1440 at 96 dpi: as large, relative to the screen, as on 1080 lines")
        << QSize(2560, 1440) << 1.0 << 1440 / 1080.0;
    QTest::newRow("3840 x 2160 at 96 dpi: twice as large, so texts stay readable")
        << QSize(3840, 2160) << 1.0 << 2.0;
    QTest::newRow("3840 x 2160 at 192 dpi: the display's own scale")
        << QSize(3840, 2160) << 2.0 << 2.0;
}

void TestMainWindow::startScale()
{
    QFETCH(QSize, screen);
    QFETCH(double, displayScale);
    QFETCH(double, scale);
    const QRect area(QPoint(0, 0), screen);
    // startScale() is called without a window, which allows screen sizes that the test machine
    // lacks. Both rectangles are the same here, so no row covers a screen with a panel.
    QVERIFY(qAbs(MainWindow::startScale(area, area, displayScale) - scale) < 1e-9);
}

// The scale is the smaller of width / 665 and height / 517, so the whole picture stays in view.
// For 1000 x 600 these are about 1.50 and 1.16, so the height decides; for 400 x 320 they are
// about 0.60 and 0.62, so the width does.
void TestMainWindow::userResizeScalesTheLayout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");

    QTest::newRow("wider than the layout: scaled by the height, the picture centred")
        << QSize(1000, 600) << 600 / 517.0;
    QTest::newRow("taller than the layout: scaled by the width") << QSize(700, 700) << 700 / 665.0;
    QTest::newRow("made small: everything scaled down") << QSize(400, 320) << 400 / 665.0;
}

void TestMainWindow::userResizeScalesTheLayout()
{
    QFETCH(QSize, size);
    QFETCH(double, scale);
    const AppConfig config = shippedConfig();
    WindowPtr w(createMainWindow(config, nullptr, false));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Created after the window is shown, so that only layouts caused by the resize below are
    // counted.
    QSignalSpy laidOut(w.get(), &MainWindow::laidOut);
    w->resize(size);
    // The window system may apply the new size later, hence the polling compare. The checks after
    // it need the final size.
    QTRY_COMPARE(w->size(), size);
    QVERIFY(laidOut.count() > 0);
    QVERIFY(qAbs(w->scale - scale) < 1e-9);
    // For 1000 x 600 the picture is int(771.76) = 771 wide, which leaves an offset of (1000 - 771)
    // / 2 = 114. The button then starts at 114 + 240 = 354.
    const int pictureWidth = int(665 * scale);
    QCOMPARE(w->offsetX, (size.width() - pictureWidth) / 2);
    QCOMPARE(w->installButton->x(), w->offsetX + qRound(207 * scale));
    QCOMPARE(w->installButton->width(), qRound((207 + 250) * scale) - qRound(207 * scale));
    QVERIFY(w->rect().contains(w->installButton->geometry()));
    QVERIFY(w->rect().contains(w->statusLabel->geometry()));
}

// Windows are moved but never resized in these rows. The bottom and right edges give way to the
// top and left ones: a window 831 wide in an area of 800 would need x = -31 to end at the right
// edge, yet 0 is expected, so its top left corner stays reachable.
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
    // QTEST fetches the expected value from the named column itself, so it has no QFETCH above.
    QTEST(fitIntoArea(window, area), "placed");
}

void TestMainWindow::shippedLabels_data()
{
    QTest::addColumn<bool>("simulatorMode");
    QTest::addColumn<QStringList>("texts");

    // Fragments of the label texts, in the order of the window's children. The seventh is the
    // status line, which the case looks up as index 6, and the simulator label must come last as
    // index 7.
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
    // Must exist before the window does, because the width override checked at the end is logged
    // during construction.
    MessageCapture capture;
    WindowPtr w(createMainWindow(config, nullptr, simulatorMode));
    w->show();

    QList<QLabel*> labels = labelsOf(w.get());
    // The serial line is shown once there is a unit to name.
    QVERIFY(w->serialLabel && w->serialLabel->isHidden());
    // Takes the serial label out by pointer, so that the remaining labels line up with texts
    // whatever its place among the children.
    labels.removeOne(w->serialLabel);
    QCOMPARE(labels.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY2(labels.at(i)->text().contains(texts.at(i)), qPrintable(texts.at(i)));
        QVERIFY(labels.at(i)->isVisible());
    }
    QCOMPARE(w->statusLabel, labels.at(6));
    // With no device seen yet, the status is the layout's own text for status_noDev, markup
    // included.
    QCOMPARE(w->statusText(), config.labelText("status_noDev"));
    QCOMPARE(labels.at(0)->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(labels.at(0)->pos(), QPoint(qRound(37 * w->scale), qRound(32 * w->scale)));
    // Colours by palette (light grey; the markup may say otherwise); no style sheets.
    QCOMPARE(labels.at(2)->palette().color(QPalette::WindowText), QColor(175, 175, 175));
    for (QLabel* label : labels)
        QVERIFY(label->styleSheet().isEmpty());
    // Index 7 exists only in simulator mode; the size check above guarantees it.
    if (simulatorMode)
        QCOMPARE(labels.at(7)->pos(), QPoint(qRound(480 * w->scale), qRound(407 * w->scale)));

    QCOMPARE(w->installButton->text(), QStringLiteral("4. Click here to start upgrade"));
    QCOMPARE(w->installButton->objectName(), QStringLiteral("GUI_8"));
    QCOMPARE(w->installButton->minimumHeight(), 30);
    QVERIFY(!w->installButton->isFlat());
    QVERIFY(w->styleSheet().isEmpty()); // the picture is painted, decoded at its shown size

    // One width override, for label "4" only.
    const QStringList overrides = capture.matching("Overriding width to ");
    // Exactly one line is expected, so a second label that has its width overridden fails the
    // case. The number is truncated like the window size, and the two spaces before it belong to
    // the logged text.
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
    // Type 0 turns the name into N/A, but the revision stays empty, so the version text ends right
    // after its line break.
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
    // Rows hold the type as int, and the cast keeps only 8 bits. New rows must stay within 0 to
    // 255, as 256 would wrap to 0 and test the N/A case instead.
    const AppConfig config = shippedConfig(uint8_t(productType), revision);
    WindowPtr w(createMainWindow(config, nullptr, false));
    QLabel* heading = labelWithText(w.get(), "Firmware upgrade");
    QVERIFY(heading);
    QVERIFY(heading->text().contains(
        QStringLiteral("<span style=\"font-weight:bold\">%1</span>").arg(fullName)));
    // The placeholder has to be replaced even when the name is empty, as for type 99.
    QVERIFY(!heading->text().contains("%1"));
    QLabel* version = labelWithText(w.get(), "Firmware version:");
    QVERIFY(version);
    QVERIFY(version->text().endsWith(QStringLiteral("\r\n%1</span>").arg(revision)));
}

void TestMainWindow::constructionDisablesTheButton()
{
    const AppConfig config = shippedConfig();
    // Installed before the window is built, since the lines checked below are written during
    // construction.
    MessageCapture capture;
    WindowPtr w(createMainWindow(config, nullptr, false));
    QVERIFY(!w->downloadMode);
    QVERIFY(!w->installButton->isEnabled());
    QCOMPARE(capture.matching("MainWindow downloadMode"),
             QStringList{"MainWindow downloadMode: setEnabled false"});
    QCOMPARE(capture.matching("Download "), QStringList{"Download  disabled"});
    // Only lines from these two sources must have info level; other messages may be logged with a
    // different one.
    for (const MessageCapture::Entry& e : capture.entries())
        if (e.text.startsWith("Download") || e.text.startsWith("MainWindow"))
            QCOMPARE(e.type, QtInfoMsg);

    // A click reaches the log only while the button is enabled.
    QTest::mouseClick(w->installButton, Qt::LeftButton);
    QVERIFY(capture.matching("Install clicked").isEmpty());
    w->enableDownload();
    // Same click as before, now on an enabled button. Exactly one log line shows that the earlier
    // click was dropped and not merely delayed.
    QTest::mouseClick(w->installButton, Qt::LeftButton);
    QCOMPARE(capture.matching("Install clicked"), QStringList{"Install clicked"});
}

void TestMainWindow::downloadModeReachesTheButton_data()
{
    QTest::addColumn<QStringList>("actions");
    // One state after each action, so both lists in a row need the same length. Each row starts
    // from the disabled state that construction leaves behind.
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
    // Starts after construction, so the messages about the initial disabling are not part of the
    // expected list.
    MessageCapture capture;

    QStringList expected;
    for (int i = 0; i < actions.size(); ++i) {
        // An action that is none of the three words falls through to a press of the A key; a
        // misspelt word in a row would therefore act as a toggle.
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
        // Each action logs two lines, the window's first and then the button's. They are expected
        // even if the state does not change, as with "enable" twice.
        expected << QStringLiteral("MainWindow downloadMode: setEnabled %1")
                        .arg(states.at(i) ? "true" : "false")
                 << QStringLiteral("Download  %1").arg(states.at(i) ? "enabled" : "disabled");
    }
    // The signal is also counted per action and not per change of state: "enable" twice gives two
    // signals.
    QCOMPARE(changed.count(), actions.size());
    QCOMPARE(capture.texts(QtInfoMsg), expected);
}

// Key and modifiers are stored as plain int and cast back to their Qt types in keys(). The last
// two columns are the numbers of finished and downloadModeChanged signals expected from one key
// press.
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
    w->show();
    QSignalSpy finished(w.get(), &MainWindow::finished);
    QSignalSpy changed(w.get(), &MainWindow::downloadModeChanged);
    QTest::keyClick(w.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // QTEST needs the same type as the column, and the type of count() differs between Qt 5 and Qt
    // 6, hence the cast to int.
    QTEST(int(finished.count()), "finished");
    QTEST(int(changed.count()), "modeChanges");
    // The window stays open; finishing is left to whoever listens.
    QVERIFY(w->isVisible());
}

void TestMainWindow::labelPlacementAndFonts()
{
    // Each entry differs from the plain case in one respect: a zero or negative coordinate, no
    // position, a size, a font family, a line break, an empty text, or "create" set to false.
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
    // labelFontScale outlives the windows. It is still 0 after the cases before this one, which
    // use the shipped layout, and gets its value while the window below is built. An earlier case
    // that set it would break this check.
    QCOMPARE(labelFontScale, 0.0);
    WindowPtr w(createMainWindow(config, nullptr, true));

    // Nine entries give seven labels: the one with empty text and the one with "create" false are
    // not built. Simulator mode is on but adds none for this layout.
    QCOMPARE(labelsOf(w.get()).size(), 7);
    QCOMPARE(w->serialLabel, nullptr); // the fixture has no "record_info"
    QVERIFY(!labelWithText(w.get(), "not created"));
    QVERIFY(w->installButton->text().isEmpty());

    // One coordinate that is zero or negative discards the other too: {0, 50} and {20, -5} both
    // end at (0, 0), the same as an entry without a position.
    QCOMPARE(labelWithText(w.get(), "at x zero")->pos(), QPoint(0, 0));
    QCOMPARE(labelWithText(w.get(), "at negative y")->pos(), QPoint(0, 0));
    QCOMPARE(labelWithText(w.get(), "without position")->pos(), QPoint(0, 0));

    QVERIFY(w->statusLabel);
    QCOMPARE(w->statusLabel->text(), QStringLiteral("status text"));
    // "white": false selects black instead of the light grey that shippedLabels() checks.
    QCOMPARE(w->statusLabel->palette().color(QPalette::WindowText), QColor(Qt::black));

    QLabel* sized = labelWithText(w.get(), "sized text");
    QCOMPARE(labelFontScale, QGuiApplication::primaryScreen()->physicalDotsPerInch() / 110.0);
    // The scaled size is truncated first and adjusted to the window afterwards. At a physical 96
    // dpi the factor is about 0.873, so 22 becomes int(19.2) = 19, and with scale equal to
    // displayScale it stays 19 pixels.
    QCOMPARE(sized->font().pixelSize(),
             qRound(int(22 * labelFontScale) * w->scale / w->displayScale));

    QLabel* family = labelWithText(w.get(), "other family");
    QCOMPARE(family->font().family(), QStringLiteral("Serif"));
    // An entry without "size" takes the application font's point size. Points already follow the
    // display's DPI, so displayScale is divided out; otherwise it would count twice.
    QVERIFY(qAbs(family->font().pointSizeF() -
                 QApplication::font().pointSizeF() * w->scale / w->displayScale) < 0.01);

    // A label's box holds all its lines.
    QLabel* twoLines = labelWithText(w.get(), "line one");
    const QFontMetrics metrics(twoLines->font());
    QVERIFY(twoLines->height() >= 2 * metrics.height());
    QVERIFY(twoLines->width() >= metrics.horizontalAdvance("line one"));
}

void TestMainWindow::focusIsVisibleOnTheButton()
{
    const AppConfig config = shippedConfig();
    WindowPtr w(createMainWindow(config, nullptr, false));
    // A disabled button cannot take the focus, and construction leaves it disabled.
    w->enableDownload();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    // Showing or activating the window may already have focused the button. Without this, the
    // first picture could contain the focus mark and both pictures would be equal.
    w->installButton->clearFocus();
    const QImage before = w->installButton->grab().toImage();
    // Tab reaches the button, and the button looks different then.
    QTest::keyClick(w.get(), Qt::Key_Tab);
    // Focus takes effect only once the window is active, which may happen later, so this waits
    // before the second picture is taken.
    QTRY_VERIFY(w->installButton->hasFocus());
    const QImage focused = w->installButton->grab().toImage();
    QVERIFY(before != focused);
    // Each differing pixel adds 1. The loops assume that both pictures have the same size, as the
    // button is not resized in between.
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            changed += before.pixel(x, y) != focused.pixel(x, y);
    // A ring around the whole button, not a pixel here and there.
    QVERIFY2(changed > 2 * (focused.width() + focused.height()),
             qPrintable(QString::number(changed)));
    // Space and Enter press it.
    QSignalSpy clicked(w->installButton, &QPushButton::clicked);
    QTest::keyClick(w->installButton, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
    // The spy keeps counting, so 2 is the total. It also shows that the first press left the
    // button enabled.
    QTest::keyClick(w->installButton, Qt::Key_Return);
    QCOMPARE(clicked.count(), 2);
}

void TestMainWindow::accessibleNamesAndDescriptions()
{
    const AppConfig config = shippedConfig();
    WindowPtr w(createMainWindow(config, nullptr, false));
    QCOMPARE(w->installButton->accessibleName(), QStringLiteral("4. Click here to start upgrade"));
    QVERIFY(!w->installButton->accessibleDescription().isEmpty());
    QCOMPARE(w->statusLabel->accessibleName(), QStringLiteral("Status"));
    QVERIFY(w->serialLabel);
    QCOMPARE(w->serialLabel->accessibleName(), QStringLiteral("Unit"));

    // The status line describes itself as plain text, and says when it changes.
    w->setStatusText(QStringLiteral("<span style=\"color:#000000; font-size:9pt\">Connected to "
                                    "an K30 &amp; more.</span>"));
    QCOMPARE(w->statusLabel->accessibleDescription(),
             QStringLiteral("Connected to an K30 & more."));
    w->setSerialText(QStringLiteral("<span>Serial AB12<br>Verified since start: 1</span>"));
    QVERIFY(w->serialLabel->accessibleDescription().contains("Serial AB12"));
    // The window itself is not shown in this case, so isVisible() would be false regardless.
    // isHidden() tells whether the label alone is still switched off, which setSerialText() has to
    // undo.
    QVERIFY(!w->serialLabel->isHidden());
}

void TestMainWindow::statusTextNotShownLeavesNoStatusLabel()
{
    // "create": false suppresses the label but keeps its text in use: status_noDev still satisfies
    // the check made during construction, and the text of 8b2 ends up on the button.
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
    // Enabling and then toggling with A must work without a status label to write to, and ends in
    // the disabled state.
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

    // The lookup warning appears only if no entry has the id. An entry with empty text is found,
    // so that row expects the fatal line alone, while a document that does not parse behaves like
    // one without labels.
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
    // Has to live until the child has finished, as the child opens the file by its path.
    const SettingsFixture fixture(json);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the child build its window on a machine without a display, whatever platform the parent
    // uses.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // Starts this same executable; with exactly these two arguments main() goes to
    // buildWindowFrom().
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(buildWindowOption), fixture.path});
    // False if the child has not ended within a minute, so a hanging child fails the case instead
    // of blocking the run.
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    if (ends) {
        // How a fatal message ends a process depends on the platform, so a crash and a non-zero
        // exit code both count.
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
        // The next search starts behind this match, so lines in the wrong order fail even if all
        // of them are present. Other output may stand between them.
        from = at + line.size();
    }
    // Only the fatal text is ruled out; messages from Qt or the platform may still appear on
    // stderr.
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
    // Widgets need an application object. It is declared before the window, so it is also
    // destroyed after it.
    QApplication app(argc, argv);
    // argv[2] exists because main() calls this only with three arguments.
    const AppConfig config(GuiSettings(QString::fromLocal8Bit(argv[2])), "Dulo", 30, "24");
    std::unique_ptr<MainWindow> w(createMainWindow(config, nullptr, false));
    // Reached only if construction returned, so the parent can take this line as proof that the
    // window was built.
    fputs("window built\n", stdout);
    return 0;
}

int main(int argc, char** argv)
{
    // Checked before qExec() sees the arguments, as Qt Test would reject an option it does not
    // know. Any other command line goes to the normal test run with its arguments intact.
    if (argc == 3 && qstrcmp(argv[1], buildWindowOption) == 0)
        return buildWindowFrom(argc, argv);
    // No Qt::AA_Use96Dpi here: the window is checked at the logical DPI of the platform.
    QApplication app(argc, argv);
    TestMainWindow test;
    // Returns the number of failed tests, so the exit code is 0 only if none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
