/*
 * Checks how a settings JSON file becomes label and circle records, and how those records are
 * looked up and rendered as text. Some tests load the shipped resource and pin its ids, positions
 * and sentences. Others write a small document to a temporary folder and load it through
 * GuiSettings. Tests with a table come as a pair: the slot ending in _data fills rows, and Qt Test
 * runs its partner once per row. Loading happens in the GuiSettings constructor, so a settings
 * object must be built before its lists are inspected. The tests share no mutable state, so they
 * can run in any order.
 */
#include "gui/guisettings.h"
#include "messagecapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The leading colon makes this a Qt resource path, so the tests read the copy built into the
// binary and not a file in the working folder.
const QString shippedSettings = QStringLiteral(":resources/settings_GUI.json");

// Writes bytes to a file in dir and returns its path.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes,
                  const QString& name = QStringLiteral("settings.json"))
{
    // Two calls with the default name and the same folder write the same file, the second
    // replacing the first. Pass a name when a test needs both files.
    const QString path = dir.filePath(name);
    QFile f(path);
    // The file is opened without QIODevice::Text, so CR LF, tabs and NUL bytes reach the disk
    // exactly as given. QVERIFY cannot be used here because it returns without a value; qFatal
    // ends the whole run instead.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write test fixture");
    // The QFile is closed as it goes out of scope here, which flushes its buffer before the caller
    // opens the path.
    return path;
}

} // namespace

class TestGuiSettings : public QObject
{
    Q_OBJECT

private slots:
    void shippedFileLoadsWithRawLineBreaksInStrings();
    void shippedCircles();
    void labelKeys_data();
    void labelKeys();
    void circleKeys_data();
    void circleKeys();
    void documentsWithoutUsableLists_data();
    void documentsWithoutUsableLists();
    void lookupByIdFindsTheFirstAndWarnsOnce();
    void shippedTemplatesStayUnfilled();
    void labelDebugText_data();
    void labelDebugText();
    void circleDebugText_data();
    void circleDebugText();
    void settingsDebugText();
    void readTextFileStopsAtTheFirstNulByte();
    void unreadableFileRaisesTheError();
};

