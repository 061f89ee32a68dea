/*
 * Shows an operator at a bench what became of the connected units, in large coloured words with a
 * symbol, a hatch and, on request, a sound. With one session a panel covers the upper part of the
 * window; with several lanes a board covers all of it and has a tile for each lane. Signals from
 * the session or the lanes drive everything: an outcome is classed, turned into a kind of verdict,
 * and shown, counted, logged and sounded in that order. Serial numbers verified in earlier runs
 * are read from the record in a thread once the window has painted, and are joined with those
 * verified now to ask whether a unit has come back. The code gives no order to write; it displays
 * what the sessions decide.
 */
#include "station/station.h"

#include "gui/eventsound.h"
#include "gui/mainwindow.h"
#include "session/unitlanes.h"
#include "session/upgradesession.h"
#include "station/stationboard.h"

#include <QAccessible>
#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// How one kind of verdict is drawn. The word stays an untranslated literal here: word() translates
// it for the screen, while the log takes it as it is and so reads the same in any language.
struct Look
{
    const char* word;
    const char* symbol;
    QColor fill;
    Qt::BrushStyle pattern; // drawn over the fill, so the verdicts differ without colour
    Qt::PenStyle border;
};

// The one table of looks. A new kind needs its case here, and a decision in isVerdict() on whether
// it is final.
Look lookFor(StationVerdict::Kind kind)
{
    switch (kind) {
    case StationVerdict::Kind::Waiting:
        return {QT_TRANSLATE_NOOP("StationVerdict", "CONNECT A UNIT"), "", QColor(70, 70, 70),
                Qt::NoBrush, Qt::DotLine};
    case StationVerdict::Kind::Working:
        return {QT_TRANSLATE_NOOP("StationVerdict", "WORKING"), "\u2026", QColor(70, 70, 90),
                Qt::NoBrush, Qt::DashLine};
    case StationVerdict::Kind::Pass:
        return {QT_TRANSLATE_NOOP("StationVerdict", "PASS"), "\u2714", QColor(20, 130, 40),
                Qt::NoBrush, Qt::SolidLine};
    case StationVerdict::Kind::Fail:
        return {QT_TRANSLATE_NOOP("StationVerdict", "FAIL"), "\u2716", QColor(190, 20, 20),
                Qt::DiagCrossPattern, Qt::SolidLine};
    case StationVerdict::Kind::AlreadyCurrent:
        return {QT_TRANSLATE_NOOP("StationVerdict", "ALREADY CURRENT"), "=", QColor(30, 80, 170),
                Qt::HorPattern, Qt::SolidLine};
    case StationVerdict::Kind::NotThisProduct:
        return {QT_TRANSLATE_NOOP("StationVerdict", "NOT THIS PRODUCT"), "\u2298",
                QColor(200, 120, 0), Qt::BDiagPattern, Qt::DashLine};
    case StationVerdict::Kind::NotWritten:
        return {QT_TRANSLATE_NOOP("StationVerdict", "NOT WRITTEN"), "!", QColor(200, 120, 0),
                Qt::VerPattern, Qt::DashLine};
    case StationVerdict::Kind::HeldBack:
        return {QT_TRANSLATE_NOOP("StationVerdict", "HELD BACK"), "\u2016", QColor(90, 70, 20),
                Qt::Dense7Pattern, Qt::DotLine};
    }
    // Reached only by a value outside the cases. The switch has no default label, so a compiler
    // can point out a kind that was forgotten.
    return {"", "", QColor(), Qt::NoBrush, Qt::SolidLine};
}

// Units are there, but cannot be used (rather than: the tool itself failed).
bool heldBack(ListingProblem problem)
{
    // The test names the problems that do not count, so a problem added later is taken as holding
    // units back until it is listed here. onAccountsChanged() spells out the same four exceptions;
    // the two have to agree.
    return problem != ListingProblem::None && problem != ListingProblem::NoAnswer &&
           problem != ListingProblem::ToolFailed && problem != ListingProblem::ToolNotExecutable;
}

// Final kinds raise the screen reader's alert, may be sounded, and are quoted in the line about
// the last unit. The three kinds left out describe a state that still passes.
bool isVerdict(StationVerdict::Kind kind)
{
    return kind != StationVerdict::Kind::Waiting && kind != StationVerdict::Kind::Working &&
           kind != StationVerdict::Kind::HeldBack;
}

// Two classes share one kind: a unit that differs when read back is shown as FAIL, just as both
// tallies add Differs to the failed ones.
StationVerdict::Kind kindOf(VerdictClass verdict)
{
    switch (verdict) {
    case VerdictClass::Working:
        return StationVerdict::Kind::Working;
    case VerdictClass::Pass:
        return StationVerdict::Kind::Pass;
    case VerdictClass::AlreadyCurrent:
        return StationVerdict::Kind::AlreadyCurrent;
    case VerdictClass::Fail:
    case VerdictClass::Differs:
        return StationVerdict::Kind::Fail;
    case VerdictClass::NotThisProduct:
        return StationVerdict::Kind::NotThisProduct;
    case VerdictClass::NotWritten:
        return StationVerdict::Kind::NotWritten;
    }
    // An unknown class is shown as work going on, so it can neither look like a pass nor raise an
    // alert.
    return StationVerdict::Kind::Working;
}

// The plate behind the verdict's texts: dark enough for white text over any fill.
const QColor plateColour(0, 0, 0, 170);
// The panel's own colours: white on near-black.
const QColor panelBackground(30, 30, 30);
const QColor panelText(Qt::white);

} // namespace

StationVerdict::StationVerdict(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background before a paint event with this attribute, so paintEvent()
    // has to cover the whole rectangle itself; its first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(word(m_kind));
}

