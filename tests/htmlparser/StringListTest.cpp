/*
 * Tests TStringList's conversion between one block of text and its lines. SetText cuts at CR LF,
 * lone LF and lone CR, adds no line after a final break, and stops at the first NUL. Text joins
 * the lines back, ending each one with CR LF.
 */
#include "StringList.h"

#include <gtest/gtest.h>

struct TSetTextCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Lines;
  friend void PrintTo(const TSetTextCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class SetTextTest : public testing::TestWithParam<TSetTextCase> {};

TEST_P(SetTextTest, CutsAtEveryLineBreakKind) {
  // The list starts with "old", so every case also checks that SetText replaces the earlier
  // contents.
  TStringList List{"old"};
  List.SetText(GetParam().Text);
  EXPECT_EQ(List.Lines(), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, SetTextTest,
    testing::Values(TSetTextCase{"Empty", "", {}}, TSetTextCase{"NoBreak", "a", {"a"}},
                    TSetTextCase{"FinalBreakAddsNothing", "a\r\n", {"a"}},
                    TSetTextCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                    TSetTextCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                    TSetTextCase{"LfCr", "a\n\rb", {"a", "", "b"}},
                    TSetTextCase{"EmptyLinesKept", "\r\n\r\nx", {"", "", "x"}},
                    TSetTextCase{"NulEndsText", std::string("a\nb\0c\nd", 7), {"a", "b"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// An empty list gives an empty string, not a lone CR LF.
TEST(StringListTest, TextEndsEveryLineWithCrLf) {
  TStringList List{"a", "", "b"};
  EXPECT_EQ(List.Text(), "a\r\n\r\nb\r\n");
  EXPECT_EQ(TStringList{}.Text(), "");
}
