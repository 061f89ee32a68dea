// Every text of the window, in every language, is shown whole: each status sentence with
// its longest arguments, at the 665 x 517 layout and at the window's start size on the
// smallest screen supported (800 x 600, at the logical DPI the test runs with). A
// pseudo-language makes every text 40 % longer with accented letters, as translations
// into longer languages do; a shipped language adds its rows through its translator.

#include "base/translation.h"
#include "flow/unitaccount.h"
#include "gui/fonts.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Translate = std::function<QString(const QString&)>;

// A language the window is checked in: how each text the user reads comes out in it.
struct Language
{
    QString name;
    Translate translate;
    QString code; // a shipped language's translation, installed for its rows; empty: none
};

// Letters with accents above and below, as in the languages that need the most height.
QString accented(QChar c)
{
    static const QString from = QStringLiteral("aceinorsuyzACEINORSUYZ");
    static const QString to = QString::fromUtf8("áçéîñöŕšüýžÅÇÉÎÑÖŔŠÜÝŽ");
    const int at = from.indexOf(c);
    return at < 0 ? QString(c) : QString(to.at(at));
}

// The pseudo-language: every word 40 % longer (rounded up) and accented; markup, entities
// and placeholders stay as they are.
QString pseudo(const QString& text)
{
    static const QRegularExpression kept(QStringLiteral("<[^>]*>|&[#\\w]+;|%\\d"));
    static const QRegularExpression word(QStringLiteral("\\w+"));
    QString out;
    int from = 0;
    const auto lengthen = [&out](const QString& plain) {
        int last = 0;
        QRegularExpressionMatchIterator words = word.globalMatch(plain);
        while (words.hasNext()) {
            const QRegularExpressionMatch m = words.next();
            out += plain.mid(last, m.capturedStart() - last);
            const QString w = m.captured();
            QString longer;
            for (const QChar c : w)
                longer += accented(c);
            for (int i = 0; i < (w.size() * 2 + 4) / 5; ++i)
                longer += accented(w.at(i % w.size()));
            out += longer;
            last = m.capturedEnd();
        }
        out += plain.mid(last);
    };
    QRegularExpressionMatchIterator it = kept.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        lengthen(text.mid(from, m.capturedStart() - from));
        out += m.captured();
        from = m.capturedEnd();
    }
    lengthen(text.mid(from));
    return out;
}

std::vector<Language> shippedLanguages()
{
    // The program's own translations: the settings texts are translated where the window
    // looks them up; the reasons and the bar's phrase as the program translates them.
    std::vector<Language> languages;
    for (const QString& code : translation::shippedLanguages())
        languages.push_back({code,
                             [](const QString& text) {
                                 const QString reason = UnitAccounts::shownReason(text);
                                 if (reason != text)
                                     return reason;
                                 const QByteArray source = text.toUtf8();
                                 return QCoreApplication::translate("Shell", source.constData());
                             },
                             code});
    return languages;
}

std::vector<Language> languages()
{
    std::vector<Language> all{
        {QStringLiteral("English"), [](const QString& t) { return t; }, QString()},
        {QStringLiteral("pseudo-language"), pseudo, QString()}};
    for (const Language& shipped : shippedLanguages())
        all.push_back(shipped);
    return all;
}

// The longest arguments each sentence is shown with: the catalogue's longest product
// name, a long serial, revisions of five digits, the longest device description and the
// longest reasons the program gives.
const QString longProduct = QStringLiteral("Kelvaro R5 Plus & R5 series");
const QString longSerial = QStringLiteral("0123456789ABCDEF");
const QString longRevision = QStringLiteral("65535");
const QString longDevice =
    QStringLiteral("0483:df11 at bus 255 device 127, \"STM32  BOOTLOADER\", serial "
                   "\"FFFFFFFFFFFFFFFFFFFFFFFF\"");
const QString longReason =
    QStringLiteral("the unit stopped answering during the write (was the cable moved or pulled?)");
const QString longRefusal = QStringLiteral(
    "the connected unit is no longer the one that was read, and its identity could not be "
    "read again before the write");

struct Sentence
{
    const char* id;
    QStringList arguments;  // as the program passes them
    QList<bool> translated; // which arguments are sentences of the program
};

