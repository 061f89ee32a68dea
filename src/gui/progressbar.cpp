/*
 * Paces a progress bar either by elapsed time or by the reports of an external tool. Starting a
 * run resets the value, works out a tick interval and restarts the clock; each timer tick then
 * derives the value from the clock instead of counting ticks, so late ticks do not slow the bar. A
 * tool report stops the timer, and the value then moves with the reports until another run is
 * started.
 */
#include "gui/progressbar.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTimer>

#include <limits>

namespace {

qint64 monotonicMs()
{
    static QElapsedTimer reference = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return reference.elapsed();
}

} // namespace

RunClock::RunClock() : m_source(&monotonicMs) {}

void RunClock::setSource(Source source)
{
    // An empty source falls back to the monotonic count. A run in progress is dropped, since its
    // start time cannot be compared with readings of another source.
    m_source = source ? std::move(source) : Source(&monotonicMs);
    m_started = false;
}

void RunClock::start()
{
    m_startedAt = m_source();
    m_started = true;
}

qint64 RunClock::elapsed() const
{
    return m_started ? m_source() - m_startedAt : 0;
}

const char* const ProgressBar::styleSheetText = "\n"
                                                "QProgressBar {\n"
                                                "    border: 2px solid grey;\n"
                                                "    border-radius: 5px;\n"
                                                "    text-align: center;\n"
                                                "}\n"
                                                "\n"
                                                "QProgressBar::chunk {\n"
                                                "    background-color: rgba(160,240,140,100%);\n"
                                                "    width: 5px;\n"
                                                "}\n";

ProgressBar::ProgressBar(QWidget* parent, StyleSheet styleSheet)
    : QProgressBar(parent), timer(new QTimer(this))
{
    setRange(0, 100);
    if (styleSheet == StyleSheet::Now)
        applyStyleSheet();
    connect(timer, &QTimer::timeout, this, &ProgressBar::increase);
}

void ProgressBar::applyStyleSheet()
{
    if (m_styled)
        return;
    m_styled = true;
    setStyleSheet(QString::fromLatin1(styleSheetText));
}

void ProgressBar::showEvent(QShowEvent* event)
{
    applyStyleSheet();
    QProgressBar::showEvent(event);
}

void ProgressBar::setFont(const QFont& font)
{
    m_font = font;
    QProgressBar::setFont(font);
}

void ProgressBar::paintEvent(QPaintEvent* event)
{
    // The phrase in the bar, set smaller when it would not fit (a longer language).
    QFont f = m_font.pointSizeF() > 0 || m_font.pixelSize() > 0 ? m_font : QProgressBar::font();
    // Each pass takes about a tenth off, e.g. 20, 18, 16, 14 pixels, and twelve passes are the
    // limit however narrow the bar is. Starting from m_font at every paint lets the phrase grow
    // back when the bar widens.
    for (int i = 0; i < 12 && QFontMetrics(f).horizontalAdvance(text()) > width() - 12; ++i) {
        if (f.pixelSize() > 0)
            f.setPixelSize(qMax(1, f.pixelSize() * 9 / 10));
        else
            f.setPointSizeF(f.pointSizeF() * 0.9);
    }
    // Setting a font can schedule another paint, so it is set only when it differs; otherwise
    // painting would keep triggering itself.
    if (f != QProgressBar::font())
        QProgressBar::setFont(f);
    QProgressBar::paintEvent(event);
}

void ProgressBar::startAutoProgress(QString format, double duration)
{
    timer->stop();
    setValue(minimum());
    setFormat(format);
    if (duration >= 0) {
        // Durations beyond the 32-bit millisecond range are capped instead of overflowing.
        const double ms = duration * 1000.0;
        const int32_t limit = std::numeric_limits<int32_t>::max();
        durationMs = ms >= double(limit) ? limit : static_cast<int32_t>(ms);
        // A duration of 0 becomes 1 ms, because increase() divides by it.
        if (durationMs <= 0)
            durationMs = 1;
    }
    startAutoProgress();
}

void ProgressBar::startAutoProgress()
{
    stepCount = maximum() - minimum();
    if (stepCount <= 0)
        stepCount = 1;
    // With 100 steps, 10000 ms gives a tick every 100 ms. 2000 ms would give 20, which is raised
    // to 50; the value then moves two or three steps a tick.
    int interval = durationMs / stepCount;
    if (interval < minIntervalMs)
        interval = minIntervalMs;
    setValue(minimum());
    timer->setInterval(interval);
    timer->start();
    clock.start();
    show();
}

void ProgressBar::increase()
{
    const double fraction = double(clock.elapsed()) / double(durationMs);
    const double steps = fraction * stepCount;
    // Far beyond the range the value is left to the bar, which ignores it.
    if (steps < double(std::numeric_limits<int>::max()))
        setValue(static_cast<int>(steps));
    if (clock.elapsed() > durationMs) {
        // Stopped before the signal, so that a slot may start a new run without its timer being
        // stopped here.
        timer->stop();
        setValue(maximum());
        emit finished();
    }
}

void ProgressBar::followToolProgress(int reported)
{
    timer->stop();
    const int bounded = qBound(minimum(), reported, maximum());
    if (bounded > value())
        setValue(bounded);
    show();
}

int toolProgressValue(bool writing, const QString& phase, int percent)
{
    // Half of the erase gives 10, half of the download 60. Callers have to filter out -1
    // themselves: followToolProgress() would still stop the timer for it.
    const int p = qBound(0, percent, 100);
    const QString name = phase.trimmed().toLower();
    if (writing) {
        if (name.startsWith(QLatin1String("erase")))
            return p / 5;
        if (name.startsWith(QLatin1String("download")))
            return 20 + p * 4 / 5;
        return -1;
    }
    if (name.startsWith(QLatin1String("upload")))
        return p;
    return -1;
}
