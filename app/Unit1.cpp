// Tallymere: the main window, its controls and every handler on them.
#include "Unit1.h"

#include "HttpFetch.h"
#include "TColors.h"
#include "TDisplayText.h"
#include "TPageBuffer.h"
#include "TResultsModel.h"
#include "TShape.h"
#include "UCommonWords.h"
#include "UKeywordRun.h"
#include "UPageLoad.h"
#include "UReport.h"
#include "USettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace Unit1 {
// The converted text of the last run; Button5Click empties it just before FinishRun and fills it
// from FinishRun's result, so a run that throws there leaves it empty.
std::string PageText;
}

namespace {

// Button4's caption is the only record of whether the options panel is open; Button4Click and
// Button5Click compare it against these two strings.
const QString ShowOptionsCaption = QStringLiteral("Show Options");
const QString HideOptionsCaption = QStringLiteral("Hide Options");
// Each byte becomes the character of the same value, enough for the ASCII message constants shown
// in error dialogs.
QString FromLatin1(std::string_view Text) {
  return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}
// The item role holding a common word's raw bytes, so CommonWords gives back exactly what was
// added, whatever the display text made of them.
constexpr int CommonWordRole = Qt::UserRole;

// Lets the window pick each row's text colour before the row is drawn.
class TListViewDelegate : public QStyledItemDelegate {
public:
  TListViewDelegate(TForm1* Form, QObject* Parent) : QStyledItemDelegate(Parent), FForm(Form) {}

protected:
  // Runs for each row as it is drawn, after the base class has filled the option, so the window's
  // choice overrides the default text colour; ListView1CustomDrawItem must stay cheap.
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    FForm->ListView1CustomDrawItem(parent(), Index.row(), *Option);
  }

private:
  TForm1* FForm;
};

// Common-word entries stand 13 pixels apart.
class TListBoxDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Keeps the width the base class works out and fixes only the height.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), 13};
  }
};

// The parent owns the new control and deletes it with itself; geometry is absolute within the
// parent, as no layouts are used.
template <class T> T* Make(QWidget* Parent, const char* Name, int Left, int Top, int Width, int Height) {
  auto* Control = new T(Parent);
  Control->setObjectName(QString::fromLatin1(Name));
  Control->setGeometry(Left, Top, Width, Height);
  return Control;
}

// The panel fills its own background, so of Panel2 and Panel3, which share one place, the
// later-created Panel3 hides the other while it is shown.
QFrame* MakePanel(QWidget* Parent, const char* Name, int Left, int Top, int Width, int Height) {
  auto* Panel = Make<QFrame>(Parent, Name, Left, Top, Width, Height);
  Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel->setAutoFillBackground(true);
  return Panel;
}

// Draws only a sunken frame; with no filled background the controls behind it stay visible.
QFrame* MakeBevel(QWidget* Parent, const char* Name, int Left, int Top, int Width, int Height) {
  auto* Bevel = Make<QFrame>(Parent, Name, Left, Top, Width, Height);
  Bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  return Bevel;
}

// Labels size themselves to their text.
QLabel* MakeLabel(QWidget* Parent, const char* Name, int Left, int Top, const QString& Caption) {
  // The width 0 is replaced by adjustSize below; only the height 13 stays as given.
  auto* Label = Make<QLabel>(Parent, Name, Left, Top, 0, 13);
  // A page's title is shown as it stands, never read as markup.
  Label->setTextFormat(Qt::PlainText);
  Label->setText(Caption);
  Label->adjustSize();
  return Label;
}

// Without focus the button neither takes focus from the edit boxes when clicked nor joins the tab
// chain, which is why SetTabOrder leaves the speed buttons out.
QToolButton* MakeSpeedButton(QWidget* Parent, const char* Name, int Left, int Top, int Width, int Height,
                             const QString& Caption) {
  auto* Button = Make<QToolButton>(Parent, Name, Left, Top, Width, Height);
  Button->setText(Caption);
  Button->setFocusPolicy(Qt::NoFocus);
  Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return Button;
}

} // namespace