// tr() looks the word up under this class's name, which is why the table marks its literals with
// the context "StationVerdict". With another context there the translation would not be found.
QString StationVerdict::word(Kind kind)
{
    return tr(lookFor(kind).word);
}

// Sets kind, serial and detail together, so that a painted verdict never mixes two units. A new
// detail alone repaints and renews the description but raises no alert: FAIL for unit A1 shown
// twice with different reasons alerts once, FAIL for A1 and then for A2 alerts twice.
void StationVerdict::showVerdict(Kind kind, const QString& serial, const QString& detail)
{
    // Has to be worked out before the members are overwritten below, or nothing would ever count
    // as changed.
    const bool changed = kind != m_kind || serial != m_serial;
    m_kind = kind;
    m_serial = serial;
    m_detail = detail;
    // Read out by a screen reader: the name changes with the verdict (an event of its
    // own), the description carries the detail, and a final verdict is an alert.
    setAccessibleName(word(kind) + QLatin1Char(' ') + serial);
    setAccessibleDescription(detail);
    if (changed && isVerdict(kind)) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    update();
}

// A repaint is enough, because plate, border and font sizes are worked out from the widget's size
// at each painting and none of them is stored.
void StationVerdict::setCompact(bool compact)
{
    m_compact = compact;
    update();
}

// The large form leaves a fourteenth of the width and an eighth of the height free on each side:
// 700 by 400 pixels give a plate of 600 by 300. The compact form keeps just clear of the border,
// so that a tile has as much room for text as possible.
QRect StationVerdict::plateRect() const
{
    const QRect area = rect();
    if (!m_compact)
        return area.adjusted(area.width() / 14, area.height() / 8, -area.width() / 14,
                             -area.height() / 8);
    // A thirtieth of the shorter side, held between 3 and 10. A tile of 300 by 150 gets a border
    // of 5, hence an inset of 12 and a plate of 276 by 126. paintEvent() works out the border with
    // the same expression; if one changes alone, plate and border can overlap.
    const int border = qBound(3, qMin(area.width(), area.height()) / 30, 10);
    return area.adjusted(2 * border + 2, 2 * border + 2, -2 * border - 2, -2 * border - 2);
}

// Chooses the lines and the font size by measuring, without drawing. Painting and the two
// accessors below go through it, so what they report is what is painted at the current size.
StationVerdict::Headline StationVerdict::headline(const QRect& plate) const
{
    const Look look = lookFor(m_kind);
    const QString symbol = QString::fromUtf8(look.symbol);
    const QString text = word(m_kind);
    const QString oneLine = symbol.isEmpty() ? text : symbol + QLatin1Char(' ') + text;
    QFont big = font();
    big.setBold(true);
    // Takes the font by reference and builds new metrics on each call, because metrics keep the
    // size they were made with. The loops below rely on this when they shrink the font and measure
    // again.
    const auto widest = [&big](const QStringList& lines) {
        const QFontMetrics metrics(big);
        int w = 0;
        for (const QString& line : lines)
            w = qMax(w, metrics.horizontalAdvance(line));
        return w;
    };
    // The large form always keeps one line. A height of 400 starts it at 80 pixels.
    if (!m_compact) {
        // The headline as large as the plate's width allows.
        big.setPixelSize(qMax(16, height() / 5));
        // The size falls by two, so an odd start can end at 11: 13 is still above 12 and is
        // reduced once more. Text that is too wide even then is left at that size.
        while (big.pixelSize() > 12 && widest({oneLine}) > plate.width() - 24)
            big.setPixelSize(big.pixelSize() - 2);
        return {{oneLine}, big.pixelSize()};
    }
    // A tile: as large as the headline's share of the plate allows, on one line or, where
    // that comes out larger, on two.
    const int room = plate.height() * 9 / 20;
    // Returns the largest size, from the given one down to 10, at which all the lines fit the
    // width. It leaves the font at the last size tried, so callers must use the returned number
    // and not the font.
    const auto fitted = [&](const QStringList& lines, int pixelSize) {
        big.setPixelSize(qMax(10, pixelSize));
        while (big.pixelSize() > 10 && widest(lines) > plate.width() - 8)
            big.setPixelSize(big.pixelSize() - 1);
        return big.pixelSize();
    };
    // A plate 126 high gives a room of 56: one line starts at 44 pixels, two lines at 22 each. Two
    // lines can therefore win only where the width has already pushed the single line below 22.
    Headline best{{oneLine}, fitted({oneLine}, room * 4 / 5)};
    // Split at the blank that gives the narrowest widest line.
    for (int blank = text.indexOf(QLatin1Char(' ')); blank > 0;
         blank = text.indexOf(QLatin1Char(' '), blank + 1)) {
        // "NOT THIS PRODUCT" is tried as "NOT" over "THIS PRODUCT" and as "NOT THIS" over
        // "PRODUCT". The symbol stays with the first part, so it never takes a line of its own. A
        // word without a blank, such as PASS, does not enter the loop.
        const QString first = text.left(blank);
        const QStringList split = {symbol.isEmpty() ? first : symbol + QLatin1Char(' ') + first,
                                   text.mid(blank + 1)};
        const int size = fitted(split, room * 2 / 5);
        // A tie keeps what was found first, so one line is preferred to two of the same size.
        if (size > best.pixelSize)
            best = {split, size};
    }
    return best;
}

// Worked out anew from the present size and verdict; it needs no painting before it.
int StationVerdict::headlinePixelSize() const
{
    return headline(plateRect()).pixelSize;
}

QStringList StationVerdict::headlineLines() const
{
    return headline(plateRect()).lines;
}

