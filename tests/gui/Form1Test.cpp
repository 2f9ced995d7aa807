// Tallymere: the main window driven through its controls, dialogs answered through the seam.
#include "HttpFetch.h"
#include "TApplication.h"
#include "TColors.h"
#include "TDialogs.h"
#include "TPageBuffer.h"
#include "TResultsModel.h"
#include "TShape.h"
#include "TestSupport.h"
#include "UFileIO.h"
#include "Unit1.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace std::string_literals;
using TestSupport::ReadBytes;
using TestSupport::TTempDir;
using TestSupport::WriteBytes;

namespace {

// Copies the string's bytes by their exact length, so a NUL and any bytes that are not UTF-8
// survive. This lets buffers and files be compared byte for byte, where building a QByteArray from
// a bare char pointer would stop at the first NUL.
QByteArray Bytes(const std::string& Text) {
  return QByteArray(Text.data(), static_cast<qsizetype>(Text.size()));
}

// A file layer whose writes or reads fail, as a full disk or a locked folder would make them.
class TFailingFileOps : public UFileIO::TFileOps {
public:
  // When set, every WriteNew fails with permission_denied. This is how the close and report tests
  // get a folder that cannot be written.
  bool FailWrites = false;
  // When set, every Read fails before the base layer is reached. Out is left as the caller passed
  // it.
  bool FailReads = false;
  // Matched as a substring of the file name only, not the folder. For example, "Settings.ini"
  // fails that file but lets common.dat through. An empty value turns the check off.
  std::string FailWritesTo; // fail only writes whose file name holds this
  // Only Read and WriteNew are intercepted here. With no flag set, both go to the base file layer
  // unchanged.
  std::error_code Read(const std::filesystem::path& Path, std::string& Out) override {
    if (FailReads)
      return std::make_error_code(std::errc::permission_denied);
    return TFileOps::Read(Path, Out);
  }
  // The blanket flag is checked first; the name filter applies only when it is off. A refused
  // write returns its error without reaching the base layer, so no file is created or changed.
  std::error_code WriteNew(const std::filesystem::path& Path, std::string_view Data) override {
    if (FailWrites ||
        (!FailWritesTo.empty() && Path.filename().string().find(FailWritesTo) != std::string::npos))
      return std::make_error_code(std::errc::permission_denied);
    return TFileOps::WriteNew(Path, Data);
  }
};

// A one-shot HTTP server on 127.0.0.1: answers the first request with Reply, at once or when told.
class TLoopbackServer : public QObject {
public:
  // listen() is given no port, so the system picks a free loopback port, and Url() reads it back
  // afterwards. Only the latest connection is kept in FSocket. With Hold set, the reply waits
  // until the test calls Answer().
  explicit TLoopbackServer(QByteArray Reply, bool Hold = false) : FReply(std::move(Reply)), FHold(Hold) {
    FServer.listen(QHostAddress::LocalHost);
    // The handler's context is this server object, so the connection is dropped when the test's
    // local server goes out of scope.
    connect(&FServer, &QTcpServer::newConnection, this, [this] {
      FSocket = FServer.nextPendingConnection();
      connect(FSocket, &QTcpSocket::readyRead, this, [this] {
        FRequest += FSocket->readAll();
        // A request head can arrive over several readyRead calls, so bytes pile up in FRequest
        // until the blank line that ends the head is seen. Any request body is not looked at.
        if (FRequest.contains("\r\n\r\n") && !FHold)
          Answer();
      });
    });
  }
  // The port is only meaningful after listen() in the constructor. The path part is fixed.
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/page.html").arg(FServer.serverPort()); }
  // Polled by the fetch test to learn that the client's whole request head has arrived and the
  // held reply can now be sent.
  bool GotRequest() const { return FRequest.contains("\r\n\r\n"); }
  // Needs a connection to have arrived, or FSocket is null. Disconnecting right after the write
  // closes the connection once the pending reply bytes are sent, which marks the end of the reply
  // for the client.
  void Answer() {
    FSocket->write(FReply);
    FSocket->disconnectFromHost();
  }

private:
  // The server owns the sockets it hands out through nextPendingConnection.
  QTcpServer FServer;
  QTcpSocket* FSocket = nullptr;
  QByteArray FRequest;
  QByteArray FReply;
  bool FHold;
};

// Runs Action from inside the next event handling, e.g. while a run or a report lets events through.
void DuringNextEvents(std::function<void()> Action) {
  // A zero-time single shot runs Action only when the event loop next processes events. A test
  // using it therefore proves that the code under test lets events through mid-operation: if it
  // never did, Action would run only after the operation returned, and the checks inside it would
  // fail or be skipped.
  QTimer::singleShot(0, std::move(Action));
}

// Flattens the model's rows to word/count pairs so QCOMPARE can compare a whole result list and
// print both sides on failure.
std::vector<std::pair<std::string, std::int64_t>> RowsOf(const TForm1& Form) {
  std::vector<std::pair<std::string, std::int64_t>> Rows;
  for (const auto& Row : Form.Results()->Rows())
    Rows.emplace_back(Row.Text, Row.Count);
  return Rows;
}

using TRowList = std::vector<std::pair<std::string, std::int64_t>>;

} // namespace

namespace QTest {
// Declared before operator<< below, which calls it, and defined after it. QCOMPARE on two TRowList
// values needs this specialisation to print readable lists when they differ.
template <> char* toString(const TRowList& Rows);
} // namespace QTest
// Streams a row list into debug output using the same text as the test failure messages.
QDebug operator<<(QDebug D, const TRowList& Rows) {
  return D << QTest::toString(Rows);
}
namespace QTest {
// Builds one "{word,count} " piece per row. For example, {{"b",3},{"d",3}} becomes "{b,3} {d,3} ".
// qstrdup hands back a heap copy, which QTest frees after printing it.
template <> char* toString(const TRowList& Rows) {
  QByteArray Text;
  for (const auto& [Word, Count] : Rows)
    Text += "{" + QByteArray::fromStdString(Word) + "," + QByteArray::number(Count) + "} ";
  return qstrdup(Text.constData());
}
} // namespace QTest

