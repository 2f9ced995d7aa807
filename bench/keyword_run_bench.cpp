// Tallymere benchmark: the keyword run's steps around the converter, on each big corpus page.
#include "BenchCorpus.h"
#include "UCommonWords.h"
#include "UHTML2Text.h"
#include "UKeywordRun.h"
#include "UPageLoad.h"
#include "UReport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

// The converted text of a page, as the run would count it.
std::string PageText(const std::filesystem::path& Page) {
  // Follows the run's order, blanking the marks and appending the title line before the
  // conversion, so SplitAndCount and Report work on the text the run would count.
  std::string Buffer = UPageLoad::LoadPageFile(Page);
  UKeywordRun::BlankAllMarks(Buffer);
  UKeywordRun::AppendTitleLine(Buffer, "title");
  return UHTML2Text::HTML2Text(Buffer);
}

// Each iteration times the load and the blanking together; the bytes processed use the file's size
// on disk, so the throughput is per input byte.
void LoadAndBlank(benchmark::State& State, const std::filesystem::path& Page) {
  for (auto _ : State) {
    std::string Buffer = UPageLoad::LoadPageFile(Page);
    UKeywordRun::BlankAllMarks(Buffer);
    benchmark::DoNotOptimize(Buffer.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * std::filesystem::file_size(Page)));
}

void SplitAndCount(benchmark::State& State, const std::string& Text) {
  // The common-word set is built once, outside the loop, so only counting and sorting are timed.
  const UKeywordRun::TCommonWordSet Common(UCommonWords::DefaultCommonWords());
  for (auto _ : State) {
    // A new TKeywordRows each iteration, so every count starts from empty rows.
    TKeywordRows Rows;
    UKeywordRun::CountText(Rows, Text, Common);
    UKeywordRun::SortRows(Rows);
    benchmark::DoNotOptimize(Rows.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Text.size()));
}

void Report(benchmark::State& State, const std::string& Text) {
  // The rows are counted once, with a default-constructed common-word set, so the loop times only
  // BuildReport.
  TKeywordRows Rows;
  UKeywordRun::CountText(Rows, Text, {});
  UKeywordRun::SortRows(Rows);
  for (auto _ : State)
    benchmark::DoNotOptimize(UReport::BuildReport("title", "source", Rows));
  // The row count is reported beside the time, since the report's size grows with it.
  State.counters["rows"] = static_cast<double>(Rows.size());
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const auto& Page : BenchCorpus::BigPages()) {
    static std::vector<std::string> Texts; // kept alive for the registered lambdas
    Texts.reserve(16);
    Texts.push_back(PageText(Page));
    const std::string& Text = Texts.back();
    const std::string Name = Page.filename().string();
    // Each page registers three benchmarks named by step and file name, for example
    // "SplitAndCount/" followed by the page's file name, reported in milliseconds.
    benchmark::RegisterBenchmark(("LoadAndBlank/" + Name).c_str(), LoadAndBlank, Page)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("SplitAndCount/" + Name).c_str(), SplitAndCount, Text)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Report/" + Name).c_str(), Report, Text)->Unit(benchmark::kMillisecond);
  }
  // Initialize has already taken the library's own options out of argc and argv, so a filter given
  // there picks among the registered benchmarks.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
