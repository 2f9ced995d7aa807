// Tallymere benchmarks: HTML-to-text conversion on the big pages and on hostile 1 MB inputs.
#include "AnsiCase.h"
#include "MarkupGenerator.h"
#include "UHTML2Text.h"
#include "UHeap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "BenchCorpus.h"

namespace fs = std::filesystem;

namespace {

// 1 << 20 is 1 048 576 bytes, the size the hostile inputs grow to.
constexpr std::size_t Megabyte = 1 << 20;

using BenchCorpus::BigPages;
using BenchCorpus::ReadAll;

// Appends Piece(0), Piece(1) and onward until the output reaches Megabyte; the last piece can
// overshoot, so results are slightly over 1 MiB.
std::string Repeat(const std::function<std::string(std::size_t)>& Piece) {
  std::string Out;
  for (std::size_t I = 0; Out.size() < Megabyte; ++I)
    Out += Piece(I);
  return Out;
}

// Inputs that make the literal conversion quadratic or worse.
std::vector<std::pair<std::string, std::string>> HostileInputs() {
  // A fixed seed of 7 makes the generated inputs the same on every run.
  MarkupGenerator::TRandom Random(7);
  std::vector<std::pair<std::string, std::string>> Inputs;
  Inputs.emplace_back("markup", MarkupGenerator::Markup(Random, Megabyte));
  Inputs.emplace_back("soup", MarkupGenerator::Soup(Random, Megabyte));
  Inputs.emplace_back("stretches", MarkupGenerator::Stretches(Random, Megabyte));
  // Every tag name differs: "w <t0>w <t1>" and so on.
  Inputs.emplace_back("distinct_tags", Repeat([](std::size_t I) { return "w <t" + std::to_string(I) + ">"; }));
  Inputs.emplace_back("distinct_paragraphs", Repeat([](std::size_t I) { return "w <p" + std::to_string(I) + ">"; }));
  Inputs.emplace_back("case_twins", Repeat([](std::size_t I) {
                        const std::string N = std::to_string(I);
                        // Each piece has four tags that share one number: with b, with B, and with
                        // two high bytes.
                        return "<b" + N + "><B" + N + "><\xE9" + N + "><\xC9" + N + ">x";
                      }));
  Inputs.emplace_back("shared_last_segment",
                      Repeat([](std::size_t I) { return "<q" + std::to_string(I) + "<a>x"; }));
  // Depth is 1048576 / 5 = 209715; Depth '<', then "<a>", then Depth copies of "a>" make 3 ×
  // 209715 + 3 = 629148 bytes.
  const std::size_t Depth = Megabyte / 5;
  Inputs.emplace_back("join_chain", std::string(Depth, '<') + "<a>" + [&] {
                        std::string Tail;
                        for (std::size_t I = 0; I < Depth; ++I)
                          Tail += "a>";
                        return Tail;
                      }());
  Inputs.emplace_back("lt_run", std::string(Megabyte, '<') + ">");
  // "<p<P" is repeated and then closed by four '>'.
  Inputs.emplace_back("nested_p", Repeat([](std::size_t) { return std::string("<p<P"); }) + ">>>>");
  Inputs.emplace_back("unclosed", "<b>" + Repeat([](std::size_t I) { return "<x" + std::to_string(I % 7); }));
  Inputs.emplace_back("amp_chains", Repeat([](std::size_t I) {
                        return "&amp;amp;lt;&amp;nbsp;&nbsp;&#187;&amp;" + std::string(I % 3, ' ');
                      }));
  // "<br>"[I % 4] takes one character per piece, cycling through '<', 'b', 'r', '>', so each tag
  // forms across four pieces among CR, LF and space runs.
  Inputs.emplace_back("crlf_spaces", Repeat([](std::size_t I) { return std::string("a \r\n \r  \n") + "<br>"[I % 4]; }));
  return Inputs;
}

void Convert(benchmark::State& State, const std::string& Html) {
  for (auto _ : State)
    benchmark::DoNotOptimize(UHTML2Text::HTML2Text(Html));
  // Iterations × input size lets the framework report throughput.
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Html.size()));
}