// Pins the labels of the shipped file: their number, order, text style and a few full records. A
// change to the settings file that adds, removes or moves a label has to be repeated here.
void TestGuiSettings::shippedFileLoadsWithRawLineBreaksInStrings()
{
    // The committed file must keep its CR LF line ends, also inside strings.
    QFile raw(shippedSettings);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The literal spells the bytes as JSON stores them: each quote with its backslash, then a real
    // CR LF. Strict JSON forbids raw control characters inside strings, so this proves that the
    // load below has such input to cope with.
    QVERIFY(raw.readAll().contains("<span style=\\\"font-size:20pt\\\">\r\n"));

    const GuiSettings s(shippedSettings);
    QVERIFY(s.loaded);
    QCOMPARE(s.circles.size(), 2);
    QCOMPARE(s.labels.size(), 52);

    QStringList ids;
    for (const LabelInfo& l : s.labels)
        ids << l.id;
    // Comparing whole lists also checks the order, so a moved label fails just as a missing one
    // does.
    QCOMPARE(ids, QStringList({"2",
                               "4",
                               "5",
                               "7a",
                               "7b",
                               "9",
                               "8b2",
                               "status_noDev",
                               "status_devConn",
                               "status_devRev",
                               "status_devRevUnknown",
                               "status_restarting",
                               "status_writeFailed",
                               "status_differs",
                               "status_finishingWrite",
                               "status_finishingWriteQuit",
                               "status_halted",
                               "status_haltedAfterWrite",
                               "status_accessDenied",
                               "status_multipleUnits",
                               "status_foreignDevice",
                               "status_toolFailed",
                               "status_noAnswer",
                               "status_toolNotExecutable",
                               "status_sameSerial",
                               "status_unitBusy",
                               "status_identityUnreadable",
                               "status_requestDropped",
                               "status_downgrade",
                               "status_blank",
                               "status_otherProduct",
                               "status_writtenNotVerified",
                               "status_readBackFailed",
                               "status_writeRefused",
                               "status_notWritten",
                               "status_confirmWrite",
                               "status_changedAfterWrite",
                               "status_pendingVerify",
                               "status_haltedWriteFailed",
                               "status_unusableSerial",
                               "status_writing",
                               "status_disconnectedDuringWrite",
                               "status_disconnectedDuringRead",
                               "status_damaged",
                               "status_damagedReading",
                               "status_differsNotWritten",
                               "status_readBackFailedDiskFull",
                               "status_blankNoFirmware",
                               "record_info",
                               "app_name",
                               "sim_mode",
                               "debug_mode"}));
    // Every sentence is a text template in the status line's own style.
    const QString style = QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\n");
    QVERIFY(s.labelText("status_noDev").startsWith(style));
    for (const LabelInfo& l : s.labels) {
        // status_noDev is left out because it is a label that is really created, as checked
        // further down; the other status entries only store text.
        if (l.id.startsWith("status_") && l.id != "status_noDev") {
            QVERIFY2(!l.create, qPrintable(l.id));
            QVERIFY2(l.text.startsWith(style) && l.text.endsWith("</span>"), qPrintable(l.id));
        }
    }

    const QString two = s.labelText("2");
    // This counts both kinds of line end. Of the 4 line feeds, 3 belong to a CR LF pair, so one
    // stands alone: the loader must not convert one kind into the other.
    QCOMPARE(two.count(QLatin1Char('\n')), 4);
    QCOMPARE(two.count(QStringLiteral("\r\n")), 3);
    QCOMPARE(s.labelText("5"), QStringLiteral("Follow the steps below\nto upgrade your product."));
    QCOMPARE(
        s.labelText("status_noDev"),
        QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\n"
                       "The USB cable must have a 'Micro B' plug and a 'Type A' plug.</span>"));

    const LabelInfo* status = s.findLabel("status_noDev");
    // A failed lookup gives a null pointer, so this check has to come before the fields are read.
    QVERIFY(status);
    QCOMPARE(status->x, 37);
    QCOMPARE(status->y, 483);
    QVERIFY(status->create);
    QVERIFY(status->white);
    // -1 means that no size was given; the label tables below show the same default.
    QCOMPARE(status->size, -1);

    const LabelInfo* button = s.findLabel("8b2");
    QVERIFY(button);
    QVERIFY(!button->create);
    // A label that is only stored needs no position, so x keeps its default of -1.
    QCOMPARE(button->x, -1);
    QCOMPARE(button->text, QStringLiteral("4. Click here to start upgrade"));

    const LabelInfo* appName = s.findLabel("app_name");
    QVERIFY(appName);
    // The text is empty in the settings although the label has a position.
    QVERIFY(appName->text.isEmpty());
    QCOMPARE(appName->x, 480);
}

void TestGuiSettings::shippedCircles()
{
    const GuiSettings s(shippedSettings);
    QCOMPARE(s.circles.size(), 2);
    const CircleInfo& on = s.circles.at(0);
    QCOMPARE(on.name, QStringLiteral("On button"));
    QCOMPARE(on.x, 283);
    QCOMPARE(on.y, 355);
    QCOMPARE(on.radius, 15);
    QCOMPARE(on.penWidth, 15);
    // QColor takes red, green, blue, then alpha, while a colour string in the settings puts alpha
    // first. Alpha 0x60 is 96 of 255, about 38 % opaque.
    QCOMPARE(on.color, QColor(0xFF, 0x40, 0x40, 0x60));
    const CircleInfo& menu = s.circles.at(1);
    QCOMPARE(menu.name, QStringLiteral("Menu button D"));
    QCOMPARE(menu.x, 386);
    QCOMPARE(menu.y, 316);
    QCOMPARE(menu.radius, 13);
    QCOMPARE(menu.penWidth, 13);
    QCOMPARE(menu.color, QColor(0xFF, 0x40, 0x40, 0x60));
}

