// Tallymere tests: the link and attribute routines of the parser unit.
#include "qxHTMLParser.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qxHTMLParser;

// Each row holds a deferred call, so routines with different signatures share one fixture. Call
// runs only inside the test body, where an exception fails just that case.
struct TRoutineCase {
  const char* Name;
  std::function<std::string()> Call;
  std::string Expected;
  friend void PrintTo(const TRoutineCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class RoutineTest : public testing::TestWithParam<TRoutineCase> {};

TEST_P(RoutineTest, GivesExpected) { EXPECT_EQ(GetParam().Call(), GetParam().Expected); }

// The result is the part after the last slash, even when that slash lies in a query ("B.ZIP"). A
// part with no dot gives empty ("HOST"), but a dot inside the query is enough, and the query is
// then cut at "?" ("PAGE?X=1.5" gives "PAGE"). When MAILTO occurs, the first seven characters are
// dropped wherever it sits, so "XMAILTO:A.B" gives ":A.B".
INSTANTIATE_TEST_SUITE_P(
    LinkDocument, RoutineTest,
    testing::Values(
        TRoutineCase{"Empty", [] { return LinkDocument(""); }, ""},
        TRoutineCase{"LastSegment", [] { return LinkDocument("HTTP://HOST/DIR.X/PAGE.HTML"); }, "PAGE.HTML"},
        TRoutineCase{"HostOnlyWithoutDot", [] { return LinkDocument("HTTP://HOST"); }, ""},
        TRoutineCase{"HostOnlyWithDot", [] { return LinkDocument("HTTP://WWW.HOST.COM"); }, "WWW.HOST.COM"},
        TRoutineCase{"TrailingSlash", [] { return LinkDocument("HTTP://HOST/DIR.D/"); }, ""},
        TRoutineCase{"QueryCut", [] { return LinkDocument("PAGE.PHP?ID=1.5"); }, "PAGE.PHP"},
        TRoutineCase{"DotOnlyInQuery", [] { return LinkDocument("DIR/PAGE?X=1.5"); }, "PAGE"},
        TRoutineCase{"MailAddress", [] { return LinkDocument("MAILTO:JOE@X.COM"); }, "JOE@X.COM"},
        TRoutineCase{"MailtoDropsFirstSevenWherever", [] { return LinkDocument("XMAILTO:A.B"); }, ":A.B"},
        TRoutineCase{"FragmentKept", [] { return LinkDocument("A.HTML#TOP"); }, "A.HTML#TOP"},
        TRoutineCase{"LastSlashEvenInQuery", [] { return LinkDocument("HTTP://H/GO?U=FTP://F/B.ZIP"); }, "B.ZIP"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The name is found in any case, at its first occurrence, even inside a longer name such as
// data-href. The result runs from there up to and including the first space outside double quotes,
// or to the end of the text. Single quotes do not protect spaces, so "src='a b.gif'" gives "src='a
// ". A missing name gives empty.
INSTANTIATE_TEST_SUITE_P(
    FindAttribute, RoutineTest,
    testing::Values(
        TRoutineCase{"UpToSpaceIncluded", [] { return FindAttribute("a href='x.html' id=1", "href"); },
                     "href='x.html' "},
        TRoutineCase{"AnyCaseToEnd", [] { return FindAttribute("A HREF=x", "href"); }, "HREF=x"},
        TRoutineCase{"DoubleQuotesKeepSpaces", [] { return FindAttribute("a title=\"a b\" x=1", "title"); },
                     "title=\"a b\" "},
        TRoutineCase{"SingleQuotesDoNot", [] { return FindAttribute("img src='a b.gif'", "src"); }, "src='a "},
        TRoutineCase{"Missing", [] { return FindAttribute("a name=x", "href"); }, ""},
        TRoutineCase{"FirstOccurrenceInsideAnotherName",
                     [] { return FindAttribute("a data-href=x href=y", "href"); }, "href=x "}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// If a double quote appears, the value lies between the first pair of double quotes, even when
// they sit inside single quotes ('say "hi"' gives hi). Otherwise a single-quoted value is taken.
// An unquoted value keeps its trailing space. Input with no "=" comes back whole, and case is
// kept.
INSTANTIATE_TEST_SUITE_P(
    AttributeValue, RoutineTest,
    testing::Values(TRoutineCase{"SingleQuoted", [] { return AttributeValue("href='x.html' "); }, "x.html"},
                    TRoutineCase{"DoubleQuotedDropsRest", [] { return AttributeValue("href=\"x.html\"junk"); },
                                 "x.html"},
                    TRoutineCase{"UnquotedKeepsSpace", [] { return AttributeValue("src=a.gif "); }, "a.gif "},
                    TRoutineCase{"NoEqualsIsWhole", [] { return AttributeValue("href "); }, "href "},
                    TRoutineCase{"ApostropheInDoubleQuotes", [] { return AttributeValue("a=\"it's\""); }, "it's"},
                    TRoutineCase{"DoubleQuoteWinsInsideSingle", [] { return AttributeValue("a='say \"hi\"'"); },
                                 "hi"},
                    TRoutineCase{"KeepsCase", [] { return AttributeValue("HREF='Page.HTML'"); }, "Page.HTML"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Gives the text between the first quote character and the next one, or up to the end when the
// quote is unclosed. A string with no quote comes back whole.
INSTANTIATE_TEST_SUITE_P(
    QuotedText, RoutineTest,
    testing::Values(TRoutineCase{"Quoted", [] { return QuotedText("x'abc'y", '\''); }, "abc"},
                    TRoutineCase{"NoQuoteIsWhole", [] { return QuotedText("abc", '\''); }, "abc"},
                    TRoutineCase{"UnclosedToEnd", [] { return QuotedText("x'abc", '\''); }, "abc"},
                    TRoutineCase{"EmptyQuotes", [] { return QuotedText("''", '\''); }, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });
