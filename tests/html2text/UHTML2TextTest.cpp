// Tallymere tests: HTML-to-text conversion and its tag finder, on hand-picked cases.
#include "UHTML2Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The two breaks the conversion writes: "<br>" gives Br, while "</div>" and paragraph tags give
// Par.
const std::string Br = "\r\n";
const std::string Par = "\r\n\r\n";

struct TConvertCase {
  const char* Name;
  std::string Html, Expected;
  // gtest shows each case by its name instead of its bytes.
  friend void PrintTo(const TConvertCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

// One parameterised fixture; each instantiation below adds a named group of cases.
class HTML2TextTest : public testing::TestWithParam<TConvertCase> {};

TEST_P(HTML2TextTest, Converts) {
  const TConvertCase& Case = GetParam();
  EXPECT_EQ(UHTML2Text::HTML2Text(Case.Html), Case.Expected);
}

// Without "<body" only tags go, so the title text "T" stays. The body tag ends at its first ">",
// so "b>" stays text; the "</body>" search starts after the body tag, so the leading one in
// "</body>a<body>b</body>c" is passed over.
INSTANTIATE_TEST_SUITE_P(
    Body, HTML2TextTest,
    testing::Values(TConvertCase{"NoBodyKeepsHead", "<html><head><title>T</title></head>Hi</html>", "THi"},
                    TConvertCase{"BodyAnyCaseCutAtClose", "<BODY BGCOLOR=white>Hello</BODY> after", "Hello"},
                    TConvertCase{"BodyTagEndsAtFirstGt", "<body onload=a>b>text</body>", "b>text"},
                    TConvertCase{"BodyTagLastByte", "head<body>", ""},
                    TConvertCase{"NoCloseKeepsRest", "<body>abc", "abc"},
                    TConvertCase{"UnclosedBodyTagStays", "x<body a", "<body a"},
                    TConvertCase{"CloseBeforeBodyIgnored", "</body>a<body>b</body>c", "b"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Squeezing runs after CR and LF go but before tags go: "a \r\n b" becomes "a  b", then "a b",
// while "a <b> <i> c" ends with three spaces.
INSTANTIATE_TEST_SUITE_P(
    BreaksAndSpaces, HTML2TextTest,
    testing::Values(TConvertCase{"SourceBreaksJoinWords", "<body>one\r\ntwo</body>", "onetwo"},
                    TConvertCase{"LoneCrAndLf", "a\rb\nc\n\rd", "abcd"},
                    TConvertCase{"SpaceRunsSqueezed", "a    b", "a b"},
                    TConvertCase{"BreakBetweenSpacesSqueezed", "a \r\n b", "a b"},
                    TConvertCase{"TabsStay", "a\t\tb", "a\t\tb"},
                    TConvertCase{"NothingTrimmed", " a ", " a "},
                    TConvertCase{"SpacesAroundDeletedTagsStay", "a <b> <i> c", "a   c"},
                    TConvertCase{"Empty", "", ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// In "<P class=x>a<p>b" the first tag found ignoring ASCII case is "<P class=x>", so both tags
// become Par; in "<p>a<P class=x>b" no lower "<p" is left after the first pass, so "<P class=x>"
// is just removed. For "<\xD7>x<<\xF7>\xF7>" the first pass removes "<\xD7>" only, then "<<\xF7>"
// goes and "x\xF7>" is left.
INSTANTIATE_TEST_SUITE_P(
    Tags, HTML2TextTest,
    testing::Values(TConvertCase{"TagsLeaveNothing", "a <b>x</b> c", "a x c"},
                    TConvertCase{"NoSpaceForTag", "<b>bold</b>text", "boldtext"},
                    TConvertCase{"OnlyPlainBrBreaks", "x<br>y<BR>z<br/>w", "x" + Br + "y" + Br + "zw"},
                    TConvertCase{"BrSplitBySourceBreak", "a<b\r\nr>b", "a" + Br + "b"},
                    TConvertCase{"DivEnd", "a</div>b", "a" + Par + "b"},
                    TConvertCase{"PreIsParagraph", "<pre>code</pre>", Par + "code"},
                    TConvertCase{"UpperPOnly", "<P>Upper only", "Upper only"},
                    TConvertCase{"UpperPWhileLowerRemains", "<P class=x>a<p>b", Par + "a" + Par + "b"},
                    TConvertCase{"UpperPAfterLowerGone", "<p>a<P class=x>b", Par + "ab"},
                    TConvertCase{"CommentEndsAtFirstGt", "<!-- a > b -->c", " b -->c"},
                    TConvertCase{"UnclosedTagStays", "a<b>c<d", "ac<d"},
                    TConvertCase{"UnclosedParagraphStays", "<b>x<p y", "x<p y"},
                    TConvertCase{"ParagraphHoldsLt", "<p a<b>z", Par + "z"},
                    TConvertCase{"DeletionJoinsNewTag", "<a>x<<a>a>y", "xy"},
                    TConvertCase{"NestedLtRun", "<<<b>>c", ">c"},
                    TConvertCase{"JoinedStretchMovesDeeper", "<y<a><b><x<a><a><x<b><a>", ""},
                    // "<é>" goes with "<É>" in one pass; a later "<é>" made by that pass goes next.
                    TConvertCase{"AccentedCaseTwins", "<\xC9>x<<\xE9>\xE9>", "x"},
                    TConvertCase{"YWithDiaeresisTwins", "<\x9F>x<<\xFF>\xFF>", "x"},
                    TConvertCase{"DivisionSignHasNoTwin", "<\xD7>x<<\xF7>\xF7>", "x\xF7>"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// "&amp;amp;" gives "&amp;" because a row's output is not scanned by that row again; in
// "&amp;&lt;" the "&lt;" row comes later and still decodes; "&#38;" and "&euro;" have no row and
// stay.
INSTANTIATE_TEST_SUITE_P(
    References, HTML2TextTest,
    testing::Values(TConvertCase{"DecodedBracketsStay", "&lt;b&gt;", "<b>"},
                    TConvertCase{"AmpDecodesLaterRowsAgain", "&amp;lt; &amp;eacute;", "< &eacute;"},
                    TConvertCase{"AmpOnceOnly", "&amp;amp;", "&amp;"},
                    TConvertCase{"AmpBeforeReference", "&amp;&lt;", "&<"},
                    TConvertCase{"OtherCaseStays", "&NBSP;x", "&NBSP;x"},
                    TConvertCase{"TwoWaysToRaquo", "&#187;&raquo;", "\xBB\xBB"},
                    TConvertCase{"NbspIsPlainSpaceUnsqueezed", "a&nbsp;&nbsp;b", "a  b"},
                    TConvertCase{"Neighbours", "&copy;&reg;&uuml;&Uacute;&uacute;&quot;", "\xA9\xAE\xFC\xDA\xFA\""},
                    TConvertCase{"EveryEarlyRow",
                                 "&#36;&#37;&aacute;&atilde;&ccedil;&eacute;&ecirc;&iacute;&oacute;&ocirc;"
                                 "&otilde;&Aacute;&Atilde;&Ccedil;&Eacute;&Ecirc;&Iacute;&Oacute;&Ocirc;&Otilde;",
                                 "$%\xE1\xE3\xE7\xE9\xEA\xED\xF3\xF4\xF5\xC1\xC3\xC7\xC9\xCA\xCD\xD3\xD4\xD5"},
                    TConvertCase{"UnknownAndNumericStay", "&euro;&#38;&", "&euro;&#38;&"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// With MarksIncluded false both marks are dropped, as " class=y" cut from "<P class=y>" shows.
struct TBetweenCase {
  const char* Name;
  std::string Text, StartMark, EndMark;
  bool MarksIncluded;
  std::string Expected;
  friend void PrintTo(const TBetweenCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class TextBetweenTest : public testing::TestWithParam<TBetweenCase> {};

TEST_P(TextBetweenTest, CutsPiece) {
  const TBetweenCase& Case = GetParam();
  EXPECT_EQ(UHTML2Text::TextBetween(Case.Text, Case.StartMark, Case.EndMark, Case.MarksIncluded), Case.Expected);
}

// The start mark is matched ignoring ASCII case only, so "<\xE9" skips "<\xC9>". The end mark
// ignores ASCII case too: in "[a]B]b" the end "b" hits the "B", giving "a]". An empty start mark
// gives an empty piece.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenTest,
    testing::Values(TBetweenCase{"Included", "x<P class=y>z>", "<p", ">", true, "<P class=y>"},
                    TBetweenCase{"LeftOut", "x<P class=y>z>", "<p", ">", false, " class=y"},
                    TBetweenCase{"EndRightAfterStart", "a<>b", "<", ">", true, "<>"},
                    TBetweenCase{"EndSearchedAfterWholeStart", "a>b>", ">", ">", true, ">b>"},
                    TBetweenCase{"EndMarkAsciiCase", "[a]B]b", "[", "b", false, "a]"},
                    TBetweenCase{"NoEnd", "a<b", "<", ">", true, ""},
                    TBetweenCase{"NoStart", "a>b", "<", ">", true, ""},
                    TBetweenCase{"AccentsNotFolded", "<\xC9>x<\xE9>", "<\xE9", ">", true, "<\xE9>"},
                    TBetweenCase{"EmptyStartMark", "a>b", "", ">", true, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
