#pragma once

#include "gui/guisettings.h"

#include <QMainWindow>
#include <QPushButton>

#include <functional>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class ProgressBar;

// The button that starts the upgrade.
class InstallButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};

// Font scale of labels with their own pixel size: the primary screen's physical DPI
// / 110 (× 1.3 on Windows). 0.0 until the first such label is created.
extern double labelFontScale;

// The tool's window: the picture of the unit with the instructions, the status line,
// the install button, the progress bar that takes the button's place, and the rings.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(const AppConfig& settings, QWidget* parent);

    // Sizes the window, places it 50 (scaled) below the screen centre, moved up or
    // aside as far as needed to stay inside the screen's available area, and puts
    // the button and the progress bar (hidden) on their rectangle when they exist.
    void placeWidgets();

    // Asked before the window closes through the window system; false keeps it open.
    std::function<bool()> closeGuard;

    const AppConfig& settings;
    double scale = 1.0;
    bool downloadMode = false;
    // Set once the program no longer follows units (halted): A lights nothing then.
    bool downloadLocked = false;
    QLabel* statusLabel = nullptr; // null when "status_noDev" is not shown as a label
    InstallButton* installButton = nullptr;
    ProgressBar* progressBar = nullptr;

signals:
    void finished();
    void downloadModeChanged();

public slots:
    void enableDownload();
    void disableDownload();
    void toggleDownload();
    void updateDownloadMode();

protected:
    // Q and Escape emit finished, A toggles the install button; modifiers are ignored.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// The window's rectangle moved into the available area: unchanged when it fits,
// otherwise moved just as far as needed (to the area's top left when it is larger).
QRect fitIntoArea(const QRect& window, const QRect& area);

// Creates the labels of the settings on the window (and shows the window).
void createLabels(const AppConfig& config, MainWindow* window, bool simulatorMode);

// Builds the complete window. Ends the program (fatal message) when the settings have
// no "status_noDev" text.
MainWindow* createMainWindow(const AppConfig& config, QWidget* parent, bool simulatorMode);