QList<Sentence> sentences()
{
    const QList<bool> no{false, false, false};
    return {
        {"status_noDev", {}, no},
        {"status_devConn", {longProduct}, no},
        {"status_devRev", {longProduct, longRevision}, no},
        {"status_devRevUnknown", {longProduct}, no},
        {"status_restarting", {}, no},
        {"status_writeFailed", {longReason}, {true}},
        {"status_differs", {longProduct, longSerial}, no},
        {"status_finishingWrite", {}, no},
        {"status_finishingWriteQuit", {}, no},
        {"status_halted", {}, no},
        {"status_haltedAfterWrite", {longSerial}, no},
        {"status_accessDenied", {longDevice}, no},
        {"status_multipleUnits", {}, no},
        {"status_foreignDevice", {longDevice}, no},
        {"status_toolFailed", {}, no},
        {"status_noAnswer", {}, no},
        {"status_toolNotExecutable", {}, no},
        {"status_sameSerial", {}, no},
        {"status_identityUnreadable", {}, no},
        {"status_requestDropped", {}, no},
        {"status_downgrade", {longProduct, longRevision, longRevision}, no},
        {"status_blank", {longRevision}, no},
        {"status_otherProduct", {longProduct, longProduct}, no},
        {"status_writtenNotVerified", {longSerial}, no},
        {"status_readBackFailed", {longSerial, longReason}, {false, true}},
        {"status_writeRefused", {longRefusal}, {true}},
        {"status_pendingVerify", {longSerial}, no},
        {"status_haltedWriteFailed", {longSerial, longReason}, {false, true}},
        {"status_unusableSerial", {longDevice}, no},
    };
}

// The most the status line says at once: a refused write, what the listing shows while
// the unit is away, the unit's own sentence and another unit's pending verification.
const QList<const char*> longestTogether{"status_writeRefused", "status_accessDenied",
                                         "status_writtenNotVerified", "status_pendingVerify"};

AppConfig configIn(const Language& language)
{
    GuiSettings settings(QStringLiteral(":resources/settings_GUI.json"));
    for (LabelInfo& label : settings.labels)
        label.text = language.translate(label.text);
    return AppConfig(settings, QStringLiteral("Dulo"), 30, longRevision);
}

// The status text as the program builds it: each sentence's template filled with its
// arguments (escaped), the sentences joined by a blank.
QString statusText(const AppConfig& config, const Language& language, const QStringList& ids)
{
    QStringList texts;
    for (const QString& id : ids) {
        for (const Sentence& s : sentences()) {
            if (id != QLatin1String(s.id))
                continue;
            QString text = config.labelText(id);
            for (int i = 0; i < s.arguments.size(); ++i) {
                const QString a = s.translated.value(i) ? language.translate(s.arguments.at(i))
                                                        : s.arguments.at(i);
                text = text.arg(a.toHtmlEscaped());
            }
            texts << text;
        }
    }
    return texts.join(QLatin1Char(' '));
}

QString plainText(const QString& markup)
{
    QTextDocument doc;
    doc.setHtml(markup);
    return doc.toPlainText().simplified();
}

