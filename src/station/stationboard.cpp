/*
 * Draws the board that shows several connected units at once, in plain Qt widgets placed by hand
 * instead of by layout managers. The board owns a tile per serial number plus the labels below the
 * tiles, and it keeps tiles and last-unit lines sorted with the port comparison. A change that
 * affects the space needed first updates the widgets and their hidden state and then calls layOut,
 * which works out all sizes afresh from the current width and height. Resizing the board gives the
 * tiles new geometry, and each tile then arranges its own parts in its resize event.
 */
#include "station/stationboard.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// Tile and board fill themselves with the same colour, so the gaps between tiles do not stand out.
const QColor boardBackground(30, 30, 30);

const char* const warningStyle = "QLabel { background: #ffd400; color: black; padding: 2px; "
                                 "border: 2px dashed black; }";
const char* const barStyle =
    "QProgressBar { border: 2px solid white; background: #1e1e1e; color: white; "
    "text-align: center; } QProgressBar::chunk { background: #2d5f94; }";

void setPixelSize(QWidget* widget, int pixelSize, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    font.setPixelSize(pixelSize);
    widget->setFont(font);
}

// Plain text keeps markup characters in a serial number or detail from being interpreted. Word
// wrap is what lets neededHeight ask for a height at a given width.
QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// The height the label needs at this width (its text wrapped).
int neededHeight(const QLabel* label, int width)
{
    // A hidden or empty label takes no room, and the board's layOut then leaves out its gap as
    // well.
    if (label->isHidden() || label->text().isEmpty())
        return 0;
    // heightForWidth gives -1 for a label whose height does not depend on its width; the size hint
    // stands in then.
    const int h = label->heightForWidth(width);
    return h > 0 ? h : label->sizeHint().height();
}

} // namespace

// A strict ordering, as the sorted inserts need. For "1-2" and "1-10" the first runs are equal,
// the dashes match, and 2 < 10 puts "1-2" first, where a comparison by characters would put "1-10"
// first.
bool portBefore(const QString& a, const QString& b)
{
    // Runs of digits compare by their value, the rest by its characters.
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            const qulonglong x = a.mid(i, ei - i).toULongLong();
            const qulonglong y = b.mid(j, ej - j).toULongLong();
            if (x != y)
                return x < y;
            // Both positions jump past their whole run, since equal values may differ in length,
            // as "01" and "1" do.
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // At least one name is used up here, so this is true only when a has ended and b has not:
    // "1-2" comes before "1-2.3". Names that compare equal give false both ways.
    return a.size() - i < b.size() - j;
}

