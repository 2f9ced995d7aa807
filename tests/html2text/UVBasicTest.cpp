// Tallymere tests: 1-based search and tail helpers.
#include "UVBasic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// One row of the InStrFrom table: Start is a 1-based position, Expected is the 1-based index of
// the first match or 0 when there is none. PrintTo makes gtest show only Name when a case fails,
// not the struct's raw bytes.
struct TInStrCase {
  const char* Name;
  std::int64_t Start;
  std::string Text, Pattern;
  std::int64_t Expected;
  friend void PrintTo(const TInStrCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

// Empty fixture: each row comes from GetParam, so no state is shared between cases.
class InStrFromTest : public testing::TestWithParam<TInStrCase> {};

// The cases fix the search rules. The search begins at Start itself, so "c" from 3 in "abcabc"
// gives 3. A match must lie wholly inside the text, so "bc" from 6 gives 0 because only one byte
// is left. Bytes are compared exactly, so case counts.
TEST_P(InStrFromTest, FindsFirstMatchAtOrAfterStart) {
  const TInStrCase& Case = GetParam();
  EXPECT_EQ(UVBasic::InStrFrom(Case.Start, Case.Text, Case.Pattern), Case.Expected);
}

// Start below 1 acts like 1: from -2, "c" is first found at 3. An empty pattern gives 0, not
// Start. The NUL and high-byte texts are built with explicit std::string constructors so the NUL
// is kept. The name lambda makes each Name a test-name suffix, so names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, InStrFromTest,
    testing::Values(TInStrCase{"FromFirst", 1, "abcabc", "bc", 2}, TInStrCase{"SkipsEarlier", 3, "abcabc", "bc", 5},
                    TInStrCase{"MatchMustFitInside", 6, "abcabc", "bc", 0},
                    TInStrCase{"MatchAtStartCounts", 3, "abcabc", "c", 3},
                    TInStrCase{"LastByte", 5, "abcabc", "c", 6}, TInStrCase{"StartPastEnd", 7, "abcabc", "c", 0},
                    TInStrCase{"CaseCounts", 1, "abcabc", "BC", 0}, TInStrCase{"EmptyPattern", 1, "abc", "", 0},
                    TInStrCase{"EmptyText", 1, "", "a", 0}, TInStrCase{"BothEmpty", 1, "", "", 0},
                    TInStrCase{"StartBelowOneSearchesAll", -2, "abcabc", "c", 3},
                    TInStrCase{"PatternLongerThanText", 1, "ab", "abc", 0},
                    TInStrCase{"HighBytesExact", 1, std::string("x\xE9y\xC9"), std::string("\xC9"), 4},
                    TInStrCase{"EmbeddedNul", 1, std::string("a\0b", 3), "b", 3}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// One row of the MidFrom table: the tail of Text from the 1-based Start, expected as Expected.
struct TMidCase {
  const char* Name;
  std::string Text;
  std::int64_t Start;
  std::string Expected;
  friend void PrintTo(const TMidCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class MidFromTest : public testing::TestWithParam<TMidCase> {};

// Start at or below 1 gives the whole text. Start past the last byte, however far, gives an empty
// string. Example: "abcdef" from 3 skips "ab" and leaves "cdef".
TEST_P(MidFromTest, GivesTailFromStart) {
  const TMidCase& Case = GetParam();
  EXPECT_EQ(UVBasic::MidFrom(Case.Text, Case.Start), Case.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MidFromTest,
                         testing::Values(TMidCase{"Middle", "abcdef", 3, "cdef"},
                                         TMidCase{"One", "abcdef", 1, "abcdef"},
                                         TMidCase{"Zero", "abcdef", 0, "abcdef"},
                                         TMidCase{"Negative", "abcdef", -3, "abcdef"},
                                         TMidCase{"LastByte", "abcdef", 6, "f"},
                                         TMidCase{"PastEnd", "abcdef", 7, ""},
                                         TMidCase{"FarPastEnd", "abcdef", 1000, ""},
                                         TMidCase{"Empty", "", 1, ""}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