// One pass of the tag loop done plainly, byte by byte: every copy of "<b>" (letter case
// ignored) deleted in one left-to-right scan. The literal conversion makes one such pass per
// tag; a conversion that stays within a small multiple of it has not gone quadratic.
std::string DeleteTagOnce(const std::string& Html) {
  // Bytes after '<' are upper-cased through AnsiCase::Upper and compared with this form; for
  // "a<b>c" the match at index 1 skips three bytes and gives "ac".
  constexpr std::string_view Tag = "<B>";
  std::string Out;
  Out.reserve(Html.size());
  for (std::size_t At = 0; At < Html.size();) {
    // The length test comes first, so the inner loop never reads past the end.
    bool Same = Html[At] == '<' && Html.size() - At >= Tag.size();
    for (std::size_t I = 1; Same && I < Tag.size(); ++I)
      Same = AnsiCase::Upper[static_cast<unsigned char>(Html[At + I])] == static_cast<unsigned char>(Tag[I]);
    if (Same) {
      At += Tag.size();
    } else {
      Out += Html[At];
      ++At;
    }
  }
  return Out;
}

template <class F> double SecondsPerCall(int Calls, F&& Call) {
  using Clock = std::chrono::steady_clock;
  const auto Start = Clock::now();
  for (int I = 0; I < Calls; ++I)
    Call();
  // Mean wall seconds per call over Calls calls, measured outside the framework's timed loop.
  return std::chrono::duration<double>(Clock::now() - Start).count() / Calls;
}

// Converts and reports the time per conversion as a multiple of one plain tag pass over the
// same bytes (x_pass) and of one copy of them (x_copy).
void ConvertBesidePass(benchmark::State& State, const std::string& Html) {
  // The baselines are remeasured each time the framework calls this function, before its timed
  // loop; 50 copies and 20 passes are averaged.
  const double CopySeconds = SecondsPerCall(50, [&] {
    std::string Copy = Html;
    benchmark::DoNotOptimize(Copy.data());
  });
  const double PassSeconds = SecondsPerCall(20, [&] { benchmark::DoNotOptimize(DeleteTagOnce(Html)); });
  using Clock = std::chrono::steady_clock;
  // The loop is timed with the same clock as the baselines; x_pass 3 means one conversion took as
  // long as three plain tag passes.
  const auto Start = Clock::now();
  for (auto _ : State)
    benchmark::DoNotOptimize(UHTML2Text::HTML2Text(Html));
  const double Seconds = std::chrono::duration<double>(Clock::now() - Start).count() /
                         static_cast<double>(State.iterations());
  State.counters["x_pass"] = Seconds / PassSeconds;
  State.counters["x_copy"] = Seconds / CopySeconds;
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Html.size()));
}

// Linear floor: one full copy of the input per iteration.
void CopyOnly(benchmark::State& State, const std::string& Html) {
  for (auto _ : State) {
    std::string Copy = Html;
    benchmark::DoNotOptimize(Copy.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Html.size()));
}

// Linear floor: one read-only scan counting '<'.
void CountOnly(benchmark::State& State, const std::string& Html) {
  for (auto _ : State)
    benchmark::DoNotOptimize(std::count(Html.begin(), Html.end(), '<'));
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Html.size()));
}

} // namespace

int main(int Argc, char** Argv) {
  static std::vector<std::pair<std::string, std::string>> Inputs;
  for (const fs::path& Page : BigPages())
    Inputs.emplace_back("page/" + Page.filename().string(), ReadAll(Page));
  // Big pages come first and hostile inputs after them; PageCount marks the boundary that decides
  // which benchmark each input gets.
  const std::size_t PageCount = Inputs.size();
  for (auto& Input : HostileInputs())
    Inputs.push_back(std::move(Input));
  for (std::size_t I = 0; I < Inputs.size(); ++I) {
    const std::string& Html = Inputs[I].second;
    if (I < PageCount) {
      benchmark::RegisterBenchmark(("HTML2Text/" + Inputs[I].first).c_str(), Convert, Html)
          ->Unit(benchmark::kMillisecond);
    } else {
      benchmark::RegisterBenchmark(("HTML2Text/hostile/" + Inputs[I].first).c_str(), ConvertBesidePass, Html)
          ->Unit(benchmark::kMillisecond);
    }
  }
  std::size_t Largest = 0;
  for (const auto& Input : Inputs)
    Largest = std::max(Largest, Input.second.size());
  // The largest input size is prepared once, before any benchmark runs.
  UHeap::PrepareForPage(Largest); // as the programs do when they load a page
  // Inputs[PageCount] always exists because HostileInputs adds 13 entries; it is "markup",
  // generated with Megabyte as its size.
  const std::string& Sample = Inputs[PageCount].second;
  benchmark::RegisterBenchmark("Linear/copy_1MB", CopyOnly, Sample)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Linear/count_1MB", CountOnly, Sample)->Unit(benchmark::kMillisecond);
  // Initialize runs after registration, so command-line filters apply to every registered
  // benchmark.
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