StationTile::StationTile(const QString& serial, const QString& port, QWidget* parent)
    : QWidget(parent), m_serial(serial), m_port(port)
{
    setObjectName(QStringLiteral("stationTile"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, boardBackground);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    m_header = plainLabel(this);
    m_header->setWordWrap(false);
    m_header->setText(tr("Port %1").arg(port));
    m_header->setAccessibleName(m_header->text());
    m_verdict = new StationVerdict(this);
    m_verdict->setCompact(true);
    m_verdict->showVerdict(StationVerdict::Kind::Working, serial, QString());
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setStyleSheet(QString::fromLatin1(barStyle));
    // The bar and the warning start hidden, and layOut reserves room only for parts that are not
    // hidden.
    m_bar->hide();
    m_warning = new QLabel(this);
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setWordWrap(true);
    m_warning->setAccessibleName(QCoreApplication::translate("StationMode", "Warning"));
    m_warning->setStyleSheet(QString::fromLatin1(warningStyle));
    m_warning->hide();
    setAccessibleName(tr("Unit at port %1").arg(port));
}

// Leaves the bar as it is, so a transfer's progress stays visible across a change of step. After a
// verdict, this call is also what makes showProgress accept reports again.
void StationTile::showWorking(const QString& detail)
{
    m_verdict->showVerdict(StationVerdict::Kind::Working, m_serial, detail);
}

void StationTile::showProgress(TransferPhase phase, int percent)
{
    if (m_verdict->kind() != StationVerdict::Kind::Working)
        return; // a report after the verdict: the verdict stays
    QString what;
    switch (phase) {
    case TransferPhase::Erase:
        what = tr("erasing");
        break;
    case TransferPhase::Write:
        what = tr("writing");
        break;
    case TransferPhase::Read:
        what = QCoreApplication::translate("StationMode", "reading back");
        break;
    }
    // The percentage is clamped for the bar and the text alike. The number is written into the
    // format itself, so phaseText and the accessible name can use the same string.
    m_bar->setValue(qBound(0, percent, 100));
    //: %1 the phase (erasing, writing, reading back), %2 the percentage
    m_bar->setFormat(tr("%1 %2 %").arg(what).arg(qBound(0, percent, 100)));
    m_bar->setAccessibleName(m_bar->format());
    // Only the first report changes the space needed; later ones change just the value and the
    // text, so the tile is not laid out again for each percent.
    if (m_bar->isHidden()) {
        m_bar->show();
        layOut();
    }
}

void StationTile::showVerdict(StationVerdict::Kind kind, const QString& detail)
{
    m_verdict->showVerdict(kind, m_serial, detail);
    // With Kind::Working the bar stays. For any other kind it is hidden before layOut runs, so
    // that the verdict gets its room.
    if (kind != StationVerdict::Kind::Working && !m_bar->isHidden()) {
        m_bar->hide();
        layOut();
    }
}

void StationTile::setWarning(const QString& text)
{
    m_warning->setText(text);
    // The visibility is set before layOut, which reads it. The layout runs even if the warning was
    // already shown, because a new text may wrap to another height.
    m_warning->setVisible(!text.isEmpty());
    layOut();
}

QString StationTile::warningText() const
{
    return m_warning->isHidden() ? QString() : m_warning->text();
}

QString StationTile::phaseText() const
{
    return m_bar->isHidden() ? QString() : m_bar->format();
}

void StationTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// From the top: the port, the verdict (all the room the rest leaves), the progress while
// a transfer runs, the warning. Fonts follow the tile's height.
void StationTile::layOut()
{
    // Works inwards from both ends: the header fixes the top, the warning and then the bar move
    // bottom up, and the verdict gets what remains. At a height of 220 the gap is 3, the header's
    // font 20 pixels, the warning's 12 at first and the bar's 13.
    const int w = width();
    const int h = height();
    const int gap = qBound(2, h / 60, 6);
    // The font is set before the size hint is read, because the hint depends on it.
    setPixelSize(m_header, qBound(11, h / 11, 30), true);
    const int headerHeight = m_header->sizeHint().height();
    m_header->setGeometry(gap, 0, w - 2 * gap, headerHeight);
    int bottom = h;
    if (!m_warning->isHidden()) {
        // At most a third of the tile: the text is set smaller until it fits there.
        int pixelSize = qBound(9, h / 18, 18);
        int needed = 0;
        // At a height of 220 the warning may take 73 pixels. The font shrinks by one pixel a round
        // and stops at 8 even if the text is still taller, so the loop ends for any text.
        for (;;) {
            setPixelSize(m_warning, pixelSize, true);
            needed = neededHeight(m_warning, w);
            if (needed <= h / 3 || pixelSize <= 8)
                break;
            --pixelSize;
        }
        bottom -= needed;
        m_warning->setGeometry(0, bottom, w, needed);
        bottom -= gap;
    }
    if (!m_bar->isHidden()) {
        setPixelSize(m_bar, qBound(10, h / 16, 22), true);
        const int barHeight = QFontMetrics(m_bar->font()).height() + 8;
        bottom -= barHeight;
        m_bar->setGeometry(0, bottom, w, barHeight);
        bottom -= gap;
    }
    const int top = headerHeight + gap;
    // The height is kept from going negative when the other parts fill a very low tile.
    m_verdict->setGeometry(0, top, w, qMax(0, bottom - top));
}

StationBoard::StationBoard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stationBoard"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, boardBackground);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    m_empty = new StationVerdict(this);
    m_empty->showVerdict(StationVerdict::Kind::Waiting, QString(), QString());
    m_tally = plainLabel(this);
    m_tally->setAccessibleName(QCoreApplication::translate("StationMode", "Tally"));
    // layOut uses m_empty and m_tally without a null check, so both must exist before this call.
    layOut();
}

StationTile* StationBoard::addTile(const QString& serial, const QString& port)
{
    // The serial number is the key: for a known one the existing tile is returned with its old
    // port, and the port given here is ignored.
    if (StationTile* known = tile(serial))
        return known;
    for (int i = 0; i < m_lastUnits.size(); ++i)
        if (m_lastUnits[i].first == port) {
            delete m_lastUnits[i].second;
            m_lastUnits.removeAt(i);
            break;
        }
    auto* added = new StationTile(serial, port, this);
    // Finds the first tile whose port comes after the new one. With tiles at 1-2 and 1-10, a unit
    // at 1-3 goes between them; a tile with an equal port goes behind the one already there.
    const auto at = std::find_if(m_tiles.begin(), m_tiles.end(),
                                 [&port](StationTile* t) { return portBefore(port, t->port()); });
    m_tiles.insert(at, added);
    // Qt keeps a child added to a visible parent hidden until it is shown.
    added->show();
    layOut();
    return added;
}

StationTile* StationBoard::tile(const QString& serial) const
{
    for (StationTile* t : m_tiles)
        if (t->serial() == serial)
            return t;
    return nullptr;
}

