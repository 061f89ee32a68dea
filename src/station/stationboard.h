#pragma once

#include "device/toolprogressparser.h"
#include "station/station.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QProgressBar;

// One unit of the station's board: its USB port and serial number, the phase of the
// running transfer with its progress, then its verdict (word, symbol and pattern, as the
// one-unit station shows it), and the warning about a serial number verified before.
class StationTile : public QWidget
{
    Q_OBJECT

public:
    StationTile(const QString& serial, const QString& port, QWidget* parent = nullptr);

    QString serial() const { return m_serial; }
    QString port() const { return m_port; }

    // The unit is being read, written or verified; detail says which step.
    void showWorking(const QString& detail);
    // The tool's progress of the running transfer.
    void showProgress(TransferPhase phase, int percent);
    // A verdict (or, for HeldBack, why the unit cannot be used): the progress is hidden.
    void showVerdict(StationVerdict::Kind kind, const QString& detail);
    // The repeated-serial warning; empty: none.
    void setWarning(const QString& text);

    StationVerdict* verdict() const { return m_verdict; }
    QLabel* header() const { return m_header; }
    QProgressBar* bar() const { return m_bar; }
    QLabel* warningLabel() const { return m_warning; }
    QString warningText() const;
    // The phase as the bar says it ("writing 45 %"); empty when no transfer is shown.
    QString phaseText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    const QString m_serial;
    const QString m_port;
    QLabel* m_header = nullptr;
    StationVerdict* m_verdict = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_warning = nullptr;
};

// The station's board for several units at once: a tile per unit in a grid that uses the
// whole width, the notices about units that are not touched or wait, a line for each port
// whose unit has left (its last verdict, until the port is used again), and the tally.
// Every text is set from the board's size, so that everything fits without scrolling.
class StationBoard : public QWidget
{
    Q_OBJECT

public:
    explicit StationBoard(QWidget* parent = nullptr);

    // A tile for the unit at this port (the port's last-unit line goes). Tiles are kept
    // in the order of their ports.
    StationTile* addTile(const QString& serial, const QString& port);
    StationTile* tile(const QString& serial) const;
    QList<StationTile*> tiles() const { return m_tiles; }
    // The unit has left: its tile goes and its last verdict stays as the port's line.
    void removeTile(const QString& serial);

    // The notices (units not touched, units waiting), one line each.
    void setNotices(const QStringList& notices);
    QStringList notices() const { return m_noticeTexts; }
    // The lines of the ports whose unit has left, in the order of their ports.
    QStringList lastUnitLines() const;
    void setTally(const QString& text);
    QString tallyText() const;
    QLabel* tallyLabel() const { return m_tally; }
    // Where the tiles are laid out (board coordinates).
    QRect tileArea() const { return m_tileArea; }
    // The grid's columns for the tiles shown now.
    int columns() const { return m_columns; }
    // The labels below the tiles (notices, last-unit lines, tally), in their order.
    QList<QLabel*> lineLabels() const;
    // Shown in the tiles' place while there is no tile.
    StationVerdict* emptyVerdict() const { return m_empty; }

    // The text shown on the board when the unit left (exposed for its tests).
    static QString lastUnitLine(const QString& port, const QString& serial,
                                StationVerdict::Kind kind, const QString& detail);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QList<StationTile*> m_tiles;
    QStringList m_noticeTexts;
    QList<QLabel*> m_notices;
    QList<QPair<QString, QLabel*>> m_lastUnits; // port, line
    StationVerdict* m_empty = nullptr;          // asks for units while there is no tile
    QLabel* m_tally = nullptr;
    QRect m_tileArea;
    int m_columns = 1;
};

// Port names in the order of the hub ("1-2" before "1-10").
bool portBefore(const QString& a, const QString& b);
