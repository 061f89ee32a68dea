// Draws the main window's background: the flash unit seen from the back, 665 x 517 pixels.
//
// The window puts light grey instruction texts on the left (x 30..330) and at the top right
// (from x 400, y 32), the install button at (207, 417), and a black status line at (37, 483);
// the rings of the layout file sit on the on button (283, 355) and the rightmost button under
// the display (386, 316). The drawing keeps dark surfaces behind the light texts and a light
// strip behind the status line.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cstdio>

namespace {

const QSize pictureSize(665, 517);
const int statusStripTop = 474;
const QPoint onButton(283, 355);
const int onButtonRadius = 15;
const int menuButtonRadius = 13;
const int menuButtonY = 316;
const int menuButtonXs[] = {248, 294, 340, 386}; // the rightmost one is D
const QRectF display(220, 118, 194, 150);
const QRectF testButton(470, 344, 58, 24);

void drawBody(QPainter& p)
{
    p.fillRect(QRect(QPoint(0, 0), pictureSize), QColor(26, 27, 30));

    QLinearGradient shade(0, 14, 0, 466);
    shade.setColorAt(0.0, QColor(56, 58, 64));
    shade.setColorAt(1.0, QColor(34, 35, 39));
    p.setPen(QPen(QColor(78, 80, 88), 2));
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(12, 12, 641, 454), 34, 34);

    // A faint inner edge of the back cover.
    p.setPen(QPen(QColor(64, 66, 72), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(24, 24, 617, 430), 26, 26);
}

void drawDisplay(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(14, 14, 16));
    p.drawRoundedRect(display.adjusted(-8, -8, 8, 8), 10, 10);

    QLinearGradient glass(display.topLeft(), display.bottomRight());
    glass.setColorAt(0.0, QColor(40, 58, 74));
    glass.setColorAt(0.55, QColor(28, 40, 52));
    glass.setColorAt(1.0, QColor(22, 30, 40));
    p.setBrush(glass);
    p.drawRoundedRect(display, 4, 4);

    // A soft reflection across the upper left of the glass.
    QPainterPath gleam;
    gleam.moveTo(display.left() + 6, display.top() + 6);
    gleam.lineTo(display.left() + 90, display.top() + 6);
    gleam.lineTo(display.left() + 36, display.bottom() - 40);
    gleam.lineTo(display.left() + 6, display.bottom() - 40);
    gleam.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawPath(gleam);
}

void drawRoundButton(QPainter& p, QPointF centre, int radius, QColor face)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 12, 14));
    p.drawEllipse(centre, radius + 3, radius + 3);

    QRadialGradient light(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.6);
    light.setColorAt(0.0, face.lighter(150));
    light.setColorAt(1.0, face.darker(130));
    p.setPen(QPen(QColor(110, 112, 120), 1));
    p.setBrush(light);
    p.drawEllipse(centre, radius, radius);
}

void drawPowerSymbol(QPainter& p, QPointF centre, qreal size)
{
    p.setPen(QPen(QColor(200, 200, 200), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(centre.x() - size, centre.y() - size, 2 * size, 2 * size);
    p.drawArc(arc, 120 * 16, 300 * 16);
    p.drawLine(centre + QPointF(0, -size - 1), centre + QPointF(0, -size * 0.15));
}

void drawTestButton(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 12, 14));
    p.drawRoundedRect(testButton.adjusted(-3, -3, 3, 3), 8, 8);
    QLinearGradient face(testButton.topLeft(), testButton.bottomLeft());
    face.setColorAt(0.0, QColor(98, 100, 108));
    face.setColorAt(1.0, QColor(62, 64, 70));
    p.setPen(QPen(QColor(120, 122, 130), 1));
    p.setBrush(face);
    p.drawRoundedRect(testButton, 6, 6);

    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(215, 215, 215));
    p.drawText(testButton, Qt::AlignCenter, QStringLiteral("TEST"));
}

void drawUsbPort(QPainter& p)
{
    // Micro B socket on the right side of the body.
    const QRectF socket(600, 300, 30, 12);
    QPainterPath shape;
    shape.moveTo(socket.left() + 3, socket.top());
    shape.lineTo(socket.right() - 3, socket.top());
    shape.lineTo(socket.right(), socket.bottom());
    shape.lineTo(socket.left(), socket.bottom());
    shape.closeSubpath();
    p.setPen(QPen(QColor(120, 122, 130), 1.5));
    p.setBrush(QColor(10, 10, 12));
    p.drawPath(shape);
    p.fillRect(QRectF(socket.left() + 7, socket.top() + 4, socket.width() - 14, 3),
               QColor(150, 150, 155));
}

void drawVents(QPainter& p)
{
    // Ventilation slits of the battery compartment, right of the instruction area.
    p.setPen(QPen(QColor(22, 23, 26), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i) {
        const int y = 150 + i * 16;
        p.drawLine(QPointF(470, y), QPointF(580, y));
    }
}

void drawStatusStrip(QPainter& p)
{
    QLinearGradient strip(0, statusStripTop, 0, pictureSize.height());
    strip.setColorAt(0.0, QColor(236, 236, 232));
    strip.setColorAt(1.0, QColor(220, 220, 216));
    p.fillRect(QRect(0, statusStripTop, pictureSize.width(), pictureSize.height() - statusStripTop),
               strip);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(0, statusStripTop, pictureSize.width(), statusStripTop);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // draws into an image, needs no display
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_background <output.jpg>\n");
        return 2;
    }

    QImage image(pictureSize, QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        drawBody(p);
        drawVents(p);
        drawDisplay(p);
        for (int x : menuButtonXs)
            drawRoundButton(p, QPointF(x, menuButtonY), menuButtonRadius, QColor(74, 76, 84));
        drawRoundButton(p, onButton, onButtonRadius, QColor(84, 86, 94));
        drawPowerSymbol(p, onButton, 6.5);
        drawTestButton(p);
        drawUsbPort(p);
        drawStatusStrip(p);
    }

    if (!image.save(QString::fromLocal8Bit(argv[1]), "JPG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
