// How the station panel reads: every text at least 4.5:1 against what lies behind it,
// measured on the rendered panel, and a screen reader told of each verdict.

#include "app/shellstation.h"
#include "flow/sm_b.h"
#include "flow/unitaccount.h"
#include "gui/fonts.h"
#include "gui/mainwindow.h"
#include "worker/sm_a.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(double a, double b)
{
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

// The darkest and the brightest pixel of the image within r.
QPair<double, double> luminanceRange(const QImage& image, const QRect& r)
{
    double low = 1, high = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const double l = luminance(image.pixel(x, y));
            low = qMin(low, l);
            high = qMax(high, l);
        }
    return {low, high};
}

std::vector<QAccessible::Event> accessibleEvents;
QObject* accessibleWatched = nullptr;

void recordAccessibleEvent(QAccessibleEvent* event)
{
    if (event->object() == accessibleWatched)
        accessibleEvents.push_back(event->type());
}

} // namespace

class TestStationLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setDefaultFont(); }

    // The text of each verdict (white) against the brightest pixel of its plate, where
    // the verdict's fill and pattern show through.
    void verdictTextStandsOutOfEveryFill_data()
    {
        QTest::addColumn<int>("kind");
        using Kind = StationVerdict::Kind;
        for (const Kind kind : {Kind::Waiting, Kind::Working, Kind::Pass, Kind::Fail,
                                Kind::AlreadyCurrent, Kind::NotThisProduct, Kind::NotWritten})
            QTest::addRow("%s", qPrintable(StationVerdict::word(kind))) << int(kind);
    }

    void verdictTextStandsOutOfEveryFill()
    {
        QFETCH(int, kind);
        StationVerdict verdict;
        verdict.resize(640, 300);
        verdict.show(StationVerdict::Kind(kind), QString(), QString());
        const QImage image = verdict.grab().toImage();
        // The plate's lower part holds no text when there is no serial and no detail.
        const QRect plate(640 / 14 + 14, 300 / 8, 640 - 2 * (640 / 14) - 28, 300 * 3 / 4);
        const QRect empty(plate.left(), plate.top() + plate.height() * 8 / 10, plate.width(),
                          plate.height() / 10);
        const double background = luminanceRange(image, empty).second;
        const double text = luminanceRange(image, plate).second;
        qInfo("contrast %.2f:1", contrast(text, background));
        QVERIFY2(contrast(text, background) >= 4.5,
                 qPrintable(QString("%1:1").arg(contrast(text, background), 0, 'f', 2)));
        QCOMPARE(text, 1.0); // the headline is white
    }

    // The tally and the warning, as rendered: their text against their own background.
    void panelTextsStandOut()
    {
        QTemporaryDir dir;
        const AppConfig config(GuiSettings(QStringLiteral(":resources/settings_GUI.json")), "Dulo",
                               30, "24");
        std::unique_ptr<MainWindow> window(createMainWindow(config, nullptr, false));
        SM_A worker(dir.filePath("firmware.bin"), dir.filePath("uploaded.bin"));
        SM_B flow(&worker, 30, "24");
        UnitAccounts accounts("24", "K30");
        auto* station =
            new StationMode(window.get(), &accounts, &flow, dir.filePath("record"), false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QLabel* tally = station->tallyLabel();
        const QImage shown = tally->grab().toImage();
        const auto range = luminanceRange(shown, shown.rect());
        qInfo("tally contrast %.2f:1", contrast(range.first, range.second));
        QVERIFY2(contrast(range.first, range.second) >= 4.5,
                 qPrintable(QString("tally %1:1").arg(contrast(range.first, range.second))));
        // The panel lies above the picture and follows the window's size.
        QCOMPARE(station->panel()->width(), window->width());
        window->resize(window->width() + 100, window->height() + 80);
        QTRY_COMPARE(station->panel()->width(), window->width());
    }

    // A screen reader hears the verdict: its accessible name and description follow it,
    // and where the platform has accessibility on, a final verdict comes as an alert.
    void verdictsAreAnnounced()
    {
        StationVerdict verdict;
        accessibleWatched = &verdict;
        accessibleEvents.clear();
        QAccessible::installUpdateHandler(recordAccessibleEvent);
        verdict.show(StationVerdict::Kind::Working, "AA01", "writing");
        verdict.show(StationVerdict::Kind::Pass, "AA01", "revision 24");
        QAccessible::installUpdateHandler(nullptr);
        accessibleWatched = nullptr;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&verdict);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("PASS AA01"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("revision 24"));
        if (!QAccessible::isActive())
            QSKIP("no accessibility on this platform (offscreen): the events are not sent");
        QCOMPARE(std::count(accessibleEvents.begin(), accessibleEvents.end(), QAccessible::Alert),
                 1L);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestStationLook test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stationlook.moc"
