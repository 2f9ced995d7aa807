// Tallymere: the one door through which the window shows modal dialogs and message boxes.
#include "TDialogs.h"

#include "TDisplayText.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>

namespace {
// Not owned: the test that called SetScript keeps the script alive while it is in use.
TDialogs::TScript* GScript = nullptr;
}

void TDialogs::SetScript(TScript* Script) {
  GScript = Script;
}
TDialogs::TScript* TDialogs::Script() {
  return GScript;
}

void TDialogs::NextAnswer(const TAnswer& Answer) {
  // Answers queued while scripting is off are dropped.
  if (GScript)
    GScript->Answers.push_back(Answer);
}

// Empty means no script, so the real dialog is shown. Otherwise the request is recorded, and an
// empty answer queue yields a default TAnswer, whose Ok is false, so it reads as Cancel and is
// counted in Unanswered.
std::optional<TDialogs::TAnswer> TDialogs::Scripted(const QString& Request) {
  if (!GScript)
    return std::nullopt;
  GScript->Requests.push_back(Request);
  if (GScript->Answers.empty()) {
    ++GScript->Unanswered;
    return TAnswer{};
  }
  TAnswer Answer = GScript->Answers.front();
  GScript->Answers.pop_front();
  return Answer;
}

std::optional<QString> TDialogs::OpenDialog1Execute(QWidget* Parent) {
  if (auto Answer = Scripted(QStringLiteral("open"))) {
    if (!Answer->Ok)
      return std::nullopt;
    return Answer->FileName;
  }
  QFileDialog Dialog(Parent);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name need not name an existing file; opening it then reports the error.
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setNameFilters(
      {QStringLiteral("Html Files (*.html *.shtml *.htm)"), QStringLiteral("All Files (*)")});
  Dialog.selectNameFilter(FOpenFilter);
  Dialog.setDefaultSuffix(QStringLiteral("html"));
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
    return std::nullopt;
  FOpenFilter = Dialog.selectedNameFilter();
  return Dialog.selectedFiles().constFirst();
}

std::optional<QString> TDialogs::SaveDialog1Execute(QWidget* Parent) {
  std::optional<QString> Chosen;
  // The request carries the name the dialog offers, so a test can check which path was proposed.
  if (auto Answer = Scripted(QStringLiteral("save:") + FSaveFileName)) {
    if (Answer->Ok)
      Chosen = Answer->FileName;
  } else {
    QFileDialog Dialog(Parent);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.setNameFilter(QStringLiteral("Html Report (*.html)"));
    Dialog.setDefaultSuffix(QStringLiteral("html"));
    // No overwrite prompt is shown for an existing file.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    Dialog.selectFile(FSaveFileName);
    if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty())
      Chosen = Dialog.selectedFiles().constFirst();
  }
  // A confirmed name, scripted or real, is offered the next time; a cancel leaves the previous one
  // in place.
  if (Chosen)
    FSaveFileName = *Chosen;
  return Chosen;
}

std::optional<QColor> TDialogs::ColorDialog1Execute(QWidget* Parent, const QColor& Initial) {
  // The request carries the initial colour as "#rrggbb".
  if (auto Answer = Scripted(QStringLiteral("color:") + Initial.name())) {
    if (!Answer->Ok)
      return std::nullopt;
    return Answer->Colour;
  }
  // Custom colours live in QColorDialog for the life of the process.
  QColorDialog Dialog(Initial, Parent);
  if (Dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return Dialog.selectedColor();
}

void TDialogs::MessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Caption,
                          const QString& Text) {
  if (GScript) {
    // While scripting is on, boxes are recorded and never shown, so nothing blocks a test.
    GScript->Boxes.push_back({Icon, Caption, Text});
    return;
  }
  QMessageBox Box(Icon, Caption, Text, QMessageBox::Ok, Parent);
  Box.setTextFormat(Qt::PlainText); // a file name or a message is never read as markup
  Box.exec();
}

QString TDialogs::ErrorReportText(const std::string& Message) {
  std::string Text = Message;
  // The last byte is compared unsigned: "Disk full" becomes "Disk full.", while "Done." and
  // "Stop!" stay as they are, and a trailing UTF-8 byte counts as sorting after '.'.
  if (!Text.empty() && static_cast<unsigned char>(Text.back()) > '.')
    Text += '.';
  return TDisplayText::ToDisplay(Text);
}

void TDialogs::ShowException(QWidget* Parent, const std::exception& E) {
  MessageBox(Parent, QMessageBox::Critical, QCoreApplication::applicationName(), ErrorReportText(E.what()));
}

void TDialogs::ShowUnknownException(QWidget* Parent) {
  MessageBox(Parent, QMessageBox::Critical, QCoreApplication::applicationName(),
             ErrorReportText("Unknown error"));
}