namespace {} // namespace

// Each test slot gets a fresh temp folder, dialog script and window from init(), and cleanup()
// tears them down in reverse. FOps is reused and reset to defaults in init(), so a flag set by one
// test never leaks into the next.
class TForm1Test : public QObject {
  Q_OBJECT

  std::unique_ptr<TTempDir> FDir;
  // Holds the queued dialog answers and the record of every message box and dialog request. The
  // form's dialogs go through it once SetScript installs it.
  std::unique_ptr<TDialogs::TScript> FScript;
  std::unique_ptr<TForm1> FForm;
  // Passed by pointer to each form the test builds, so a test can switch failures on between
  // building the form and closing it.
  TFailingFileOps FOps;

  TForm1& Form() { return *FForm; }
  TDialogs::TScript& Script() { return *FScript; }
  std::filesystem::path Dir() const { return FDir->Path(); }

  // The old window is destroyed before the new one is built, so only one form is ever live. The
  // new form reads the settings folder as it is built, which the settings tests rely on after
  // writing their files. Waiting for exposure makes geometry, grabs and clicks work on a mapped
  // window. A failing QVERIFY here returns only from this helper, though the failure is still
  // recorded.
  void NewForm() {
    FForm.reset();
    FForm = std::make_unique<TForm1>(Dir(), &FOps);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
  }

  // Writes a page into the settings folder and loads it through "Browse".
  QString WritePage(const std::string& Name, const std::string& Html) {
    // Pages are written into the same temp folder the form uses for its settings and word list.
    const auto Path = Dir() / Name;
    WriteBytes(Path, Html);
    return QString::fromStdString(Path.string());
  }
  void LoadPage(const QString& Path) {
    // Queues an accepted file-dialog answer with the path and no colour. The click on Button3 uses
    // it, so the form must be in file mode (RadioButton1) for this to load a file rather than
    // fetch.
    TDialogs::NextAnswer({true, Path, {}});
    QTest::mouseClick(Form().Button3, Qt::LeftButton);
  }
  void Begin() { QTest::mouseClick(Form().Button5, Qt::LeftButton); }
  // The window has a fixed size, and its client area grows from the normal height to the run
  // height while a run is going on.
  int ClientHeight() { return Form().findChild<QWidget*>(QStringLiteral("ClientArea"))->height(); }
  // A control counts as shown only if its bottom edge lies above the client area's height. For
  // example, ProgressBar1 sits below the normal height and comes into view only at the run height.
  bool InView(QWidget* Control) { return Control->geometry().bottom() < ClientHeight(); }
  // Formats each recorded message box as "Caption: Text", for example "Error: Error, no page
  // loaded - browse or grab a html page", so a test can compare all boxes in one go.
  QStringList BoxTexts() const {
    QStringList Texts;
    for (const auto& Box : FScript->Boxes)
      Texts << Box.Caption + QStringLiteral(": ") + Box.Text;
    return Texts;
  }
  // TALLYMERE_SHOT_DIR must be a string literal, because it is joined to the pattern at compile
  // time. A failed save fails the calling test.
  void Shot(const char* Name) {
    const QString Path = QStringLiteral(TALLYMERE_SHOT_DIR "/window-%1.png").arg(QLatin1String(Name));
    QVERIFY(Form().grab().save(Path));
  }

private slots:
  // The script is installed before the form is built. This way a box shown while the form starts,
  // such as an unreadable word file, is recorded and not shown.
  void init() {
    FDir = std::make_unique<TTempDir>();
    FScript = std::make_unique<TDialogs::TScript>();
    TDialogs::SetScript(FScript.get());
    FOps = {};
    NewForm();
  }
  // The form is destroyed while the script is still installed, so any dialog during teardown is
  // still answered. Unanswered must be zero, so an answer a test queued but never used fails that
  // test.
  void cleanup() {
    FForm.reset();
    QCOMPARE(FScript->Unanswered, 0);
    TDialogs::SetScript(nullptr);
    FScript.reset();
    FDir.reset();
  }