// The rectangles of the label's text lines in the window, laid out as the label lays
// them out (wrapped at its width, aligned as it is).
QList<QRectF> lineRects(const QLabel* label)
{
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(label->font());
    QTextOption option(label->alignment());
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
        doc.setHtml(label->text());
    else
        doc.setPlainText(label->text());
    doc.setTextWidth(label->width());
    QList<QRectF> rects;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QPointF at = doc.documentLayout()->blockBoundingRect(b).topLeft() +
                           QPointF(label->mapTo(label->window(), QPoint(0, 0)));
        for (int i = 0; b.layout() && i < b.layout()->lineCount(); ++i)
            rects << b.layout()->lineAt(i).naturalTextRect().translated(at);
    }
    return rects;
}

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What is clipped or covered in the window, one line each; empty when nothing is. The
// window itself must lie inside the screen's area at its start size.
QStringList whatIsClipped(MainWindow* w, bool startSize)
{
    QStringList faults;
    const QRect inside = w->rect();
    const QRect area = w->screen()->availableGeometry();
    if (startSize && !area.contains(w->frameGeometry()))
        faults << QStringLiteral("the window (%1) reaches beyond the screen's area (%2)")
                      .arg(text(w->frameGeometry()), text(area));
    QList<QLabel*> shown;
    for (QLabel* l : w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->isVisible())
            shown << l;
    for (QLabel* l : shown) {
        const QString name = plainText(l->text()).left(30);
        if (!inside.contains(l->geometry()))
            faults << QStringLiteral("\"%1\" lies outside the window").arg(name);
        // The label's own layout needs no more height than it has.
        if (l->heightForWidth(l->width()) > l->height())
            faults << QStringLiteral("\"%1\" needs %2 pixels of height, has %3")
                          .arg(name)
                          .arg(l->heightForWidth(l->width()))
                          .arg(l->height());
        const QRectF box(l->geometry());
        for (const QRectF& line : lineRects(l)) {
            if (line.right() > box.right() + 1 || line.left() < box.left() - 1)
                faults << QStringLiteral("a line of \"%1\" sticks out of its width").arg(name);
            if (line.intersects(QRectF(w->installButton->geometry())))
                faults << QStringLiteral("a line of \"%1\" runs under the button").arg(name);
        }
        for (QLabel* other : shown)
            if (other != l && other->geometry().intersects(l->geometry()) && other < l)
                faults << QStringLiteral("\"%1\" overlaps \"%2\"")
                              .arg(name, plainText(other->text()).left(30));
    }
    const QPushButton* b = w->installButton;
    if (QFontMetrics(b->font()).horizontalAdvance(b->text()) > b->width() - 8)
        faults << QStringLiteral("the button's text is wider than the button");
    if (!inside.contains(b->geometry()))
        faults << QStringLiteral("the button lies outside the window");
    return faults;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setDefaultFont(); }

    void everyTextIsShownWhole_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("startSize");

        const std::vector<Language> all = languages();
        QList<QStringList> statuses;
        for (const Sentence& s : sentences())
            statuses << QStringList{QString::fromLatin1(s.id)};
        QStringList together;
        for (const char* id : longestTogether)
            together << QString::fromLatin1(id);
        statuses << together;
        for (int l = 0; l < int(all.size()); ++l)
            for (const QStringList& ids : statuses)
                for (const bool startSize : {false, true})
                    QTest::addRow("%s: %s at %s", qPrintable(all[size_t(l)].name),
                                  qPrintable(ids.join('+')),
                                  startSize ? "the start size on the screen" : "665 x 517")
                        << l << ids << startSize;
    }

    void everyTextIsShownWhole()
    {
        QFETCH(int, language);
        QFETCH(QStringList, ids);
        QFETCH(bool, startSize);
        const Language lang = languages()[size_t(language)];
        QVERIFY(translation::installLanguage(lang.code));
        const AppConfig config = configIn(lang);
        std::unique_ptr<MainWindow> w(createMainWindow(config, nullptr, true));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        if (!startSize) {
            w->resize(MainWindow::layoutWidth, MainWindow::layoutHeight);
            QTRY_COMPARE(w->size(), QSize(MainWindow::layoutWidth, MainWindow::layoutHeight));
        }
        const QString status = statusText(config, lang, ids);
        w->setStatusText(status);
        w->setSerialText(config.labelText("record_info").arg(longSerial).arg(99999));
        w->progressBar->setFormat(lang.translate(QStringLiteral("Done. Disconnect USB cable.")));
        w->progressBar->show();
        w->progressBar->repaint();
        QCoreApplication::processEvents();
        QVERIFY(QFontMetrics(w->progressBar->font()).horizontalAdvance(w->progressBar->text()) <=
                w->progressBar->width() - 8);
        w->progressBar->hide();

        // The whole sentence, nothing left out.
        QCOMPARE(plainText(w->statusLabel->text()), plainText(status));
        const QStringList faults = whatIsClipped(w.get(), startSize);
        // KELVARO_LAYOUT_SHOTS=<folder> keeps a picture of each row to look at.
        if (qEnvironmentVariableIsSet("KELVARO_LAYOUT_SHOTS"))
            w->grab().save(QDir(qEnvironmentVariable("KELVARO_LAYOUT_SHOTS"))
                               .filePath(QString::fromLatin1(QTest::currentDataTag())
                                             .replace(QRegularExpression("[^A-Za-z0-9]+"), "-") +
                                         ".png"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        // The status text keeps a readable size where the screen has room for it.
        const double shown = w->statusLabel->font().pointSizeF();
        QVERIFY2(shown >= QApplication::font().pointSizeF() * w->scale / w->displayScale * 0.45,
                 qPrintable(QString::number(shown)));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layout.moc"