// Paints from the back to the front: fill, hatch, border, plate, then the texts. The plate's
// height is shared out in twentieths: 9 for the headline, 6 for the serial number, and the detail
// from the 15th on. On a plate 300 high these are 135 and 90 pixels, and the detail starts 225
// below the top.
void StationVerdict::paintEvent(QPaintEvent*)
{
    const Look look = lookFor(m_kind);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect();
    p.fillRect(area, look.fill);
    // The hatch is mostly transparent white, so the verdict's own colour still shows through it.
    if (look.pattern != Qt::NoBrush) {
        QColor hatch(255, 255, 255, 70);
        p.fillRect(area, QBrush(hatch, look.pattern));
    }
    // A thick border whose line style differs by verdict.
    const int border = m_compact ? qBound(3, qMin(area.width(), area.height()) / 30, 10) : 10;
    QPen pen(Qt::white, border, look.border);
    p.setPen(pen);
    // A pen paints to both sides of the line it follows. Half its width is taken off each edge,
    // and one pixel more at the right and the bottom, so that the border is not cut off by the
    // widget's edge.
    p.drawRect(area.adjusted(border / 2, border / 2, -border / 2 - 1, -border / 2 - 1));

    // Text on a dark plate, so that the pattern never hides it.
    const QRect plate = plateRect();
    // The height the smaller texts are measured by. On a tile it comes from the plate, which fills
    // nearly all of it: a plate of 126 gives 157, hence 17 pixels for the serial number and 9 for
    // the detail before the limits below.
    const int h = m_compact ? plate.height() * 5 / 4 : area.height();
    QFont middle = font();
    middle.setBold(true);
    middle.setPixelSize(qMax(m_compact ? 10 : 12, h / 9));
    QFont small = font();
    small.setPixelSize(qMax(m_compact ? 9 : 10, h / 16));

    // No pen, or the plate would get an outline in the border's style.
    p.setPen(Qt::NoPen);
    p.setBrush(plateColour);
    const int radius = m_compact ? qMin(12, plate.height() / 10) : 12;
    p.drawRoundedRect(plate, radius, radius);

    const Headline head = headline(plate);
    // Keeps the order of importance where the headline had to shrink. A headline of 22 pixels
    // limits the serial number to 14, since three fifths would be 13, and the detail to 9.
    if (m_compact) {
        // On a tile the lines below the headline stay well below its size.
        middle.setPixelSize(qMin(middle.pixelSize(), qMax(14, head.pixelSize * 3 / 5)));
        small.setPixelSize(qMax(9, qMin(small.pixelSize(), head.pixelSize * 2 / 5)));
    }
    QFont big = font();
    big.setBold(true);
    big.setPixelSize(head.pixelSize);
    const int margin = m_compact ? 8 : 24;
    // The serial number is neither wrapped nor shortened, since part of one could name another
    // unit; the font gives way instead, down to about 10 pixels.
    while (middle.pixelSize() > 10 &&
           QFontMetrics(middle).horizontalAdvance(m_serial) > plate.width() - margin)
        middle.setPixelSize(middle.pixelSize() - (m_compact ? 1 : 2));
    // Needed again after the plate: text is drawn with the pen, and with none set nothing would
    // appear.
    p.setPen(Qt::white);
    p.setFont(big);
    QRect line = plate;
    // The same nine twentieths that headline() counts on when it sizes the text of a tile; change
    // both together.
    line.setHeight(plate.height() * 9 / 20);
    p.drawText(line, Qt::AlignCenter, head.lines.join(QLatin1Char('\n')));
    if (!m_serial.isEmpty()) {
        p.setFont(middle);
        QRect serialLine = plate;
        // The order matters: setTop() keeps the bottom edge and so changes the height, which the
        // next line then sets. The other way round the height would come out wrong.
        serialLine.setTop(line.bottom());
        serialLine.setHeight(plate.height() * 6 / 20);
        p.drawText(serialLine, Qt::AlignCenter, m_serial);
    }
    if (!m_detail.isEmpty()) {
        QRect detailLine = plate.adjusted(m_compact ? 4 : 10, 0, m_compact ? -4 : -10, -6);
        // Moves the top edge alone, so the detail gets all that is left down to 6 pixels above the
        // plate's lower edge.
        detailLine.setTop(plate.top() + plate.height() * 15 / 20);
        // On a tile the detail is set smaller until it fits its lines.
        while (m_compact && small.pixelSize() > 8 &&
               QFontMetrics(small)
                       .boundingRect(detailLine, Qt::AlignCenter | Qt::TextWordWrap, m_detail)
                       .height() > detailLine.height())
            small.setPixelSize(small.pixelSize() - 1);
        p.setFont(small);
        p.drawText(detailLine, Qt::AlignCenter | Qt::TextWordWrap, m_detail);
    }
}

