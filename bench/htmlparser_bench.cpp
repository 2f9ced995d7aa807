// Tallymere benchmarks: the parser component on each big page of the corpus.
#include "StringList.h"
#include "qxHTMLParser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "BenchCorpus.h"

namespace fs = std::filesystem;

namespace {

using BenchCorpus::BigPages;
using BenchCorpus::ReadAll;

// Times TStringList::SetText alone, with one list reused across iterations.
void SetText(benchmark::State& State, const std::string& Page) {
  TStringList Lines;
  for (auto _ : State) {
    Lines.SetText(Page);
    benchmark::DoNotOptimize(Lines.Count());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Page.size()));
}

void Execute(benchmark::State& State, const std::string& Page) {
  TqxHTMLParser Parser;
  // The text is set once outside the loop, so only Execute is timed; reading the hyperlink count
  // keeps the result in use.
  Parser.HTML().SetText(Page);
  for (auto _ : State) {
    Parser.Execute();
    benchmark::DoNotOptimize(Parser.Parsed().Hyperlinks().Count());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Page.size()));
}

// What a caller pays for a progress event per character.
void ExecuteWithOnParsing(benchmark::State& State, const std::string& Page) {
  TqxHTMLParser Parser;
  Parser.HTML().SetText(Page);
  std::int32_t Last = 0;
  // The callback only stores the line count, so the gap to Execute is the cost of the calls
  // themselves.
  Parser.OnParsing = [&Last](TqxHTMLParser&, std::int32_t Lines, std::int32_t) { Last = Lines; };
  for (auto _ : State) {
    Parser.Execute();
    benchmark::DoNotOptimize(Last);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Page.size()));
}

} // namespace

int main(int Argc, char** Argv) {
  std::vector<std::string> Pages;
  // Each page is read once and registered under three benchmarks named after its file.
  for (const auto& Path : BigPages()) {
    const std::string& Page = Pages.emplace_back(ReadAll(Path));
    const std::string Name = Path.filename().string();
    benchmark::RegisterBenchmark(("SetText/" + Name).c_str(), SetText, Page)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Execute/" + Name).c_str(), Execute, Page)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ExecuteWithOnParsing/" + Name).c_str(), ExecuteWithOnParsing, Page)
        ->Unit(benchmark::kMillisecond);
  }
  // Initialize comes after registration, so command-line filters see every benchmark.
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