  // Pins the layout's defaults: empty inputs, file mode, an empty two-column result list, a hidden
  // options panel, and the run-only controls below the visible area. It also checks the eleven
  // built-in common words, both colour swatches, and the highlight switch on.
  void startState() {
    QCOMPARE(Form().windowTitle(), QStringLiteral("Tallymere"));
    QCOMPARE(Form().Edit2->text(), QString());
    QCOMPARE(Form().Edit1->text(), QString());
    QCOMPARE(Form().Label4->text(), QStringLiteral("( no html loaded)"));
    QCOMPARE(Form().Button3->text(), QStringLiteral("Browse"));
    QVERIFY(Form().RadioButton1->isChecked());
    QVERIFY(!Form().RadioButton2->isChecked());
    QCOMPARE(Form().ListView1->model()->rowCount(), 0);
    QCOMPARE(Form().ListView1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Text"));
    QCOMPARE(Form().ListView1->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Appears this many times"));
    QCOMPARE(Form().ListView1->columnWidth(0), 330);
    QCOMPARE(Form().ListView1->columnWidth(1), 130);
    QVERIFY(!Form().ListView1->header()->sectionsClickable());
    QVERIFY(!Form().Panel3->isVisible());
    QCOMPARE(Form().Button4->text(), QStringLiteral("Show Options"));
    QVERIFY(!Form().SpeedButton2->isEnabled());
    QVERIFY(!InView(Form().ProgressBar1));
    QVERIFY(!InView(Form().Memo1));
    QCOMPARE(Form().ListBox1->count(), 11);
    QCOMPARE(Form().CommonWords(), (std::vector<std::string>{"a", "and", "when", "then", "the", "in", "is",
                                                             "you", "your", "for", "to"}));
    QCOMPARE(Form().Shape1->BrushColor(), TColors::clRed);
    QCOMPARE(Form().Shape2->BrushColor(), TColors::clMoneyGreen);
    QVERIFY(Form().CheckBox2->isChecked());
    QCOMPARE(Form().ListColor(), TColors::clMoneyGreen);
    // Fixed size, minimise but no maximise.
    QCOMPARE(Form().minimumSize(), Form().maximumSize());
    QVERIFY(Form().windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(Form().windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(ClientHeight(), TForm1::NormalClientHeight);
    QVERIFY(Script().Boxes.empty());
    Shot("start");
  }

  // Each row names a control by its objectName, which captionsFit looks up with findChild.
  void captionsFit_data() {
    QTest::addColumn<QString>("Name");
    for (const char* Name : {"RadioButton1", "RadioButton2", "Button3", "Button4", "Button5", "Button6",
                             "SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "CheckBox2"})
      QTest::newRow(Name) << QString::fromLatin1(Name);
  }
  // Every caption fits its control at the layout's sizes, in both captions a button can take.
  void captionsFit() {
    // Push buttons are allowed twice the style's button margin. Check boxes and radio buttons
    // instead get their indicator width plus label spacing, which replaces the margin and is not
    // added to it. Button4 and Button3 each switch captions at run time, so both captions must
    // fit.
    QFETCH(QString, Name);
    auto* Button = Form().findChild<QAbstractButton*>(Name);
    QVERIFY(Button);
    QStringList Captions{Button->text()};
    if (Name == QLatin1String("Button4"))
      Captions << QStringLiteral("Hide Options");
    if (Name == QLatin1String("Button3"))
      Captions << QStringLiteral("Grab");
    const QStyle* Style = Button->style();
    int Decoration = 2 * Style->pixelMetric(QStyle::PM_ButtonMargin);
    if (qobject_cast<QCheckBox*>(Button))
      Decoration =
          Style->pixelMetric(QStyle::PM_IndicatorWidth) + Style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    if (qobject_cast<QRadioButton*>(Button))
      Decoration = Style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                   Style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    for (const QString& Caption : Captions)
      QVERIFY2(Button->fontMetrics().horizontalAdvance(Caption) + Decoration <= Button->width(),
               qPrintable(Caption));
  }

  // Labels size themselves; they must neither leave their panel nor run into a neighbour.
  void labelsAndHeadersFit() {
    // Each label's right edge must stay strictly inside its parent's width.
    for (QLabel* Label : {Form().Label1, Form().Label2, Form().Label3, Form().Label5, Form().Label6})
      QVERIFY2(Label->geometry().right() < Label->parentWidget()->width(), qPrintable(Label->objectName()));
    QVERIFY(Form().Label3->geometry().right() < Form().Label4->x());
    QVERIFY(Form().Label1->geometry().bottom() < Form().ListBox1->y() + 2);
    // 513 is the fixed x bound these two labels must stay left of.
    QVERIFY(Form().Label5->geometry().right() < 513 && Form().Label6->geometry().right() < 513);
    const QHeaderView* Header = Form().ListView1->header();
    // The header margin counts on both sides of the text. Section 1 is 130 pixels wide, as
    // startState checks.
    const int Margin = 2 * Header->style()->pixelMetric(QStyle::PM_HeaderMargin);
    QVERIFY(Header->fontMetrics().horizontalAdvance(QStringLiteral("Appears this many times")) + Margin <=
            Header->sectionSize(1));
  }

  // Every row is consistent with one rule. If the last character sorts at or before the full stop
  // ('!', ')', '.'), the text stays as it is. If it sorts after (a letter, '/'), a full stop is
  // added. Empty text stays empty. The byte 0xE9 is shown as é.
  void errorReportText_data() {
    QTest::addColumn<QByteArray>("Message");
    QTest::addColumn<QString>("Shown");
    QTest::newRow("letter gets a full stop") << QByteArray("Disk full") << QStringLiteral("Disk full.");
    QTest::newRow("full stop kept") << QByteArray("Done.") << QStringLiteral("Done.");
    QTest::newRow("sorts before full stop") << QByteArray("Why!") << QStringLiteral("Why!");
    QTest::newRow("closing bracket") << QByteArray("x (y)") << QStringLiteral("x (y)");
    QTest::newRow("slash sorts after") << QByteArray("a/") << QStringLiteral("a/.");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("Windows-1252 byte") << QByteArray("caf\xe9") << QStringLiteral("caf\u00e9.");
  }
  void errorReportText() {
    QFETCH(QByteArray, Message);
    QFETCH(QString, Shown);
    QCOMPARE(TDialogs::ErrorReportText(Message.toStdString()), Shown);
  }

  // An error that escapes a handler into the event loop still ends in the default error report.
  void errorNeverEscapesTheEventLoop() {
    class TThrower : public QObject {
    public:
      // Only the User event throws. Every other event goes to the base class, so the object is
      // still built and destroyed as usual.
      bool event(QEvent* E) override {
        if (E->type() == QEvent::User)
          throw std::runtime_error("Something broke");
        return QObject::event(E);
      }
    } Thrower;
    QEvent Event(QEvent::User);
    QCoreApplication::sendEvent(&Thrower, &Event);
    QCOMPARE(BoxTexts(), QStringList{QStringLiteral("Tallymere: Something broke.")});
    QCOMPARE(Script().Boxes.front().Icon, QMessageBox::Critical);
  }

  // ---- Loading ----

  void radioButtonsSetTheLoadCaption() {
    Form().Edit2->setText(QStringLiteral("/some/page.html"));
    QTest::mouseClick(Form().RadioButton2, Qt::LeftButton);
    QCOMPARE(Form().Button3->text(), QStringLiteral("Grab"));
    QCOMPARE(Form().Edit2->text(), QStringLiteral("/some/page.html"));
    QTest::mouseClick(Form().RadioButton2, Qt::LeftButton); // already checked
    QCOMPARE(Form().Button3->text(), QStringLiteral("Grab"));
    QTest::mouseClick(Form().RadioButton1, Qt::LeftButton);
    QCOMPARE(Form().Button3->text(), QStringLiteral("Browse"));
    QTest::mouseClick(Form().RadioButton1, Qt::LeftButton);
    QCOMPARE(Form().Button3->text(), QStringLiteral("Browse"));
  }

  // The s suffix keeps the embedded NUL and the "tail" after it in the file. The loaded buffer
  // stops before the NUL and turns the LF into CR LF. The title is shown as raw text: the entity
  // is not decoded, and the byte 0xE9 appears as é.
  void browseLoadsThePage() {
    const QString Path =
        WritePage("p.html", "<html><head><title>Caf\xe9 &amp; Co</title></head>\n<body>x</body>\0tail"s);
    LoadPage(Path);
    QCOMPARE(Form().Label4->text(), QStringLiteral("Caf\u00e9 &amp; Co"));
    QCOMPARE(Form().Edit2->text(), Path);
    QCOMPARE(Bytes(Form().Memo1->Bytes()),
             QByteArray("<html><head><title>Caf\xe9 &amp; Co</title></head>\r\n<body>x</body>"));
    QVERIFY(Script().Boxes.empty());
  }

  // Each load replaces the title. A page with no title empties both the label and the stored title
  // text, rather than leaving the previous one.
  void pageWithoutTitleEmptiesTheTitleLabel() {
    LoadPage(WritePage("t.html", "<title>First</title>"));
    QCOMPARE(Form().Label4->text(), QStringLiteral("First"));
    // Markup in a title is shown as text, not drawn.
    LoadPage(WritePage("m.html", "<title>&lt;i&gt;wide&lt;/i&gt; &amp;amp;</title>"));
    QCOMPARE(Form().Label4->text(), QStringLiteral("&lt;i&gt;wide&lt;/i&gt; &amp;amp;"));
    QVERIFY(Form().Label4->width() >= Form().Label4->fontMetrics().horizontalAdvance(Form().Label4->text()));
    LoadPage(WritePage("n.html", "<p>no title here</p>"));
    QCOMPARE(Form().Label4->text(), QString());
    QCOMPARE(Form().TitleText(), std::string());
  }

  // A cancelled dialog or a file that cannot be read empties the buffer and the list and keeps the rest.
  void failedLoadsEmptyBufferAndList() {
    const QString Path = WritePage("p.html", "<title>Kept</title><body>one two</body>");
    LoadPage(Path);
    Begin();
    QVERIFY(Form().Results()->rowCount() > 0);

    // A false first field means the dialog was cancelled.
    TDialogs::NextAnswer({false, {}, {}});
    QTest::mouseClick(Form().Button3, Qt::LeftButton);
    QVERIFY(Form().Memo1->Bytes().empty());
    QCOMPARE(Form().Results()->rowCount(), 0);
    QCOMPARE(Form().Label4->text(), QStringLiteral("Kept"));
    QCOMPARE(Form().Edit2->text(), Path);
    QVERIFY(Script().Boxes.empty());
    // With the buffer now empty, Begin reports that no page is loaded instead of running.
    Begin();
    QCOMPARE(BoxTexts(),
             QStringList{QStringLiteral("Error: Error, no page loaded - browse or grab a html page")});

    // Cleared so that only the box from the missing file is counted below.
    Script().Boxes.clear();
    // Reloaded so that there is a filled buffer for the failed load to empty.
    LoadPage(Path);
    const QString Missing = QString::fromStdString((Dir() / "missing.html").string());
    LoadPage(Missing);
    QCOMPARE(Script().Boxes.size(), 1u);
    QCOMPARE(Script().Boxes[0].Caption, QStringLiteral("Tallymere"));
    QCOMPARE(Script().Boxes[0].Icon, QMessageBox::Critical);
    QVERIFY2(Script().Boxes[0].Text.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(Missing)),
             qPrintable(Script().Boxes[0].Text));
    QVERIFY(Script().Boxes[0].Text.endsWith(QLatin1Char('.')));
    QVERIFY(Form().Memo1->Bytes().empty());
    QCOMPARE(Form().Results()->rowCount(), 0);
    QCOMPARE(Form().Edit2->text(), Path);
  }

  // The 302 points at port 1 on loopback. Both rows must end in the same fixed message, whatever
  // the status or redirect.
  void failedFetchShowsTheFixedMessage_data() {
    QTest::addColumn<QByteArray>("Reply");
    QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    QTest::newRow("redirection") << QByteArray(
        "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n");
  }
  // A page is loaded and counted first, so the test can see the failed fetch empty the buffer and
  // the results while keeping the old title. The checks right after the click rely on the click
  // returning only once the fetch has finished.
  void failedFetchShowsTheFixedMessage() {
    QFETCH(QByteArray, Reply);
    LoadPage(WritePage("p.html", "<title>Before</title><body>x y</body>"));
    Begin();
    TLoopbackServer Server(Reply);
    QTest::mouseClick(Form().RadioButton2, Qt::LeftButton);
    Form().Edit2->setText(Server.Url());
    QTest::mouseClick(Form().Button3, Qt::LeftButton);
    QCOMPARE(BoxTexts(),
             QStringList{QStringLiteral(
                 "Error: Error, could not retrieve html page, please check url and internet connection")});
    QCOMPARE(Script().Boxes[0].Icon, QMessageBox::Critical);
    QVERIFY(Form().Memo1->Bytes().empty());
    QCOMPARE(Form().Results()->rowCount(), 0);
    QCOMPARE(Form().Label4->text(), QStringLiteral("Before"));
    QCOMPARE(Form().Edit2->text(), Server.Url());
    QVERIFY(Form().Button3->isEnabled());
  }

  // While a fetch waits the window handles clicks, and the load button allows no second request.
  void fetchWaitsWhileTheWindowStaysLive() {
    TLoopbackServer Server(Bytes("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 44\r\n\r\n"
                                 "<title>Far</title>\n<body>away\0 hidden</body>"s),
                           true);
    QTest::mouseClick(Form().RadioButton2, Qt::LeftButton);
    Form().Edit2->setText(Server.Url());
    bool Handled = false;
    QTimer Poll;
    // The timer fires every 5 ms, so Handled makes the checks and the reply happen only once. The
    // panel toggle shows the window still handles clicks while the fetch waits.
    connect(&Poll, &QTimer::timeout, this, [&] {
      if (!Server.GotRequest() || Handled)
        return;
      Handled = true;
      QVERIFY(!Form().Button3->isEnabled());
      QTest::mouseClick(Form().Button4, Qt::LeftButton);
      QVERIFY(Form().Panel3->isVisible());
      Shot("fetch-waiting");
      Server.Answer();
    });
    Poll.start(5);
    QTest::mouseClick(Form().Button3, Qt::LeftButton);
    // Handled being true proves the poll ran during the click and not after it.
    QVERIFY(Handled);
    QVERIFY(Script().Boxes.empty());
    QCOMPARE(Form().Label4->text(), QStringLiteral("Far"));
    QCOMPARE(Bytes(Form().Memo1->Bytes()), QByteArray("<title>Far</title>\n<body>away"));
    QVERIFY(Form().Button3->isEnabled());
    // The options panel opened during the fetch stays open afterwards.
    QCOMPARE(Form().Button4->text(), QStringLiteral("Hide Options"));
  }

  // ---- The run ----

  void runCountsSortsAndHighlights() {
    LoadPage(WritePage("p.html", "<html><head><title>Zeta Site</title></head><body>\n"
                                 "b B b, c. don't THE the In a/d e-mail d d d\n"
                                 "h1 h2 h3 h4 h5 h6 h7</body></html>"));
    Begin();
    // Line breaks vanish in the conversion: "d" joins "h1", and the title line joins the last word.
    // Equal counts keep the order of first appearance.
    const TRowList Expected{{"b", 3},      {"d", 3},   {"c", 1},      {"don", 1}, {"t", 1},
                            {"e-mail", 1}, {"dh1", 1}, {"h2", 1},     {"h3", 1},  {"h4", 1},
                            {"h5", 1},     {"h6", 1},  {"h7zeta", 1}, {"site", 1}};
    QCOMPARE(RowsOf(Form()), Expected);
    QCOMPARE(Form().Results()->index(0, 1).data().toString(), QStringLiteral("3"));
    QVERIFY(Form().Button5->isEnabled());
    QCOMPARE(Form().ProgressBar1->value(), 0);
    QCOMPARE(ClientHeight(), TForm1::NormalClientHeight);
    // The buffer keeps the blanked page with the title line appended.
    QVERIFY(Bytes(Form().Memo1->Bytes()).endsWith("< html>\r\nZeta Site"));
    // The run blanks punctuation in the buffer itself, not only in the counts.
    QVERIFY(!Bytes(Form().Memo1->Bytes()).contains(','));

    // A second run counts the page once more on top.
    Begin();
    // Rows are not cleared between runs: "b" goes from 3 to 6.
    QCOMPARE(RowsOf(Form()).front(), std::make_pair(std::string("b"), std::int64_t{6}));
    Shot("after-run");
  }

  // The first six rows are drawn in the highlight colour while the switch is on, the others never.
  void highlightColoursTheTopSixRows() {
    // Rows are set straight through the model with counts 8 down to 1, so no page or run is
    // needed.
    Form().Results()->Change([](TKeywordRows& Rows) {
      Rows.clear();
      for (int I = 0; I < 8; ++I)
        Rows.push_back({"MMMMMMMM" + std::to_string(I), 8 - I});
    });
    // Scans the left 120 pixels of each row's first column for any strongly red pixel. This
    // matches the default red of Shape1, the highlight colour. Index 5 is the sixth row, the last
    // one that may be red.
    auto RedRows = [this] {
      const QImage Image = Form().ListView1->viewport()->grab().toImage();
      std::vector<bool> Red;
      for (int Row = 0; Row < 8; ++Row) {
        const QRect Rect = Form().ListView1->visualRect(Form().Results()->index(Row, 0));
        bool Found = false;
        for (int Y = Rect.top(); Y <= Rect.bottom() && !Found; ++Y)
          for (int X = Rect.left(); X < Rect.left() + 120 && !Found; ++X) {
            const QColor C = Image.pixelColor(X, Y);
            Found = C.red() > 180 && C.green() < 90 && C.blue() < 90;
          }
        Red.push_back(Found);
      }
      return Red;
    };
    QCOMPARE(RedRows(), (std::vector<bool>{true, true, true, true, true, true, false, false}));
    Form().CheckBox2->setChecked(false);
    QCOMPARE(Form().ListColor(), TColors::clWhite);
    QCOMPARE(RedRows(), std::vector<bool>(8, false));
    Form().CheckBox2->setChecked(true);
    QCOMPARE(Form().ListColor(), TColors::clMoneyGreen);
    QCOMPARE(RedRows()[5], true);
  }

  // The check queued by DuringNextEvents runs in the middle of Begin. It sees the options panel
  // closed before the run starts, the run button disabled, the run height with the progress bar in
  // view, and at least 5 percent progress. After the run the panel stays closed.
  void runStateAndOptionsPanelClosedFirst() {
    LoadPage(WritePage("p.html", "<body>alpha beta</body>"));
    QTest::mouseClick(Form().Button4, Qt::LeftButton);
    QVERIFY(Form().Panel3->isVisible());
    Shot("options");
    bool Seen = false;
    DuringNextEvents([&] {
      Seen = true;
      QVERIFY(!Form().Panel3->isVisible());
      QCOMPARE(Form().Button4->text(), QStringLiteral("Show Options"));
      QVERIFY(!Form().Button5->isEnabled());
      QCOMPARE(ClientHeight(), TForm1::RunClientHeight);
      QVERIFY(InView(Form().ProgressBar1));
      QVERIFY(!InView(Form().Memo1));
      QVERIFY(Form().ProgressBar1->value() >= 5);
      Shot("during-run");
    });
    Begin();
    QVERIFY(Seen);
    QVERIFY(!Form().Panel3->isVisible());
    QCOMPARE(Form().Button4->text(), QStringLiteral("Show Options"));
    QCOMPARE(RowsOf(Form()), (TRowList{{"alpha", 1}, {"beta", 1}}));
  }

  // A load during the run's event handling replaces the buffer; the run goes on with the new page.
  void loadDuringRunIsCountedFromTheNewPage() {
    LoadPage(WritePage("a.html", "<title>A</title><body>old old old</body>"));
    const QString Second = WritePage("b.html", "<title>Bee</title><body>new page words</body>");
    DuringNextEvents([&] { LoadPage(Second); });
    Begin();
    QCOMPARE(Form().Label4->text(), QStringLiteral("Bee"));
    QCOMPARE(RowsOf(Form()), (TRowList{{"new", 1}, {"page", 1}, {"wordsbee", 1}}));
  }

  // F2 opens the inline editor on the current cell. The edit is stored as UTF-8 bytes. The literal
  // is split before "e" because a hex escape would otherwise swallow the following hex digit. The
  // count column is not editable.
  void inPlaceEditOfAWord() {
    LoadPage(WritePage("p.html", "<body>alpha beta beta</body>"));
    Begin();
    QTreeView* View = Form().ListView1;
    View->setCurrentIndex(Form().Results()->index(0, 0));
    QTest::keyClick(View, Qt::Key_F2);
    auto* Editor = View->findChild<QLineEdit*>();
    QVERIFY(Editor);
    Editor->selectAll();
    Editor->insert(QStringLiteral("gr\u00fc\u00dfe"));
    QTest::keyClick(Editor, Qt::Key_Return);
    // The editor commits from the event loop.
    QTRY_COMPARE(Bytes(Form().Results()->Rows()[0].Text), QByteArray("gr\xc3\xbc\xc3\x9f"
                                                                     "e"));
    QCOMPARE(Form().Results()->index(0, 0).data().toString(), QStringLiteral("gr\u00fc\u00dfe"));
    QVERIFY(!(Form().Results()->flags(Form().Results()->index(0, 1)) & Qt::ItemIsEditable));
  }

  // ---- Options ----

  void optionsButtonTogglesThePanel() {
    QTest::mouseClick(Form().Button4, Qt::LeftButton);
    QVERIFY(Form().Panel3->isVisible());
    QCOMPARE(Form().Button4->text(), QStringLiteral("Hide Options"));
    // The lower 56 pixels of the results panel stay in view below it.
    QCOMPARE(Form().Panel2->geometry().bottom() - Form().Panel3->geometry().bottom(), 56);
    QTest::mouseClick(Form().Button4, Qt::LeftButton);
    QVERIFY(!Form().Panel3->isVisible());
    QCOMPARE(Form().Button4->text(), QStringLiteral("Show Options"));
  }

  // Words are added exactly as typed, including the spaces, the empty text and the capitalised
  // duplicate, so 11 become 15. Edit1 is not cleared after an add. Delete stays disabled until an
  // item is selected, and a delete clears the selection again.
  void addAndDeleteCommonWords() {
    QTest::mouseClick(Form().Button4, Qt::LeftButton);
    for (const QString& Word :
         {QStringLiteral(" the "), QString(), QStringLiteral("The"), QStringLiteral("Stra\u00dfe")}) {
      Form().Edit1->setText(Word);
      QTest::mouseClick(Form().SpeedButton1, Qt::LeftButton);
    }
    QCOMPARE(Form().Edit1->text(), QStringLiteral("Stra\u00dfe"));
    auto Words = Form().CommonWords();
    QCOMPARE(Words.size(), 15u);
    QCOMPARE((std::vector<std::string>(Words.end() - 4, Words.end())),
             (std::vector<std::string>{" the ", "", "The",
                                       "Stra\xc3\x9f"
                                       "e"}));
    QVERIFY(!Form().SpeedButton2->isEnabled());

    // Delete with nothing selected removes nothing.
    QTest::mouseClick(Form().SpeedButton2, Qt::LeftButton);
    QCOMPARE(Form().ListBox1->count(), 15);

    // Row 1 holds "and", so after the delete "when" moves up to index 1.
    const QRect Second = Form().ListBox1->visualItemRect(Form().ListBox1->item(1));
    QTest::mouseClick(Form().ListBox1->viewport(), Qt::LeftButton, {}, Second.center());
    QVERIFY(Form().SpeedButton2->isEnabled());
    QTest::mouseClick(Form().SpeedButton2, Qt::LeftButton);
    QCOMPARE(Form().ListBox1->count(), 14);
    QCOMPARE(Form().CommonWords()[1], std::string("when"));
    QVERIFY(Form().ListBox1->selectedItems().isEmpty());
    QVERIFY(!Form().SpeedButton2->isEnabled());

    // An entry "The" keeps "the" out of the run; removing the layout's "the" proves it.
    Form().ListBox1->setCurrentRow(3);
    QTest::mouseClick(Form().SpeedButton2, Qt::LeftButton);
    QCOMPARE(Form().CommonWords()[3], std::string("in"));
    LoadPage(WritePage("p.html", "<body>THE the word</body>"));
    Begin();
    QCOMPARE(RowsOf(Form()), (TRowList{{"word", 1}}));
  }

  // Colours are stored with red in the low byte. QColor(0,0,255) becomes 0xFF0000, and
  // QColor(0x11,0x22,0x33) becomes 0x332211. A cancelled dialog leaves the colour unchanged. Each
  // request records the colour the dialog was opened with: first the default red, then the blue
  // just chosen.
  void colourChoices() {
    QTest::mouseClick(Form().Button4, Qt::LeftButton);
    TDialogs::NextAnswer({true, {}, QColor(0, 0, 255)});
    QTest::mouseClick(Form().SpeedButton3, Qt::LeftButton);
    QCOMPARE(Form().Shape1->BrushColor(), 0xFF0000);
    TDialogs::NextAnswer({false, {}, QColor(1, 2, 3)});
    QTest::mouseClick(Form().SpeedButton3, Qt::LeftButton);
    QCOMPARE(Form().Shape1->BrushColor(), 0xFF0000);
    QCOMPARE(Script().Requests,
             (std::vector<QString>{QStringLiteral("color:#ff0000"), QStringLiteral("color:#0000ff")}));

    TDialogs::NextAnswer({true, {}, QColor(0x11, 0x22, 0x33)});
    QTest::mouseClick(Form().SpeedButton4, Qt::LeftButton);
    QCOMPARE(Form().Shape2->BrushColor(), 0x332211);
    QCOMPARE(Form().ListColor(), 0x332211);

    // With the switch off the list stays white, whatever the dialog gives.
    Form().CheckBox2->setChecked(false);
    TDialogs::NextAnswer({true, {}, QColor(0x44, 0x55, 0x66)});
    QTest::mouseClick(Form().SpeedButton4, Qt::LeftButton);
    QCOMPARE(Form().Shape2->BrushColor(), 0x665544);
    QCOMPARE(Form().ListColor(), TColors::clWhite);
    // Cancelled with the switch on: the list takes the unchanged background colour again.
    Form().CheckBox2->setChecked(true);
    // Painting the list black first shows that the cancelled dialog still reapplies the background
    // colour to the list's palette.
    Form().ListView1->setPalette(QPalette(Qt::black));
    TDialogs::NextAnswer({false, {}, {}});
    QTest::mouseClick(Form().SpeedButton4, Qt::LeftButton);
    QCOMPARE(Form().ListColor(), 0x665544);
    QCOMPARE(Form().ListView1->palette().color(QPalette::Base), QColor(0x44, 0x55, 0x66));
  }

  // ---- Settings ----

  void firstCloseWritesDefaults() {
    FForm->close();
    QCOMPARE(Bytes(ReadBytes(Dir() / "Settings.ini")),
             QByteArray("[Options]\r\ncolor6=255\r\ncolorbg=12639424\r\nticked=1\r\n"));
    QCOMPARE(Bytes(ReadBytes(Dir() / "common.dat")),
             QByteArray("a\r\nand\r\nwhen\r\nthen\r\nthe\r\nin\r\nis\r\nyou\r\nyour\r\nfor\r\nto\r\n"));
    QVERIFY(Script().Boxes.empty());
  }

  // The rows show how values are read. Section names match in any case, and LF line ends are
  // accepted. An unreadable colour falls back to its default. Both "0x0000FF" and "$FF" read as
  // 255. "yes" and a missing ticked key both give true. A negative colour value is kept as it is.
  // With ticked=0 the list stays white, whatever the background.
  void settingsAtStart_data() {
    QTest::addColumn<QByteArray>("Ini");
    QTest::addColumn<int>("Color6");
    QTest::addColumn<int>("ColorBg");
    QTest::addColumn<bool>("Ticked");
    QTest::addColumn<int>("ListColor");
    QTest::newRow("ticked=0") << QByteArray("[Options]\r\ncolor6=65280\r\ncolorbg=16711680\r\nticked=0\r\n")
                              << 65280 << 16711680 << false << TColors::clWhite;
    QTest::newRow("junk values") << QByteArray("[OPTIONS]\nColor6=red\ncolorbg=0x0000FF\nticked=yes\n")
                                 << TColors::clRed << 255 << true << 255;
    QTest::newRow("system colour kept as its value")
        << QByteArray("[Options]\r\ncolor6=-16777201\r\ncolorbg=$FF\r\n") << -16777201 << 255 << true << 255;
    QTest::newRow("empty file") << QByteArray() << TColors::clRed << TColors::clMoneyGreen << true
                                << TColors::clMoneyGreen;
  }
  // The file is written before NewForm, because the window reads its settings only while it is
  // being built.
  void settingsAtStart() {
    QFETCH(QByteArray, Ini);
    QFETCH(int, Color6);
    QFETCH(int, ColorBg);
    QFETCH(bool, Ticked);
    QFETCH(int, ListColor);
    WriteBytes(Dir() / "Settings.ini", Ini.toStdString());
    NewForm();
    QCOMPARE(Form().Shape1->BrushColor(), Color6);
    QCOMPARE(Form().Shape2->BrushColor(), ColorBg);
    QCOMPARE(Form().CheckBox2->isChecked(), Ticked);
    QCOMPARE(Form().ListColor(), ListColor);
    QVERIFY(Script().Boxes.empty());
  }

  // Settings and words come back after a close and a start, the words byte for byte.
  void settingsRoundTrip() {
    WriteBytes(Dir() / "Settings.ini", "; mine\r\n[Other]\r\nkey=1\r\n[Options]\r\nticked=1\r\n");
    WriteBytes(Dir() / "common.dat", "caf\xe9\nCaps\r\n\r\n  spaced  \rdup\ndup");
    NewForm();
    QCOMPARE(Form().CommonWords(),
             (std::vector<std::string>{"caf\xe9", "Caps", "", "  spaced  ", "dup", "dup"}));
    QCOMPARE(Form().ListBox1->item(0)->text(), QStringLiteral("caf\u00e9"));
    Form().Edit1->setText(QStringLiteral("na\u00efve"));
    QTest::mouseClick(Form().SpeedButton1, Qt::LeftButton);
    Form().CheckBox2->setChecked(false);
    Form().Shape1->SetBrushColor(0x123456);
    FForm->close();
    QCOMPARE(Bytes(ReadBytes(Dir() / "common.dat")),
             QByteArray("caf\xe9\r\nCaps\r\n\r\n  spaced  \r\ndup\r\ndup\r\nna\xc3\xafve\r\n"));
    QCOMPARE(Bytes(ReadBytes(Dir() / "Settings.ini")),
             QByteArray("; mine\r\n[Other]\r\nkey=1\r\n[Options]\r\nticked=0\r\ncolor6=1193046\r\n"
                        "colorbg=12639424\r\n"));
    NewForm();
    QCOMPARE(Form().CommonWords().back(), std::string("na\xc3\xafve"));
    QCOMPARE(Form().CommonWords().front(), std::string("caf\xe9"));
    QVERIFY(!Form().CheckBox2->isChecked());
    QCOMPARE(Form().Shape1->BrushColor(), 0x123456);
  }

  // A folder that cannot be written shows the error and still lets the window close.
  void unwritableFolderStillCloses() {
    FOps.FailWrites = true;
    FForm->close();
    QVERIFY(!FForm->isVisible());
    const QString CommonPath = QString::fromStdString((Dir() / "common.dat").string());
    QCOMPARE(Script().Boxes.size(), 1u);
    QCOMPARE(Script().Boxes[0].Caption, QStringLiteral("Tallymere"));
    QVERIFY2(Script().Boxes[0].Text.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(CommonPath)),
             qPrintable(Script().Boxes[0].Text));
    QVERIFY(!std::filesystem::exists(Dir() / "Settings.ini"));
  }

  // The word list is written first; a settings file that cannot be written is reported on its own.
  void unwritableSettingsFileStillCloses() {
    FOps.FailWritesTo = "Settings.ini";
    FForm->close();
    QVERIFY(!FForm->isVisible());
    QCOMPARE(BoxTexts(), QStringList{QStringLiteral("Tallymere: Unable to write to %1.")
                                         .arg(QString::fromStdString((Dir() / "Settings.ini").string()))});
    QVERIFY(std::filesystem::exists(Dir() / "common.dat"));
  }

  // A word file that cannot be read does not stop the window from opening. The eleven layout words
  // stay in place of the file's "mine", and one box reports the open error.
  void unreadableWordFileKeepsLayoutWords() {
    WriteBytes(Dir() / "common.dat", "mine\r\n");
    FOps.FailReads = true;
    NewForm();
    QVERIFY(FForm->isVisible());
    QCOMPARE(Form().ListBox1->count(), 11);
    QCOMPARE(Script().Boxes.size(), 1u);
    QVERIFY2(Script().Boxes[0].Text.startsWith(QStringLiteral("Cannot open file \"")),
             qPrintable(Script().Boxes[0].Text));
  }

  // ---- The report ----

  void reportSavedWithExpectedBytes() {
    const QString Page = WritePage("p.html", "<title>T &amp; Co</title><body>Zz zz <b>b&lt;</b> </body>");
    LoadPage(Page);
    Begin();
    const auto Out = Dir() / "report.html";
    TDialogs::NextAnswer({true, QString::fromStdString(Out.string()), {}});
    QTest::mouseClick(Form().Button6, Qt::LeftButton);
    const std::string Source = Page.toStdString();
    // Builds the four CR LF lines of one table row: word cell, then count cell.
    auto Row = [](const std::string& Word, const std::string& Count) {
      return "<tr>\r\n<td width=\"150\"><font face=\"Verdana\" size=\"2\">" + Word +
             "</font></td>\r\n<td width=\"343\"><font face=\"Verdana\" size=\"2\">" + Count +
             "</font></td>\r\n</tr>\r\n";
    };
    const std::string Expected =
        "<html>\r\n<head>\r\n<title>T &amp; Co</title>\r\n</head>\r\n<body>\r\n"
        "<body bgcolor=\"#3399FF\">\r\n<p>\r\n<center>\r\n"
        "<table border=\"0\" cellpadding=\"3\" cellspacing=\"0\" width=\"600\">\r\n<tr>\r\n"
        "<td colspan=\"2\" width=\"500\"><font face=\"Verdana\" size=\"2\"><b>Keyword Results for " +
        Source + "</b></font></td>\r\n</tr>\r\n" + Row("zz", "2") + Row("b", "1") + Row("lt", "1") +
        Row("t", "1") + Row("&amp;", "1") + Row("co", "1") + "</table>\r\n</body>\r\n</html>\r\n";
    QCOMPARE(Bytes(ReadBytes(Out)), Bytes(Expected));

    // The next save offers the path saved to; a cancelled save writes nothing.
    std::filesystem::remove(Out);
    TDialogs::NextAnswer({false, {}, {}});
    QTest::mouseClick(Form().Button6, Qt::LeftButton);
    QVERIFY(!std::filesystem::exists(Out));
    // The requests recorded are the load's open dialog, the first save offering "HTML Report",
    // then the second save offering the path saved to.
    QCOMPARE(Script().Requests,
             (std::vector<QString>{QStringLiteral("open"), QStringLiteral("save:HTML Report"),
                                   QStringLiteral("save:") + QString::fromStdString(Out.string())}));
  }

  // Rows are taken at the start: a load during the report's event handling cannot pull them away.
  void reportKeepsRowsTakenAtItsStart() {
    LoadPage(WritePage("p.html", "<body>one two two</body>"));
    Begin();
    DuringNextEvents([&] { QTest::mouseClick(Form().Button3, Qt::LeftButton); });
    const auto Out = Dir() / "r.html";
    TDialogs::NextAnswer({false, {}, {}}); // the load inside the report: cancelled
    TDialogs::NextAnswer({true, QString::fromStdString(Out.string()), {}});
    QTest::mouseClick(Form().Button6, Qt::LeftButton);
    QCOMPARE(Form().Results()->rowCount(), 0);
    const QByteArray Report = Bytes(ReadBytes(Out));
    QVERIFY(Report.contains(">two</font>") && Report.contains(">one</font>"));
    QCOMPARE(Report.count("\r\n"), 15 + 4 * 2);
  }

  // A refused write shows a "Cannot create file" box and leaves no report file behind.
  void reportThatCannotBeCreated() {
    FOps.FailWrites = true;
    const auto Out = Dir() / "r.html";
    TDialogs::NextAnswer({true, QString::fromStdString(Out.string()), {}});
    QTest::mouseClick(Form().Button6, Qt::LeftButton);
    QCOMPARE(Script().Boxes.size(), 1u);
    QCOMPARE(Script().Boxes[0].Text.left(18), QStringLiteral("Cannot create file"));
    QVERIFY(!std::filesystem::exists(Out));
    FOps.FailWrites = false;
  }
};

// The application object must exist before any widget. qExec runs each private slot in turn,
// wrapped in init() and cleanup().
int main(int Argc, char** Argv) {
  TApplication Application(Argc, Argv);
  TForm1Test Test;
  return QTest::qExec(&Test, Argc, Argv);
}

#include "Form1Test.moc"
