/*
 * Checks the log window: messages pass through messageHandler() to the LogWindow that logWindow
 * points to, which writes them to standard error and shows them in the dialog's text view.
 * Messages of the GUI thread are handled at once, those of other threads are queued until its
 * event loop runs. init() and cleanup() give every test its own LogWindow, captured standard error
 * is compared along with the view, and the fatal case runs in a second process started from this
 * same program.
 */
#include "log/logwindow.h"

#include "fdcapture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <thread>

namespace {

// First argument that turns this program into the child of the fatal-message test; main() looks
// for it before QtTest sees the command line.
const char* const fatalChildOption = "--fatal-child";

// Makes messageHandler the process's handler for one scope.
class HandlerScope
{
public:
    // During a test run the previous handler is QtTest's own; it has to come back, or later
    // messages would still go to messageHandler().
    HandlerScope() : m_previous(qInstallMessageHandler(messageHandler)) {}
    ~HandlerScope() { qInstallMessageHandler(m_previous); }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    QtMessageHandler m_previous;
};

// A log dialog whose file-name request and error box are scripted.
class ScriptedDialog : public LogWindowDialog
{
public:
    // What each file request returns; a null string stands for a cancelled request.
    QString answer;
    QStringList requests; // caption, proposed file, filters of each request
    QStringList errors;   // title and text of each box

