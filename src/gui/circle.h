#pragma once

#include "gui/guisettings.h"

#include <QColor>
#include <QWidget>

// A transparent square widget that paints one translucent ring centred on a
// point of its parent. Built from values already scaled for the display.
class Circle : public QWidget
{
    Q_OBJECT

public:
    Circle(const CircleInfo& info, QWidget* parent);

    // Takes new (scaled) values: size and place follow.
    void place(const CircleInfo& info);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Centre relative to the parent; these hide QWidget::x()/y() inside this class.
    int32_t x;
    int32_t y;
    int32_t radius;
    int32_t penWidth;
    QColor color;
};
