// Tallymere: the one door through which the window shows modal dialogs and message boxes.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>

#include <deque>
#include <exception>
#include <optional>
#include <vector>

class QWidget;

// The window's file-open, file-save and colour dialogs and its message boxes. Tests switch on
// scripting: every dialog then takes the next queued answer instead of showing itself (an empty
// queue counts as Cancel and is recorded), and every message box is recorded instead of shown.
class TDialogs {
public:
  // The file-open dialog: a chosen full path, or nothing when cancelled.
  std::optional<QString> OpenDialog1Execute(QWidget* Parent);
  // The file-save dialog; it offers the last confirmed path ("HTML Report" the first time).
  std::optional<QString> SaveDialog1Execute(QWidget* Parent);
  // The colour dialog opened on Initial; the chosen colour, or nothing when cancelled.
  std::optional<QColor> ColorDialog1Execute(QWidget* Parent, const QColor& Initial);
  // A modal box with one OK button.
  static void MessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Caption,
                         const QString& Text);
  // The default error report: the application title as caption, an error icon, the message
  // with a full stop added when its last character sorts after ".".
  static void ShowException(QWidget* Parent, const std::exception& E);
  static void ShowUnknownException(QWidget* Parent);
  // The default error report's text for a message given as bytes.
  static QString ErrorReportText(const std::string& Message);

  QString SaveFileName() const { return FSaveFileName; }

  // --- Test hook ---
  struct TAnswer {
    bool Ok = false;
    QString FileName;
    QColor Colour;
  };
  struct TShownBox {
    QMessageBox::Icon Icon;
    QString Caption;
    QString Text;
  };
  struct TScript {
    std::deque<TAnswer> Answers;
    std::vector<TShownBox> Boxes;
    std::vector<QString> Requests; // what each dialog was opened with, e.g. "save:HTML Report"
    int Unanswered = 0;
  };
  // Switches scripting on (a fresh script) or off (nullptr); the caller owns the script.
  static void SetScript(TScript* Script);
  static TScript* Script();
  static void NextAnswer(const TAnswer& Answer);

private:
  std::optional<TAnswer> Scripted(const QString& Request);
  QString FSaveFileName = QStringLiteral("HTML Report");
  QString FOpenFilter = QStringLiteral("Html Files (*.html *.shtml *.htm)");
};
