#pragma once

#include "gui/guisettings.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QVector>

#include <functional>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QScreen;
class Circle;
class ProgressBar;

// The button that starts the upgrade. Draws a keyboard-focus ring of its own, so that
// Tab visibly lands on it whatever the widget style does.
class InstallButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Font scale of labels with their own pixel size: the primary screen's physical DPI
// / 110 (× 1.3 on Windows). 0.0 until the first such label is created.
extern double labelFontScale;

// The window's layout is a 665 × 517 picture with texts at fixed places. It is drawn at
// `scale` window pixels per layout pixel: the display's scale (logical DPI / 96) where
// that fits the screen; smaller where it does not; larger on a large screen, so that
// texts stay readable. Proportions are kept: the user may resize the window, and the
// layout then takes the largest scale that fits it. Every text keeps its box; a text
// that needs more room wraps, and the status line below the picture makes the window
// taller (in the picture's bottom colour) before any text is set smaller.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(const AppConfig& settings, QWidget* parent);

    static const int layoutWidth = 665;
    static const int layoutHeight = 517;

    // Chooses the scale for the screen, sizes the window, places it 50 (scaled) below
    // the screen centre (moved up or aside as far as needed to stay inside the screen's
    // available area) and lays out its children.
    void placeWidgets();
    // Lays out every child for the window's current size (again only when the size,
    // the scale or a text has changed, unless forced).
    void relayout(bool force = true);

    // The scale the window starts with on a screen of this available area, at this
    // display scale (logical DPI / 96), for a layout of the given height.
    static double startScale(const QRect& available, const QRect& screen, double displayScale,
                             int height = layoutHeight);

    // The status line's text (markup, as the settings write it) and the serial line's.
    void setStatusText(const QString& text);
    QString statusText() const;
    void setSerialText(const QString& text);

    // Asked before the window closes through the window system; false keeps it open.
    std::function<bool()> closeGuard;

    const AppConfig& settings;
    double displayScale = 1.0; // logical DPI / 96 (1.0 on macOS)
    double scale = 1.0;        // window pixels per layout pixel
    int offsetX = 0;           // left edge of the picture in the window
    bool downloadMode = false;
    // Set once the program no longer follows units (halted): A lights nothing then.
    bool downloadLocked = false;
    QLabel* statusLabel = nullptr; // null when "status_noDev" is not shown as a label
    QLabel* serialLabel = nullptr; // "record_info"; hidden until it has a text
    InstallButton* installButton = nullptr;
    ProgressBar* progressBar = nullptr;

    // A shown label, its settings entry and its text as written (before scaling).
    struct Placed
    {
        QLabel* label;
        LabelInfo info;
        QString text;
    };
    QVector<Placed> placed;
    // The rings and their settings entries (unscaled).
    QVector<QPair<Circle*, CircleInfo>> rings;
    // Layout pixels added below the picture for a status line that needs them.
    int statusExtra = 0;

signals:
    void finished();
    void downloadModeChanged();
    // The children have been laid out anew (size or scale changed).
    void laidOut();
    // The window has been painted for the first time.
    void firstPainted();

public slots:
    void enableDownload();
    void disableDownload();
    void toggleDownload();
    void updateDownloadMode();

protected:
    // Q and Escape emit finished, A toggles the install button; modifiers are ignored.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layOutLabel(Placed& p, const QRect& box);
    QRect boxOf(const Placed& p) const;
    // What texts keep off, in layout pixels.
    QVector<QRect> obstacles() const;
    bool growForStatus();
    // A rectangle of the layout in window pixels.
    QRect shown(const QRect& layoutRect) const;
    QScreen* screenOfWindow() const;

    QPixmap m_background; // decoded at the size it is shown at
    QColor m_stripColour{236, 236, 236};
    QSize m_requestedSize;
    QSize m_laidOutSize;
    double m_laidOutScale = 0.0;
    bool m_inLayout = false;
    bool m_painted = false;
    QVector<QRect> m_obstaclesShown; // in window pixels
};

// The window's rectangle moved into the available area: unchanged when it fits,
// otherwise moved just as far as needed (to the area's top left when it is larger).
QRect fitIntoArea(const QRect& window, const QRect& area);

// The text with every "font-size:<n>pt" of its markup multiplied by factor.
QString scaledFontSizes(const QString& text, double factor);

// Creates the labels of the settings on the window (hidden until the window is shown).
void createLabels(const AppConfig& config, MainWindow* window, bool simulatorMode);

// Builds the complete window, not yet shown. Ends the program (fatal message) when the
// settings have no "status_noDev" text.
MainWindow* createMainWindow(const AppConfig& config, QWidget* parent, bool simulatorMode);