    void write(QtMsgType type, const QString& text)
    {
        StderrCapture quiet;
        outputMessage(type, LogContext(), text);
    }

protected:
    QString requestSaveFileName(const QString& caption, const QString& proposedFile,
                                const QString& filters) override
    {
        // Recorded instead of opening a modal box, which would wait for a user and stall the test.
        requests << caption << proposedFile << filters;
        return answer;
    }
    void showSaveError(const QString& title, const QString& text) override
    {
        errors << title << text;
    }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a text of its own, so it never passes for an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

QString openError(const QString& path)
{
    return QString("<nobr>File '%1'<br/>cannot be opened for writing.<br/><br/>"
                   "The log output could <b>not</b> be saved!</nobr>")
        .arg(path);
}

// The child side of the fatal-message test: never returns normally unless the
// fatal message failed to end the process.
int runFatalChild(int argc, char* argv[], const QByteArray& mode)
{
    // The abort is intended, so it should leave no core file behind.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    QApplication app(argc, argv);
    logWindow = new LogWindow;
    // One way hands the fatal line straight to the dialog, the other goes through qFatal() and the
    // installed handler. The test expects both to end the process.
    if (mode == "dialog") {
        logWindow->dialog->outputMessage(QtFatalMsg, LogContext(), "the end");
    } else {
        qInstallMessageHandler(messageHandler);
        qFatal("the end");
    }
    // Reached only if the process survived; the parent looks for this word in the output. It is
    // flushed at once so that it cannot be lost in the buffer.
    std::printf("returned\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestLogWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<LogWindow> m_window;
    // Made by the one test that needs a main window and owned here, so that cleanup() also removes
    // it when a failed check leaves that test early.
    std::unique_ptr<QMainWindow> m_main;

    // Going through dialog makes the dialog if there is none yet, so a test about the time before
    // it exists must use ifMade() instead.
    QPlainTextEdit* browser() const { return m_window->dialog->textBrowser; }

private slots:
    // QtTest runs this before each test and each data row, so no lines are left over from the one
    // before. messageHandler() finds the window through logWindow.
    void init()
    {
        m_window = std::make_unique<LogWindow>();
        logWindow = m_window.get();
    }

    void cleanup()
    {
        m_window.reset();
        m_main.reset();
    }

    // The same message is checked in two forms: the window has a prefix for the levels other than
    // info, while standard error names info too and adds the context.
    void linesForEveryLevel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("windowText");
        QTest::addColumn<QByteArray>("errorText");

        // A null array stands for a context without that field: the test passes a null pointer for
        // it, and the line then shows (null).
        const QByteArray none;
        QTest::newRow("a debug message is prefixed with Debug")
            << int(QtDebugMsg) << none << 0 << none << "x"
            << "Debug: x" << QByteArray("Debug: x ((null):0, (null))\n");
        QTest::newRow("an info message shows its text alone in the window")
            << int(QtInfoMsg) << none << 0 << none << "Starting sm_A"
            << "Starting sm_A" << QByteArray("Info: Starting sm_A ((null):0, (null))\n");
        QTest::newRow("a warning message is prefixed with Warning")
            << int(QtWarningMsg) << none << 0 << none << "Oops, SM_A not dead yet"
            << "Warning: Oops, SM_A not dead yet"
            << QByteArray("Warning: Oops, SM_A not dead yet ((null):0, (null))\n");
        QTest::newRow("a critical message is shouted in the window only")
            << int(QtCriticalMsg) << none << 0 << none << "bad"
            << "CRITICAL: bad" << QByteArray("Critical: bad ((null):0, (null))\n");
        QTest::newRow("a context with file, line and function is printed in full")
            << int(QtWarningMsg) << QByteArray("main.cpp") << 42 << QByteArray("int main()") << "w"
            << "Warning: w" << QByteArray("Warning: w (main.cpp:42, int main())\n");
        QTest::newRow("a text with quotes and a placeholder is kept as it is")
            << int(QtDebugMsg) << none << 0 << none << "Extracted  \"firmware.bin\" %1"
            << "Debug: Extracted  \"firmware.bin\" %1"
            << QByteArray("Debug: Extracted  \"firmware.bin\" %1 ((null):0, (null))\n");
        // If the view took this for HTML, toPlainText() would give only "Connected to an X1",
        // without the tags.
        QTest::newRow("an info line that looks like rich text is shown as written")
            << int(QtInfoMsg) << none << 0 << none
            << "<span style=\"color:#ff0000;\">Connected to an X1</span>"
            << "<span style=\"color:#ff0000;\">Connected to an X1</span>"
            << QByteArray("Info: <span style=\"color:#ff0000;\">Connected to an X1</span> "
                          "((null):0, (null))\n");
        QTest::newRow("a tool's text with markup characters keeps them")
            << int(QtInfoMsg) << none << 0 << none << "Cannot write <2048> bytes of <i>file</i>"
            << "Cannot write <2048> bytes of <i>file</i>"
            << QByteArray("Info: Cannot write <2048> bytes of <i>file</i> ((null):0, (null))\n");
        // 7 lies outside the QtMsgType values 0 to 4, and neither the view nor standard error gets
        // a line.
        QTest::newRow("an unknown message type writes nothing")
            << 7 << none << 0 << none << "x" << QString() << QByteArray();
    }

    void linesForEveryLevel()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        QFETCH(QByteArray, function);
        QFETCH(QString, msg);
        QFETCH(QString, windowText);
        QFETCH(QByteArray, errorText);

        // constData() of a null array points to an empty string and is not a null pointer, so null
        // is passed explicitly; the line would otherwise lack the (null).
        const QMessageLogContext context(file.isNull() ? nullptr : file.constData(), line,
                                         function.isNull() ? nullptr : function.constData(),
                                         "default");
        StderrCapture error;
        // Issued in the GUI thread: handled at once, without the event loop.
        messageHandler(QtMsgType(type), context, msg);
        QCOMPARE(error.stop(), errorText);
        QCOMPARE(browser()->toPlainText(), windowText);
    }

    void programMessagesCarryNoSourceContext()
    {
        StderrCapture error;
        {
            HandlerScope handler;
            // The stream adds a blank after the literal, which already ends in one, and quotes the
            // QString: hence two blanks and quotes in the expected line.
            qDebug() << "Extracted " << QString("firmware.bin");
            qInfo() << "Msg" << 3;
        }
        // messageHandler() prints the context it gets, as the main.cpp row shows, so these lines
        // need a build in which Qt's macros record none, as with QT_NO_MESSAGELOGCONTEXT.
        QCOMPARE(error.stop(), QByteArray("Debug: Extracted  \"firmware.bin\" ((null):0, (null))\n"
                                          "Info: Msg 3 ((null):0, (null))\n"));
        QCOMPARE(browser()->toPlainText(), QString("Debug: Extracted  \"firmware.bin\"\nMsg 3"));
    }