TForm1::TForm1(std::filesystem::path SettingsDir, UFileIO::TFileOps* FileOps, QWidget* Parent)
    : QWidget(Parent), FSettingsDir(std::move(SettingsDir)), FFileOps(FileOps),
      FListColor(TColors::clMoneyGreen) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Tallymere"));
  // Fixed size, minimise but no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  IdHTTP1 = new THttpFetch(this);
  IdHTTP1->setObjectName(QStringLiteral("IdHTTP1"));
  CreateControls();
  SetTabOrder();
  SetClientHeight(NormalClientHeight);
  move(268, 171);
  // Runs after every control exists, as it sets the shapes, the check box and the word list;
  // Guarded turns a failure into a dialog, so the window is still built.
  Guarded([&] { FormCreate(this); });
}

TForm1::~TForm1() {
  // The controls go first, while the window whose handlers they call is still whole.
  delete FClient;
}

void TForm1::CreateControls() {
  // The client area sits inside the 10-pixel border; what lies below its height is out of view.
  FClient = new QWidget(this);
  FClient->setObjectName(QStringLiteral("ClientArea"));

  // Created in stacking order: of two overlapping siblings the later lies on top.
  Memo1 = Make<TPageBuffer>(FClient, "Memo1", 8, 384, 505, 129);
  Memo1->setFocusPolicy(Qt::NoFocus);

  Panel1 = MakePanel(FClient, "Panel1", 0, 0, 521, 129);
  Label2 = MakeLabel(Panel1, "Label2", 8, 8, QStringLiteral("Get page source:"));
  Bevel1 = MakeBevel(Panel1, "Bevel1", 3, 72, 514, 6);
  Label3 = MakeLabel(Panel1, "Label3", 16, 82, QStringLiteral("Site Title:"));
  Label4 = MakeLabel(Panel1, "Label4", 64, 82, QStringLiteral("( no html loaded)"));
  // The raw title bytes, kept apart from Label4's display text; the run appends these as the title
  // line, so before any load the placeholder itself is appended.
  FTitleText = "( no html loaded)";
  RadioButton1 = Make<QRadioButton>(Panel1, "RadioButton1", 24, 26, 113, 17);
  RadioButton1->setText(QStringLiteral("Load from local file"));
  // File loading is the default, matching Button3's "Browse" caption.
  RadioButton1->setChecked(true);
  Edit2 = Make<QLineEdit>(Panel1, "Edit2", 32, 44, 385, 21);
  Button3 = Make<QPushButton>(Panel1, "Button3", 432, 40, 75, 25);
  Button3->setText(QStringLiteral("Browse"));
  RadioButton2 = Make<QRadioButton>(Panel1, "RadioButton2", 168, 26, 113, 17);
  RadioButton2->setText(QStringLiteral("Grab from internet"));
  Button4 = Make<QPushButton>(Panel1, "Button4", 336, 98, 83, 25);
  Button4->setText(ShowOptionsCaption);
  Button5 = Make<QPushButton>(Panel1, "Button5", 424, 98, 83, 25);
  Button5->setText(QStringLiteral("Begin"));
  Button6 = Make<QPushButton>(Panel1, "Button6", 8, 98, 97, 25);
  Button6->setText(QStringLiteral("Save Results"));

  Panel2 = MakePanel(FClient, "Panel2", 0, 136, 521, 201);
  // A caption filling Panel2, created before ListView1 so the list lies over it.
  auto* Panel2Caption = new QLabel(QStringLiteral("Panel2"), Panel2);
  Panel2Caption->setAlignment(Qt::AlignCenter);
  Panel2Caption->setGeometry(0, 0, 521, 201);
  ListView1 = Make<QTreeView>(Panel2, "ListView1", 11, 11, 499, 179);
  FResults = new TResultsModel(this);
  ListView1->setModel(FResults);
  // Owned by the view; it holds this window, which outlives the view because the destructor
  // deletes FClient first.
  ListView1->setItemDelegate(new TListViewDelegate(this, ListView1));
  ListView1->setRootIsDecorated(false);
  ListView1->setItemsExpandable(false);
  ListView1->setUniformRowHeights(true); // a list of 100 000 rows lays out at once
  ListView1->setAllColumnsShowFocus(true);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  // Sorting and header moves stay off because ListView1CustomDrawItem colours by row position:
  // rows 0 to 5 are the first six in the model's own order.
  ListView1->setSortingEnabled(false);
  ListView1->header()->setSectionsClickable(false);
  ListView1->header()->setSectionsMovable(false);
  ListView1->header()->setStretchLastSection(false);
  ListView1->setColumnWidth(0, 330);
  ListView1->setColumnWidth(1, 130);
  SetListColor(TColors::clMoneyGreen);

  Panel3 = MakePanel(FClient, "Panel3", 0, 136, 521, 145);
  Bevel2 = MakeBevel(Panel3, "Bevel2", 8, 8, 257, 129);
  SpeedButton1 = MakeSpeedButton(Panel3, "SpeedButton1", 136, 83, 121, 22, QStringLiteral("Add word"));
  SpeedButton2 =
      MakeSpeedButton(Panel3, "SpeedButton2", 136, 107, 121, 22, QStringLiteral("Delete Selected"));
  // ListBox1Click enables it once an entry is selected; SpeedButton2Click turns it off again.
  SpeedButton2->setEnabled(false);
  Label1 = MakeLabel(Panel3, "Label1", 16, 12, QStringLiteral("Common words not to add"));
  Bevel3 = MakeBevel(Panel3, "Bevel3", 272, 8, 241, 129);
  Label5 = MakeLabel(Panel3, "Label5", 296, 40, QStringLiteral("Select color of the items"));
  Shape1 = Make<TShape>(Panel3, "Shape1", 360, 56, 81, 17);
  // Starting colours equal to TSettings' defaults; FormCreate replaces them with the saved ones.
  Shape1->SetBrushColor(TColors::clRed);
  SpeedButton3 = MakeSpeedButton(Panel3, "SpeedButton3", 448, 56, 57, 17, QStringLiteral("Select"));
  Label6 = MakeLabel(Panel3, "Label6", 296, 88, QStringLiteral("Select color of background"));
  SpeedButton4 = MakeSpeedButton(Panel3, "SpeedButton4", 448, 104, 57, 17, QStringLiteral("Select"));
  Shape2 = Make<TShape>(Panel3, "Shape2", 360, 104, 81, 17);
  Shape2->SetBrushColor(TColors::clMoneyGreen);
  ListBox1 = Make<QListWidget>(Panel3, "ListBox1", 16, 24, 113, 105);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setSortingEnabled(false);
  ListBox1->setUniformItemSizes(true);
  ListBox1->setItemDelegate(new TListBoxDelegate(ListBox1));
  {
    QPalette Palette = ListBox1->palette();
    Palette.setColor(QPalette::Base, Qt::white);
    ListBox1->setPalette(Palette);
  }
  // The eleven default words; FormCreate replaces the whole list when the common-word file loads.
  for (const char* Word : {"a", "and", "when", "then", "the", "in", "is", "you", "your", "for", "to"})
    AddCommonWord(Word);
  Edit1 = Make<QLineEdit>(Panel3, "Edit1", 136, 52, 121, 21);
  CheckBox2 = Make<QCheckBox>(Panel3, "CheckBox2", 280, 16, 97, 17);
  CheckBox2->setText(QStringLiteral("Color first 6 items"));
  CheckBox2->setChecked(true);
  Panel3->hide();

  ProgressBar1 = Make<QProgressBar>(FClient, "ProgressBar1", 0, 344, 521, 12);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  // Every handler runs inside Guarded, so an exception ends that handler with a dialog instead of
  // reaching the event loop; the window is each connection's context, so they end with it.
  connect(RadioButton1, &QRadioButton::clicked, this,
          [this] { Guarded([&] { RadioButton1Click(RadioButton1); }); });
  connect(RadioButton2, &QRadioButton::clicked, this,
          [this] { Guarded([&] { RadioButton2Click(RadioButton2); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { Guarded([&] { Button3Click(Button3); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { Guarded([&] { Button4Click(Button4); }); });
  connect(Button5, &QPushButton::clicked, this, [this] { Guarded([&] { Button5Click(Button5); }); });
  connect(Button6, &QPushButton::clicked, this, [this] { Guarded([&] { Button6Click(Button6); }); });
  connect(SpeedButton1, &QToolButton::clicked, this,
          [this] { Guarded([&] { SpeedButton1Click(SpeedButton1); }); });
  connect(SpeedButton2, &QToolButton::clicked, this,
          [this] { Guarded([&] { SpeedButton2Click(SpeedButton2); }); });
  connect(SpeedButton3, &QToolButton::clicked, this,
          [this] { Guarded([&] { SpeedButton3Click(SpeedButton3); }); });
  connect(SpeedButton4, &QToolButton::clicked, this,
          [this] { Guarded([&] { SpeedButton4Click(SpeedButton4); }); });
  // Fires also when SpeedButton2Click clears the selection; ListBox1Click only ever enables, so
  // the disable made there stands.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { Guarded([&] { ListBox1Click(ListBox1); }); });
  // toggled fires on changes made in code too, which FormCreate relies on.
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { Guarded([&] { CheckBox2Click(CheckBox2); }); });
}

void TForm1::SetTabOrder() {
  // Panel1's controls, the results list, then the options panel's windowed controls.
  QWidget* const Order[] = {RadioButton1, Edit2,     Button3,  RadioButton2, Button4,  Button5,
                            Button6,      ListView1, ListBox1, Edit1,        CheckBox2};
  // Links each control to the next one: eleven controls give ten links.
  for (std::size_t I = 1; I < std::size(Order); ++I)
    setTabOrder(Order[I - 1], Order[I]);
}

// Catches anything the handler throws and shows it; what the handler changed before the throw
// stays changed, e.g. a failed file load leaves the emptied buffer and list.
template <class F> void TForm1::Guarded(F&& Body) {
  try {
    Body();
  } catch (const std::exception& E) {
    TDialogs::ShowException(this, E);
  } catch (...) {
    TDialogs::ShowUnknownException(this);
  }
}

void TForm1::SetClientHeight(int Height) {
  FClient->setGeometry(BorderWidth, BorderWidth, ClientWidth, Height);
  // The window is fixed to the client area plus one border on each side, so a new client height
  // resizes the whole window.
  setFixedSize(ClientWidth + 2 * BorderWidth, Height + 2 * BorderWidth);
}

void TForm1::SetTitleLabel(const std::string& Title) {
  // The raw bytes serve the run; the label gets the display form and resizes to it.
  FTitleText = Title;
  Label4->setText(TDisplayText::ToDisplay(Title));
  Label4->adjustSize();
}

void TForm1::SetListColor(std::int32_t Value) {
  // Base is the list's background; the viewport update repaints it at once.
  FListColor = Value;
  QPalette Palette = ListView1->palette();
  Palette.setColor(QPalette::Base, TColors::ToQColor(Value));
  ListView1->setPalette(Palette);
  ListView1->viewport()->update();
}

void TForm1::SetProgress(int Position) {
  // The unclamped value is kept so later steps add to it: 5 at the start of a run, then 3 more per
  // mark.
  FProgress = Position;
  // A position beyond the range shows a full bar, and the bar reports its range's end.
  ProgressBar1->setValue(std::clamp(Position, 0, 100));
}

// No check for duplicates or empty text: each call adds one item, its display text for the user
// and its raw bytes under CommonWordRole.
void TForm1::AddCommonWord(const std::string& Bytes) {
  auto* Item = new QListWidgetItem(TDisplayText::ToDisplay(Bytes));
  Item->setData(CommonWordRole, QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
  ListBox1->addItem(Item);
}

std::vector<std::string> TForm1::CommonWords() const {
  std::vector<std::string> Words;
  Words.reserve(static_cast<std::size_t>(ListBox1->count()));
  for (int I = 0; I < ListBox1->count(); ++I) {
    // Read from the role, not the display text, in list order.
    const QByteArray Bytes = ListBox1->item(I)->data(CommonWordRole).toByteArray();
    Words.emplace_back(Bytes.constData(), static_cast<std::size_t>(Bytes.size()));
  }
  return Words;
}

void TForm1::ShowErrorDialog(const QString& Text) {
  TDialogs::MessageBox(this, QMessageBox::Critical, QStringLiteral("Error"), Text);
}

UFileIO::TFileOps& TForm1::FileOps() const {
  // A null FFileOps means the default file operations.
  return FFileOps ? *FFileOps : UFileIO::DefaultFileOps();
}

// ---- Page loading ----

void TForm1::Button3Click(QObject*) {
  // Buffer, results and parser text are emptied before the source is even chosen, so a cancelled
  // dialog or a failed load leaves no page, and Begin then shows NoPageMessage.
  Memo1->Clear();
  FResults->Clear();
  qxHTMLParser1.HTML().Clear();
  if (RadioButton1->isChecked())
    LoadFromFile();
  else
    LoadFromInternet();
}

void TForm1::LoadFromFile() {
  const auto Name = FDialogs.OpenDialog1Execute(this);
  if (!Name)
    return;
  // Errors go to the default error report; the buffer and the list are empty by then.
  Memo1->Bytes() = UPageLoad::LoadPageFile(TDisplayText::ToPath(*Name), FileOps());
  // The title comes from the buffer just stored; ParseTitle empties the parser's text again before
  // filling it.
  SetTitleLabel(UPageLoad::ParseTitle(qxHTMLParser1, Memo1->Bytes()));
  Edit2->setText(QDir::toNativeSeparators(*Name));
}

void TForm1::LoadFromInternet() {
  // The window stays live while the fetch waits; the load button is off so no second request starts.
  Button3->setEnabled(false);
  // Its destructor re-enables the load button on every way out, the early return and exceptions
  // included.
  struct TEnable {
    QPushButton* Button;
    ~TEnable() { Button->setEnabled(true); }
  } Enable{Button3};
  std::optional<std::string> Body;
  bool Done = false;
  {
    QEventLoop Wait;
    // The local loop is the connections' context, so they end when it leaves scope and a late
    // signal cannot reach Body or Done after this function returns.
    connect(IdHTTP1, &THttpFetch::OnFetched, &Wait, [&](const std::string& Received) {
      Body = Received;
      Done = true;
      Wait.quit();
    });
    connect(IdHTTP1, &THttpFetch::OnFailed, &Wait, [&] {
      Done = true;
      Wait.quit();
    });
    // A fetch that cannot start counts as done with no body, which ends in the error dialog below.
    if (IdHTTP1->Start(TDisplayText::FromTyped(Edit2->text())))
      Wait.exec();
    else
      Done = true;
    if (!Done) {
      // The application is ending: drop the fetch without a word.
      IdHTTP1->Abort();
      return;
    }
  }
  try {
    // A failed fetch and an exception while storing or parsing the body all end in the one
    // message.
    if (!Body)
      throw std::runtime_error("fetch failed");
    Memo1->Bytes() = UPageLoad::BufferFromBody(*Body);
    SetTitleLabel(UPageLoad::ParseTitle(qxHTMLParser1, Memo1->Bytes()));
  } catch (const std::exception&) {
    ShowErrorDialog(FromLatin1(UPageLoad::FetchFailedMessage));
  }
}

// Both radio buttons call this; the caption follows whichever button is checked.
void TForm1::RadioButton1Click(QObject*) {
  Button3->setText(RadioButton1->isChecked() ? QStringLiteral("Browse") : QStringLiteral("Grab"));
}

void TForm1::RadioButton2Click(QObject* Sender) {
  RadioButton1Click(Sender);
}

// ---- Options panel and results view ----

void TForm1::Button4Click(QObject*) {
  // The caption tells the panel's state; each click flips caption and panel together.
  if (Button4->text() == ShowOptionsCaption) {
    Button4->setText(HideOptionsCaption);
    Panel3->show();
  } else {
    Button4->setText(ShowOptionsCaption);
    Panel3->hide();
  }
}

void TForm1::ListView1CustomDrawItem(QObject*, int Row, QStyleOptionViewItem& Option) {
  // Only rows 0 to 5, and only while the box is ticked, take Shape1's colour; other rows keep the
  // default.
  if (CheckBox2->isChecked() && Row < 6)
    Option.palette.setColor(QPalette::Text, TColors::ToQColor(Shape1->BrushColor()));
}

void TForm1::CheckBox2Click(QObject*) {
  // Unticking gives a white background and, through ListView1CustomDrawItem, default text in the
  // first six rows; SetListColor's repaint shows both.
  SetListColor(CheckBox2->isChecked() ? Shape2->BrushColor() : TColors::clWhite);
}

void TForm1::SpeedButton3Click(QObject*) {
  if (auto Colour = FDialogs.ColorDialog1Execute(this, TColors::ToQColor(Shape1->BrushColor())))
    Shape1->SetBrushColor(TColors::FromQColor(*Colour));
}

void TForm1::SpeedButton4Click(QObject*) {
  if (auto Colour = FDialogs.ColorDialog1Execute(this, TColors::ToQColor(Shape2->BrushColor())))
    Shape2->SetBrushColor(TColors::FromQColor(*Colour));
  // While unticked the list stays white, and Shape2 keeps the new colour for when the box is
  // ticked again.
  if (CheckBox2->isChecked())
    SetListColor(Shape2->BrushColor());
}

void TForm1::SpeedButton1Click(QObject*) {
  // The typed text is added as bytes, as it stands; Edit1 is not cleared.
  AddCommonWord(TDisplayText::FromTyped(Edit1->text()));
}

void TForm1::SpeedButton2Click(QObject*) {
  const QList<QListWidgetItem*> Selected = ListBox1->selectedItems();
  // With single selection at most one item is selected; takeItem removes it from the list and
  // delete frees it.
  if (!Selected.isEmpty())
    delete ListBox1->takeItem(ListBox1->row(Selected.constFirst()));
  ListBox1->clearSelection();
  ListBox1->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
  SpeedButton2->setEnabled(false);
}

void TForm1::ListBox1Click(QObject*) {
  if (!ListBox1->selectedItems().isEmpty())
    SpeedButton2->setEnabled(true);
}

// ---- The keyword run ----

void TForm1::Button5Click(QObject*) {
  if (Memo1->Bytes().empty()) {
    ShowErrorDialog(FromLatin1(UKeywordRun::NoPageMessage));
    return;
  }
  SetClientHeight(RunClientHeight);
  SetProgress(5);
  // Begin stays off while processEvents below runs other handlers, so no second run starts inside
  // this one.
  Button5->setEnabled(false);
  // Begin and the normal height come back also when the run fails half-way.
  struct TRestore {
    TForm1* Form;
    ~TRestore() {
      Form->Button5->setEnabled(true);
      Form->SetProgress(0);
      Form->SetClientHeight(NormalClientHeight);
    }
  } Restore{this};
  // click() goes through Button4Click, which hides the options panel.
  if (Button4->text() == HideOptionsCaption)
    Button4->click();
  // Other handlers may run between the marks, a load among them: the run goes on with the buffer
  // as it then is. Only a new page can observe the marks, so they are blanked together at the end,
  // those taken since the page last changed, in one pass over the buffer instead of one per mark.
  std::string Pending;
  unsigned Page = Memo1->Generation();
  for (const char Mark : UKeywordRun::Marks()) {
    QCoreApplication::processEvents();
    SetProgress(FProgress + 3);
    // A new generation means the buffer changed between marks; the marks gathered so far are
    // dropped.
    if (Memo1->Generation() != Page) {
      Page = Memo1->Generation();
      Pending.clear();
    }
    Pending += Mark;
  }
  UKeywordRun::BlankMarks(Memo1->Bytes(), Pending);
  // Rows are not emptied here; Button3Click empties them on each load.
  Unit1::PageText.clear();
  TStringList Common;
  for (auto& Word : CommonWords())
    Common.Add(std::move(Word));
  // Taken after the mark loop, so words added meanwhile count as common.
  const UKeywordRun::TCommonWordSet CommonSet(Common);
  std::size_t Counted = 0;
  FResults->Change([&](TKeywordRows& Rows) {
    Unit1::PageText = UKeywordRun::FinishRun(Memo1->Bytes(), FTitleText, CommonSet, Rows, &Counted);
  });
  // Ten points per counted word on top of the mark steps, capped at 100: from 50, three counted
  // words give 80; TRestore then sets 0 as the handler ends.
  SetProgress(
      static_cast<int>(std::min<std::size_t>(100, static_cast<std::size_t>(FProgress) + 10 * Counted)));
}

// ---- The report ----

void TForm1::Button6Click(QObject*) {
  // The title is the parser's last parse; the source is Edit2 as it reads now, which differs from
  // the loaded page if edited since.
  UReport::TReportBuilder Report(qxHTMLParser1.Parsed().Title, TDisplayText::FromTyped(Edit2->text()));
  // Taken once: a load or a run during the event handling below cannot pull rows away.
  const TKeywordRows Rows = FResults->Rows();
  for (const auto& Row : Rows) {
    // Lets events through once per row, so the window stays live over a long list.
    QCoreApplication::processEvents();
    Report.AddRow(Row.Text, Row.Count);
  }
  // Built before the dialog, so cancelling discards it.
  const std::string Text = Report.Finish();
  if (const auto Name = FDialogs.SaveDialog1Execute(this))
    UReport::SaveReport(TDisplayText::ToPath(*Name), Text, FileOps());
}

// ---- Window life ----

void TForm1::FormCreate(QObject*) {
  const USettings::TSettings Settings = USettings::ReadSettings(FSettingsDir, FileOps());
  Shape1->SetBrushColor(Settings.Color6);
  Shape2->SetBrushColor(Settings.ColorBg);
  CheckBox2->setChecked(Settings.Ticked); // turning it off runs its handler: a white list
  // With Ticked true nothing toggles, as the box starts ticked, so the saved background is applied
  // here.
  if (CheckBox2->isChecked())
    SetListColor(Shape2->BrushColor());
  TStringList Words;
  // The list is replaced only when the file loads; otherwise the eleven defaults stay.
  if (UCommonWords::LoadFromFile(UCommonWords::CommonWordsPath(FSettingsDir), Words, FileOps())) {
    ListBox1->clear();
    for (const auto& Word : Words)
      AddCommonWord(Word);
  }
}

void TForm1::FormClose(QObject*) {
  TStringList Words;
  for (auto& Word : CommonWords())
    Words.Add(std::move(Word));
  // Words are saved before settings; if this throws, WriteSettings is skipped and Guarded shows
  // the error.
  UCommonWords::SaveToFile(UCommonWords::CommonWordsPath(FSettingsDir), Words, FileOps());
  USettings::WriteSettings(FSettingsDir, {Shape1->BrushColor(), Shape2->BrushColor(), CheckBox2->isChecked()},
                           FileOps());
}

void TForm1::closeEvent(QCloseEvent* Event) {
  // A folder that cannot be written never keeps the window from closing.
  Guarded([&] { FormClose(this); });
  // Accepted whether or not saving threw.
  Event->accept();
}