StationMode::StationMode(MainWindow* window, UpgradeSession* session, bool beep)
    : QObject(window), m_window(window), m_session(session), m_beep(beep),
      m_recordPath(session->recordPath())
{
    // The window paints first; the record is read after it.
    window->installEventFilter(this);
    // The second way to start the reading, for a window that has not painted within a second.
    // Whichever comes first does it; readRecord() turns the other away.
    QTimer::singleShot(1000, this, [this] { readRecord(); });

    // The panel covers the picture and the instructions; the status line, the bar and
    // the record's line below stay visible.
    auto* panel = new QWidget(window);
    m_panel = panel;
    panel->setObjectName(QStringLiteral("stationPanel"));
    // A plain child widget paints no background of its own, and the window's picture would show
    // through between the labels.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, panelBackground);
    palette.setColor(QPalette::WindowText, panelText);
    panel->setPalette(palette);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(6);
    m_verdict = new StationVerdict(panel);
    m_verdict->setAccessibleDescription(QString());
    // The stretch gives the verdict all the height that the labels below do not ask for.
    layout->addWidget(m_verdict, 1);
    m_warning = new QLabel(panel);
    // Serial numbers end up in this text. As plain text, characters that look like markup are
    // shown as they are.
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setWordWrap(true);
    m_warning->setAccessibleName(tr("Warning"));
    m_warning->setStyleSheet(
        QStringLiteral("QLabel { background: #ffd400; color: black; padding: 4px; "
                       "border: 3px dashed black; }"));
    // A hidden label takes no room in the layout, so the verdict has its full height until there
    // is something to warn of.
    m_warning->hide();
    layout->addWidget(m_warning);
    m_tally = new QLabel(panel);
    m_tally->setTextFormat(Qt::PlainText);
    m_tally->setWordWrap(true);
    m_tally->setAccessibleName(tr("Tally"));
    QPalette tallyPalette = m_tally->palette();
    tallyPalette.setColor(QPalette::WindowText, panelText);
    tallyPalette.setColor(QPalette::Window, panelBackground);
    m_tally->setPalette(tallyPalette);
    layout->addWidget(m_tally);
    // Has to follow the creation of both labels, because it sets their fonts as well as the
    // panel's place.
    placePanel();
    connect(window, &MainWindow::laidOut, this, [this] { placePanel(); });
    panel->show();
    panel->raise();

    m_verdict->showVerdict(StationVerdict::Kind::Waiting, QString(), QString());
    updateTally();

    connect(session, &UpgradeSession::outcomeReached, this,
            [this](const UnitAccount& account) { onOutcome(account); });
    connect(session, &UpgradeSession::unitAnnounced, this,
            [this](const UnitAccount& unit) { onAnnounced(unit); });
    // This signal carries no unit, so the handler looks into the accounts to find out whether one
    // is still there.
    connect(session, &UpgradeSession::changed, this, [this] { onAccountsChanged(); });
    // A unit written again without a click says why.
    connect(session, &UpgradeSession::rewriting, this, [this](const UnitAccount& unit) {
        m_verdict->showVerdict(StationVerdict::Kind::Working, unit.serial,
                               unit.damaged ? tr("its last write did not end: writing it again")
                                            : tr("the firmware differs: writing it again"));
    });
    qInfo() << "Station mode" << (beep ? "with a sound at each verdict" : "");
}

// The panel covers the picture down to the button, and follows the window's layout.
void StationMode::placePanel()
{
    // Ends 8 pixels above the button, so that it stays in reach: a button at 400 gives 392.
    // Without a button the panel takes two thirds of the window, and in either case at least 120
    // pixels.
    const int bottom =
        m_window->installButton ? m_window->installButton->y() - 8 : m_window->height() * 2 / 3;
    m_panel->setGeometry(0, 0, m_window->width(), qMax(120, bottom));
    // The instructions it covers stay out of sight, also where they reach below it.
    for (const MainWindow::Placed& p : qAsConst(m_window->placed))
        if (p.label != m_window->statusLabel && p.label != m_window->serialLabel)
            p.label->setVisible(p.label->y() >= m_panel->height());
    // The fonts follow the panel's height on each new layout, with 14 pixels as the least. A panel
    // 392 high gives 21 for the warning and 24 for the tally.
    QFont warningFont = m_warning->font();
    warningFont.setBold(true);
    warningFont.setPixelSize(qMax(14, m_panel->height() / 18));
    m_warning->setFont(warningFont);
    QFont tallyFont = m_tally->font();
    tallyFont.setBold(true);
    tallyFont.setPixelSize(qMax(14, m_panel->height() / 16));
    m_tally->setFont(tallyFont);
}

// The board exists only with several lanes, and the label only with one session, so the board
// decides which of them is asked.
QString StationMode::tallyText() const
{
    if (m_board)
        return m_board->tallyText();
    return m_tally->text();
}

QString StationMode::warningText() const
{
    // isHidden() is true only for a label that was itself hidden, whereas isVisible() would also
    // be false while the window is not on screen. With several lanes there is no such label, the
    // warnings are on the tiles, and the answer is empty.
    return !m_warning || m_warning->isHidden() ? QString() : m_warning->text();
}

// Watches for the window's first paint event and passes it on untouched.
bool StationMode::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Paint && !m_recordAsked) {
        m_window->removeEventFilter(this);
        // The filter runs before the window handles the event. Putting the reading off to the
        // event loop lets the painting finish first.
        QTimer::singleShot(0, this, [this] { readRecord(); });
    }
    return QObject::eventFilter(watched, event);
}

// Reads in a thread of low priority, so that a long record does not hold up the window. Until it
// has finished, only serial numbers verified in this session are recognised.
void StationMode::readRecord()
{
    if (m_recordAsked)
        return;
    // Set when the reading starts, not when it ends, so that paint event and timer cannot start
    // two.
    m_recordAsked = true;
    const QString recordPath = m_recordPath;
    // Shared by the thread and the handler below, so the result lives as long as either needs it.
    // The path is copied for the same reason: the thread touches nothing of this object.
    auto serials = std::make_shared<VerifiedSerials>();
    QElapsedTimer clock;
    clock.start();
    QThread* reader =
        QThread::create([serials, recordPath] { *serials = VerifiedSerials::read(recordPath); });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    // With this object as the context the handler runs in its thread, so m_verifiedBefore is never
    // changed while the window's code reads it, and the handler is dropped if the object has gone.
    connect(reader, &QThread::finished, this, [this, serials, clock] {
        m_verifiedBefore = std::move(*serials);
        qInfo() << "Station mode:" << m_verifiedBefore.size() << "serials verified in the record"
                << "read in" << clock.elapsed() << "ms";
        // A unit may have been announced while the record was still being read; it is checked now
        // against the full list.
        repeatedSerialWarning();
    });
    reader->start(QThread::LowPriority);
}

