#pragma once

#include "device/toolprogressparser.h"
#include "flow/outcomes.h"
#include "flow/unitaccount.h"
#include "record/recordserials.h"

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

class EventSounds;
class MainWindow;
class QLabel;
class StationBoard;
class StationTile;
class UnitLanes;
class UpgradeSession;

// The large verdict of the station mode: a word, a symbol and a fill pattern of its
// own for each verdict, so that it is told apart from a metre away and without colour.
class StationVerdict : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        Waiting,        // no unit yet
        Working,        // a unit is read, written or verified
        Pass,           // written and verified
        Fail,           // the write, the read-back or the comparison failed
        AlreadyCurrent, // carried the firmware already
        NotThisProduct, // another product: left alone
        NotWritten,     // the product, but blank, unreadable or newer: left alone
        HeldBack,       // units are connected, but none can be used (the detail says why)
    };

    explicit StationVerdict(QWidget* parent = nullptr);

    void showVerdict(Kind kind, const QString& serial, const QString& detail);
    Kind kind() const { return m_kind; }
    QString serial() const { return m_serial; }
    QString detail() const { return m_detail; }
    // The verdict's word ("PASS", "FAIL", ...).
    static QString word(Kind kind);
    // Drawn for a small tile: thinner border and plate margins, and a headline too wide
    // for one line is set on two (the word split at its blank) rather than set small.
    void setCompact(bool compact);
    // The headline's pixel size and its lines at the widget's current size.
    int headlinePixelSize() const;
    QStringList headlineLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Headline
    {
        QStringList lines;
        int pixelSize = 0;
    };
    Headline headline(const QRect& plate) const;
    QRect plateRect() const;

    Kind m_kind = Kind::Waiting;
    QString m_serial;
    QString m_detail;
    bool m_compact = false;
};

// The window's station mode: a unit of the carried product with an older revision is
// written without a click; every other unit is shown and left alone. Everything it
// shows comes from the unit accounts.
class StationMode : public QObject
{
    Q_OBJECT

public:
    // The session writes an older unit of the product without a click (its automatic
    // write); the station shows what its accounts say.
    StationMode(MainWindow* window, UpgradeSession* session, bool beep);
    // Several units at once: a tile per lane on a board over the whole window, the
    // notices about units not touched or waiting, and the tally over every unit.
    StationMode(MainWindow* window, UnitLanes* lanes, bool beep);

    // The board (several units at once; null otherwise).
    StationBoard* board() const { return m_board; }

    // The tally line and the warning line as shown (tests).
    QString tallyText() const;
    QString warningText() const;
    StationVerdict* verdictWidget() const { return m_verdict; }
    QLabel* tallyLabel() const { return m_tally; }
    QWidget* panel() const { return m_panel; }

protected:
    // Starts reading the record once the window has painted for the first time.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onOutcome(const UnitAccount& account);
    void onAnnounced(const UnitAccount& unit);
    void onAccountsChanged();
    void verdict(const UnitAccount& account, StationVerdict::Kind kind, const QString& detail);
    // Reads the record's verified serials in a thread of its own (once; after the
    // window's first paint, or a second after the start at the latest); the warning
    // about a repeated serial is asked again for the unit shown once they are there.
    void readRecord();
    void repeatedSerialWarning();
    void updateTally();
    void placePanel();
    void playSound(StationVerdict::Kind kind, const QString& serial);
    // The words under a verdict: the revision, or why the unit failed or was left alone.
    static QString verdictDetail(VerdictClass verdict, const UnitAccount& account,
                                 const QString& carriedRevision);
    // The step a unit being worked on is at.
    static QString workingDetail(UnitOutcome outcome);

    // Several units at once.
    void connectLanes();
    void placeBoard();
    StationTile* tileOf(UpgradeSession* lane);
    void laneOutcome(UpgradeSession* lane, const UnitAccount& account);
    void laneChanged(UpgradeSession* lane);
    void laneWarning(StationTile* tile, const UnitAccount& unit);
    void updateNotices();
    void updateBoardTally();

    MainWindow* const m_window;
    UpgradeSession* const m_session = nullptr;
    UnitLanes* const m_lanes = nullptr;
    StationBoard* m_board = nullptr;
    QHash<QString, QStringList> m_sameSerial;             // serial → its ports
    QHash<QString, QString> m_unusable;                   // port → its listing line
    QHash<QString, QString> m_waitingPorts;               // serial → port
    QHash<QString, QPair<TransferPhase, int>> m_progress; // serial → latest report not shown
    bool m_progressWaiting = false;
    bool m_halted = false;
    const bool m_beep;
    QWidget* m_panel = nullptr;
    EventSounds* m_sounds = nullptr;
    StationVerdict* m_verdict = nullptr;
    QLabel* m_tally = nullptr;
    QLabel* m_warning = nullptr;
    const QString m_recordPath;
    bool m_recordAsked = false;
    VerifiedSerials m_verifiedBefore; // verified in the record before this session
    QSet<QString> m_verifiedSession;  // verified in this session
    UnitOutcome m_lastOutcome = UnitOutcome::Connected; // of the unit the panel is about
};