QString StationBoard::lastUnitLine(const QString& port, const QString& serial,
                                   StationVerdict::Kind kind, const QString& detail)
{
    // A unit without a serial number appears as "-", so the sentence has no hole.
    const QString unit = serial.isEmpty() ? QStringLiteral("-") : serial;
    using Kind = StationVerdict::Kind;
    // These kinds are no final result, so the line says the unit left early and the detail is
    // dropped.
    if (kind == Kind::Waiting || kind == Kind::Working || kind == Kind::HeldBack)
        return tr("last unit at port %1: %2 left before a verdict").arg(port, unit);
    if (detail.isEmpty())
        return tr("last unit at port %1: %2 %3").arg(port, StationVerdict::word(kind), unit);
    // One arg call with all the values replaces the markers in a single pass, so a "%1" inside the
    // detail stays as text.
    return tr("last unit at port %1: %2 %3 (%4)")
        .arg(port, StationVerdict::word(kind), unit, detail);
}

void StationBoard::removeTile(const QString& serial)
{
    StationTile* gone = tile(serial);
    if (!gone)
        return;
    const StationVerdict* v = gone->verdict();
    // The line is composed while the tile still exists, because the verdict is read through it.
    const QString line = lastUnitLine(gone->port(), serial, v->kind(), v->detail());
    // addTile clears the port's line when a unit arrives, but tiles with different serial numbers
    // can share a port. Dropping the older line here keeps one line per port, for the unit that
    // left last.
    for (int i = 0; i < m_lastUnits.size(); ++i)
        if (m_lastUnits[i].first == gone->port()) {
            delete m_lastUnits[i].second;
            m_lastUnits.removeAt(i);
            break;
        }
    QLabel* label = plainLabel(this);
    label->setText(line);
    label->setAccessibleName(line);
    // Must precede layOut: neededHeight counts a hidden label as zero, and the line would get no
    // place.
    label->show();
    const QString port = gone->port();
    const auto at = std::find_if(
        m_lastUnits.begin(), m_lastUnits.end(),
        [&port](const QPair<QString, QLabel*>& l) { return portBefore(port, l.first); });
    m_lastUnits.insert(at, {port, label});
    // The tile leaves the list before it is deleted, as layOut goes through m_tiles. The deletion
    // is immediate, so pointers obtained earlier from addTile, tile or tiles must not be used
    // afterwards.
    m_tiles.removeOne(gone);
    delete gone;
    layOut();
}

void StationBoard::setNotices(const QStringList& notices)
{
    // An unchanged list keeps its labels and costs no layout, so callers may repeat it freely.
    if (notices == m_noticeTexts)
        return;
    m_noticeTexts = notices;
    // qDeleteAll destroys the labels but leaves their pointers in the list, so the list is cleared
    // as well.
    qDeleteAll(m_notices);
    m_notices.clear();
    for (const QString& text : notices) {
        QLabel* label = plainLabel(this);
        label->setStyleSheet(QString::fromLatin1(warningStyle));
        // The sign is only in the shown text; the accessible name and notices() carry the text
        // alone.
        label->setText(QStringLiteral("\u26A0 ") + text);
        label->setAccessibleName(text);
        label->show();
        m_notices << label;
    }
    layOut();
}

QStringList StationBoard::lastUnitLines() const
{
    QStringList lines;
    for (const auto& line : m_lastUnits)
        lines << line.second->text();
    return lines;
}

void StationBoard::setTally(const QString& text)
{
    if (text == m_tally->text())
        return;
    m_tally->setText(text);
    m_tally->setAccessibleDescription(text);
    layOut();
}

QString StationBoard::tallyText() const
{
    return m_tally->text();
}

QList<QLabel*> StationBoard::lineLabels() const
{
    // A copy, so appending to it does not change m_notices.
    QList<QLabel*> labels = m_notices;
    for (const auto& line : m_lastUnits)
        labels << line.second;
    labels << m_tally;
    return labels;
}

