/*
 * Checks where a Circle places itself in its parent and which pixels it paints. circleInfo builds
 * the settings record, a ring is made from it as a child widget, and renderRing paints that ring
 * offscreen so that single pixels can be read. The data slots supply the rows: a centre and radius
 * with the expected rectangle, or a radius and pen width with pixels that must be full, touched or
 * clear. Two further cases cover a pen too wide for its ring and an invalid colour.
 */
#include "gui/circle.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

CircleInfo circleInfo(int x, int y, int radius, int penWidth, QColor color)
{
    CircleInfo c;
    c.name = "ring";
    c.x = x;
    c.y = y;
    c.radius = radius;
    c.penWidth = penWidth;
    c.color = color;
    return c;
}

// The widget painted as it is over its parent: into a fully transparent image, without
// the window background that render() would otherwise draw for the widget it starts from.
QImage renderRing(Circle& ring)
{
    // The image takes the ring's size, so pixel coordinates are widget coordinates. Callers need a
    // radius above 0, since an image of size 0 is null.
    QImage image(ring.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ring.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The fourth value is the alpha: 0x60 is 96 of 255, so an opaque background behind the ring would
// show up in the alpha checks.
const QColor shippedRed(0xFF, 0x40, 0x40, 0x60);

} // namespace

class TestCircle : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then the slot of the same name once for each row
    // it added.
    void placement_data();
    void placement();
    void ringPixels_data();
    void ringPixels();
    void penWiderThanTheDiameterDrawsNothing();
    void invalidColourStillCreatesTheWidget();
};

void TestCircle::placement_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("radius");
    QTest::addColumn<QRect>("geometry");

    // The corner is the centre less the radius and the side is twice the radius: 283 - 15 = 268,
    // 355 - 15 = 340, side 30.
    QTest::newRow("the on button ring is a 30 pixel square centred on 283,355")
        << 283 << 355 << 15 << QRect(268, 340, 30, 30);
    QTest::newRow("the menu button ring is a 26 pixel square centred on 386,316")
        << 386 << 316 << 13 << QRect(373, 303, 26, 26);
    QTest::newRow("radius 0 gives an empty widget at the centre")
        << 10 << 20 << 0 << QRect(10, 20, 0, 0);
}

void TestCircle::placement()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, radius);
    QWidget parent;
    parent.resize(665, 517);
    // The parent owns the ring and deletes it at the end of the row. The radius doubles as the pen
    // width, so the row with radius 0 also has a pen of 0.
    auto* ring = new Circle(circleInfo(x, y, radius, radius, shippedRed), &parent);
    QCOMPARE(ring->parentWidget(), &parent);
    QVERIFY(!ring->isWindow());
    QTEST(ring->geometry(), "geometry");
    QCOMPARE(ring->minimumSize(), ring->maximumSize());
    QCOMPARE(ring->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(ring->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QVERIFY(!ring->autoFillBackground());
    // A zero-sized ring paints without trouble.
    parent.show();
    ring->show();
    ring->repaint();
}

void TestCircle::ringPixels_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QList<QPoint>>("painted"); // fully covered: the ring colour
    QTest::addColumn<QList<QPoint>>("touched"); // partly covered edge pixels
    QTest::addColumn<QList<QPoint>>("clear");

    QTest::newRow("a pen as wide as the radius paints a disc up to the border")
        << 15 << 15 << QList<QPoint>{{18, 15}, {12, 12}, {0, 15}, {29, 15}, {15, 0}, {15, 29}}
        << QList<QPoint>{{15, 15}} << QList<QPoint>{{0, 0}, {29, 0}, {0, 29}, {29, 29}, {2, 2}};
    QTest::newRow("a thin ring leaves its middle transparent")
        << 20 << 4 << QList<QPoint>{{1, 20}, {38, 20}, {20, 1}, {20, 38}}
        << QList<QPoint>{{0, 20}, {39, 20}} << QList<QPoint>{{20, 20}, {10, 20}, {0, 0}, {39, 39}};
    // With the outer edge at 10 and a pen of 4, the band runs from 6 to 10 around (10,10). Pixel
    // (1,10) lies 8 to 9 away and is full; the outer corner of pixel (0,10) is just over 10 away,
    // so it is only partly covered.
    QTest::newRow("an even pen puts the outer edge on the widget border")
        << 10 << 4 << QList<QPoint>{{1, 10}, {18, 10}, {10, 1}, {10, 18}}
        << QList<QPoint>{{0, 10}, {19, 10}, {10, 0}, {10, 19}} << QList<QPoint>{{10, 10}, {0, 0}};
    QTest::newRow("the menu button ring at 26 pixels is a disc too")
        << 13 << 13 << QList<QPoint>{{16, 13}, {0, 13}, {25, 13}} << QList<QPoint>{{13, 13}}
        << QList<QPoint>{{0, 0}, {25, 25}};
}

