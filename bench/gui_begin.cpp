// Tallymere: times "Begin" in the window, from the click to the rows shown, beside tallymere-cli count
// on the same page, and the window's start-up to shown.
// Usage: gui_begin [--runs N] [PAGE]   (default: the biggest page of the corpus big/ folder)
#include "TApplication.h"
#include "TDialogs.h"
#include "TResultsModel.h"
#include "Unit1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
// Captured during static initialisation, before main's body runs, so the start-up child's printed
// figure counts from near process start to the window being shown.
const TClock::time_point GProcessStart = TClock::now();

// Converts any steady_clock duration to fractional milliseconds; 1 500 000 ns gives 1.5.
double Ms(TClock::duration D) {
  return std::chrono::duration<double, std::milli>(D).count();
}

// Shows the form and runs the event loop in 5 ms slices until the platform window exists and is
// exposed; the closing repaint forces a synchronous paint, so timings start from a drawn window.
void WaitShown(TForm1& Form) {
  Form.show();
  // windowHandle() can still be null right after show(), so it is tested before isExposed(); the
  // wait has no time limit.
  while (!Form.windowHandle() || !Form.windowHandle()->isExposed())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  Form.repaint();
}

// Picks the largest entry of the corpus big/ folder; Size starts at 0, so empty files are never
// chosen, and a missing folder sets Error, leaves the loop empty and returns an empty path.
std::filesystem::path BiggestPage() {
  std::filesystem::path Best;
  std::uintmax_t Size = 0;
  const QByteArray Override = qgetenv("TALLYMERE_CORPUS");
  // An empty TALLYMERE_CORPUS counts as unset, as in BigPages.
  const std::filesystem::path Corpus = Override.isEmpty() ? TALLYMERE_CORPUS_DIR : Override.toStdString();
  std::error_code Error;
  for (const auto& Entry : std::filesystem::directory_iterator(Corpus / "big", Error))
    if (Entry.file_size() > Size) {
      Size = Entry.file_size();
      Best = Entry.path();
    }
  return Best;
}

// One "Begin" on a freshly loaded page: milliseconds from the click until the list has painted its rows;
// then "Save Results" of those rows, from the click until the file is written.
double BeginOnce(const QString& Page, const QString& SettingsDir, std::size_t* Rows, double* SaveMs) {
  TDialogs::TScript Script;
  // Scripted dialogs take their answers from the NextAnswer queue and record message boxes in
  // Script.Boxes; the script is removed before Script leaves scope.
  TDialogs::SetScript(&Script);
  // A new window for every run, so each Begin works on a just-loaded page with no earlier results.
  TForm1 Form(SettingsDir.toStdString());
  WaitShown(Form);
  // The load prompt is answered as accepted, with Page as the chosen file.
  TDialogs::NextAnswer({true, Page, {}});
  Form.Button3->click();
  // Drains events left by the load so that their handling is not charged to the Begin time.
  QCoreApplication::processEvents();
  const auto Start = TClock::now();
  // Begin runs inside click(); repainting the viewport then draws the rows before End is taken.
  Form.Button5->click();
  Form.ListView1->viewport()->repaint();
  const auto End = TClock::now();
  *Rows = Form.Results()->Rows().size();
  const QString Report = SettingsDir + QStringLiteral("/report.html");
  // The save prompt gets report.html in the settings folder; it is deleted after timing, so runs
  // do not pile up files.
  TDialogs::NextAnswer({true, Report, {}});
  const auto SaveStart = TClock::now();
  Form.Button6->click();
  *SaveMs = Ms(TClock::now() - SaveStart);
  QFile::remove(Report);
  TDialogs::SetScript(nullptr);
  // Only the first unexpected message is printed, and the run's time is still returned.
  if (!Script.Boxes.empty())
    std::fprintf(stderr, "gui_begin: unexpected message: %s\n", qPrintable(Script.Boxes.front().Text));
  return Ms(End - Start);
}

double CliOnce(const QString& Page) {
  QProcess Cli;
  // Output is sent to the null device, so the timing covers counting and exit but no console
  // writing.
  Cli.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer Timer;
  Timer.start();
  Cli.start(QStringLiteral(TALLYMERE_CLI), {QStringLiteral("count"), Page});
  Cli.waitForFinished(-1);
  const double Elapsed = static_cast<double>(Timer.nsecsElapsed()) / 1e6;
  // A nonzero exit is reported, but its time is still counted.
  if (Cli.exitCode() != 0)
    std::fprintf(stderr, "gui_begin: tallymere-cli exited with %d\n", Cli.exitCode());
  return Elapsed;
}