void StationMode::onAnnounced(const UnitAccount& announced)
{
    // A unit already written is coming back for its check. The panel then keeps the words about
    // the restart instead of naming the old revision as if the unit were new.
    const UnitAccount* unit = &announced;
    if (!unit->written)
        m_verdict->showVerdict(StationVerdict::Kind::Working, unit->serial,
                               tr("%1, revision %2").arg(unit->product, unit->revisionBefore));
    repeatedSerialWarning();
}

// Called at each announcement and once more when the record has been read. With several lanes it
// goes through the units present and leaves the wording to laneWarning().
void StationMode::repeatedSerialWarning()
{
    if (m_lanes) {
        for (UpgradeSession* lane : m_lanes->lanes()) {
            const UnitAccount* unit = lane->accounts() ? lane->accounts()->current() : nullptr;
            if (StationTile* tile = tileOf(lane); tile && unit)
                laneWarning(tile, *unit);
        }
        return;
    }
    const UnitAccounts* accounts = m_session->accounts();
    const UnitAccount* unit = accounts ? accounts->current() : nullptr;
    // A unit coming back after its own write is no repeat, so the question is not asked about it.
    if (!unit || unit->written)
        return;
    // This session comes before the record: a serial number found in both gets the question about
    // this session, the more likely mix-up at the bench.
    const bool again = m_verifiedSession.contains(unit->serial);
    const bool inRecord = m_verifiedBefore.contains(unit->serial);
    if (again || inRecord) {
        m_warning->setText(
            QStringLiteral("\u26A0 ") +
            (again ? tr("Unit %1 was already verified in this session. Is this the same unit "
                        "again?")
                   : tr("Unit %1 was already verified before (see the record). Is this the same "
                        "unit again?"))
                .arg(unit->serial));
        m_warning->show();
        qInfo().noquote() << "Station: serial" << unit->serial << "comes back after a verify";
    } else {
        m_warning->hide();
    }
}

// The panel speaks of the unit it names only while that unit is there (or is being
// written and is expected back): once it has left, the panel asks for the next unit
// and keeps the verdict as the last unit's line; the repeated-serial question leaves
// with the unit.
void StationMode::onAccountsChanged()
{
    using Kind = StationVerdict::Kind;
    const UnitAccounts* accounts = m_session->accounts();
    // While a unit is current, its outcomes decide what the panel shows.
    if (!accounts || accounts->current())
        return;
    // Units are connected but none can be used: the panel says what holds them back.
    const ListingProblem problem = accounts->problem();
    if (problem != ListingProblem::None && problem != ListingProblem::NoAnswer &&
        problem != ListingProblem::ToolFailed && problem != ListingProblem::ToolNotExecutable) {
        // Further change signals while units are held back do not set the panel again.
        if (m_verdict->kind() != Kind::HeldBack) {
            m_warning->hide();
            m_verdict->showVerdict(Kind::HeldBack, QString(),
                                   UnitAccounts::shownReason(UnitAccounts::problemWords(problem)));
        }
        return;
    }
    // Once the obstacle has passed there is no last unit to quote, as the held-back text had taken
    // its place.
    if (m_verdict->kind() == Kind::HeldBack) {
        m_verdict->showVerdict(Kind::Waiting, QString(), QString());
        return;
    }
    // Keeps the line about the last unit. Going on here would overwrite it at the next change
    // signal with "last unit - left before a verdict", because the waiting panel has no serial
    // number.
    if (m_verdict->kind() == Kind::Waiting)
        return;
    // A unit being written or restarting drops off the bus as part of the process. The panel keeps
    // its "do not unplug" instead of asking for the next unit.
    if (m_lastOutcome == UnitOutcome::Writing || m_lastOutcome == UnitOutcome::Restarting ||
        m_lastOutcome == UnitOutcome::Verifying)
        return;
    m_warning->hide();
    // Kind, serial number and detail are taken from the panel before it is reset below. A1 after a
    // pass becomes "last unit A1: PASS (revision 2.1)"; had it gone while being read, "last unit
    // A1 left before a verdict".
    const Kind kind = m_verdict->kind();
    const QString serial =
        m_verdict->serial().isEmpty() ? QStringLiteral("-") : m_verdict->serial();
    const QString last = isVerdict(kind)
                             ? tr("last unit %1: %2 (%3)")
                                   .arg(serial, StationVerdict::word(kind), m_verdict->detail())
                             : tr("last unit %1 left before a verdict").arg(serial);
    m_verdict->showVerdict(Kind::Waiting, QString(), last);
}

void StationMode::onOutcome(const UnitAccount& account)
{
    using Kind = StationVerdict::Kind;
    // Noted for each outcome, also one that changes nothing on the panel: onAccountsChanged()
    // needs it to tell an expected absence from a unit taken away.
    m_lastOutcome = account.outcome;
    switch (account.outcome) {
    case UnitOutcome::Upgradable:
        // The session writes it without a click.
        m_verdict->showVerdict(Kind::Working, account.serial,
                               tr("revision %1: writing").arg(account.revisionBefore));
        break;
    case UnitOutcome::Writing:
    case UnitOutcome::Restarting:
    case UnitOutcome::Verifying:
        m_verdict->showVerdict(Kind::Working, account.serial, workingDetail(account.outcome));
        break;
    default: {
        // A verdict: its class and its words from the one table.
        const VerdictClass verdictClass = m_session->verdictOf(account);
        // A class that is no verdict leaves panel, tally and sound as they are.
        if (!isVerdict(verdictClass))
            break;
        verdict(account, kindOf(verdictClass),
                verdictDetail(verdictClass, account, m_session->carried().revision));
        break;
    }
    }
}

