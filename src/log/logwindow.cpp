#include "log/logwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

QPointer<LogWindow> logWindow;

namespace {

void registerMessageTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<QtMsgType>("QtMsgType");
        qRegisterMetaType<LogContext>("LogContext");
        return true;
    }();
    Q_UNUSED(registered);
}

// An absent name prints as "(null)".
const char* orNull(const QByteArray& text)
{
    return text.isNull() ? "(null)" : text.constData();
}

// Writes the standard-error line of a message; false for an unknown type.
bool writeErrorLine(QtMsgType type, const LogContext& context, const QString& msg)
{
    const char* format = nullptr;
    switch (type) {
    case QtDebugMsg:
        format = "Debug: %s (%s:%u, %s)\n";
        break;
    case QtInfoMsg:
        format = "Info: %s (%s:%u, %s)\n";
        break;
    case QtWarningMsg:
        format = "Warning: %s (%s:%u, %s)\n";
        break;
    case QtCriticalMsg:
        format = "Critical: %s (%s:%u, %s)\n";
        break;
    case QtFatalMsg:
        format = "Fatal: %s (%s:%u, %s)\n";
        break;
    default:
        return false;
    }
    std::fprintf(stderr, format, msg.toLocal8Bit().constData(), orNull(context.file),
                 static_cast<unsigned>(context.line), orNull(context.function));
    std::fflush(stderr);
    return true;
}

// The window line of a message; null for an unknown type.
QString windowLine(QtMsgType type, const QString& msg)
{
    switch (type) {
    case QtDebugMsg:
        return LogWindowDialog::tr("Debug: %1").arg(msg);
    case QtInfoMsg:
        return LogWindowDialog::tr("%1").arg(msg);
    case QtWarningMsg:
        return LogWindowDialog::tr("Warning: %1").arg(msg);
    case QtCriticalMsg:
        return LogWindowDialog::tr("CRITICAL: %1").arg(msg);
    case QtFatalMsg:
        return LogWindowDialog::tr("FATAL: %1").arg(msg);
    }
    return QString();
}

// Appends the line as a paragraph of plain text: what tools print or files are
// called never turns into markup (QTextEdit::append() guesses, and takes a line
// that looks like HTML for it). Follows the end as append() does.
void appendPlainLine(QPlainTextEdit* browser, const QString& line)
{
    QScrollBar* bar = browser->verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    QTextCursor cursor(browser->document());
    cursor.movePosition(QTextCursor::End);
    if (!browser->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(line);
    if (atBottom)
        bar->setValue(bar->maximum());
}

} // namespace

LogContext::LogContext(const QMessageLogContext& context)
    : file(context.file), line(context.line), function(context.function), category(context.category)
{
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    // Runs in the thread that issued the message; the signal carries copies.
    LogWindow* window = logWindow.data();
    if (!window)
        return;
    if (QThread::currentThread() == window->thread()) {
        emit window->sendMessage(type, LogContext(context), msg);
        return;
    }
    // From another thread: queued to the GUI thread while its event loop runs,
    // written at once when no event loop will deliver it any more.
    std::lock_guard<std::mutex> lock(window->deliveryMutex);
    if (window->loopEnded)
        writeErrorLine(type, LogContext(context), msg);
    else
        emit window->sendMessage(type, LogContext(context), msg);
}

void LogWindow::eventLoopEnded()
{
    std::lock_guard<std::mutex> lock(deliveryMutex);
    // Lines queued before this moment come first, in their order.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    loopEnded = true;
}

