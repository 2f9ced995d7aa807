// Tallymere tests: the fast conversion gives the literal one's bytes on real pages and hostile markup.
#include "HTML2TextReference.h"
#include "MarkupGenerator.h"
#include "TestSupport.h"
#include "UHTML2Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool Differs(const std::string& Html) {
  return UHTML2Text::HTML2Text(Html) != HTML2TextReference::HTML2Text(Html);
}

// Delta debugging: drops ever smaller chunks while the outputs still differ.
std::string Shrunk(std::string Html, int Budget = 20000) {
  for (std::size_t Chunk = Html.size() / 2; Chunk >= 1 && Budget > 0; Chunk /= 2) {
    bool Dropped = true;
    while (Dropped && Budget > 0) {
      Dropped = false;
      for (std::size_t At = 0; At + Chunk <= Html.size() && Budget > 0; --Budget) {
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

// The literal conversion is quadratic; bigger pages join only the long run.
constexpr std::uintmax_t DefaultPageLimit = 300 * 1024;

TEST(HTML2TextDifferentialTest, CorpusPages) {
  TALLYMERE_REQUIRE_CORPUS();
  int Compared = 0, Skipped = 0;
  for (const auto& Page : TestSupport::CorpusPages()) {
    if (!LongRun() && std::filesystem::file_size(Page) > DefaultPageLimit) {
      ++Skipped;
      continue;
    }
    EXPECT_EQ(Disagreement(TestSupport::ReadBytes(Page)), "") << Page.filename().string();
    ++Compared;
  }
  EXPECT_GT(Compared, 0);
  if (Skipped)
    std::cout << "[   NOTE   ] " << Skipped << " pages over " << DefaultPageLimit / 1024
              << " KB left to TALLYMERE_LONG_TESTS=1\n";
}

TEST(HTML2TextDifferentialTest, GeneratedMarkup) {
  MarkupGenerator::TRandom Random(20261215);
  for (int Round = 0; Round < 4000; ++Round) {
    const std::size_t Size = 1 + Random.Below(Round % 10 == 0 ? 2000 : 120);
    const std::string Html = Round % 2 ? MarkupGenerator::Markup(Random, Size) : MarkupGenerator::Soup(Random, Size);
    const std::string Report = Disagreement(Html);
    ASSERT_EQ(Report, "") << "round " << Round;
  }
}

} // namespace