// Shared by the panel and the tiles. Whatever is neither reading back nor writing gets the words
// for a restart, so callers pass just those three outcomes.
QString StationMode::workingDetail(UnitOutcome outcome)
{
    return outcome == UnitOutcome::Verifying ? tr("reading back")
           : outcome == UnitOutcome::Writing ? tr("writing: do not unplug")
                                             : tr("restarting: do not unplug");
}

// A pass names the revision the unit has now, a current unit the one it came with, as nothing was
// written to it. The other classes give the reason, for which the carried revision is needed.
QString StationMode::verdictDetail(VerdictClass verdict, const UnitAccount& account,
                                   const QString& carriedRevision)
{
    switch (verdict) {
    case VerdictClass::Pass:
        return tr("revision %1").arg(account.revisionAfter);
    case VerdictClass::AlreadyCurrent:
        return tr("revision %1, not written").arg(account.revisionBefore);
    default:
        return UnitAccounts::shownReason(outcomeReason(account, carriedRevision));
    }
}

// The single panel's last step for a final verdict. The dash stands in for an unreadable serial
// number on the panel only; the log and the sound get the serial number as it is.
void StationMode::verdict(const UnitAccount& account, StationVerdict::Kind kind,
                          const QString& detail)
{
    m_verdict->showVerdict(kind, account.serial.isEmpty() ? QStringLiteral("-") : account.serial,
                           detail);
    // From now on a new arrival with this serial number brings up the question about a repeated
    // unit.
    if (kind == StationVerdict::Kind::Pass)
        m_verifiedSession.insert(account.serial);
    updateTally();
    qInfo().noquote() << "Station verdict:" << lookFor(kind).word << account.serial;
    playSound(kind, account.serial);
}

// The sound object is made at the first verdict to be sounded, so a station without sound never
// sets one up. It belongs to this object and goes with it.
void StationMode::playSound(StationVerdict::Kind kind, const QString& serial)
{
    if (m_beep && isVerdict(kind)) {
        // A sound of the desktop's theme that tells a pass from a fail; one that cannot
        // be played is logged and nothing else.
        if (!m_sounds)
            m_sounds = new EventSounds(this);
        using Event = EventSounds::Event;
        // Units refused for whatever reason share one sound: NOT THIS PRODUCT and NOT WRITTEN both
        // end at LeftAlone.
        const Event event = kind == StationVerdict::Kind::Pass             ? Event::Pass
                            : kind == StationVerdict::Kind::Fail           ? Event::Fail
                            : kind == StationVerdict::Kind::AlreadyCurrent ? Event::AlreadyCurrent
                                                                           : Event::LeftAlone;
        m_sounds->play(event, StationVerdict::word(kind) + QLatin1Char(' ') + serial);
    }
}

void StationMode::updateTally()
{
    // The session's tally: every unit's latest verdict.
    const VerdictTally& tally = m_session->tally();
    // Two failed units and one that differed read "Failed 3", in line with the panel, which shows
    // FAIL for all three.
    m_tally->setText(tr("Verified %1   Failed %2   Already current %3   Refused %4")
                         .arg(tally.count(VerdictClass::Pass))
                         .arg(tally.count(VerdictClass::Fail) + tally.count(VerdictClass::Differs))
                         .arg(tally.count(VerdictClass::AlreadyCurrent))
                         .arg(tally.refused()));
    m_tally->setAccessibleDescription(m_tally->text());
}

// --- several units at once ---

StationMode::StationMode(MainWindow* window, UnitLanes* lanes, bool beep)
    : QObject(window), m_window(window), m_lanes(lanes), m_beep(beep),
      m_recordPath(lanes->recordPath())
{
    // The record is read on the same terms as with one unit: after the first painting, or after a
    // second at the latest.
    window->installEventFilter(this);
    QTimer::singleShot(1000, this, [this] { readRecord(); });

    // The board covers the whole window: the status line, the bar and the button speak
    // of one unit, and there are several.
    m_board = new StationBoard(window);
    // The single panel's verdict, warning and tally are not created in this mode, so none of the
    // handlers that use them is connected here.
    m_panel = m_board;
    placeBoard();
    connect(window, &MainWindow::laidOut, this, [this] { placeBoard(); });
    m_board->show();
    m_board->raise();
    updateBoardTally();
    // Comes after the board is made, since the handlers use it without asking whether it exists.
    connectLanes();
    qInfo() << "Station mode for up to" << lanes->limit() << "units at once"
            << (beep ? "with a sound at each verdict" : "");
}

// Raised again at each layout, so that the board stays above the window's other children.
void StationMode::placeBoard()
{
    m_board->setGeometry(m_window->rect());
    m_board->raise();
}

// Tiles are found by serial number. There may be none for a lane, for instance once it has ended,
// so callers have to check for null.
StationTile* StationMode::tileOf(UpgradeSession* lane)
{
    return m_board->tile(UnitLanes::serialOf(lane));
}

