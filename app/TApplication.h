// Tallymere: the application object; no error ever escapes into the event loop.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
  Q_OBJECT
public:
  TApplication(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;

  // Title, font and look that the window is laid out for; also used by tests.
  static void SetUp(QApplication& App);
};
