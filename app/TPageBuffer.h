// Tallymere: the page buffer, a control that is never in view and holds the page's bytes.
#pragma once

#include <QWidget>

#include <string>

// Held as bytes rather than as an edit control's text: pages run to many megabytes and the run
// rewrites them in place.
class TPageBuffer : public QWidget {
  Q_OBJECT
public:
  explicit TPageBuffer(QWidget* Parent) : QWidget(Parent) {}
  std::string& Bytes() { return FBytes; }
  const std::string& Bytes() const { return FBytes; }

private:
  std::string FBytes;
};