// Each row holds one label as a JSON object, followed by the field values expected from it. The
// rows separate a missing key, which keeps its default, from a key of the wrong type, which reads
// as 0, false or empty.
void TestGuiSettings::labelKeys_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("white");

    QTest::newRow("a label with only id and text gets every default")
        << QByteArray(R"({"id": "L", "text": "hello"})") << -1 << -1 << -1 << ""
        << "hello" << true << true;
    QTest::newRow("every key that is given is taken over")
        << QByteArray(R"({"id": "L", "position": {"x": 5, "y": 6}, "size": 14, "font": "Serif",
                          "create": false, "white": false, "text": "t"})")
        << 5 << 6 << 14 << "Serif"
        << "t" << false << false;
    // Defaults apply to x and y separately: x becomes 10 while the absent y stays at -1.
    QTest::newRow("a position with only x keeps y at -1")
        << QByteArray(R"({"id": "L", "position": {"x": 10}})") << 10 << -1 << -1 << ""
        << "" << true << true;
    // The string "10" is not converted. The key is present, so the result is 0 and not the -1 of a
    // missing key.
    QTest::newRow("a position x that is not a number reads as 0")
        << QByteArray(R"({"id": "L", "position": {"x": "10", "y": 3}})") << 0 << 3 << -1 << ""
        << "" << true << true;
    QTest::newRow("a position that is not an object keeps both at -1")
        << QByteArray(R"({"id": "L", "position": [1, 2]})") << -1 << -1 << -1 << ""
        << "" << true << true;
    // Both defaults are true, so false here shows that a value of the wrong type does not fall
    // back to the default. The number 1 does not count as true either.
    QTest::newRow("booleans given as strings read as false")
        << QByteArray(R"({"id": "L", "create": "true", "white": 1})") << -1 << -1 << -1 << ""
        << "" << false << false;
    QTest::newRow("a size given as a string reads as 0")
        << QByteArray(R"({"id": "L", "size": "12"})") << -1 << -1 << 0 << ""
        << "" << true << true;
    QTest::newRow("a text given as a number reads as empty")
        << QByteArray(R"({"id": "L", "text": 42})") << -1 << -1 << -1 << ""
        << "" << true << true;
    // This is an ordinary literal, not a raw one, so \t and \r\n become real control bytes inside
    // the JSON string.
    QTest::newRow("a raw tab and line break inside the text are kept")
        << QByteArray("{\"id\": \"L\", \"text\": \"a\tb\r\nc\"}") << -1 << -1 << -1 << ""
        << "a\tb\r\nc" << true << true;
}

void TestGuiSettings::labelKeys()
{
    QFETCH(QByteArray, label);
    QTemporaryDir dir;
    // The row's object is wrapped into a list of one, so the test goes through the same path as a
    // full settings file.
    const GuiSettings s(writeFile(dir, "{\"labels\": [" + label + "]}"));
    // Checked before first() is called, which must not be used on an empty list.
    QCOMPARE(s.labels.size(), 1);
    const LabelInfo& l = s.labels.first();
    QCOMPARE(l.id, QStringLiteral("L"));
    // QTEST compares with the column of that name and needs exactly the column's type, hence the
    // conversion to int.
    QTEST(int(l.x), "x");
    QTEST(int(l.y), "y");
    QTEST(int(l.size), "size");
    QTEST(l.font, "font");
    QTEST(l.text, "text");
    QTEST(l.create, "create");
    QTEST(l.white, "white");
}

// The same scheme as the label table, with one difference to keep in mind: numbers missing from a
// circle become 0, not -1.
void TestGuiSettings::circleKeys_data()
{
    QTest::addColumn<QByteArray>("circle");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QColor>("color");

    // The first pair of digits is alpha: #60FF4040 gives alpha 0x60, red 0xFF, green 0x40 and blue
    // 0x40.
    QTest::newRow("an #AARRGGBB colour keeps its alpha")
        << QByteArray(R"({"name": "c", "center": {"x": 3, "y": 4}, "radius": 9, "pen_width": 2,
                          "color": "#60FF4040"})")
        << "c" << QPoint(3, 4) << 9 << 2 << QColor(0xFF, 0x40, 0x40, 0x60);
    QTest::newRow("a circle without center sits at 0,0")
        << QByteArray(R"({"radius": 5, "color": "red"})") << "" << QPoint(0, 0) << 5 << 0
        << QColor(Qt::red);
    QTest::newRow("a center with only y gives x 0")
        << QByteArray(R"({"center": {"y": 7}})") << "" << QPoint(0, 7) << 0 << 0 << QColor();
    QTest::newRow("a circle without color has an invalid colour")
        << QByteArray(R"({"center": {"x": 1, "y": 2}, "radius": 3})") << "" << QPoint(1, 2) << 3
        << 0 << QColor();
    QTest::newRow("an unknown colour name gives an invalid colour")
        << QByteArray(R"({"color": "notacolour"})") << "" << QPoint(0, 0) << 0 << 0 << QColor();
    // Each digit of the short form is doubled, so #f00 means ff, 00, 00, and alpha is 255 because
    // none is given.
    QTest::newRow("an #RGB colour is opaque")
        << QByteArray(R"({"color": "#f00"})") << "" << QPoint(0, 0) << 0 << 0 << QColor(255, 0, 0);
    QTest::newRow("numbers given as strings read as 0")
        << QByteArray(R"({"radius": "15", "pen_width": "15"})") << "" << QPoint(0, 0) << 0 << 0
        << QColor();
}

