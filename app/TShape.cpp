// Tallymere: a rectangle filled with a colour value, with a thin black pen.
#include "TShape.h"

#include "TColors.h"

#include <QPainter>

TShape::TShape(QWidget* Parent) : QWidget(Parent) {}

void TShape::SetBrushColor(std::int32_t Value) {
  FBrushColor = Value;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.setPen(Qt::black);
  Painter.setBrush(TColors::ToQColor(FBrushColor));
  Painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