// 100 000 rows set into the list, painted, scrolled to the end and painted again.
double HundredThousandRows(const QString& SettingsDir) {
  TDialogs::TScript Script;
  TDialogs::SetScript(&Script);
  TForm1 Form(SettingsDir.toStdString());
  WaitShown(Form);
  const auto Start = TClock::now();
  // Change hands the row vector to the lambda for in-place editing; rows run word0 to word99999
  // with counts 100000 down to 1.
  Form.Results()->Change([](TKeywordRows& Rows) {
    Rows.clear();
    for (int I = 0; I < 100000; ++I)
      Rows.push_back({"word" + std::to_string(I), 100000 - I});
  });
  Form.ListView1->viewport()->repaint();
  // Scrolling to the end and painting again times the far end of the list as well as its top.
  Form.ListView1->scrollToBottom();
  Form.ListView1->viewport()->repaint();
  const auto End = TClock::now();
  TDialogs::SetScript(nullptr);
  return Ms(End - Start);
}

} // namespace

int main(int Argc, char** Argv) {
  // Uses the offscreen platform when none is set, so no display is needed; a value already set is
  // kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::vector<std::string> Args(Argv + 1, Argv + Argc);
  // The same executable relaunched with --startup-child prints milliseconds since GProcessStart on
  // stdout, and the parent parses that figure.
  if (!Args.empty() && Args[0] == "--startup-child") {
    // Start-up as the program does it: application, window with its settings, shown.
    int One = 1;
    TApplication Application(One, Argv);
    QTemporaryDir Dir;
    TForm1 Form(Dir.path().toStdString());
    WaitShown(Form);
    std::printf("%.3f\n", Ms(TClock::now() - GProcessStart));
    return 0;
  }
  int Runs = 5;
  std::filesystem::path Page;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    // --runs takes the next argument, clamped to at least 1, and a non-number makes stoi throw;
    // any other argument becomes the page, the last one wins, and a trailing --runs with no value
    // is taken as the page name.
    if (Args[I] == "--runs" && I + 1 < Args.size())
      Runs = std::max(1, std::stoi(Args[++I]));
    else
      Page = Args[I];
  }
  if (Page.empty())
    Page = BiggestPage();
  if (Page.empty()) {
    std::fprintf(stderr, "gui_begin: no page given and no corpus big/ folder (set TALLYMERE_CORPUS)\n");
    return 2;
  }
  int One = 1;
  TApplication Application(One, Argv);
  // One temporary folder serves as the settings folder and report location for all runs, and is
  // removed when Dir leaves scope.
  QTemporaryDir Dir;
  const QString PageName = QString::fromStdString(Page.string());

  std::vector<double> Begin, Save, Cli, Startup, StartupProcess;
  std::size_t Rows = 0;
  for (int I = 0; I < Runs; ++I) {
    double SaveMs = 0;
    Begin.push_back(BeginOnce(PageName, Dir.path(), &Rows, &SaveMs));
    Save.push_back(SaveMs);
    Cli.push_back(CliOnce(PageName));
    QProcess Child;
    QElapsedTimer Timer;
    Timer.start();
    Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-child")});
    Child.waitForFinished(-1);
    // StartupProcess is wall time from launch to exit; Startup is the child's own in-process
    // figure, and unreadable output parses as 0.
    StartupProcess.push_back(static_cast<double>(Timer.nsecsElapsed()) / 1e6);
    Startup.push_back(QString::fromLatin1(Child.readAllStandardOutput()).trimmed().toDouble());
  }
  const double Fill = HundredThousandRows(Dir.path());
  // Best means the minimum; Runs is at least 1, so no vector is empty.
  auto Best = [](const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); };
  std::printf("page: %s (%.2f MB), %zu rows, best of %d\n", Page.filename().string().c_str(),
              static_cast<double>(std::filesystem::file_size(Page)) / 1e6, Rows, Runs);
  std::printf("| measure | best ms |\n|---|---:|\n");
  std::printf("| window Begin, click to rows shown | %.1f |\n", Best(Begin));
  std::printf("| tallymere-cli count, whole process | %.1f |\n", Best(Cli));
  std::printf("| ratio Begin / cli | %.2f |\n", Best(Begin) / Best(Cli));
  std::printf("| Save Results of those rows, click to file written | %.1f |\n", Best(Save));
  std::printf("| start-up to window shown (in process) | %.1f |\n", Best(Startup));
  std::printf("| start-up process, launch to exit after shown | %.1f |\n", Best(StartupProcess));
  std::printf("| 100 000 rows filled, painted, scrolled to end | %.1f |\n", Fill);
  return 0;
}