void TestGuiSettings::circleKeys()
{
    QFETCH(QByteArray, circle);
    QFETCH(QColor, color);
    QTemporaryDir dir;
    const GuiSettings s(writeFile(dir, "{\"circles\": [" + circle + "]}"));
    QCOMPARE(s.circles.size(), 1);
    const CircleInfo& c = s.circles.first();
    QTEST(c.name, "name");
    QTEST(QPoint(c.x, c.y), "centre");
    QTEST(int(c.radius), "radius");
    QTEST(int(c.penWidth), "penWidth");
    // Validity is compared by itself because rgba() of an invalid QColor still returns a value,
    // that of opaque black. Only valid colours go on to the channel comparison.
    QCOMPARE(c.color.isValid(), color.isValid());
    if (color.isValid())
        QCOMPARE(c.color.rgba(), color.rgba());
}

// The two numbers in a row are the expected counts, circles first and then labels.
void TestGuiSettings::documentsWithoutUsableLists_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("circles");
    QTest::addColumn<int>("labels");

    QTest::newRow("text that is not JSON gives empty lists") << QByteArray("{ labels: [") << 0 << 0;
    QTest::newRow("an empty file gives empty lists") << QByteArray() << 0 << 0;
    QTest::newRow("a top-level array gives empty lists")
        << QByteArray(R"([{"labels": [{"id": "a"}]}])") << 0 << 0;
    QTest::newRow("lists that are not arrays count as empty")
        << QByteArray(R"({"labels": {"id": "a"}, "circles": "x"})") << 0 << 0;
    // Elements are not filtered: the null makes 1 circle, and "a" and 1 make 2 labels, all with
    // default fields.
    QTest::newRow("elements that are not objects give default records")
        << QByteArray(R"({"labels": ["a", 1], "circles": [null]})") << 1 << 2;
    QTest::newRow("other keys are ignored")
        << QByteArray(R"({"title": "x", "labels": [{"id": "a"}]})") << 0 << 1;
}

void TestGuiSettings::documentsWithoutUsableLists()
{
    QFETCH(QByteArray, document);
    QTemporaryDir dir;
    const GuiSettings s(writeFile(dir, document));
    // Loaded means that the file could be read, not that it held usable JSON; even the empty file
    // and the broken text set it.
    QVERIFY(s.loaded);
    QTEST(int(s.circles.size()), "circles");
    QTEST(int(s.labels.size()), "labels");
    for (const LabelInfo& l : s.labels) {
        // An empty id picks out the records made from elements that are not objects. Labels with a
        // real id are skipped.
        if (l.id.isEmpty()) {
            QCOMPARE(l.x, -1);
            QVERIFY(l.create);
        }
    }
}

void TestGuiSettings::lookupByIdFindsTheFirstAndWarnsOnce()
{
    QTemporaryDir dir;
    // Two entries share the id "a" and a third differs only in case, so one document covers both
    // duplicates and case-sensitive matching.
    const GuiSettings s(writeFile(dir, R"({"labels": [{"id": "a", "text": "first"},
                                                     {"id": "A", "text": "upper"},
                                                     {"id": "a", "text": "second"}]})"));
    // Started after the load, so that the messages checked below come from the lookups alone.
    MessageCapture capture;
    QCOMPARE(s.labelText("a"), QStringLiteral("first"));
    // Comparing addresses shows that the lookup returns a pointer into the settings' own list, not
    // a copy. The pointer is therefore good only while that list lives unchanged.
    QCOMPARE(s.findLabel("a"), &s.labels.at(0));
    QCOMPARE(s.labelText("A"), QStringLiteral("upper"));
    QVERIFY(capture.entries().isEmpty());

    // A miss is not an error for the caller: it gets an empty string, and the warning names the
    // id.
    QCOMPARE(s.labelText("nope"), QString());
    QCOMPARE(capture.texts(), QStringList{"No matching label with id \"nope\" found"});
    QCOMPARE(capture.entries().first().type, QtWarningMsg);

    capture.clear();
    QCOMPARE(s.findLabel("b"), nullptr);
    QCOMPARE(capture.texts(QtWarningMsg), QStringList{"No matching label with id \"b\" found"});

    capture.clear();
    // Settings that were never loaded have no labels, so a lookup behaves like any other miss.
    const GuiSettings empty;
    QCOMPARE(empty.labelText("status_noDev"), QString());
    QCOMPARE(capture.texts().size(), 1);
}