LogWindowDialog::LogWindowDialog() : QDialog(nullptr)
{
    textBrowser = new QPlainTextEdit(this);
    textBrowser->setReadOnly(true);
    textBrowser->setUndoRedoEnabled(false);
    clearButton = new QPushButton(tr("clear"), this);
    saveButton = new QPushButton(tr("save output"), this);
    hideButton = new QPushButton(tr("hide log"), this);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(10);
    buttons->addWidget(clearButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(hideButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textBrowser);
    layout->addLayout(buttons);

    resize(600, 400);
    setWindowTitle(tr("kelvaro-upgrade log"));
    // The window keeps the latest lines only; the session log file keeps them all.
    textBrowser->document()->setMaximumBlockCount(maximumLines);
    textBrowser->setAccessibleName(tr("Log"));
    // Enter never clears the log: the safe button is the default one.
    clearButton->setAutoDefault(false);
    saveButton->setAutoDefault(false);
    hideButton->setDefault(true);

    connect(clearButton, &QPushButton::clicked, textBrowser, &QPlainTextEdit::clear);
    connect(saveButton, &QPushButton::clicked, this, &LogWindowDialog::save);
    connect(hideButton, &QPushButton::clicked, this, &LogWindowDialog::hide);
}

void LogWindowDialog::outputMessage(QtMsgType type, LogContext context, QString msg)
{
    const QString line = windowLine(type, msg);
    if (line.isNull())
        return;

    appendPlainLine(textBrowser, line);
    writeErrorLine(type, context, msg);

    if (type == QtFatalMsg)
        std::abort();
}

void LogWindowDialog::save()
{
    const QString fileName =
        requestSaveFileName(tr("Save Log Output"), QString("%1/logfile.txt").arg(QDir::homePath()),
                            tr("Text Files (*.txt);;All Files (*)"));
    if (fileName.isEmpty())
        return;

    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        showSaveError(tr("Error"), tr("<nobr>File '%1'<br/>cannot be opened for writing.<br/><br/>"
                                      "The log output could <b>not</b> be saved!</nobr>")
                                       .arg(fileName));
        return;
    }

    // In the locale's encoding, like any other text file the user saves.
    const QByteArray text = textBrowser->toPlainText().toLocal8Bit();
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    // A file that opened but could not take the text (a full disk, for example)
    // must not pass for a saved log.
    if (!written || file.error() != QFileDevice::NoError) {
        showSaveError(tr("Error"), tr("<nobr>File '%1'<br/>could not be written completely.<br/>"
                                      "<br/>The log output could <b>not</b> be saved!</nobr>")
                                       .arg(fileName));
    }
}

void LogWindowDialog::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
}

void LogWindowDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
}

QString LogWindowDialog::requestSaveFileName(const QString& caption, const QString& proposedFile,
                                             const QString& filters)
{
    return QFileDialog::getSaveFileName(this, caption, proposedFile, filters);
}

void LogWindowDialog::showSaveError(const QString& title, const QString& text)
{
    QMessageBox::warning(this, title, text);
}

LogWindow::LogWindow() : QObject(nullptr)
{
    registerMessageTypes();
    connect(this, &LogWindow::sendMessage, this, &LogWindow::deliver, Qt::AutoConnection);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &LogWindow::eventLoopEnded,
                Qt::DirectConnection);
}

LogWindow::~LogWindow()
{
    delete dialog.m_dialog;
}

LogWindowDialog* LazyLogDialog::make()
{
    if (m_dialog)
        return m_dialog;
    m_dialog = new LogWindowDialog;
    // One insertion for all the lines kept so far, not one layout per line.
    if (!m_owner->m_pending.isEmpty())
        appendPlainLine(m_dialog->textBrowser, m_owner->m_pending.join(QLatin1Char('\n')));
    m_owner->m_pending.clear();
    emit m_owner->dialogCreated(m_dialog);
    return m_dialog;
}

void LogWindow::outputMessage(QtMsgType type, LogContext context, QString msg)
{
    emit sendMessage(type, context, msg);
}

void LogWindow::deliver(QtMsgType type, LogContext context, QString msg)
{
    if (LogWindowDialog* shown = dialog.ifMade()) {
        shown->outputMessage(type, context, msg);
        return;
    }
    const QString line = windowLine(type, msg);
    if (line.isNull())
        return;
    m_pending << line;
    if (m_pending.size() > LogWindowDialog::maximumLines)
        m_pending.removeFirst();
    writeErrorLine(type, context, msg);
    if (type == QtFatalMsg)
        std::abort();
}

void LogWindow::toggle_visibility(QMainWindow* mainWindow)
{
    if (dialog->isVisible()) {
        dialog->hide();
        return;
    }
    dialog->show();
    // Without a main window there is no edge to place the dialog at.
    if (!mainWindow)
        return;
    const QScreen* screen =
        mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    dialog->setGeometry(logWindowPlace(mainWindow->geometry(), dialog->size(), area));
}

QRect logWindowPlace(const QRect& main, const QSize& size, const QRect& area)
{
    const QRect beside(QPoint(main.right(), main.top()), size);
    if (!area.isValid() || area.contains(beside))
        return beside;
    // Too little room on the right: the left side, else inside the area, lower
    // right, over the main window.
    const QSize fitted = size.boundedTo(area.size());
    QRect r(QPoint(main.left() - fitted.width(), main.top()), fitted);
    if (r.left() < area.left())
        r.moveLeft(area.right() - fitted.width() + 1);
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}
