#pragma once

#include <QFont>
#include <QProgressBar>
#include <QString>

#include <functional>

class QTimer;

// Milliseconds since the current run started. The time source is a monotonic
// millisecond count; it can be replaced (tests drive the bar with their own time).
class RunClock
{
public:
    using Source = std::function<qint64()>;

    RunClock();
    void setSource(Source source);
    void start();
    bool isValid() const { return m_started; }
    qint64 elapsed() const;

private:
    Source m_source;
    qint64 m_startedAt = 0;
    bool m_started = false;
};

// A bar that fills itself from its minimum to its maximum over a given time and
// shows a fixed phrase instead of a percentage.
class ProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    // The style sheet is set at once, or when the bar is first shown or asked for it
    // (a window that shows the bar later sets it after its own first paint).
    enum class StyleSheet
    {
        Now,
        Later
    };
    explicit ProgressBar(QWidget* parent = nullptr, StyleSheet styleSheet = StyleSheet::Now);
    void applyStyleSheet();

    static const char* const styleSheetText;

    int32_t stepCount = 1;
    int32_t minIntervalMs = 50;
    QTimer* timer = nullptr; // stopping it from outside freezes the bar
    RunClock clock;
    int32_t durationMs = 10000;

    // The font the bar's phrase is set in; a phrase too wide for the bar is set smaller.
    void setFont(const QFont& font);

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

public slots:
    // Starts a run showing format; duration in seconds, negative keeps durationMs.
    void startAutoProgress(QString format, double duration = -1);
    // Restarts a run with the current format and durationMs.
    void startAutoProgress();
    // One timer tick: the value follows the elapsed time; ends the run when it is up.
    void increase();
    // The tool reports its own progress: the time-paced run stops and the bar shows
    // the reported value from now on (it never moves back within a run).
    void followToolProgress(int value);

private:
    QFont m_font;
    bool m_styled = false;
};

// Where a progress report of the tool puts the bar (0 to 100). A write shows its
// erase in the first fifth and its download in the rest; a read-back fills the bar
// with its upload. A phase that does not belong to the run gives -1.
int toolProgressValue(bool writing, const QString& phase, int percent);
