#include "gui/circle.h"

#include <QPainter>
#include <QPen>

Circle::Circle(const CircleInfo& info, QWidget* parent) : QWidget(parent)
{
    // No background fill: only the ring is drawn and the parent shows through.
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    place(info);
}

void Circle::place(const CircleInfo& info)
{
    x = info.x;
    y = info.y;
    radius = info.radius;
    penWidth = info.penWidth;
    color = info.color;
    setFixedSize(2 * radius, 2 * radius);
    move(x - radius, y - radius);
    update();
}

void Circle::paintEvent(QPaintEvent*)
{
    // Radius of the stroke's centre line, so that its outer edge reaches `radius`.
    const int centreLine = radius - penWidth / 2;
    if (centreLine < 0)
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(
        QPen(QBrush(color), qreal(penWidth), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(penWidth / 2, penWidth / 2, 2 * centreLine, 2 * centreLine));
}
