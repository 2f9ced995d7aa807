// Tallymere: the main window, its controls and every handler on them.
#pragma once

#include "TDialogs.h"
#include "qxHTMLParser.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <string>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStyleOptionViewItem;
class QToolButton;
class QTreeView;
class TPageBuffer;
class TResultsModel;
class TShape;
class THttpFetch;
namespace UFileIO {
class TFileOps;
}

namespace Unit1 {
// The plain text of the last keyword run.
extern std::string PageText;
} // namespace Unit1

class TForm1 : public QWidget {
  Q_OBJECT
public:
  // SettingsDir holds Settings.ini and common.dat (the executable's folder in the program);
  // FileOps is the file layer they are read and written through.
  explicit TForm1(std::filesystem::path SettingsDir, UFileIO::TFileOps* FileOps = nullptr,
                  QWidget* Parent = nullptr);
  ~TForm1() override;

  // The controls, named as on screen (object names too).
  TPageBuffer* Memo1;
  QFrame* Panel1;
  QLabel* Label2;
  QFrame* Bevel1;
  QLabel* Label3;
  QLabel* Label4;
  QRadioButton* RadioButton1;
  QLineEdit* Edit2;
  QPushButton* Button3;
  QRadioButton* RadioButton2;
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* Button6;
  QFrame* Panel2;
  QTreeView* ListView1;
  QFrame* Panel3;
  QFrame* Bevel2;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QLabel* Label1;
  QFrame* Bevel3;
  QLabel* Label5;
  TShape* Shape1;
  QToolButton* SpeedButton3;
  QLabel* Label6;
  QToolButton* SpeedButton4;
  TShape* Shape2;
  QListWidget* ListBox1;
  QLineEdit* Edit1;
  QCheckBox* CheckBox2;
  QProgressBar* ProgressBar1;

  TResultsModel* Results() const { return FResults; }
  TDialogs& Dialogs() { return FDialogs; }
  // The bytes behind the title label.
  const std::string& TitleText() const { return FTitleText; }
  TqxHTMLParser qxHTMLParser1;
  // The HTTP client of "Grab"; tests shorten its bounds.
  THttpFetch* IdHTTP1;
  // The common-word list's entries as bytes.
  std::vector<std::string> CommonWords() const;
  // The colour value behind the results list's background.
  std::int32_t ListColor() const { return FListColor; }
  // Client-area heights: the progress bar is out of view at the first, in view at the second.
  static constexpr int ClientWidth = 522;
  static constexpr int NormalClientHeight = 338;
  static constexpr int RunClientHeight = 357;
  static constexpr int BorderWidth = 10;

  // Handlers.
  void RadioButton1Click(QObject* Sender);
  void RadioButton2Click(QObject* Sender);
  void Button3Click(QObject* Sender);
  void Button4Click(QObject* Sender);
  void Button5Click(QObject* Sender);
  void Button6Click(QObject* Sender);
  void SpeedButton1Click(QObject* Sender);
  void SpeedButton2Click(QObject* Sender);
  void SpeedButton3Click(QObject* Sender);
  void SpeedButton4Click(QObject* Sender);
  void ListBox1Click(QObject* Sender);
  void CheckBox2Click(QObject* Sender);
  void ListView1CustomDrawItem(QObject* Sender, int Row, QStyleOptionViewItem& Option);
  void FormCreate(QObject* Sender);
  void FormClose(QObject* Sender);

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  void CreateControls();
  void SetTabOrder();
  // Runs a handler body; an error it does not catch goes to the default error report.
  template <class F> void Guarded(F&& Body);
  void SetClientHeight(int Height);
  void SetTitleLabel(const std::string& Title);
  void SetListColor(std::int32_t Value);
  void SetProgress(int Position);
  void AddCommonWord(const std::string& Bytes);
  void LoadFromFile();
  void LoadFromInternet();
  void ShowErrorDialog(const QString& Text);
  UFileIO::TFileOps& FileOps() const;

  std::filesystem::path FSettingsDir;
  UFileIO::TFileOps* FFileOps;
  QWidget* FClient;
  TResultsModel* FResults;
  TDialogs FDialogs;
  std::string FTitleText;
  std::int32_t FListColor;
  int FProgress = 0;
};
