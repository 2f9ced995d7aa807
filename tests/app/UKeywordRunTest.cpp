// Tallymere tests: the keyword run's steps and the whole run.
#include "TestSupport.h"
#include "ThrownMessage.h"
#include "UKeywordRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace UKeywordRun;

namespace {

// One parameter of the Splitting suite: the text given to Split and the items it must leave, in
// order.
struct TSplitCase {
  const char* Name;
  std::string Text;
  TStringList Items;
  // gtest finds this through argument-dependent lookup and prints only the case name, so a failure
  // names the case instead of dumping its raw control and high bytes.
  friend void PrintTo(const TSplitCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class Splitting : public testing::TestWithParam<TSplitCase> {};

TEST_P(Splitting, Items) {
  // The list starts with an item that no expected list holds, so every case also checks that Split
  // clears the list before filling it.
  TStringList List{"stale"};
  // With a space as the delimiter, the cases show tab, CR, LF, 0x01 and 0x1F separating items as
  // well, while 0x7F and the high bytes stay inside items.
  Split(' ', GetParam().Text, &List);
  EXPECT_EQ(List, GetParam().Items);
}

// Unclosed quotes take the rest of the text, fold doubled quotes and drop the last byte. For
// example, "a \"bc d" leaves "bc d" after the quote, losing 'd' to give "bc ". "\"a\"\"bc" folds
// to "a\"bc", then loses 'c'. In "\"a\"b\"c\"" the item after the closing quote starts at once,
// and its quote is ordinary because it does not open the item. A NUL ends the text, so "c d" is
// never read.
INSTANTIATE_TEST_SUITE_P(
    Texts, Splitting,
    testing::Values(TSplitCase{"Empty", "", {}}, TSplitCase{"OnlySeparators", " \t\r\n\x01 ", {}},
                    TSplitCase{"ControlBytesSeparate", "\r\n a\tb \x1F" "c\x01 ", {"a", "b", "c"}},
                    TSplitCase{"HighBytesAndDelBelongToItems", "\x7F\xE9t\xE9 \xFF", {"\x7F\xE9t\xE9", "\xFF"}},
                    TSplitCase{"QuotedItemHoldsSeparators", "\"a b\tc\" d", {"a b\tc", "d"}},
                    TSplitCase{"DoubledQuoteStandsForOne", "\"a\"\"b\" c", {"a\"b", "c"}},
                    TSplitCase{"NextItemRightBehindClosingQuote", "\"a\"b\"c\"", {"a", "b\"c\""}},
                    TSplitCase{"QuoteInsideAnItemIsOrdinary", "x\"y z", {"x\"y", "z"}},
                    TSplitCase{"EmptyQuotes", "\"\" \"\"x", {"", "", "x"}},
                    TSplitCase{"UnclosedTakesTheRestLessItsLastByte", "a \"bc d", {"a", "bc "}},
                    TSplitCase{"UnclosedWithDoubledQuotes", "\"a\"\"bc", {"a\"b"}},
                    TSplitCase{"UnclosedEndingInDoubledQuote", "\"a\"\"", {"a"}},
                    TSplitCase{"UnclosedWithOneByteIsEmpty", "a \"x", {"a", ""}},
                    TSplitCase{"LoneQuoteAtTheEnd", "a \"", {"a", ""}},
                    TSplitCase{"NulEndsTheText", std::string("a b\0c d", 7), {"a", "b"}}));

// Unlike spaces, a comma next to another comma or at either end gives an empty item, so "a,,b"
// yields three items. Spaces still separate, and a quoted item may hold the comma.
TEST(KeywordRun, SplitAtAnotherDelimiter) {
  const std::pair<std::string, TStringList> Cases[] = {{"a,b", {"a", "b"}},
                                                       {"a , b c", {"a", "b", "c"}},
                                                       {"a,,b", {"a", "", "b"}},
                                                       {"a,", {"a", ""}},
                                                       {",a", {"", "a"}},
                                                       {"\"x,y\",z", {"x,y", "z"}}};
  for (const auto& [Text, Items] : Cases) {
    TStringList List;
    Split(',', Text, &List);
    // Streaming the text names the input that failed, since the loop shares one test.
    EXPECT_EQ(List, Items) << Text;
  }
}

TEST(KeywordRun, SplitWithoutAListIsAnAssertionFailure) {
  // Split rejects a missing list through an assertion, and the test pins its exact message text.
  EXPECT_EQ(ThrownMessage([] { Split(' ', "a b", nullptr); }), "Assertion failure (Unit1, line 86)");
}

TEST(KeywordRun, MarksAreTheTwentySevenInTheirOrder) {
  const std::string Expected = ".,':;\"\\/|!@#$%^&*()+_=[]{}?";
  // The order matters: blanking all marks at once is checked against blanking them one by one in
  // this order.
  EXPECT_EQ(std::string(Marks().begin(), Marks().end()), Expected);
  // These bytes are left alone, so "e-mail" stays one word and angle brackets survive for the HTML
  // conversion to strip tags.
  for (const char NotAMark : std::string("-<>~`"))
    EXPECT_EQ(std::count(Marks().begin(), Marks().end(), NotAMark), 0) << NotAMark;
}

TEST(KeywordRun, BlankingGivesTheBufferOfReplacingTheFirstOccurrenceUntilNoneIsLeft) {
  std::string Sample = "don't 3.14 a/b e-mail &nbsp; \"q\" <p class='x'>(a+b)=c?</p>\r\n{[x]}_^%$#@!|\\;:,";
  // When a corpus is present, the first page is added for a large real input; without one, the
  // hand-made sample alone is tested.
  if (const auto Pages = TestSupport::CorpusPages(); !Pages.empty())
    Sample += TestSupport::ReadBytes(Pages.front());
  // Step is blanked one mark at a time, cumulatively; All is blanked in one call and must end up
  // equal to Step.
  std::string Step = Sample, All = Sample;
  for (const char Mark : Marks()) {
    std::string Slow = Step;
    // The reference finds the first occurrence again after each replacement, which is slow but
    // plainly correct.
    for (auto At = Slow.find(Mark); At != std::string::npos; At = Slow.find(Mark))
      Slow.replace(At, 1, " ");
    // Each mark is checked on the buffer the earlier marks have already blanked, not on the
    // original sample.
    BlankMark(Step, Mark);
    // ASSERT stops at the first mark that differs, so the failure names that mark rather than
    // cascading.
    ASSERT_EQ(Step, Slow) << "mark " << Mark;
  }
  BlankAllMarks(All);
  EXPECT_EQ(All, Step);
  // Each mark becomes exactly one space, so the length never changes.
  EXPECT_EQ(All.size(), Sample.size());
  std::string Some = Sample, SomeStep = Sample;
  for (const char Mark : std::string_view("/.'"))
    BlankMark(SomeStep, Mark);
  // BlankMarks with a set of marks must equal BlankMark applied for each of its bytes in turn.
  BlankMarks(Some, "/.'");
  EXPECT_EQ(Some, SomeStep);
}

// The cases show the rule. A buffer ending in CR LF gets the title and then CR LF ("abc\r\n"
// becomes "abc\r\nT\r\n"). Any other buffer gets CR LF and then the title, including one ending in
// a lone LF ("abc\n" becomes "abc\n\r\nT") and an empty one ("\r\nT").
TEST(KeywordRun, TitleLineFollowsTheCrLfRule) {
  const std::tuple<std::string, std::string, std::string> Cases[] = {
      {"abc", "T", "abc\r\nT"},          {"abc\r\n", "T", "abc\r\nT\r\n"}, {"abc\n", "T", "abc\n\r\nT"},
      {"abc\r\nT", "T", "abc\r\nT\r\nT"}, {"x\r\n", "", "x\r\n\r\n"},        {"", "T", "\r\nT"}};
  // The tuple is copied by value because Cases is const and AppendTitleLine changes its buffer.
  for (auto [Buffer, Title, After] : Cases) {
    AppendTitleLine(Buffer, Title);
    EXPECT_EQ(Buffer, After);
  }
}

TEST(KeywordRun, CountingLowersAsciiOnlyAndSkipsCommonWordsIgnoringAsciiCase) {
  TKeywordRows Rows;
  const TStringList Words{"Dog", "DOG", "dog", "\xC9t\xC9", "\xE9t\xE9", "The", "the", "\xC9", "\xE9"};
  // Nine words: the three A–Z spellings fold to one row with count 3. "The" and "the" are skipped
  // by "tHE" ignoring ASCII case. Of the two high-byte one-byte words, only the one spelled
  // exactly as in the common list is skipped, because only A–Z are folded. That gives 9 − 3 = 6
  // counted.
  const std::size_t Counted = CountWords(Rows, Words, TCommonWordSet(TStringList{"tHE", "\xC9"}));
  EXPECT_EQ(Rows, (TKeywordRows{{"dog", 3}, {"\xC9t\xC9", 1}, {"\xE9t\xE9", 1}, {"\xE9", 1}}));
  EXPECT_EQ(Counted, 6u);
}

TEST(KeywordRun, AWordRaisesEveryRowWithItsTextAndNewWordsGoAtTheEnd) {
  // Two rows "x" exist after the user edited a row's text in place.
  TKeywordRows Rows{{"x", 5}, {"the", 1}, {"x", 2}};
  // "x" and "X" both fold to "x" and raise both equal rows, by 2 each; "y" matches nothing and is
  // appended.
  CountWords(Rows, TStringList{"x", "y", "X"}, TCommonWordSet{});
  EXPECT_EQ(Rows, (TKeywordRows{{"x", 7}, {"the", 1}, {"x", 4}, {"y", 1}}));
}

// The row-by-row search, as slow as it is plain.
TKeywordRows SlowCount(TKeywordRows Rows, const TStringList& Words, const TStringList& Common) {
  // Rows is taken by value, so the caller's Before list stays unchanged for the indexed run.
  for (const auto& Item : Words) {
    const std::string Word = AsciiLower(Item);
    // The common list is searched linearly, folding both sides to ASCII lower case.
    if (std::any_of(Common.begin(), Common.end(), [&](const auto& E) { return AsciiLower(E) == Word; }))
      continue;
    bool Matched = false;
    // There is no break: every row with equal text is raised, the rule the indexed CountWords must
    // also follow.
    for (auto& Row : Rows)
      if (Row.Text == Word) {
        ++Row.Count;
        Matched = true;
      }
    if (!Matched)
      Rows.push_back({Word, 1});
  }
  return Rows;
}

TEST(KeywordRun, IndexedCountingEqualsTheRowByRowSearchOnRealPages) {
  TALLYMERE_REQUIRE_CORPUS();
  // The three largest pages: enough distinct words to make the index grow.
  auto Pages = TestSupport::CorpusPages();
  // The pages are sorted by file size, largest first.
  std::sort(Pages.begin(), Pages.end(),
            [](const auto& A, const auto& B) { return std::filesystem::file_size(A) > std::filesystem::file_size(B); });
  // At most three pages are kept, and fewer if the corpus is smaller.
  Pages.resize(std::min<std::size_t>(Pages.size(), 3));
  const TStringList Common{"a", "The", "AND", "of"};
  for (std::size_t I = 0; I < Pages.size(); ++I) {
    // Reading only the first 200000 bytes bounds the reference's cost, which grows with rows times
    // words.
    std::string Text = TestSupport::ReadBytes(Pages[I]).substr(0, 200000);
    BlankAllMarks(Text);
    TStringList Words;
    // The words are split from the blanked raw text without HTML conversion; tags included, this
    // is simply a large real word stream.
    Split(' ', Text, &Words);
    // Rows left by an earlier run, two of them with equal text after an in-place edit, and one
    // edited into a common word, which no word may raise.
    const TKeywordRows Before{{Words[0], 3}, {"zz", 1}, {AsciiLower(Words[0]), 2}, {"zz", 4}, {"zz", 1}, {"the", 7}};
    TKeywordRows Rows = Before;
    CountWords(Rows, Words, TCommonWordSet(Common));
    ASSERT_GT(Rows.size(), 600u) << "the page should make the index grow";
    // The indexed count must equal the reference row for row, including rows that were never
    // matched.
    EXPECT_EQ(Rows, SlowCount(Before, Words, Common)) << Pages[I];
  }
}

TEST(KeywordRun, SortPutsLargerCountsFirstAndKeepsTheOrderOfEqualCounts) {
  // A positive result means the first row goes after the second, so larger counts come first.
  EXPECT_GT(CompareCounts({"a", 1}, {"b", 2}), 0);
  EXPECT_LT(CompareCounts({"a", 2}, {"b", 1}), 0);
  EXPECT_EQ(CompareCounts({"a", 2}, {"b", 2}, 0), 0);
  TKeywordRows Rows{{"a", 1}, {"b", 2}, {"c", 1}, {"d", 2}, {"e", 3}, {"f", 1}};
  // SortRows is stable: b stays before d, and a, c, f keep their order.
  SortRows(Rows);
  EXPECT_EQ(Rows, (TKeywordRows{{"e", 3}, {"b", 2}, {"d", 2}, {"a", 1}, {"c", 1}, {"f", 1}}));
}

// One whole-run case: the page buffer, its title, the common words and the rows expected from an
// empty start.
struct TRunCase {
  const char* Name;
  std::string Buffer;
  std::string Title;
  TStringList Common;
  TKeywordRows Rows;
  friend void PrintTo(const TRunCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class WholeRun : public testing::TestWithParam<TRunCase> {};

TEST_P(WholeRun, Rows) {
  std::string Buffer = GetParam().Buffer;
  TKeywordRows Rows;
  // The run blanks the buffer in place and fills Rows, which start empty here.
  RunKeywordCount(Buffer, GetParam().Title, GetParam().Common, Rows);
  EXPECT_EQ(Rows, GetParam().Rows);
}

// Marks are blanked before the title is appended, so in the body "&nbsp;" becomes the word "nbsp",
// while the title's "&quot;" survives conversion and quotes "new york" into one item. The title's
// CR LF does not separate the page's last word from the title's first, giving "wordtitle", and
// text after a closing body tag is still counted.
INSTANTIATE_TEST_SUITE_P(
    Pages, WholeRun,
    testing::Values(
        TRunCase{"CaseFoldsAtoZOnly", "Dog DOG dog \xC9t\xC9 \xE9t\xE9 ", "", {},
                 {{"dog", 3}, {"\xC9t\xC9", 1}, {"\xE9t\xE9", 1}}},
        TRunCase{"MarksSplitWordsAndTheHyphenDoesNot", "don't 3.14 a/b e-mail ", "", {},
                 {{"don", 1}, {"t", 1}, {"3", 1}, {"14", 1}, {"a", 1}, {"b", 1}, {"e-mail", 1}}},
        TRunCase{"ReferencesLoseTheirMarks", "&nbsp;x &amp; ", "", {}, {{"nbsp", 1}, {"x", 1}, {"amp", 1}}},
        TRunCase{"CommonWordsIgnoreCase", "The cat THE ", "", {"the"}, {{"cat", 1}}},
        TRunCase{"AllCommonLeavesNoRows", "a the and ", "The", {"a", "the", "and"}, {}},
        TRunCase{"EqualCountsInOrderOfFirstAppearance", "b a b c a d ", "", {},
                 {{"b", 2}, {"a", 2}, {"c", 1}, {"d", 1}}},
        TRunCase{"TitleKeepsItsPunctuation", "x \r\n", "Home - My Site", {},
                 {{"x", 1}, {"home", 1}, {"-", 1}, {"my", 1}, {"site", 1}}},
        TRunCase{"QuotedTitleStretchIsOneWord", "x \r\n", "&quot;New York&quot; now", {},
                 {{"x", 1}, {"new york", 1}, {"now", 1}}},
        TRunCase{"TitleJoinsTheLastWordAcrossTheLineBreak", "<p>word", "Title", {}, {{"wordtitle", 1}}},
        TRunCase{"ClosingTagsNoLongerEndTheBody", "<body>one</body>two", "T", {}, {{"onetwot", 1}}}));

TEST(KeywordRun, ASecondRunCountsOnTopAndAddsAnotherTitleLine) {
  std::string Buffer = "a b c";
  TKeywordRows Rows;
  const TStringList Common;
  // The first run joins the last word "c" with the title "T" into "ct".
  RunKeywordCount(Buffer, "T", Common, Rows);
  EXPECT_EQ(Rows, (TKeywordRows{{"a", 1}, {"b", 1}, {"ct", 1}}));
  RunKeywordCount(Buffer, "T", Common, Rows);
  // Each run appends another title line to the same buffer, which therefore grows.
  EXPECT_EQ(Buffer, "a b c\r\nT\r\nT");
  // "a" and "b" reach 2. The second run's buffer ends "c\r\nT\r\nT", which gives the new word
  // "ctt", so "ct" stays at 1.
  EXPECT_EQ(Rows, (TKeywordRows{{"a", 2}, {"b", 2}, {"ct", 1}, {"ctt", 1}}));
}

TEST(KeywordRun, FinishRunReturnsTheConvertedTextAndTheNumberCounted) {
  std::string Buffer = "<b>Big</b> big dog the";
  TKeywordRows Rows;
  std::size_t Counted = 0;
  // FinishRun expects a buffer that is already blanked, as the whole run leaves it.
  BlankAllMarks(Buffer);
  const std::string PageText = FinishRun(Buffer, "", TCommonWordSet(TStringList{"the"}), Rows, &Counted);
  EXPECT_EQ(PageText, "Big big dog the");
  // The converted text holds four words; the common word "the" is left out, so 4 − 1 = 3 are
  // counted.
  EXPECT_EQ(Counted, 3u);
  EXPECT_EQ(Rows, (TKeywordRows{{"big", 2}, {"dog", 1}}));
}

} // namespace
