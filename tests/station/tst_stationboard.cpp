// The station's board of tiles, one per unit, from a small fixture: tiles come and go
// with their units, a unit that left keeps its port's line until the port is used again,
// and eight tiles with their warnings, notices and lines fit the window at 1366×768 and
// at 800×600 with texts large enough to be read from a metre away. Pictures of the board
// are saved under the build folder.

#include "gui/fonts.h"
#include "gui/mainwindow.h"
#include "session/unitlanes.h"
#include "session/upgradesession.h"
#include "station/stationboard.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Kind = StationVerdict::Kind;

QString serialAt(int i)
{
    return QStringLiteral("AA00000000%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

QString portAt(int i)
{
    return QStringLiteral("1-%1").arg(i + 1);
}

// Eight units in every state a tile shows.
void fill(StationBoard& board, int count, bool warnings)
{
    for (int i = 0; i < count; ++i) {
        StationTile* tile = board.addTile(serialAt(i), portAt(i));
        switch (i % 8) {
        case 0:
            tile->showVerdict(Kind::Pass, "revision 24");
            break;
        case 1:
            tile->showWorking("writing: do not unplug");
            tile->showProgress(TransferPhase::Write, 45);
            break;
        case 2:
            tile->showVerdict(Kind::Fail, "write failed: the unit could not write its flash "
                                          "memory");
            break;
        case 3:
            tile->showVerdict(Kind::AlreadyCurrent, "revision 24, not written");
            break;
        case 4:
            tile->showWorking("reading back");
            tile->showProgress(TransferPhase::Read, 80);
            break;
        case 5:
            tile->showVerdict(Kind::NotThisProduct, "another product: left alone");
            break;
        case 6:
            tile->showVerdict(Kind::NotWritten, "it carries a newer revision (25)");
            break;
        case 7:
            tile->showWorking("revision 19: writing");
            tile->showProgress(TransferPhase::Erase, 10);
            break;
        }
        if (warnings && i % 3 == 0)
            tile->setWarning(QStringLiteral("\u26A0 Already verified in this session: the same "
                                            "unit again?"));
    }
}

// The widget's rectangle in the board's coordinates.
QRect inBoard(const QWidget* widget, const QWidget* board)
{
    return QRect(widget->mapTo(board, QPoint(0, 0)), widget->size());
}

void save(QWidget& widget, const QString& name)
{
    QDir().mkpath(KELVARO_SCREENSHOT_DIR);
    QVERIFY(widget.grab().save(QString(KELVARO_SCREENSHOT_DIR "/%1.png").arg(name)));
}

// The window's station over lanes that are never started: the test tells the station
// what the lanes would (their signals), with lanes of its own making.
struct StationFixture
{
    QTemporaryDir dir;
    AppConfig config{GuiSettings(QStringLiteral(":resources/settings_GUI.json")), "Dulo", 30, "24"};
    std::unique_ptr<MainWindow> window{createMainWindow(config, nullptr, false)};
    SessionOptions options;
    std::unique_ptr<UnitLanes> lanes;
    StationMode* station = nullptr;
    std::vector<std::unique_ptr<UpgradeSession>> made;

    StationFixture()
    {
        options.recordPath = dir.filePath("record");
        options.sessionLogDirectory = QStringLiteral(""); // none
        lanes = std::make_unique<UnitLanes>(options, 8);
        station = new StationMode(window.get(), lanes.get(), false);
    }

    UpgradeSession* lane(const QString& serial, const QString& port)
    {
        SessionOptions o = options;
        o.serialFilter = serial;
        o.ignoreOtherUnits = true;
        o.lane.serial = serial;
        o.lane.port = port;
        made.push_back(std::make_unique<UpgradeSession>(o));
        emit lanes->laneAdded(made.back().get());
        return made.back().get();
    }

    static UnitAccount account(const QString& serial, UnitOutcome outcome)
    {
        UnitAccount a;
        a.serial = serial;
        a.product = QStringLiteral("K30");
        a.revisionBefore = QStringLiteral("19");
        a.revisionAfter = outcome == UnitOutcome::Verified ? QStringLiteral("24") : QString();
        a.written = outcome == UnitOutcome::Verified;
        a.outcome = outcome;
        return a;
    }
};

} // namespace

class TestStationBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setDefaultFont(); }

    // Tiles in the order of their ports; a tile leaves with its unit and its verdict stays
    // as the port's line until another unit comes to that port.
    void aTileLeavesWithItsUnitAndItsPortKeepsTheLastVerdict()
    {
        StationBoard board;
        board.resize(1366, 768);
        board.addTile("AA0000000010", "1-10");
        board.addTile("AA0000000003", "1-3");
        StationTile* second = board.addTile("AA0000000002", "1-2");
        QCOMPARE(board.addTile("AA0000000002", "1-2"), second); // one tile per unit
        QStringList ports;
        for (StationTile* t : board.tiles())
            ports << t->port();
        QCOMPARE(ports, QStringList({"1-2", "1-3", "1-10"}));
        QVERIFY(board.lastUnitLines().isEmpty());

        board.tile("AA0000000003")->showVerdict(Kind::Pass, "revision 24");
        second->showWorking("writing: do not unplug");
        board.removeTile("AA0000000003");
        board.removeTile("AA0000000002");
        QVERIFY(!board.tile("AA0000000003"));
        QCOMPARE(board.tiles().size(), 1);
        QCOMPARE(board.lastUnitLines(),
                 QStringList({"last unit at port 1-2: AA0000000002 left before a verdict",
                              "last unit at port 1-3: PASS AA0000000003 (revision 24)"}));

        // Another unit at port 1-3: the old line goes, the other port's stays.
        board.addTile("BB0000000001", "1-3");
        QCOMPARE(board.lastUnitLines(),
                 QStringList({"last unit at port 1-2: AA0000000002 left before a verdict"}));
        // A second departure from one port replaces its line.
        board.tile("BB0000000001")->showVerdict(Kind::Fail, QString());
        board.removeTile("BB0000000001");
        QCOMPARE(board.lastUnitLines().last(), QStringLiteral("last unit at port 1-3: FAIL "
                                                              "BB0000000001"));
        QCOMPARE(board.lastUnitLines().size(), 2);
    }

    // The station over lanes: a tile per lane with its port, its verdict from the lane's
    // outcome, the repeated-serial warning for a unit verified earlier in the session, the
    // notices of units the lanes do not touch (gone once they are no longer listed), and a
    // tile that leaves with its unit. The board covers the whole window.
    void theStationShowsEachLaneOnItsTile()
    {
        using Outcome = UnitOutcome;
        StationFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        StationBoard* board = f.station->board();
        QVERIFY(board);
        QCOMPARE(board->geometry(), f.window->rect());
        QVERIFY(board->emptyVerdict()->isVisible()); // no unit yet

        UpgradeSession* a = f.lane("AA0000000001", "1-4");
        UpgradeSession* b = f.lane("AA0000000002", "1-5");
        QCOMPARE(board->tiles().size(), 2);
        QVERIFY(!board->emptyVerdict()->isVisible());
        emit f.lanes->unitAnnounced(a, f.account("AA0000000001", Outcome::Connected));
        QCOMPARE(board->tile("AA0000000001")->verdict()->detail(),
                 QStringLiteral("K30, revision 19"));
        emit f.lanes->outcomeReached(a, f.account("AA0000000001", Outcome::Writing));
        // Reports that come faster than the window shows them: the latest is shown.
        emit f.lanes->progress(a, TransferPhase::Write, 49);
        emit f.lanes->progress(a, TransferPhase::Write, 50);
        QTRY_COMPARE(board->tile("AA0000000001")->phaseText(), QStringLiteral("writing 50 %"));
        QCOMPARE(board->tile("AA0000000002")->phaseText(), QString()); // the other lane's
        emit f.lanes->outcomeReached(a, f.account("AA0000000001", Outcome::Verified));
        QCOMPARE(board->tile("AA0000000001")->verdict()->kind(), Kind::Pass);
        QCOMPARE(board->tile("AA0000000001")->verdict()->detail(), QStringLiteral("revision 24"));
        QCOMPARE(board->tile("AA0000000002")->verdict()->kind(), Kind::Working);
        UnitAccount other = f.account("AA0000000002", Outcome::OtherProduct);
        other.product = QStringLiteral("K20");
        emit f.lanes->outcomeReached(b, other);
        QCOMPARE(board->tile("AA0000000002")->verdict()->kind(), Kind::NotThisProduct);

        // The first unit leaves and comes back at another port: the warning asks whether
        // it is the same unit again; its old port keeps its line.
        emit f.lanes->laneEnded("AA0000000001", "1-4", VerdictClass::Pass,
                                f.account("AA0000000001", Outcome::Verified));
        QVERIFY(!board->tile("AA0000000001"));
        QCOMPARE(board->lastUnitLines(),
                 QStringList({"last unit at port 1-4: PASS AA0000000001 (revision 24)"}));
        UpgradeSession* again = f.lane("AA0000000001", "1-6");
        emit f.lanes->unitAnnounced(again, f.account("AA0000000001", Outcome::Connected));
        QVERIFY2(board->tile("AA0000000001")->warningText().contains("in this session"),
                 qPrintable(board->tile("AA0000000001")->warningText()));
        QVERIFY(board->tile("AA0000000002")->warningText().isEmpty());

        // Units the lanes leave alone.
        emit f.lanes->sameSerial("AA0000000077", {"1-7", "1-8"});
        emit f.lanes->unusableUnit("2-1", "Found DFU: [0483:df11] ... serial=\"UNKNOWN\"");
        QCOMPARE(board->notices(),
                 QStringList({"Two units report serial AA0000000077 (ports 1-7, 1-8): neither "
                              "is touched.",
                              "The unit at port 2-1 has no usable serial number: it is not "
                              "touched."}));
        emit f.lanes->unitsListed({"AA0000000001", "AA0000000002"});
        QCOMPARE(board->notices(), QStringList({"The unit at port 2-1 has no usable serial "
                                                "number: it is not touched."}));
        // Unplugged, it is no longer noticed.
        emit f.lanes->unusableGone("2-1");
        QVERIFY(board->notices().isEmpty());
        // Back, and then a unit at that port that has a lane: the notice is over.
        emit f.lanes->unusableUnit("2-1", "Found DFU: [0483:df11] ... serial=\"UNKNOWN\"");
        QCOMPARE(board->notices().size(), 1);
        f.lane("AA0000000009", "2-1");
        QVERIFY(board->notices().isEmpty());

        // Halted: said, and the tiles stay with what their units got.
        emit f.lanes->halted();
        QCOMPARE(board->notices(),
                 QStringList({"Halted: no further unit is followed. Close the window and start "
                              "the program again to go on."}));
        QCOMPARE(board->tile("AA0000000002")->verdict()->kind(), Kind::NotThisProduct);

        // The board follows the window.
        f.window->resize(800, 600);
        QTRY_COMPARE(board->geometry(), f.window->rect());
        f.window->resize(1366, 768);
        QTRY_COMPARE(board->geometry(), f.window->rect());
        for (StationTile* tile : board->tiles())
            QVERIFY(board->tileArea().contains(tile->geometry()));
    }

    // The tile's phase follows the tool's reports until its verdict; a late report does
    // not bring the bar back over the verdict.
    void aTileShowsThePhaseUntilItsVerdict()
    {
        StationTile tile("AA0000000001", "1-4");
        tile.resize(300, 260);
        tile.show();
        QVERIFY(tile.phaseText().isEmpty());
        tile.showProgress(TransferPhase::Erase, 30);
        QCOMPARE(tile.phaseText(), QStringLiteral("erasing 30 %"));
        tile.showProgress(TransferPhase::Write, 64);
        QCOMPARE(tile.phaseText(), QStringLiteral("writing 64 %"));
        QCOMPARE(tile.bar()->value(), 64);
        tile.showProgress(TransferPhase::Read, 100);
        QCOMPARE(tile.phaseText(), QStringLiteral("reading back 100 %"));
        tile.showVerdict(Kind::Pass, "revision 24");
        QVERIFY(tile.phaseText().isEmpty());
        tile.showProgress(TransferPhase::Read, 100);
        QVERIFY(tile.phaseText().isEmpty());
        QCOMPARE(tile.verdict()->kind(), Kind::Pass);
        QCOMPARE(tile.verdict()->accessibleName(), QStringLiteral("PASS AA0000000001"));
        QCOMPARE(tile.header()->text(), QStringLiteral("Port 1-4"));
        tile.setWarning("again?");
        QCOMPARE(tile.warningText(), QStringLiteral("again?"));
        tile.setWarning(QString());
        QVERIFY(tile.warningText().isEmpty());
    }

    // Each verdict's symbol is drawn by one of the fonts, never as the box of a missing
    // glyph (drawn the same as a character no font has).
    void everySymbolHasAGlyph_data()
    {
        QTest::addColumn<int>("kind");
        for (const Kind kind : {Kind::Working, Kind::Pass, Kind::Fail, Kind::AlreadyCurrent,
                                Kind::NotThisProduct, Kind::NotWritten, Kind::HeldBack})
            QTest::addRow("%s", qPrintable(StationVerdict::word(kind))) << int(kind);
    }

    void everySymbolHasAGlyph()
    {
        QFETCH(int, kind);
        StationVerdict verdict;
        verdict.setCompact(true);
        verdict.resize(400, 300);
        verdict.showVerdict(Kind(kind), QString(), QString());
        const QString symbol = verdict.headlineLines().first().section(QLatin1Char(' '), 0, 0);
        QVERIFY(!symbol.isEmpty());
        const auto drawn = [&verdict](const QString& text) {
            QImage image(80, 80, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter p(&image);
            QFont font = verdict.font();
            font.setBold(true);
            font.setPixelSize(48);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(image.rect(), Qt::AlignCenter, text);
            return image;
        };
        QVERIFY2(drawn(symbol) != drawn(QString(QChar(0xE000))), qPrintable(symbol));
        QVERIFY2(drawn(symbol) != drawn(QString(QChar(0xE001))), qPrintable(symbol));
    }

    // Everything inside the board, nothing over anything else, no text cut, and the
    // verdicts large: at both window sizes, with the most the board has to show.
    void everythingFits_data()
    {
        QTest::addColumn<int>("tiles");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("crowded"); // warnings, notices and last-unit lines
        QTest::addColumn<int>("smallestHeadline");
        QTest::addColumn<QString>("picture");
        QTest::newRow("one tile at 1366x768")
            << 1 << QSize(1366, 768) << false << 60 << "station-board-1-1366x768";
        QTest::newRow("four tiles at 1366x768")
            << 4 << QSize(1366, 768) << false << 40 << "station-board-4-1366x768";
        QTest::newRow("eight tiles at 1366x768")
            << 8 << QSize(1366, 768) << false << 28 << "station-board-8-1366x768";
        QTest::newRow("eight tiles at 800x600")
            << 8 << QSize(800, 600) << false << 20 << "station-board-8-800x600";
        QTest::newRow("eight tiles with every notice at 1366x768")
            << 8 << QSize(1366, 768) << true << 24 << "station-board-8-crowded-1366x768";
        QTest::newRow("eight tiles with every notice at 800x600")
            << 8 << QSize(800, 600) << true << 18 << "station-board-8-crowded-800x600";
    }

    void everythingFits()
    {
        QFETCH(int, tiles);
        QFETCH(QSize, size);
        QFETCH(bool, crowded);
        QFETCH(int, smallestHeadline);
        QFETCH(QString, picture);
        // The window's own board, the window at that size.
        StationFixture f;
        f.window->resize(size);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QTRY_COMPARE(f.window->size(), size);
        StationBoard& board = *f.station->board();
        if (crowded) {
            // Four ports whose units left, then eight new units on other ports.
            for (int i = 0; i < 4; ++i) {
                board.addTile(QStringLiteral("CC000000000%1").arg(i),
                              QStringLiteral("2-%1").arg(i));
                board.tile(QStringLiteral("CC000000000%1").arg(i))
                    ->showVerdict(Kind::Pass, "revision 24");
                board.removeTile(QStringLiteral("CC000000000%1").arg(i));
            }
            board.setNotices(
                {"Two units report serial AA0000000077 (ports 1-5, 1-6): neither is touched.",
                 "The unit at port 3-1 has no usable serial number: it is not touched.",
                 "Waiting for a free place: AA0000000031 at port 3-2, AA0000000032 at port "
                 "3-3."});
        }
        fill(board, tiles, crowded);
        board.setTally("Verified 12   Failed 1   Already current 1   Refused 2");
        QTRY_COMPARE(board.size(), size);
        QCOMPARE(board.tiles().size(), tiles);
        save(*f.window, picture);

        // The tiles: inside their area, apart, each a real share of it.
        const QRect area = board.tileArea();
        QVERIFY(board.rect().contains(area));
        QVERIFY2(area.height() >= size.height() / 2, qPrintable(QString::number(area.height())));
        QList<QRect> placed;
        for (StationTile* tile : board.tiles()) {
            const QRect r = inBoard(tile, &board);
            QVERIFY2(area.contains(r), qPrintable(tile->port()));
            for (const QRect& other : placed)
                QVERIFY2(!other.intersects(r), qPrintable(tile->port()));
            placed << r;
            // Inside the tile: its parts within it, none over another, none cut.
            QList<QRect> parts;
            for (QWidget* part :
                 {static_cast<QWidget*>(tile->header()), static_cast<QWidget*>(tile->verdict()),
                  static_cast<QWidget*>(tile->bar()),
                  static_cast<QWidget*>(tile->warningLabel())}) {
                if (part->isHidden())
                    continue;
                QVERIFY2(tile->rect().contains(part->geometry()), qPrintable(tile->port()));
                for (const QRect& other : parts)
                    QVERIFY2(!other.intersects(part->geometry()), qPrintable(tile->port()));
                parts << part->geometry();
            }
            for (QLabel* label : {tile->header(), tile->warningLabel()})
                if (!label->isHidden()) {
                    QVERIFY2(
                        label->heightForWidth(label->width()) <= label->height() ||
                            (!label->wordWrap() && label->sizeHint().height() <= label->height()),
                        qPrintable(tile->port() + ": " + label->text()));
                    QVERIFY2(label->wordWrap() || label->sizeHint().width() <= label->width(),
                             qPrintable(label->text()));
                }
            // The verdict: most of the tile, its headline fitting its plate, and large.
            const StationVerdict* v = tile->verdict();
            QVERIFY2(v->height() >= tile->height() / 2, qPrintable(tile->port()));
            QFont headline = v->font();
            headline.setBold(true);
            headline.setPixelSize(v->headlinePixelSize());
            for (const QString& line : v->headlineLines())
                QVERIFY2(QFontMetrics(headline).horizontalAdvance(line) < v->width(),
                         qPrintable(line));
            QVERIFY2(v->headlinePixelSize() >= smallestHeadline,
                     qPrintable(QStringLiteral("%1: %2 px")
                                    .arg(StationVerdict::word(v->kind()))
                                    .arg(v->headlinePixelSize())));
        }

        // The lines below the tiles: inside the board, below the tiles, apart, uncut.
        QList<QRect> lines;
        for (QLabel* label : board.lineLabels()) {
            const QRect r = inBoard(label, &board);
            QVERIFY2(board.rect().contains(r), qPrintable(label->text()));
            QVERIFY2(r.top() > area.bottom(), qPrintable(label->text()));
            for (const QRect& other : lines)
                QVERIFY2(!other.intersects(r), qPrintable(label->text()));
            lines << r;
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                     qPrintable(label->text()));
            QVERIFY2(label->font().pixelSize() >= (label == board.tallyLabel() ? 12 : 10),
                     qPrintable(label->text()));
        }
        QCOMPARE(board.lineLabels().size(), crowded ? 3 + 4 + 1 : 1);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestStationBoard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stationboard.moc"