void StationBoard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// The lines below take what they need (at most two fifths of the board: their text is set
// smaller until they fit there); the tiles share the rest in the grid whose tiles come out
// largest, for tiles a little wider than high.
void StationBoard::layOut()
{
    const int w = width();
    const int h = height();
    // Without a size nothing is computed, and m_tileArea and m_columns keep their last values.
    if (w <= 0 || h <= 0)
        return;
    // For a board of 1200 by 680 the margin and gap are 6, the full width is 1188 and half of it
    // 591. The fonts start at 20 and 28 pixels, and the lines may take 272 pixels.
    const int margin = qBound(4, qMin(w, h) / 100, 12);
    const int gap = margin;
    // Rows of lines: a notice each, the ports' lines two to a row where there are more
    // than two and each fits half the width on one line, the tally.
    const int fullWidth = w - 2 * margin;
    const int halfWidth = (fullWidth - gap) / 2;
    QList<QList<QLabel*>> lineRows;
    bool paired = false;
    const auto arrange = [&] {
        // Pairing holds for all last-unit lines or for none: a single line too wide for its half
        // puts each on its own row. It is measured with the current font, so it is decided anew
        // for each size tried.
        paired = m_lastUnits.size() > 2;
        for (const auto& line : m_lastUnits)
            paired = paired &&
                     QFontMetrics(line.second->font()).horizontalAdvance(line.second->text()) + 8 <=
                         halfWidth;
        lineRows.clear();
        for (QLabel* label : m_notices)
            lineRows.append({label});
        for (int i = 0; i < m_lastUnits.size(); ++i) {
            // An odd index joins the row that the even index before it opened, so five lines give
            // rows of two, two and one.
            if (paired && i % 2 == 1)
                lineRows.last().append(m_lastUnits[i].second);
            else
                lineRows.append({m_lastUnits[i].second});
        }
        lineRows.append({m_tally});
    };
    const auto columnWidth = [&](const QList<QLabel*>& row) {
        // Must agree with arrange: only rows of last-unit lines are ever halved, and a single line
        // left over keeps the half width too.
        return paired && row.first() != m_tally && !m_notices.contains(row.first()) ? halfWidth
                                                                                    : fullWidth;
    };
    const auto rowHeight = [&](const QList<QLabel*>& row) {
        int needed = 0;
        for (QLabel* label : row)
            needed = qMax(needed, neededHeight(label, columnWidth(row)));
        return needed;
    };
    int linePixels = qBound(10, h / 34, 20);
    int tallyPixels = qBound(12, h / 24, 28);
    int linesHeight = 0;
    // The fonts are set first, then the rows are arranged, then measured, because each step
    // depends on the one before. The last round's fonts and rows are the ones used for placing
    // below.
    for (;;) {
        for (QLabel* label : lineLabels())
            setPixelSize(label, label == m_tally ? tallyPixels : linePixels, true);
        arrange();
        linesHeight = 0;
        for (const QList<QLabel*>& row : lineRows) {
            const int needed = rowHeight(row);
            if (needed > 0)
                linesHeight += needed + gap / 2;
        }
        // Gives up at 8 and 10 pixels even if the lines are still too high, so the loop always
        // ends. The tile area is then what remains, but never less than zero.
        if (linesHeight <= h * 2 / 5 || (linePixels <= 8 && tallyPixels <= 10))
            break;
        linePixels = qMax(8, linePixels - 1);
        tallyPixels = qMax(10, tallyPixels - 1);
    }
    int y = h - margin - linesHeight;
    m_tileArea = QRect(margin, margin, fullWidth, qMax(0, y - gap - margin));
    for (const QList<QLabel*>& row : lineRows) {
        const int needed = rowHeight(row);
        if (needed <= 0)
            continue;
        const int cw = columnWidth(row);
        for (int i = 0; i < row.size(); ++i)
            row[i]->setGeometry(margin + i * (cw + gap), y, cw, needed);
        y += needed + gap / 2;
    }

    const int n = m_tiles.size();
    m_empty->setVisible(n == 0);
    // Returning here also keeps the row count below from being zero, by which the height is
    // divided.
    if (n == 0) {
        m_columns = 1;
        m_empty->setGeometry(m_tileArea);
        return;
    }
    // The grid: the columns that give the largest tiles (measured by their height, or
    // their width where that is less than 1.25 times the height).
    int best = 1;
    double bestSize = -1;
    // With five tiles in an area of 1188 by 562 and a gap of 6, two columns score about 183, three
    // score 278 (two rows, limited by height) and four score 234 (limited by width), so three win.
    for (int c = 1; c <= n; ++c) {
        const int r = (n + c - 1) / c;
        const double tw = (m_tileArea.width() - (c - 1) * gap) / double(c);
        const double th = (m_tileArea.height() - (r - 1) * gap) / double(r);
        const double size = qMin(tw / 1.25, th);
        // A larger number of columns must win by more than half a pixel; near ties keep the fewer
        // columns.
        if (size > bestSize + 0.5) {
            bestSize = size;
            best = c;
        }
    }
    m_columns = best;
    const int rows = (n + best - 1) / best;
    // Whole pixels: what the division leaves over stays free at the right and bottom edges.
    const int tw = (m_tileArea.width() - (best - 1) * gap) / best;
    const int th = (m_tileArea.height() - (rows - 1) * gap) / rows;
    for (int i = 0; i < n; ++i) {
        // Fills row by row in port order. With three columns, index 4 lands in the second row,
        // second column.
        const int row = i / best;
        const int column = i % best;
        m_tiles[i]->setGeometry(m_tileArea.left() + column * (tw + gap),
                                m_tileArea.top() + row * (th + gap), tw, th);
    }
}
