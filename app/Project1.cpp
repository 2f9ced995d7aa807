// Tallymere: the entry point. It reads no command line.
#include "TApplication.h"
#include "Unit1.h"

#include "TDisplayText.h"

int main(int, char** Argv) {
  // Only the program's own path is passed on, so that no argument (Qt's own included) is read.
  int Argc = 1;
  TApplication Application(Argc, Argv);
  TForm1 Form1(TDisplayText::ToPath(QCoreApplication::applicationDirPath()));
  Form1.show();
  return Application.exec();
}