// A tile lives from laneAdded to laneEnded, and the signals between them find it through its lane.
// Units without a lane have no tile: what is known of them is kept by serial number or port, and
// updateNotices() turns it into lines.
void StationMode::connectLanes()
{
    UnitLanes* lanes = m_lanes;
    connect(lanes, &UnitLanes::laneAdded, this, [this](UpgradeSession* lane) {
        StationTile* tile = m_board->addTile(UnitLanes::serialOf(lane), UnitLanes::portOf(lane));
        tile->showWorking(tr("reading the unit"));
        // A unit that got a lane has a usable serial number and a port of its own, so older
        // notices about either no longer hold.
        m_sameSerial.remove(UnitLanes::serialOf(lane));
        m_unusable.remove(UnitLanes::portOf(lane));
        updateNotices();
    });
    connect(lanes, &UnitLanes::laneEnded, this,
            [this](const QString& serial, const QString& port, VerdictClass, const UnitAccount&) {
                // The tile goes with its unit; its port keeps the last verdict as a line.
                m_board->removeTile(serial);
                // The port is free again; a notice left under it would be read as being about the
                // next unit there.
                m_unusable.remove(port);
                updateNotices();
            });
    connect(lanes, &UnitLanes::unitAnnounced, this,
            [this](UpgradeSession* lane, const UnitAccount& unit) {
                StationTile* tile = tileOf(lane);
                if (!tile)
                    return;
                // As on the single panel, a unit back from its own write keeps the words it has.
                if (!unit.written)
                    tile->showWorking(tr("%1, revision %2").arg(unit.product, unit.revisionBefore));
                laneWarning(tile, unit);
            });
    connect(
        lanes, &UnitLanes::outcomeReached, this,
        [this](UpgradeSession* lane, const UnitAccount& account) { laneOutcome(lane, account); });
    // A unit on a fast bus reports every percent within milliseconds, and several units
    // report at once: the reports that arrive while the window is busy are folded into
    // the latest of each unit, shown when the window gets to them.
    connect(lanes, &UnitLanes::progress, this,
            [this](UpgradeSession* lane, TransferPhase phase, int percent) {
                // One entry for each serial number, the newest replacing the one before. If 41, 42
                // and 43 percent arrive before the event loop gets round to it, one call is queued
                // and the tile goes straight to 43.
                m_progress.insert(UnitLanes::serialOf(lane), {phase, percent});
                if (m_progressWaiting)
                    return;
                m_progressWaiting = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // Cleared as the queued call begins, so that the next report can queue
                        // another; otherwise progress would be shown once and never again.
                        m_progressWaiting = false;
                        // The tile is looked up now and not when the report came in, because the
                        // lane may have ended in between.
                        for (auto it = m_progress.cbegin(); it != m_progress.cend(); ++it)
                            if (StationTile* tile = m_board->tile(it.key()))
                                tile->showProgress(it.value().first, it.value().second);
                        // Without this an old percentage would be shown again with the next report
                        // from another unit.
                        m_progress.clear();
                    },
                    Qt::QueuedConnection);
            });
    connect(
        lanes, &UnitLanes::rewriting, this, [this](UpgradeSession* lane, const UnitAccount& unit) {
            if (StationTile* tile = tileOf(lane))
                tile->showWorking(unit.damaged ? tr("its last write did not end: writing it again")
                                               : tr("the firmware differs: writing it again"));
        });
    connect(lanes, &UnitLanes::changed, this, [this](UpgradeSession* lane) { laneChanged(lane); });
    // What holds a lane's unit back (another unit reports its serial number, for
    // instance) is told on its tile while it lasts.
    connect(lanes, &UnitLanes::laneListingProblem, this,
            [this](UpgradeSession* lane, ListingProblem problem, const QString& detail) {
                StationTile* tile = tileOf(lane);
                if (!tile)
                    return;
                using Kind = StationVerdict::Kind;
                if (heldBack(problem)) {
                    // The question about a repeated unit gives way to the reason the unit cannot
                    // be used.
                    tile->setWarning(QString());
                    tile->showVerdict(
                        Kind::HeldBack,
                        UnitAccounts::shownReason(
                            detail.isEmpty() ? UnitAccounts::problemWords(problem) : detail));
                } else if (tile->verdict()->kind() == Kind::HeldBack) {
                    // Only a tile that was held back is reset. One that shows a verdict keeps it
                    // when the problem ends.
                    tile->showWorking(QString());
                }
            });
    connect(lanes, &UnitLanes::sameSerial, this,
            [this](const QString& serial, const QStringList& ports) {
                m_sameSerial.insert(serial, ports);
                updateNotices();
            });
    connect(lanes, &UnitLanes::unusableUnit, this,
            [this](const QString& port, const QString& line) {
                // Kept by port, because these units have no serial number to go by.
                m_unusable.insert(port, line);
                updateNotices();
            });
    connect(lanes, &UnitLanes::unusableGone, this, [this](const QString& port) {
        m_unusable.remove(port);
        updateNotices();
    });
    connect(lanes, &UnitLanes::waiting, this, [this](const QString& serial, const QString& port) {
        // Supplies only the port for the text. Whether the unit still waits is asked of the lanes
        // in updateNotices(), which also drops the entry.
        m_waitingPorts.insert(serial, port);
        updateNotices();
    });
    // Escape or Q: the writes in flight end, and no further unit is followed.
    connect(lanes, &UnitLanes::halted, this, [this] {
        // Not reset anywhere here: the notice stays until the program is started again.
        m_halted = true;
        updateNotices();
    });
    connect(lanes, &UnitLanes::unitsListed, this, [this](const QStringList& serials) {
        // What is no longer listed is no longer noticed.
        for (auto it = m_sameSerial.begin(); it != m_sameSerial.end();)
            it = serials.contains(it.key()) ? std::next(it) : m_sameSerial.erase(it);
        updateNotices();
    });
}