// The loader must hand over %1 and %2 untouched, since the values are filled in later by whoever
// shows the sentence.
void TestGuiSettings::shippedTemplatesStayUnfilled()
{
    const GuiSettings s(shippedSettings);
    QCOMPARE(s.labelText("status_devConn"),
             QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\n"
                            "Connected to %1.</span>"));
    QVERIFY(s.labelText("status_devRev").contains("Connected to %1 with firmware version %2"));
}

// The columns give white before create, the same order in which the flags appear between the
// braces. A flag is printed only when it differs from its default of true.
void TestGuiSettings::labelDebugText_data()
{
    QTest::addColumn<bool>("white");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a white label that is created has empty braces")
        << true << true << "hi"
        << "Label 'L': (37,32) {} font='Serif':12: 'hi'";
    QTest::newRow("a label that is only stored shows no-create")
        << true << false << "hi"
        << "Label 'L': (37,32) {no-create} font='Serif':12: 'hi'";
    QTest::newRow("a black label shows not-white")
        << false << true << "hi"
        << "Label 'L': (37,32) {not-white} font='Serif':12: 'hi'";
    QTest::newRow("a black label that is only stored shows both, one blank apart")
        << false << false << "hi"
        << "Label 'L': (37,32) {not-white no-create} font='Serif':12: 'hi'";
    // Guards the order of substitution. If the text went in first and another arg() call followed,
    // that call would put its value into the %1 that came with the text.
    QTest::newRow("a placeholder inside the text stays unfilled")
        << true << true << "Connected to an %1."
        << "Label 'L': (37,32) {} font='Serif':12: "
           "'Connected to an %1.'";
}

void TestGuiSettings::labelDebugText()
{
    QFETCH(bool, white);
    QFETCH(bool, create);
    QFETCH(QString, text);
    // The record is filled by hand, so this test depends on neither a file nor the loader.
    LabelInfo l;
    l.id = "L";
    l.x = 37;
    l.y = 32;
    l.size = 12;
    l.font = "Serif";
    l.text = text;
    l.white = white;
    l.create = create;
    // The leading :: is needed because this method has the same name as the free function and
    // would hide it.
    QTEST(::labelDebugText(l), "expected");
}

void TestGuiSettings::circleDebugText_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("expected");

    // Alpha is written first, so the colour built from FF, 40, 40 with alpha 60 prints as
    // #60ff4040, the same field order that the settings file uses.
    QTest::newRow("the colour is written as #aarrggbb in lower case")
        << QColor(0xFF, 0x40, 0x40, 0x60)
        << "Circle 'On button': (283,355), r=15, w=15, color=#60ff4040";
    QTest::newRow("an opaque colour has alpha ff")
        << QColor(Qt::blue) << "Circle 'On button': (283,355), r=15, w=15, color=#ff0000ff";
}

void TestGuiSettings::circleDebugText()
{
    QFETCH(QColor, color);
    CircleInfo c;
    c.name = "On button";
    c.x = 283;
    c.y = 355;
    c.radius = 15;
    c.penWidth = 15;
    c.color = color;
    QTEST(::circleDebugText(c), "expected");
}

