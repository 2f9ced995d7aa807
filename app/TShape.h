// Tallymere: a rectangle filled with a colour value, with a thin black pen.
#pragma once

#include <QWidget>

#include <cstdint>

class TShape : public QWidget {
  Q_OBJECT
public:
  explicit TShape(QWidget* Parent);
  std::int32_t BrushColor() const { return FBrushColor; }
  void SetBrushColor(std::int32_t Value);

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  std::int32_t FBrushColor = 0xFFFFFF;
};
