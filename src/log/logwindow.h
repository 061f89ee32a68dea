#pragma once

#include <QByteArray>
#include <QDialog>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

class QCloseEvent;
class QKeyEvent;
class QMainWindow;
class QPushButton;
class QPlainTextEdit;

// A copy of the toolkit's message context (which cannot be copied itself), so a
// message can be handed from any thread to the GUI thread.
struct LogContext
{
    QByteArray file;
    int line = 0;
    QByteArray function;
    QByteArray category;

    LogContext() = default;
    explicit LogContext(const QMessageLogContext& context);
};

Q_DECLARE_METATYPE(QtMsgType)
Q_DECLARE_METATYPE(LogContext)

// The log window: a top-level dialog with the message lines and the buttons
// "clear", "save output" and "hide log". Every key is ignored (Escape does not
// close it) and closing it through the frame only hides it.
class LogWindowDialog : public QDialog
{
    Q_OBJECT

public:
    LogWindowDialog();

    // The window shows this many of the latest lines (older ones leave it; the session
    // log file keeps every line).
    static const int maximumLines = 5000;

    // The lines, as plain text; only the lines in sight are laid out.
    QPlainTextEdit* textBrowser = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* hideButton = nullptr;

public slots:
    // Appends the window line of the message and writes its standard-error line;
    // a fatal message then ends the process.
    void outputMessage(QtMsgType type, LogContext context, QString msg);

protected slots:
    // Saves the text view to a file the user chooses.
    void save();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The file-name request and the error box of save(); tests replace them.
    virtual QString requestSaveFileName(const QString& caption, const QString& proposedFile,
                                        const QString& filters);
    virtual void showSaveError(const QString& title, const QString& text);
};

class LogWindow;

// The log dialog of a LogWindow, made the first time it is used: `->` and the
// conversion to a pointer make it (with the lines captured so far); ifMade() looks
// without making it. Building the dialog costs start-up time, and most sessions
// never show it.
class LazyLogDialog
{
public:
    explicit LazyLogDialog(LogWindow* owner) : m_owner(owner) {}
    LazyLogDialog(const LazyLogDialog&) = delete;
    LazyLogDialog& operator=(const LazyLogDialog&) = delete;

    LogWindowDialog* operator->() { return make(); }
    operator LogWindowDialog*() { return make(); }
    LogWindowDialog* ifMade() const { return m_dialog; }
    LogWindowDialog* make();

private:
    friend class LogWindow;
    LogWindow* m_owner;
    LogWindowDialog* m_dialog = nullptr;
};

// Receives every captured message as a signal and owns the log dialog. Until the
// dialog exists its lines are kept here, and each message's standard-error line is
// written as it arrives, as the dialog does.
class LogWindow : public QObject
{
    Q_OBJECT

public:
    LogWindow();
    ~LogWindow() override;

    LazyLogDialog dialog{this};

    // Called in the GUI thread when its event loop has ended (the application's
    // aboutToQuit): lines still queued are written now, and lines from other
    // threads go straight to standard error from then on, since nothing would
    // deliver them to the window any more.
    void eventLoopEnded();

    // Orders the switch against messages from other threads (a standard mutex, so
    // that race checkers see its ordering).
    std::mutex deliveryMutex;
    bool loopEnded = false;

signals:
    void sendMessage(QtMsgType type, LogContext context, QString msg);
    // The dialog has just been made (and holds the lines captured before).
    void dialogCreated(LogWindowDialog* dialog);

public slots:
    void outputMessage(QtMsgType type, LogContext context, QString msg);
    // Hides the dialog if it is visible; otherwise shows it with its left edge on
    // the main window's right edge and its top on the main window's top, where the
    // screen's available area has room for it (see logWindowPlace).
    void toggle_visibility(QMainWindow* mainWindow);

private slots:
    // A captured message in the GUI thread: to the dialog once it exists, else
    // kept for it (with its standard-error line written now).
    void deliver(QtMsgType type, LogContext context, QString msg);

private:
    friend class LazyLogDialog;
    QStringList m_pending; // the latest window lines captured before the dialog was made
};

// Where the log dialog of the given size goes: beside the main window (left edge on
// its right edge, same top) when that lies inside the available area; otherwise on
// its left side, or else at the area's right edge; always inside the area, and no
// larger than it.
QRect logWindowPlace(const QRect& main, const QSize& size, const QRect& area);

// The process-wide log window; null once it is destroyed.
extern QPointer<LogWindow> logWindow;

// Message handler that passes every message to logWindow; a message is dropped
// while no log window exists.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);