// Covers three states: never loaded, loaded with content, and loaded without any lists.
void TestGuiSettings::settingsDebugText()
{
    QCOMPARE(::settingsDebugText(GuiSettings()), QStringLiteral("GUI settings:\n\tInvalid\n"));

    QTemporaryDir dir;
    const GuiSettings s(writeFile(dir, R"({"labels": [{"id": "a", "text": "x"}],
        "circles": [{"name": "c", "center": {"x": 1, "y": 2}, "radius": 3, "pen_width": 4,
                     "color": "#80102030"}]})"));
    // Circles come before labels although the document lists them the other way round. The absent
    // position, font and size show up as -1, an empty name and -1.
    QCOMPARE(::settingsDebugText(s),
             QStringLiteral("GUI settings:\n"
                            "\tCircle 'c': (1,2), r=3, w=4, color=#80102030\n"
                            "\tLabel 'a': (-1,-1) {} font='':-1: 'x'\n"));

    // A document without lists is still a completed load.
    const GuiSettings none(writeFile(dir, "not json", "none.json"));
    // Only the heading remains. The missing "Invalid" line is what tells this state from settings
    // that were never loaded.
    QCOMPARE(::settingsDebugText(none), QStringLiteral("GUI settings:\n"));

    // Written to the diagnostic stream, the whole rendering is one quoted item.
    MessageCapture capture;
    // Streaming a QString to qDebug adds quotes and escapes control characters, so the expected
    // text holds a backslash and a letter where the string has a line break or tab.
    qDebug() << ::settingsDebugText(GuiSettings());
    QCOMPARE(capture.texts(), QStringList{"\"GUI settings:\\n\\tInvalid\\n\""});
}

// Checks both the decoding as UTF-8 and the cut at a NUL, first on plain text and then on its
// effect on a JSON document.
void TestGuiSettings::readTextFileStopsAtTheFirstNulByte()
{
    QTemporaryDir dir;
    // The text has 10 characters but 14 bytes: ü and ß take two bytes each and the dash takes
    // three. Reading it byte by byte would not give the same string.
    const QByteArray utf8 = QStringLiteral("Grüße – ok").toUtf8();
    QCOMPARE(readTextFile(writeFile(dir, utf8, "plain.txt")), QStringLiteral("Grüße – ok"));
    // The length 5 must be given, because QByteArray would otherwise stop at the leading NUL and
    // add nothing. The lengths in the cases below must match their literals for the same reason.
    QCOMPARE(readTextFile(writeFile(dir, utf8 + QByteArray("\0tail", 5), "nul.txt")),
             QStringLiteral("Grüße – ok"));
    QCOMPARE(readTextFile(writeFile(dir, QByteArray("\0abc", 4), "lead.txt")), QString());

    // Whatever follows a NUL is never parsed: a complete document before it loads.
    const QByteArray doc = R"({"labels": [{"id": "a", "text": "x"}]})";
    // If the bytes after the NUL reached the parser, the document would be malformed and give no
    // labels instead of one.
    const GuiSettings s(writeFile(dir, doc + QByteArray("\0{broken", 8), "doc.json"));
    QCOMPARE(s.labels.size(), 1);
    // And a document cut by a NUL does not parse.
    const GuiSettings cut(writeFile(
        dir, QByteArray(R"({"labels": [{"id": "a")") + QByteArray("\0}]}", 4), "cut.json"));
    QVERIFY(cut.loaded);
    // The bytes after the NUL would complete the document, so merely dropping the NUL would give
    // one label. Zero shows that the text really ends there.
    QCOMPARE(cut.labels.size(), 0);
}

// Uses a path that does not exist and one that is a folder, and checks that the failure arrives as
// an exception from both the reader and the constructor.
void TestGuiSettings::unreadableFileRaisesTheError()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.json");
    try {
        readTextFile(missing);
        QFAIL("no error raised");
    } catch (const SettingsFileError& e) {
        QCOMPARE(e.message(), QStringLiteral("Couldn't open file: %1").arg(missing));
        // The text from what() is UTF-8, so a path with accented letters has to be decoded this
        // way to match message().
        QCOMPARE(QString::fromUtf8(e.what()), e.message());
    }
    // The braces matter: with parentheses the statement would declare a default-built variable
    // called missing, and nothing would be thrown.
    QVERIFY_EXCEPTION_THROWN(GuiSettings{missing}, SettingsFileError);
    // The folder exists but cannot be opened as a file. Catching std::runtime_error shows that
    // callers can handle the failure without knowing the specific type.
    QVERIFY_EXCEPTION_THROWN(readTextFile(dir.path()), std::runtime_error);
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it, at the end.
QTEST_MAIN(TestGuiSettings)
#include "tst_guisettings.moc"