    void workerMessagesArriveInIssueOrder()
    {
        const int count = 300;
        QStringList expectedWindow;
        QByteArray expectedError;
        for (int i = 0; i < count; ++i) {
            // Mixing two levels shows that the order holds across levels, not just within one: 0
            // is info, 1 and 2 are debug, 3 is info again.
            const bool info = i % 3 == 0;
            expectedWindow << (info ? QString("listing %1").arg(i)
                                    : QString("Debug: listing %1").arg(i));
            expectedError += (info ? "Info: listing " : "Debug: listing ") + QByteArray::number(i) +
                             " ((null):0, (null))\n";
        }

        StderrCapture error;
        HandlerScope handler;
        // A standard thread: its join orders it for race checkers too.
        std::thread([count] {
            for (int i = 0; i < count; ++i) {
                if (i % 3 == 0)
                    qInfo() << "listing" << i;
                else
                    qDebug() << "listing" << i;
            }
        }).join();
        // Nothing touches the window before the GUI thread handles the queue.
        QCOMPARE(browser()->toPlainText(), QString());

        // Waits by running the event loop, which delivers the queue. The count is checked first,
        // then the order; an empty text splits into one part, so it cannot pass for 300.
        QTRY_COMPARE(browser()->toPlainText().split('\n').size(), count);
        QCOMPARE(browser()->toPlainText().split('\n'), expectedWindow);
        QCOMPARE(error.stop(), expectedError);
    }

    // The dialog is made when it is first used; what was captured before is in it
    // then, in order, and standard error had each line as it came.
    void linesBeforeTheDialogExistAppearInIt()
    {
        StderrCapture error;
        HandlerScope handler;
        qInfo() << "Will use simulator";
        std::thread([] { qWarning() << "from the worker"; }).join();
        // The wait must end before the next line is issued: that one comes from the GUI thread and
        // is handled at once, so it would overtake the queued worker line.
        QTRY_VERIFY(error.text().contains("from the worker")); // queued to this thread
        qDebug() << "<b>kept as text</b>";
        QCOMPARE(error.stop(), QByteArray("Info: Will use simulator ((null):0, (null))\n"
                                          "Warning: from the worker ((null):0, (null))\n"
                                          "Debug: <b>kept as text</b> ((null):0, (null))\n"));
        // ifMade() only asks; browser() would make the dialog here and spoil the check.
        QVERIFY(!m_window->dialog.ifMade());

        QSignalSpy created(m_window.get(), &LogWindow::dialogCreated);
        StderrCapture quiet;
        m_window->toggle_visibility(nullptr);
        QVERIFY(m_window->dialog.ifMade() && m_window->dialog->isVisible());
        QCOMPARE(created.size(), 1);
        // (Showing it may add the platform's own warning.)
        QCOMPARE(browser()->toPlainText().split('\n').mid(0, 3),
                 (QStringList{"Will use simulator", "Warning: from the worker",
                              "Debug: <b>kept as text</b>"}));
        qInfo() << "after";
        QCOMPARE(browser()->toPlainText().split('\n').last(), QString("after"));
        QCOMPARE(created.size(), 1);
    }

    // A long session: the window keeps the latest lines, also those captured before
    // it existed; standard error (and with it the session log) gets every line.
    void theWindowKeepsTheLatestLines_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        const int most = LogWindowDialog::maximumLines;
        QTest::newRow("more lines before the window exists than it keeps") << most + 7 << 0;
        QTest::newRow("more lines after it exists") << 0 << most + 7;
        QTest::newRow("some before, the rest after") << most / 2 << most;
    }

