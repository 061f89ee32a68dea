#include "log/logwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCodec>
#include <QTextStream>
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

} // namespace

LogContext::LogContext(const QMessageLogContext& context)
    : file(context.file), line(context.line), function(context.function), category(context.category)
{
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    // Runs in the thread that issued the message; the signal carries copies.
    if (LogWindow* window = logWindow.data())
        emit window->sendMessage(type, LogContext(context), msg);
}

LogWindowDialog::LogWindowDialog() : QDialog(nullptr)
{
    textBrowser = new QTextBrowser(this);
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

    connect(clearButton, &QPushButton::clicked, textBrowser, &QTextBrowser::clear);
    connect(saveButton, &QPushButton::clicked, this, &LogWindowDialog::save);
    connect(hideButton, &QPushButton::clicked, this, &LogWindowDialog::hide);
}

void LogWindowDialog::outputMessage(QtMsgType type, LogContext context, QString msg)
{
    const QByteArray localMsg = msg.toLocal8Bit();
    const char* file = orNull(context.file);
    const char* function = orNull(context.function);
    const unsigned line = static_cast<unsigned>(context.line);

    const char* errorFormat = nullptr;
    QString windowLine;
    switch (type) {
    case QtDebugMsg:
        windowLine = tr("Debug: %1").arg(msg);
        errorFormat = "Debug: %s (%s:%u, %s)\n";
        break;
    case QtInfoMsg:
        windowLine = tr("%1").arg(msg);
        errorFormat = "Info: %s (%s:%u, %s)\n";
        break;
    case QtWarningMsg:
        windowLine = tr("Warning: %1").arg(msg);
        errorFormat = "Warning: %s (%s:%u, %s)\n";
        break;
    case QtCriticalMsg:
        windowLine = tr("CRITICAL: %1").arg(msg);
        errorFormat = "Critical: %s (%s:%u, %s)\n";
        break;
    case QtFatalMsg:
        windowLine = tr("FATAL: %1").arg(msg);
        errorFormat = "Fatal: %s (%s:%u, %s)\n";
        break;
    default:
        return;
    }

    textBrowser->append(windowLine);
    std::fprintf(stderr, errorFormat, localMsg.constData(), file, line, function);
    std::fflush(stderr);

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

    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForLocale());
    stream << textBrowser->toPlainText();
    stream.flush();
    const bool written = stream.status() == QTextStream::Ok && file.flush();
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
    dialog = new LogWindowDialog;
    connect(this, &LogWindow::sendMessage, dialog, &LogWindowDialog::outputMessage,
            Qt::AutoConnection);
}

LogWindow::~LogWindow()
{
    delete dialog;
}

void LogWindow::outputMessage(QtMsgType type, LogContext context, QString msg)
{
    emit sendMessage(type, context, msg);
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
    const QRect main = mainWindow->geometry();
    dialog->setGeometry(main.right(), main.top(), dialog->width(), dialog->height());
}