// The tiles' counterpart of onOutcome(). It keeps no last outcome, since a tile leaves with its
// lane and never has to explain an absence.
void StationMode::laneOutcome(UpgradeSession* lane, const UnitAccount& account)
{
    using Kind = StationVerdict::Kind;
    StationTile* tile = tileOf(lane);
    if (!tile)
        return;
    switch (account.outcome) {
    case UnitOutcome::Upgradable:
        tile->showWorking(tr("revision %1: writing").arg(account.revisionBefore));
        break;
    case UnitOutcome::Writing:
    case UnitOutcome::Restarting:
    case UnitOutcome::Verifying:
        tile->showWorking(workingDetail(account.outcome));
        break;
    default: {
        // The lane is asked, not the group, because what counts as a verdict depends on that
        // session's options.
        const VerdictClass verdictClass = lane->verdictOf(account);
        if (!isVerdict(verdictClass))
            break;
        const Kind kind = kindOf(verdictClass);
        tile->showVerdict(kind, verdictDetail(verdictClass, account, m_lanes->carried().revision));
        // One set for all lanes, so a unit passed in one of them is recognised when it turns up at
        // another port.
        if (kind == Kind::Pass)
            m_verifiedSession.insert(account.serial);
        updateBoardTally();
        qInfo().noquote() << "Station verdict:" << lookFor(kind).word << account.serial << "port"
                          << UnitLanes::portOf(lane);
        playSound(kind, account.serial);
        break;
    }
    }
}

// A lane whose unit cannot be used (two units with its serial, for instance) says why on
// its tile; once that has passed the tile waits for the unit again.
void StationMode::laneChanged(UpgradeSession* lane)
{
    using Kind = StationVerdict::Kind;
    StationTile* tile = tileOf(lane);
    const UnitAccounts* accounts = lane->accounts();
    // A lane with a current unit is left to laneOutcome().
    if (!tile || !accounts || accounts->current())
        return;
    const ListingProblem problem = accounts->problem();
    if (heldBack(problem)) {
        // A tile already held back may carry the more exact words that came with the listing
        // problem; the general ones must not replace them.
        if (tile->verdict()->kind() != Kind::HeldBack) {
            tile->setWarning(QString());
            tile->showVerdict(Kind::HeldBack,
                              UnitAccounts::shownReason(UnitAccounts::problemWords(problem)));
        }
        return;
    }
    if (tile->verdict()->kind() == Kind::HeldBack)
        tile->showWorking(QString());
}

// Sets or clears the question on one tile by the same rules as on the single panel: no question
// after the unit's own write, and this session before the record.
void StationMode::laneWarning(StationTile* tile, const UnitAccount& unit)
{
    if (unit.written)
        return;
    const bool again = m_verifiedSession.contains(unit.serial);
    const bool inRecord = m_verifiedBefore.contains(unit.serial);
    if (!again && !inRecord) {
        tile->setWarning(QString());
        return;
    }
    // The tile names the unit already: the warning says what is known of it.
    tile->setWarning(QStringLiteral("\u26A0 ") +
                     (again ? tr("Already verified in this session: the same unit again?")
                            : tr("Already verified before (see the record): the same unit "
                                 "again?")));
    qInfo().noquote() << "Station: serial" << unit.serial << "comes back after a verify";
}

// Builds the whole list anew from what the handlers have noted, so they only change their entries
// and call this. The order is fixed: the halt, doubled serial numbers, unusable units, units
// waiting.
void StationMode::updateNotices()
{
    QStringList notices;
    if (m_halted)
        notices << tr("Halted: no further unit is followed. Close the window and start the "
                      "program again to go on.");
    QStringList serials = m_sameSerial.keys();
    // Sorted so that a line keeps its place between calls, whatever order the container gives.
    std::sort(serials.begin(), serials.end());
    for (const QString& serial : serials)
        notices << tr("Two units report serial %1 (ports %2): neither is touched.")
                       .arg(serial, m_sameSerial.value(serial).join(QStringLiteral(", ")));
    QStringList ports = m_unusable.keys();
    std::sort(ports.begin(), ports.end(), portBefore);
    for (const QString& port : ports)
        notices
            << tr("The unit at port %1 has no usable serial number: it is not touched.").arg(port);
    // The units that wait, as the lanes list them now.
    QStringList waiting;
    // The lanes' list decides who waits and in which order.
    const QStringList waitingSerials = m_lanes->waitingSerials();
    // Forgets the ports of units that have stopped waiting. erase() already returns the next
    // entry, so the iterator is advanced only where one is kept.
    for (auto it = m_waitingPorts.begin(); it != m_waitingPorts.end();)
        it = waitingSerials.contains(it.key()) ? std::next(it) : m_waitingPorts.erase(it);
    for (const QString& serial : waitingSerials)
        waiting << tr("%1 at port %2").arg(serial, m_waitingPorts.value(serial));
    // All waiting units share one line, such as "A1 at port 1-2, A3 at port 1-4".
    if (!waiting.isEmpty())
        notices << tr("Waiting for a free place: %1.").arg(waiting.join(QStringLiteral(", ")));
    // Called with an empty list too, or the last notice would never leave the board.
    m_board->setNotices(notices);
}

void StationMode::updateBoardTally()
{
    // The counts come from the lanes and not from the tiles, so they do not fall when a unit
    // leaves and its tile is removed.
    const VerdictTally& tally = m_lanes->tally();
    m_board->setTally(tr("Verified %1   Failed %2   Already current %3   Refused %4")
                          .arg(tally.count(VerdictClass::Pass))
                          .arg(tally.count(VerdictClass::Fail) + tally.count(VerdictClass::Differs))
                          .arg(tally.count(VerdictClass::AlreadyCurrent))
                          .arg(tally.refused()));
}