void TestCircle::ringPixels()
{
    QFETCH(int, radius);
    QFETCH(int, penWidth);
    QFETCH(QList<QPoint>, painted);
    QFETCH(QList<QPoint>, touched);
    QFETCH(QList<QPoint>, clear);

    QWidget parent;
    // Parent and ring both live on the stack, so the parent must be declared first: the ring is
    // then destroyed first and leaves the parent's child list before the parent deletes its
    // children.
    Circle ring(circleInfo(100, 100, radius, penWidth, shippedRed), &parent);
    const QImage image = renderRing(ring);
    QCOMPARE(image.size(), QSize(2 * radius, 2 * radius));

    const auto where = [&image](const QPoint& p) {
        return QStringLiteral("alpha %1 at (%2,%3)")
            .arg(image.pixelColor(p).alpha())
            .arg(p.x())
            .arg(p.y());
    };
    for (const QPoint& p : painted) {
        const QColor c = image.pixelColor(p);
        // Fully covered pixels carry the ring colour at its own translucency.
        QVERIFY2(qAbs(c.alpha() - 0x60) <= 2, qPrintable(where(p)));
        // Premultiplied storage rounds the channels: at alpha 96 a green of 64 is stored as 24,
        // and one stored step is worth 255 / 96, about 2.7, after conversion back. Hence the
        // margin of 3.
        QVERIFY(qAbs(c.red() - 0xFF) <= 3);
        QVERIFY(qAbs(c.green() - 0x40) <= 3);
        QVERIFY(qAbs(c.blue() - 0x40) <= 3);
    }
    for (const QPoint& p : touched)
        QVERIFY2(image.pixelColor(p).alpha() > 0, qPrintable(where(p)));
    for (const QPoint& p : clear)
        QVERIFY2(image.pixelColor(p).alpha() == 0, qPrintable(where(p)));

    // Nothing is ever more opaque than the ring colour: no background is filled.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY(image.pixelColor(x, y).alpha() <= 0x60 + 2);
}

void TestCircle::penWiderThanTheDiameterDrawsNothing()
{
    QWidget parent;
    // The pen of 12 exceeds the diameter of 10. The widget still gets its size from the radius
    // alone, but each pixel must stay transparent.
    Circle ring(circleInfo(50, 50, 5, 12, shippedRed), &parent);
    QCOMPARE(ring.size(), QSize(10, 10));
    const QImage image = renderRing(ring);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, y).alpha(), 0);
}

void TestCircle::invalidColourStillCreatesTheWidget()
{
    QWidget parent;
    Circle ring(circleInfo(30, 40, 8, 4, QColor()), &parent);
    QCOMPARE(ring.geometry(), QRect(22, 32, 16, 16));
    // No pixel is compared here; painting with an invalid colour only has to complete.
    renderRing(ring);
}

QTEST_MAIN(TestCircle)
#include "tst_circle.moc"
