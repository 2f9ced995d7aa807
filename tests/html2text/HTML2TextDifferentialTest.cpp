// Tallymere tests: the fast conversion gives the literal one's bytes on real pages and hostile markup.
#include "HTML2TextReference.h"
#include "MarkupGenerator.h"
#include "TestSupport.h"
#include "UHTML2Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool Differs(const std::string& Html) {
  return UHTML2Text::HTML2Text(Html) != HTML2TextReference::HTML2Text(Html);
}

// Delta debugging: drops ever smaller chunks while the outputs still differ, for at most
// half a minute (a big page is slow to convert literally).
std::string Shrunk(std::string Html) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto InTime = [&] { return std::chrono::steady_clock::now() < Deadline; };
  for (std::size_t Chunk = Html.size() / 2; Chunk >= 1 && InTime(); Chunk /= 2) {
    bool Dropped = true;
    while (Dropped && InTime()) {
      Dropped = false;
      for (std::size_t At = 0; At + Chunk <= Html.size() && InTime();) {
        std::string Candidate = Html.substr(0, At) + Html.substr(At + Chunk);
        if (Differs(Candidate)) {
          Html = std::move(Candidate);
          Dropped = true;
        } else {
          At += Chunk;
        }
      }
    }
  }
  return Html;
}

// Empty when both agree; otherwise the smallest input found with both outputs.
std::string Disagreement(const std::string& Html) {
  if (!Differs(Html))
    return {};
  const std::string Small = Shrunk(Html);
  using MarkupGenerator::Escaped;
  return "smallest input: \"" + Escaped(Small) + "\"\n  fast:      \"" +
         Escaped(UHTML2Text::HTML2Text(Small)) + "\"\n  reference: \"" +
         Escaped(HTML2TextReference::HTML2Text(Small)) + "\"";
}

bool LongRun() {
  const char* Env = std::getenv("TALLYMERE_LONG_TESTS");
  return Env && std::string(Env) == "1";
}

// The literal conversion is quadratic; bigger pages join only the long run (and unoptimised,
// sanitised builds keep to small pages).
#ifdef NDEBUG
constexpr std::uintmax_t DefaultPageLimit = 300 * 1024;
#else
constexpr std::uintmax_t DefaultPageLimit = 60 * 1024;
#endif

TEST(HTML2TextDifferentialTest, CorpusPages) {
  TALLYMERE_REQUIRE_CORPUS();
  int Compared = 0, Skipped = 0;
  for (const auto& Page : TestSupport::CorpusPages()) {
    if (!LongRun() && std::filesystem::file_size(Page) > DefaultPageLimit) {
      ++Skipped;
      continue;
    }
    const std::string Report = Disagreement(TestSupport::ReadBytes(Page));
    if (!Report.empty())
      ADD_FAILURE() << Page.filename().string() << ", " << Report;
    ++Compared;
  }
  EXPECT_GT(Compared, 0);
  if (Skipped)
    std::cout << "[   NOTE   ] " << Skipped << " pages over " << DefaultPageLimit / 1024
              << " KB left to TALLYMERE_LONG_TESTS=1\n";
}

TEST(HTML2TextDifferentialTest, GeneratedMarkup) {
  MarkupGenerator::TRandom Random(20261215);
  const int Rounds = LongRun() ? 200000 : 6000;
  for (int Round = 0; Round < Rounds; ++Round) {
    const std::size_t Size = 1 + Random.Below(Round % 10 == 0 ? 2000 : 120);
    std::string Html;
    switch (Round % 3) {
    case 0: Html = MarkupGenerator::Markup(Random, Size); break;
    case 1: Html = MarkupGenerator::Soup(Random, Size); break;
    default: Html = MarkupGenerator::Stretches(Random, Size); break;
    }
    const std::string Report = Disagreement(Html);
    if (!Report.empty())
      FAIL() << "round " << Round << ", " << Report;
  }
}

} // namespace
