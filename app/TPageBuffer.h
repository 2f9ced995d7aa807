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
  // Empties the buffer for a new page; the count tells a running handler that its page is gone.
  void Clear() {
    FBytes.clear();
    ++FGeneration;
  }
  unsigned Generation() const noexcept { return FGeneration; }

private:
  std::string FBytes;
  unsigned FGeneration = 0;
};
