/*
 * Checks how the application fonts are loaded, which messages that causes and what default font
 * results. Each case sets the face paths where it needs to, calls the loader under a
 * MessageCapture and compares messages, appFontFamily and the application font. The failing
 * regular face comes before the cases that succeed, because it expects appFontFamily to be still
 * empty. The last case depends on the family left by the one before it.
 */
#include "gui/fonts.h"
#include "messagecapture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QtTest>

namespace {
// The leading colon addresses Qt's resource system, so the faces must be available as resources of
// the test program.
const QString regularFace = QStringLiteral(":resources/KelvaroSans-Regular.otf");
const QString boldFace = QStringLiteral(":resources/KelvaroSans-Bold.otf");
const QString missingFace = QStringLiteral(":resources/missing-face.otf");
} // namespace

// The font state is process-wide; the cases run in the order declared.
class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void loadFontReportsTheFamilyOrWarns();
    void missingRegularFaceKeepsTheToolkitFont();
    void missingBoldFaceStillSetsTheDefault();
    void bothFacesMakeTheRegularFamilyTheDefault();
    void aSecondCallLoadsNothingAgain();
};

void TestFonts::loadFontReportsTheFamilyOrWarns()
{
    MessageCapture capture;
    const QString family = loadFont(regularFace);
    QVERIFY(!family.isEmpty());
    // Both faces must report the same family name, so that bold is a weight of the default family
    // and not a family of its own.
    QCOMPARE(loadFont(boldFace), family);
    QVERIFY(capture.entries().isEmpty());

    QCOMPARE(loadFont(missingFace), QString());
    // A file that is no font fails to register as well.
    QCOMPARE(loadFont(QStringLiteral(":resources/settings_GUI.json")), QString());
    // Texts are compared whole, so the two blanks before the quoted path count.
    QCOMPARE(capture.texts(QtWarningMsg),
             QStringList({"Unable to load font from  \":resources/missing-face.otf\"",
                          "Unable to load font from  \":resources/settings_GUI.json\""}));
    QCOMPARE(capture.entries().size(), 2);
}

void TestFonts::missingRegularFaceKeepsTheToolkitFont()
{
    setApplicationFontPaths(missingFace, boldFace);
    const QFont before = QApplication::font();
    MessageCapture capture;
    setDefaultFont();
    QCOMPARE(capture.texts(QtWarningMsg),
             QStringList({"Unable to load font from  \":resources/missing-face.otf\"",
                          "Unable to load/set the Kelvaro font as default"}));
    QCOMPARE(capture.entries().size(), 2);
    // The first case has already registered both faces through loadFont, yet that must not set
    // appFontFamily.
    QVERIFY(appFontFamily.isEmpty());
    QCOMPARE(loadApplicationFonts(), QString());
    QCOMPARE(QApplication::font(), before);
}

void TestFonts::missingBoldFaceStillSetsTheDefault()
{
    setApplicationFontPaths(regularFace, missingFace);
    MessageCapture capture;
    setDefaultFont();
    QCOMPARE(capture.texts(QtWarningMsg),
             QStringList{"Unable to load font from  \":resources/missing-face.otf\""});
    QVERIFY(!appFontFamily.isEmpty());
    QCOMPARE(capture.texts(QtInfoMsg),
             QStringList{QStringLiteral("Load/set default font: \"%1\"").arg(appFontFamily)});
    QCOMPARE(QApplication::font().family(), appFontFamily);
}

void TestFonts::bothFacesMakeTheRegularFamilyTheDefault()
{
    setApplicationFontPaths(regularFace, boldFace);
    // An earlier case has already set the default, so another font is put in place first;
    // otherwise the checks below could pass without setDefaultFont doing anything.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 7));
    MessageCapture capture;
    setDefaultFont();
    QVERIFY(capture.texts(QtWarningMsg).isEmpty());
    QCOMPARE(capture.entries().size(), 1);
    QCOMPARE(capture.entries().first().type, QtInfoMsg);
    QCOMPARE(capture.texts().first(),
             QStringLiteral("Load/set default font: \"%1\"").arg(appFontFamily));

    // The family name is read from Qt's font database, independently of loadFont. Removing this id
    // drops only the registration made here.
    const int id = QFontDatabase::addApplicationFont(regularFace);
    QCOMPARE(appFontFamily, QFontDatabase::applicationFontFamilies(id).value(0));
    QFontDatabase::removeApplicationFont(id);

    QLabel label(QStringLiteral("text"));
    QCOMPARE(label.font().family(), appFontFamily);
    QCOMPARE(label.font().pointSize(), 11);
    QVERIFY(!label.font().italic());
    QCOMPARE(label.font().weight(), int(QFont::Normal));
    // QFont returns the family that was asked for, while QFontInfo returns the one really matched,
    // so this detects a silent substitute.
    QCOMPARE(QFontInfo(label.font()).family(), appFontFamily);
}

void TestFonts::aSecondCallLoadsNothingAgain()
{
    // Copied before the call, so that the comparisons below use the family of the previous case
    // even if the call changes appFontFamily.
    const QString family = appFontFamily;
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 7));
    // Once loaded, a call sets the same default again and writes its message again.
    MessageCapture capture;
    setDefaultFont();
    QCOMPARE(capture.texts(QtWarningMsg), QStringList());
    QCOMPARE(capture.texts(QtInfoMsg),
             QStringList{QStringLiteral("Load/set default font: \"%1\"").arg(family)});
    QCOMPARE(QApplication::font().family(), family);
    QCOMPARE(QApplication::font().pointSize(), 11);
    QCOMPARE(loadApplicationFonts(), family);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