    void theWindowKeepsTheLatestLines()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        StderrCapture error;
        HandlerScope handler;
        for (int i = 0; i < before; ++i)
            qInfo().noquote() << "line" << i;
        {
            // A capture inside the other one: what the platform writes while the dialog is shown
            // stays out of error, which goes on collecting afterwards.
            StderrCapture quiet;
            m_window->toggle_visibility(nullptr);
        }
        for (int i = before; i < before + after; ++i)
            qInfo().noquote() << "line" << i;
        const int total = before + after;
        QVERIFY(browser()->document()->blockCount() <= LogWindowDialog::maximumLines);
        // The latest lines, in order, without a gap (showing it may add the platform's
        // own warning, which takes a line's place).
        const QStringList shown = browser()->toPlainText().split('\n').filter("line ");
        // Allows up to three places lost to lines other than the numbered ones.
        QVERIFY2(shown.size() > LogWindowDialog::maximumLines - 4,
                 qPrintable(QString::number(shown.size())));
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(shown.at(i), QStringLiteral("line %1").arg(total - shown.size() + i));
        const QByteArray all = error.stop();
        QVERIFY(all.startsWith("Info: line 0 "));
        QCOMPARE(all.count("Info: line "), total);
    }

    // After the event loop has ended nothing would deliver a queued line: the lines
    // still queued come first, then every later line goes straight to standard error.
    void workerMessagesAfterTheEventLoopEndedStillReachStandardError()
    {
        StderrCapture error;
        HandlerScope handler;
        // Standard threads: their join orders them for race checkers too.
        std::thread([] { qInfo() << "queued before"; }).join();

        // Has to handle the waiting line itself, since this test runs no event loop afterwards,
        // and to switch later worker messages to the direct way.
        m_window->eventLoopEnded();
        std::thread([] {
            qInfo() << "write finished";
            qWarning() << "SM_A: Waiting in dtor";
        }).join();
        QCOMPARE(error.stop(), QByteArray("Info: queued before ((null):0, (null))\n"
                                          "Info: write finished ((null):0, (null))\n"
                                          "Warning: SM_A: Waiting in dtor ((null):0, (null))\n"));
        // The two late lines are missing from the view: they come from another thread, which must
        // not touch a widget.
        QCOMPARE(browser()->toPlainText(), QString("queued before"));
    }

    void messageWithoutLiveLogWindowIsDropped()
    {
        LogWindowDialog* dialog = m_window->dialog;
        QPointer<LogWindowDialog> watchDialog(dialog);
        m_window.reset();
        QVERIFY(logWindow.isNull());
        QVERIFY(watchDialog.isNull());

        StderrCapture error;
        {
            HandlerScope handler;
            qWarning() << "nobody listens";
        }
        // Without a window the message goes nowhere, not even to standard error.
        QCOMPARE(error.stop(), QByteArray());
    }

    void slotFormForwardsToTheDialog()
    {
        StderrCapture error;
        m_window->outputMessage(QtWarningMsg, LogContext(), "forwarded");
        QCOMPARE(error.stop(), QByteArray("Warning: forwarded ((null):0, (null))\n"));
        QCOMPARE(browser()->toPlainText(), QString("Warning: forwarded"));
    }

    void dialogLayout()
    {
        LogWindowDialog* dialog = m_window->dialog;
        QVERIFY(!dialog->isVisible());
        // Having no parent makes it a window of its own; deleting the LogWindow still deletes it,
        // as messageWithoutLiveLogWindowIsDropped() checks.
        QVERIFY(dialog->parent() == nullptr);
        QCOMPARE(dialog->size(), QSize(600, 400));
        QCOMPARE(dialog->windowTitle(), QString("kelvaro-upgrade log"));
        // The button Enter would press is the one that loses nothing.
        QVERIFY(dialog->hideButton->isDefault());
        // In a QDialog push buttons are autoDefault unless told otherwise, and such a button takes
        // over Enter when it has the focus. So both flags have to be off.
        QVERIFY(!dialog->clearButton->isDefault() && !dialog->clearButton->autoDefault());
        QVERIFY(!dialog->saveButton->isDefault() && !dialog->saveButton->autoDefault());
        QVERIFY(browser()->isReadOnly());

        // The layout settles the buttons' positions when the dialog is shown, so they are compared
        // only afterwards.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QList<QPushButton*> buttons{dialog->clearButton, dialog->saveButton,
                                          dialog->hideButton};
        QCOMPARE(dialog->clearButton->text(), QString("clear"));
        QCOMPARE(dialog->saveButton->text(), QString("save output"));
        QCOMPARE(dialog->hideButton->text(), QString("hide log"));
        // Left to right, pushed to the right edge, below the text view.
        QVERIFY(dialog->clearButton->x() > dialog->width() / 2);
        QVERIFY(dialog->clearButton->geometry().right() < dialog->saveButton->x());
        QVERIFY(dialog->saveButton->geometry().right() < dialog->hideButton->x());
        QVERIFY(dialog->hideButton->geometry().right() > dialog->width() - 20);
        for (QPushButton* button : buttons)
            QVERIFY(button->y() > browser()->geometry().bottom());
    }

    void toggleVisibilityPlacesDialogBesideMainWindow()
    {
        // The offscreen screen is 800 x 600: room for 600 x 400 on the right.
        m_main = std::make_unique<QMainWindow>();
        m_main->setGeometry(10, 50, 150, 100);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        LogWindowDialog* dialog = m_window->dialog;
        // QRect::right() is x + width - 1, so the corner is at x 10 + 150 - 1 = 159 and y 50. With
        // 600 x 400 the dialog then needs 759 by 450 pixels, which the screen has.
        const QPoint besideMain(m_main->geometry().right(), m_main->geometry().top());

        m_window->toggle_visibility(m_main.get());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->geometry(), QRect(besideMain, QSize(600, 400)));

        m_window->toggle_visibility(m_main.get());
        QVERIFY(!dialog->isVisible());

        // Moved and resized by the user: the next show puts it back beside the
        // main window but keeps the new size.
        dialog->show();
        // From y 500 a height of 250 reaches below the 600 pixel screen; of this geometry only the
        // size may survive the next toggle.
        dialog->setGeometry(10, 500, 450, 250);
        dialog->hide();
        m_window->toggle_visibility(m_main.get());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->geometry(), QRect(besideMain, QSize(450, 250)));
    }

    void placeInsideTheAvailableArea_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("place");
        QTest::newRow("room on the right: beside the main window, at its right edge")
            << QRect(100, 100, 500, 400) << QSize(600, 400) << QRect(599, 100, 600, 400);
        // On the right it would reach 1249 + 600 = 1849, beyond 1280; on the left 650 - 600 = 50
        // leaves room.
        QTest::newRow("no room on the right (1280 wide): on its left side, where there is room")
            << QRect(650, 100, 600, 400) << QSize(600, 400) << QRect(50, 100, 600, 400);
        // The right would reach 964 + 600 = 1564 and the left would start at 300 - 600 = -300, so
        // the place is 1280 - 600 = 680.
        QTest::newRow("room on neither side: at the area's right edge, over the main window")
            << QRect(300, 100, 665, 517) << QSize(600, 400) << QRect(680, 100, 600, 400);
        // From 800 it would reach 1200, so the top moves up to 1024 - 400 = 624.
        QTest::newRow("a main window low on screen: moved up to stay whole")
            << QRect(650, 800, 600, 300) << QSize(600, 400) << QRect(50, 624, 600, 400);
        // The size is cut to the area: 1400 x 1200 becomes 1280 x 1024, for which 0, 0 is the one
        // place left.
        QTest::newRow("a dialog larger than the area: as large as the area")
            << QRect(0, 0, 600, 400) << QSize(1400, 1200) << QRect(0, 0, 1280, 1024);
    }

    void placeInsideTheAvailableArea()
    {
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        QFETCH(QRect, place);
        const QRect area(0, 0, 1280, 1024);
        QCOMPARE(logWindowPlace(main, size, area), place);
        QVERIFY(area.contains(logWindowPlace(main, size, area)));
    }

    void toggleVisibilityWithoutMainWindowOnlyShows()
    {
        m_window->toggle_visibility(nullptr);
        QVERIFY(m_window->dialog->isVisible());
        m_window->toggle_visibility(nullptr);
        QVERIFY(!m_window->dialog->isVisible());
    }

    void keysDoNotCloseOrClear_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape leaves the dialog open") << int(Qt::Key_Escape);
        QTest::newRow("Return does not press the clear button") << int(Qt::Key_Return);
        QTest::newRow("Enter does not press the clear button") << int(Qt::Key_Enter);
    }

    void keysDoNotCloseOrClear()
    {
        QFETCH(int, key);
        LogWindowDialog* dialog = m_window->dialog;
        StderrCapture quiet;
        dialog->outputMessage(QtInfoMsg, LogContext(), "kept");
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        browser()->setFocus();

        // Keys the text view does not use reach the dialog itself.
        QTest::keyClick(browser(), Qt::Key(key));
        QTest::keyClick(dialog, Qt::Key(key));
        // With QDialog's own key handling Escape would hide the dialog, and Return or Enter would
        // click the default button, which here also hides it.
        QVERIFY(dialog->isVisible());
        QCOMPARE(browser()->toPlainText(), QString("kept"));
    }

    void closingAndHideLogOnlyHide_data()
    {
        QTest::addColumn<bool>("useHideButton");
        QTest::newRow("closing through the frame hides the dialog") << false;
        QTest::newRow("the hide log button hides the dialog") << true;
    }

    void closingAndHideLogOnlyHide()
    {
        QFETCH(bool, useHideButton);
        QPointer<LogWindowDialog> dialog(m_window->dialog);
        StderrCapture quiet;
        dialog->outputMessage(QtInfoMsg, LogContext(), "kept");
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        if (useHideButton)
            QTest::mouseClick(dialog->hideButton, Qt::LeftButton);
        else
            QVERIFY(dialog->close());
        // A dialog that deletes itself on close only posts that deletion; it is carried out here
        // so that the guarded pointer would be null in the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(!dialog.isNull());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(browser()->toPlainText(), QString("kept"));
        m_window->toggle_visibility(nullptr);
        QVERIFY(dialog->isVisible());
    }

    void clearEmptiesTheView()
    {
        LogWindowDialog* dialog = m_window->dialog;
        StderrCapture quiet;
        dialog->outputMessage(QtInfoMsg, LogContext(), "one");
        dialog->outputMessage(QtDebugMsg, LogContext(), "two");
        QTest::mouseClick(dialog->clearButton, Qt::LeftButton);
        QCOMPARE(browser()->toPlainText(), QString());
        dialog->outputMessage(QtInfoMsg, LogContext(), "three");
        QCOMPARE(browser()->toPlainText(), QString("three"));
    }

    void saveWritesThePlainText_data()
    {
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("save writes the lines as shown, separated by line feeds")
            << false << QByteArray("Debug: first\n<b>Connected</b> to an X1\nWarning: last");
        // An empty array equals what readFile() gives for an empty file, while a missing file
        // would give a different text.
        QTest::newRow("save after clear replaces an old file with an empty one")
            << true << QByteArray();
    }

    void saveWritesThePlainText()
    {
        QFETCH(bool, clearFirst);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("saved.txt");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Longer than the new text, so a save that did not truncate the file would leave its
            // tail behind.
            old.write("an older and longer log that must disappear entirely\n");
        }

        ScriptedDialog dialog;
        dialog.write(QtDebugMsg, "first");
        dialog.write(QtInfoMsg, "<b>Connected</b> to an X1");
        dialog.write(QtWarningMsg, "last");
        if (clearFirst)
            QTest::mouseClick(dialog.clearButton, Qt::LeftButton);
        dialog.answer = path;
        QTest::mouseClick(dialog.saveButton, Qt::LeftButton);

        QCOMPARE(dialog.requests, QStringList({"Save Log Output", QDir::homePath() + "/logfile.txt",
                                               "Text Files (*.txt);;All Files (*)"}));
        QCOMPARE(dialog.errors, QStringList());
        QCOMPARE(readFile(path), expected);
    }

    void cancelledSaveDoesNothing()
    {
        QTemporaryDir dir;
        ScriptedDialog dialog;
        dialog.write(QtInfoMsg, "kept");
        dialog.answer = QString();
        QTest::mouseClick(dialog.saveButton, Qt::LeftButton);

        // Three strings are one request, so the user was asked exactly once.
        QCOMPARE(dialog.requests.size(), 3);
        QCOMPARE(dialog.errors, QStringList());
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QCOMPARE(dialog.textBrowser->toPlainText(), QString("kept"));
    }

    void unwritableTargetShowsTheErrorBox_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a file inside a missing folder") << "missing/logfile.txt";
        QTest::newRow("a path that names a folder") << "folder";
        QTest::newRow("a file inside a folder without write permission") << "locked/logfile.txt";
    }

    void unwritableTargetShowsTheErrorBox()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY(QDir(dir.path()).mkdir("locked"));
        const QString locked = dir.filePath("locked");
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        if (target.startsWith("locked")) {
            // A user such as root may write in spite of the permissions; the row would then prove
            // nothing and is skipped.
            QFile probe(dir.filePath("locked/probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QSKIP("permissions do not stop this user from writing");
            }
        }

        ScriptedDialog dialog;
        dialog.write(QtInfoMsg, "kept");
        const QString path = dir.filePath(target);
        dialog.answer = path;
        QTest::mouseClick(dialog.saveButton, Qt::LeftButton);
        // Given back before the checks, since a failed check returns at once and the temporary
        // folder still has to be removed.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(dialog.errors, QStringList({"Error", openError(path)}));
        QVERIFY(QFileInfo(path).isDir() || !QFileInfo::exists(path));
        QCOMPARE(dialog.textBrowser->toPlainText(), QString("kept"));
    }

    void failedWriteIsNotReportedAsSaved()
    {
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no always-full device on this system");
        ScriptedDialog dialog;
        // Opening /dev/full succeeds and writing to it fails, so the error comes up only in the
        // write or at the flush.
        dialog.write(QtInfoMsg, QString(70000, QChar('x')));
        dialog.answer = "/dev/full";
        QTest::mouseClick(dialog.saveButton, Qt::LeftButton);

        QCOMPARE(dialog.errors.size(), 2);
        QCOMPARE(dialog.errors.at(0), QString("Error"));
        QVERIFY(dialog.errors.at(1).contains("'/dev/full'"));
        QVERIFY(dialog.errors.at(1).contains("could <b>not</b> be saved!"));
    }

    void fatalMessageIsWrittenThenEndsTheProcess_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("a fatal line handed to the dialog aborts after writing") << "dialog";
        QTest::newRow("qFatal through the handler writes the line and aborts") << "handler";
    }

    void fatalMessageIsWrittenThenEndsTheProcess()
    {
        QFETCH(QString, mode);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        // The program starts itself: with the option and the mode argc is 3, which main() tests
        // for.
        child.start(QCoreApplication::applicationFilePath(), {fatalChildOption, mode});
        QVERIFY(child.waitForFinished(60000));

        // abort() ends the process by a signal, which QProcess reports as a crash; a child that
        // came back from the call would exit normally with 0.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(!child.readAllStandardOutput().contains("returned"));
        const QByteArray error = child.readAllStandardError();
        QVERIFY2(error.contains("Fatal: the end ((null):0, (null))\n"), error.constData());
    }
};

int main(int argc, char* argv[])
{
    // Must come before QtTest, which would take these arguments for its own. The child gets an
    // argc of 1, so its QApplication sees just the program name.
    if (argc == 3 && qstrcmp(argv[1], fatalChildOption) == 0)
        return runFatalChild(1, argv, argv[2]);

    QApplication app(argc, argv);
    TestLogWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logwindow.moc"
