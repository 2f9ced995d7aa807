// Tallymere tests: the parser component on small documents.
#include "ParserProbe.h"
#include "qxHTMLParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using ParserProbe::Describe;
using ParserProbe::Record;
using Log = std::vector<std::string>;

// One small-document case. Lines are the page lines, Events is the expected Record log in order,
// and Results is the expected Describe output. An empty Results means every result stays empty.
struct TParseCase {
  const char* Name;
  std::vector<std::string> Lines;
  // Stays empty whenever the page yields no event.
  Log Events;          // text, tag, comment and hyperlink events in order
  std::string Results; // Describe() of Parsed afterwards
  friend void PrintTo(const TParseCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

// Each instantiation below supplies its own TParseCase table to the one EventsAndResults test.
class ParseTest : public testing::TestWithParam<TParseCase> {};

// Adds lines one by one, so an empty vector gives an empty list and empty strings stay as lines.
TStringList ListOf(const std::vector<std::string>& Lines) {
  TStringList List;
  for (const auto& Line : Lines)
    List.Add(Line);
  return List;
}

// The scan takes runs between delimiters at once without OnParsing and goes character by
// character with it; with no events at all it reads the lines in place. All must agree.
TEST_P(ParseTest, EventsAndResults) {
  const TParseCase& Case = GetParam();
  // Events decides whether the four recording handlers are set. Parsing decides whether a
  // do-nothing OnParsing is set.
  struct TMode {
    const char* Name;
    bool Events;
    bool Parsing;
  };
  // Each mode builds a fresh parser, because title capture carries from one Execute to the next
  // and would leak between modes.
  for (const TMode& Mode : {TMode{"events", true, false}, TMode{"events and OnParsing", true, true},
                            TMode{"OnParsing only", false, true}, TMode{"no events", false, false}}) {
    SCOPED_TRACE(Mode.Name);
    TqxHTMLParser Parser;
    Log Events;
    // Without Record, no text, tag, comment or hyperlink handler is set, so the log stays empty.
    if (Mode.Events)
      Record(Parser, Events);
    if (Mode.Parsing)
      Parser.OnParsing = [](TqxHTMLParser&, std::int32_t, std::int32_t) {};
    // The lines are set before Execute, and SetHTML copies them into the parser.
    Parser.SetHTML(ListOf(Case.Lines));
    Parser.Execute();
    // The event log is compared only when it was recorded; the results are compared in every mode.
    if (Mode.Events) {
      EXPECT_EQ(Events, Case.Events);
    }
    EXPECT_EQ(Describe(Parser.Parsed()), Case.Results);
  }
}

// Title cases. Lines are joined with no separator, so "My" and "Page" give "MyPage". Only the last
// text run counts, yet tags after it stay in raw form: "A<b>" for "A<b></title>", " C" for "A
// <b>B</b> C". Inner tags raise no event and store no link. A second title replaces the first. A
// lone /title empties Title. Text left at the end of the parse comes out as text, not as a title.
// A tag containing "/title" is still reported and interpreted, and the title restarts after it
// ("Y").
INSTANTIATE_TEST_SUITE_P(
    Title, ParseTest,
    testing::Values(
        TParseCase{"Plain", {"<title>My Page</title>"}, {"tag:title", "tag:/title"}, "Title=\"My Page\"\n"},
        TParseCase{"AnyCase", {"<TITLE>Home</Title>"}, {"tag:TITLE", "tag:/Title"}, "Title=\"Home\"\n"},
        TParseCase{"LinesJoined", {"<title>My", "Page</title>"}, {"tag:title", "tag:/title"}, "Title=\"MyPage\"\n"},
        TParseCase{"LastRunAndLaterTags",
                   {"<title>A <b>B</b> C</title>"},
                   {"tag:title", "tag:/title"},
                   "Title=\" C\"\n"},
        TParseCase{"TrailingTagKept", {"<title>A<b></title>"}, {"tag:title", "tag:/title"}, "Title=\"A<b>\"\n"},
        TParseCase{"InnerTagsDoNothing",
                   {"<title>A<a href='x.html'><img src=y></title>"},
                   {"tag:title", "tag:/title"},
                   "Title=\"A<a href='x.html'><img src=y>\"\n"},
        TParseCase{"SecondTitleWins",
                   {"<title>A</title><title>B</title>"},
                   {"tag:title", "tag:/title", "tag:title", "tag:/title"},
                   "Title=\"B\"\n"},
        TParseCase{"LoneCloseEmpties",
                   {"<title>A</title>x</title>"},
                   {"tag:title", "tag:/title", "text:x", "tag:/title"},
                   ""},
        TParseCase{"UnclosedTrailingTextIsText", {"<title>T"}, {"tag:title", "text:T"}, ""},
        TParseCase{"NameTrimmed", {"< title >X</title\t>"}, {"tag:title", "tag:/title"}, "Title=\"X\"\n"},
        TParseCase{"WithAttributes", {"<title lang=en>X</title>"}, {"tag:title lang=en", "tag:/title"},
                   "Title=\"X\"\n"},
        TParseCase{"CloseInsideLongerTagStillInterpreted",
                   {"<title>X<a href='/title.html'>Y</title>"},
                   {"tag:title", "tag:a href='/title.html'", "tag:/title"},
                   "Title=\"Y\"\nHTML.Local=[\"/title.html\"]\nHyperlinks=[\"/title.html\"]\n"
                   "Locallinks=[\"/title.html\"]\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Scan cases. A '>' outside a tag is plain text. A '<' inside an open tag drops what came before
// it and starts the tag anew ("x<a <b>y" gives tag b). An unfinished tag at the end is dropped
// with no event. Text and tags run across lines, which are joined directly. Text is not trimmed,
// and each run is reported once, when the next tag opens or the input ends.
INSTANTIATE_TEST_SUITE_P(
    Scan, ParseTest,
    testing::Values(
        TParseCase{"Empty", {}, {}, ""}, TParseCase{"EmptyLines", {"", ""}, {}, ""},
        TParseCase{"StrayCloseIsText", {"a > b"}, {"text:a > b"}, ""},
        TParseCase{"ReopenStartsTagOver", {"x<a <b>y"}, {"text:x", "tag:b", "text:y"}, ""},
        TParseCase{"EmptyTag", {"<>"}, {"tag:"}, ""},
        TParseCase{"OpenTagAtEndDropped", {"x<y"}, {"text:x"}, ""},
        TParseCase{"TextJoinedAcrossLines", {"Hello", "", "World"}, {"text:HelloWorld"}, ""},
        TParseCase{"TagAcrossLines",
                   {"<a hr", "ef='p.html'>"},
                   {"tag:a href='p.html'"},
                   "HTML.Local=[\"p.html\"]\nHyperlinks=[\"p.html\"]\nLocallinks=[\"p.html\"]\n"},
        TParseCase{"ReopenOnLaterLine", {"<a", " <b", ">"}, {"tag:b"}, ""},
        TParseCase{"TextNotTrimmed", {" a <b> c "}, {"text: a ", "tag:b", "text: c "}, ""},
        TParseCase{"ClosingTag", {"</a>"}, {"tag:/a"}, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Links, ParseTest,
    testing::Values(
        TParseCase{"LocalPage",
                   {"<a href='page.html'>"},
                   {"tag:a href='page.html'"},
                   "HTML.Local=[\"page.html\"]\nHyperlinks=[\"page.html\"]\nLocallinks=[\"page.html\"]\n"},
        TParseCase{"RemotePicture",
                   {"<A HREF=\"Http://host/dir/Pic.JPG\">"},
                   {"tag:A HREF=\"Http://host/dir/Pic.JPG\""},
                   "Image.Remote=[\"Http://host/dir/Pic.JPG\"]\nHyperlinks=[\"Http://host/dir/Pic.JPG\"]\n"
                   "HTTPlinks=[\"Http://host/dir/Pic.JPG\"]\n"},
        TParseCase{"Mail",
                   {"<a href='MailTo:joe@x.com'>"},
                   {"tag:a href='MailTo:joe@x.com'"},
                   "Hyperlinks=[\"MailTo:joe@x.com\"]\nEMails=[\"joe@x.com\"]\n"},
        TParseCase{"SecureSchemeIsLocalAndReported",
                   {"<a href='https://host/a.html'>"},
                   {"tag:a href='https://host/a.html'", "link:https://host/a.html"},
                   "HTML.Local=[\"https://host/a.html\"]\nHyperlinks=[\"https://host/a.html\"]\n"},
        TParseCase{"Ftp",
                   {"<a href='ftp://h/f.zip'>"},
                   {"tag:a href='ftp://h/f.zip'"},
                   "Hyperlinks=[\"ftp://h/f.zip\"]\nFTPlinks=[\"ftp://h/f.zip\"]\n"},
        TParseCase{"NoHref", {"<a name='top'>"}, {"tag:a name='top'"}, "Hyperlinks=[\"\"]\nLocallinks=[\"\"]\n"},
        TParseCase{"SpacesAroundEquals",
                   {"<a href = 'x.html'>"},
                   {"tag:a href = 'x.html'"},
                   "Hyperlinks=[\"href \"]\nLocallinks=[\"href \"]\n"},
        TParseCase{"Categories",
                   {"<a href=a.phtml><a href=b.php3><a href=c.shtml><a href=d.aspx><a href=e.asp>",
                    "<a href=f.gif#x><a href=g.htm#x><a href=h.pl?q=1><a href=i.cgi><a href=j.js>",
                    "<a href=k.mpeg><a href=l.cab><a href=m.class><a href=n.htm\\o><a href=p.jpeg>"},
                   {"tag:a href=a.phtml", "tag:a href=b.php3", "tag:a href=c.shtml", "tag:a href=d.aspx",
                    "tag:a href=e.asp", "tag:a href=f.gif#x", "tag:a href=g.htm#x", "tag:a href=h.pl?q=1",
                    "tag:a href=i.cgi", "tag:a href=j.js", "tag:a href=k.mpeg", "tag:a href=l.cab",
                    "tag:a href=m.class", "tag:a href=n.htm\\o", "tag:a href=p.jpeg"},
                   "HTML.Local=[\"c.shtml\",\"g.htm#x\"]\nImage.Local=[\"p.jpeg\"]\nMedia.Local=[\"k.mpeg\"]\n"
                   "Java.Local=[\"j.js\",\"m.class\"]\nActiveX.Local=[\"l.cab\"]\nASP.Local=[\"e.asp\"]\n"
                   "PHP.Local=[\"a.phtml\",\"b.php3\"]\nPERL.Local=[\"h.pl?q=1\",\"i.cgi\"]\n"
                   "Hyperlinks=[\"a.phtml\",\"b.php3\",\"c.shtml\",\"d.aspx\",\"e.asp\",\"f.gif#x\",\"g.htm#x\","
                   "\"h.pl?q=1\",\"i.cgi\",\"j.js\",\"k.mpeg\",\"l.cab\",\"m.class\",\"n.htm\\o\",\"p.jpeg\"]\n"
                   "Locallinks=[\"a.phtml\",\"b.php3\",\"c.shtml\",\"d.aspx\",\"e.asp\",\"f.gif#x\",\"g.htm#x\","
                   "\"h.pl?q=1\",\"i.cgi\",\"j.js\",\"k.mpeg\",\"l.cab\",\"m.class\",\"n.htm\\o\",\"p.jpeg\"]\n"},
        TParseCase{"MailWithPictureAddress",
                   {"<a href='mailto:x@pic.gif'>"},
                   {"tag:a href='mailto:x@pic.gif'"},
                   "Image.Local=[\"mailto:x@pic.gif\"]\nHyperlinks=[\"mailto:x@pic.gif\"]\nEMails=[\"x@pic.gif\"]\n"},
        TParseCase{"DuplicatesKept",
                   {"<a href=x.html><a href=x.html>"},
                   {"tag:a href=x.html", "tag:a href=x.html"},
                   "HTML.Local=[\"x.html\",\"x.html\"]\nHyperlinks=[\"x.html\",\"x.html\"]\n"
                   "Locallinks=[\"x.html\",\"x.html\"]\n"},
        TParseCase{"Images",
                   {"<img src=a.gif alt=x><IMG SRC='a b.gif'><img>"},
                   {"tag:img src=a.gif alt=x", "tag:IMG SRC='a b.gif'", "tag:img"},
                   "Images=[\"a.gif \",\"a \",\"\"]\n"},
        TParseCase{"FramesNotInlineFrames",
                   {"<frame src='top.html'><iframe src='in.html'><frame>"},
                   {"tag:frame src='top.html'", "tag:iframe src='in.html'", "tag:frame"},
                   "FramePages=[\"top.html\",\"\"]\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The NAME value matches KEYWORD or DESCRIPTION in any case, but must match exactly: the plural,
// or an unquoted name that keeps its trailing space, sets nothing. VALUE is used when CONTENT is
// absent, CONTENT wins when both are given, and later tags overwrite earlier ones. A
// lowercase-attribute meta naming DESCRIPTION leaves Description empty even after an earlier tag
// set it. "<!-- note -->" gives a comment event, but "<!--note-->" gives none. A comment ends at
// its first '>', and any tag containing "!--" raises no event yet still stores its link.
INSTANTIATE_TEST_SUITE_P(
    MetaAndComments, ParseTest,
    testing::Values(
        TParseCase{"Keyword", {"<META NAME='KEYWORD' CONTENT='words'>"}, {"tag:META NAME='KEYWORD' CONTENT='words'"},
                   "Keyword=\"words\"\n"},
        TParseCase{"LowerCaseAttributesLeaveContentEmpty",
                   {"<META NAME='DESCRIPTION' CONTENT='d'><meta name='description' content='words'>"},
                   {"tag:META NAME='DESCRIPTION' CONTENT='d'", "tag:meta name='description' content='words'"},
                   ""},
        TParseCase{"NameValueAnyCase",
                   {"<meta NAME='keyword' CONTENT=\"a b\">"},
                   {"tag:meta NAME='keyword' CONTENT=\"a b\""},
                   "Keyword=\"a b\"\n"},
        TParseCase{"PluralMatchesNothing",
                   {"<META NAME='KEYWORDS' CONTENT='words'>"},
                   {"tag:META NAME='KEYWORDS' CONTENT='words'"},
                   ""},
        TParseCase{"UnquotedNameKeepsSpace",
                   {"<META NAME=KEYWORD CONTENT=words>"},
                   {"tag:META NAME=KEYWORD CONTENT=words"},
                   ""},
        TParseCase{"ValueThenContentOverrides",
                   {"<META NAME='DESCRIPTION' VALUE='v'><META NAME='KEYWORD' VALUE='v' CONTENT='c'>"},
                   {"tag:META NAME='DESCRIPTION' VALUE='v'", "tag:META NAME='KEYWORD' VALUE='v' CONTENT='c'"},
                   "Keyword=\"c\"\nDescription=\"v\"\n"},
        TParseCase{"LaterOverwrites",
                   {"<META NAME='KEYWORD' CONTENT='a'><META NAME='KEYWORD' CONTENT='b'>"},
                   {"tag:META NAME='KEYWORD' CONTENT='a'", "tag:META NAME='KEYWORD' CONTENT='b'"},
                   "Keyword=\"b\"\n"},
        TParseCase{"Comment", {"<!-- note -->"}, {"comment:note"}, ""},
        TParseCase{"CommentWithoutSpaceIsSilent", {"<!--note-->"}, {}, ""},
        TParseCase{"CommentEndsAtFirstClose", {"<!-- a > b -->"}, {"comment:", "text: b -->"}, ""},
        TParseCase{"ShortComment", {"<!-- -->"}, {"comment:"}, ""},
        TParseCase{"CommentMarkSilencesAnyTag", {"<a href='x.html' title='!--'>"}, {},
                   "HTML.Local=[\"x.html\"]\nHyperlinks=[\"x.html\"]\nLocallinks=[\"x.html\"]\n"},
        TParseCase{"SmallDocumentInOrder",
                   {"<html><title>T</title>", "<!-- c --><a href='news://x'>go</a>", "<meta NAME='x'>end"},
                   {"tag:html", "tag:title", "tag:/title", "comment:c", "tag:a href='news://x'", "link:news://x",
                    "text:go", "tag:/a", "tag:meta NAME='x'", "text:end"},
                   "Title=\"T\"\nHyperlinks=[\"news://x\"]\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Checks that Execute empties every result first: one page fills all 26 outputs, then a parse of
// no lines must leave nothing.
TEST(ParserTest, ExecuteEmptiesEveryResultFirst) {
  TqxHTMLParser Parser;
  // Fills Title, Keyword, Description, EMails, FTPlinks, Images and FramePages.
  std::string Page = "<title>T</title><META NAME='KEYWORD' CONTENT='k'><META NAME='DESCRIPTION' CONTENT='d'>"
                     "<a href='mailto:m'><a href='ftp://f'><img src=i><frame src=f>";
  // For each of the eight endings, one local and one http link fill that category's Local and
  // Remote lists, 16 lists in all, plus Hyperlinks, Locallinks and HTTPlinks.
  for (const char* Extension : {"html", "jpg", "avi", "js", "cab", "asp", "php", "pl"})
    Page += std::string("<a href=x.") + Extension + "><a href=http://h/x." + Extension + ">";
  Parser.HTML().SetText(Page);
  Parser.Execute();
  const std::string Full = Describe(Parser.Parsed());
  // 3 text lines, 16 pair lists and 7 plain lists give 26 lines, which shows every result is
  // non-empty before the second parse.
  ASSERT_EQ(std::count(Full.begin(), Full.end(), '\n'), 3 + 16 + 7) << Full;

  // An empty list still runs a full Execute, which must clear what the first parse stored.
  Parser.HTML().Clear();
  Parser.Execute();
  EXPECT_EQ(Describe(Parser.Parsed()), "");
}

// OnParsing is called with the 1-based current line and the total line count before each character
// is handled. The empty second line has no characters, so it gets no call.
TEST(ParserTest, OnParsingFiresForEveryCharacterBeforeItIsLookedAt) {
  TqxHTMLParser Parser;
  Parser.SetHTML({"0123456789", "", "a<b>c"});
  Log Events;
  Record(Parser, Events);
  // Logging progress into the same vector as the events shows how the two interleave.
  Parser.OnParsing = [&Events, &Parser](TqxHTMLParser& Sender, std::int32_t Lines, std::int32_t Total) {
    EXPECT_EQ(&Sender, &Parser) << "Sender is the component";
    Events.push_back("p" + std::to_string(Lines) + "/" + std::to_string(Total));
  };
  Parser.Execute();
  Log Expected(10, "p1/3");
  // The text "0123456789a" comes out only after the call for '<', joined across the empty line.
  // "b" is reported after the call for '>', and the final "c" when the input ends.
  Expected.insert(Expected.end(),
                  {"p3/3", "p3/3", "text:0123456789a", "p3/3", "p3/3", "tag:b", "p3/3", "text:c"});
  EXPECT_EQ(Events, Expected);
}

// Total is read again at each call, so a line added by the handler is counted from the next call
// on.
TEST(ParserTest, OnParsingReportsTheCurrentLineCount) {
  TqxHTMLParser Parser;
  Parser.SetHTML({"ab"});
  std::vector<std::int32_t> Totals;
  Parser.OnParsing = [&Totals](TqxHTMLParser& Sender, std::int32_t, std::int32_t Total) {
    Totals.push_back(Total);
    Sender.HTML().Add("<b>"); // not scanned: the number of lines was taken at the start
  };
  std::vector<std::string> Tags;
  Parser.OnFoundTag = [&Tags](TqxHTMLParser&, const std::string& Tag) { Tags.push_back(Tag); };
  Parser.Execute();
  // Two characters give two calls: the first reports 1, the second reports 2 after the handler's
  // first Add.
  EXPECT_EQ(Totals, (std::vector<std::int32_t>{1, 2}));
  // The added "<b>" lines are never scanned, so no tag is reported.
  EXPECT_TRUE(Tags.empty());
}

// A capture still open when a parse ends carries into the next Execute.
TEST(ParserTest, TitleCaptureCarriesIntoTheNextParse) {
  TqxHTMLParser Parser;
  Log Events;
  Record(Parser, Events);
  Parser.SetHTML({"<title>Open", "<b>"});
  Parser.Execute();
  // "<b>" ends the first parse with no trailing text, so the capture stays open and Title is still
  // empty.
  EXPECT_EQ(Parser.Parsed().Title, "");
  EXPECT_EQ(Events, (Log{"tag:title"}));

  Events.clear();
  // The capture continues: "<i>" is swallowed with no event, "y" is the last run, and "z" after
  // the close is plain text.
  Parser.SetHTML({"x<i>y</TITLE>z"});
  Parser.Execute();
  EXPECT_EQ(Parser.Parsed().Title, "y");
  EXPECT_EQ(Events, (Log{"tag:/TITLE", "text:z"}));

  // Only the tags were swallowed: the buffer the first parse left behind comes out at the next close.
  Events.clear();
  Parser.SetHTML({"<title>A<b>"});
  Parser.Execute();
  Parser.SetHTML({"<i></title>"});
  Parser.Execute();
  // The buffer "A<b>" from the first parse gains "<i>" before the close, giving "A<b><i>".
  EXPECT_EQ(Parser.Parsed().Title, "A<b><i>");
}

// Text at the end of a parse comes out as a text event and ends the capture. The next parse
// therefore treats "<b>" and "x" as ordinary content, and its lone /title empties Title.
TEST(ParserTest, TrailingTextEndsTheCapture) {
  TqxHTMLParser Parser;
  Log Events;
  Record(Parser, Events);
  Parser.SetHTML({"<title>T"});
  Parser.Execute();
  Parser.SetHTML({"<b>x</title>"});
  Parser.Execute();
  EXPECT_EQ(Events, (Log{"tag:title", "text:T", "tag:b", "text:x", "tag:/title"}));
  EXPECT_EQ(Parser.Parsed().Title, "");
}

// An exception from a handler leaves Execute, and whatever was stored up to then remains.
TEST(ParserTest, HandlerExceptionLeavesWithWhatWasCollected) {
  TqxHTMLParser Parser;
  Parser.SetHTML({"<title>T</title><a href='a.html'><a href='https://h/b.html'><a href='c.html'>"});
  Parser.OnFoundHyperlink = [](TqxHTMLParser&, const std::string& Link) { throw std::runtime_error(Link); };
  EXPECT_THROW(Parser.Execute(), std::runtime_error);
  // a.html is fully stored. The https link is already in HTML.Local but misses Hyperlinks, because
  // the throwing link event runs between the two. c.html is never reached.
  EXPECT_EQ(Describe(Parser.Parsed()), "Title=\"T\"\nHTML.Local=[\"a.html\",\"https://h/b.html\"]\n"
                                       "Hyperlinks=[\"a.html\"]\nLocallinks=[\"a.html\"]\n");

  // With no hyperlink handler, the next Execute clears the old results and stores all three links.
  Parser.OnFoundHyperlink = nullptr;
  Parser.Execute();
  EXPECT_EQ(Parser.Parsed().Hyperlinks().Count(), 3u);
}

TEST(ParserTest, HandlerExceptionInsideTitleKeepsTheCaptureOpen) {
  TqxHTMLParser Parser;
  Parser.OnParsing = [](TqxHTMLParser&, std::int32_t Line, std::int32_t) {
    if (Line == 2)
      throw std::runtime_error("stop");
  };
  Parser.SetHTML({"<title>A<b>", "B"});
  EXPECT_THROW(Parser.Execute(), std::runtime_error);
  // No close was seen, so no title was stored.
  EXPECT_EQ(Parser.Parsed().Title, "");

  // Had the parse reached its trailing text, the capture would be off and "x" plain text.
  Parser.OnParsing = nullptr;
  // The capture is still on from the interrupted parse, so "x" is collected and then closed into
  // Title.
  Parser.SetHTML({"x</title>"});
  Parser.Execute();
  EXPECT_EQ(Parser.Parsed().Title, "x");
}

// SetHTML copies the lines in, replaces "old", and ignores later changes to Source. Setting the
// list to itself keeps it whole.
TEST(ParserTest, SetHTMLCopiesTheLines) {
  TqxHTMLParser Parser;
  Parser.HTML().Add("old");
  TStringList Source{"<title>a", "b</title>"};
  Parser.SetHTML(Source);
  Source.Add("later");
  EXPECT_EQ(Parser.HTML(), (TStringList{"<title>a", "b</title>"}));
  Parser.SetHTML(Parser.HTML());
  EXPECT_EQ(Parser.HTML().Count(), 2u) << "setting the list to itself keeps its lines";
  Parser.Execute();
  // The two copied lines join into "ab".
  EXPECT_EQ(Parser.Parsed().Title, "ab");
}

// SetParsed, and the setters on the results and their pairs, take ownership of the new object and
// return the old one. Execute fills whatever objects are installed at the time.
TEST(ParserTest, ReplacedResultsGoBackToTheCaller) {
  TqxHTMLParser Parser;
  Parser.SetHTML({"<a href='http://h/a.html'><img src=i>"});
  Parser.Execute();

  // The address is kept so the test can check that SetParsed installs this very object.
  auto Fresh = std::make_unique<TParsed>();
  TParsed* FreshAddress = Fresh.get();
  std::unique_ptr<TParsed> Old = Parser.SetParsed(std::move(Fresh));
  ASSERT_NE(Old, nullptr);
  EXPECT_EQ(&Parser.Parsed(), FreshAddress);
  EXPECT_EQ(Old->HTML().Remote(), TStringList{"http://h/a.html"}) << "the old results are handed back intact";

  // Inner parts of the new results are replaced in turn, and each old part is returned to the
  // caller.
  std::unique_ptr<TLocalRemote> OldPair = Parser.Parsed().SetHTML(std::make_unique<TLocalRemote>());
  std::unique_ptr<TStringList> OldImages = Parser.Parsed().SetImages(std::make_unique<TStringList>());
  std::unique_ptr<TStringList> OldRemote = Parser.Parsed().HTML().SetRemote(std::make_unique<TStringList>());
  // The new parts receive the values again, while the returned parts stay empty.
  Parser.Execute();
  EXPECT_EQ(Parser.Parsed().HTML().Remote(), TStringList{"http://h/a.html"});
  EXPECT_EQ(Parser.Parsed().Images(), TStringList{"i"});
  EXPECT_TRUE(OldPair->Remote().Empty() && OldImages->Empty() && OldRemote->Empty());
  // The first results still hold "i", so the returned object was not cleared by the later Execute.
  EXPECT_EQ(Old->Images(), TStringList{"i"}) << "a handed-back object is no longer touched";

  // A null replacement at any level throws std::invalid_argument and leaves the installed object
  // in place.
  EXPECT_THROW(Parser.SetParsed(nullptr), std::invalid_argument);
  EXPECT_THROW(Parser.Parsed().SetPERL(nullptr), std::invalid_argument);
  EXPECT_THROW(Parser.Parsed().HTML().SetLocal(nullptr), std::invalid_argument);
  EXPECT_EQ(&Parser.Parsed(), FreshAddress) << "a rejected replacement changes nothing";
  Parser.Execute();
  EXPECT_EQ(Parser.Parsed().Hyperlinks().Count(), 1u);
}

// Handlers may replace the results, edit the lines and drop themselves in the middle of Execute.
TEST(ParserTest, HandlersMayChangeTheComponentWhileItParses) {
  TqxHTMLParser Parser;
  Parser.SetHTML({"<a href='a.html'><a href='b.html'>", "<img src=c>"});
  Parser.OnFoundTag = [](TqxHTMLParser& Sender, const std::string&) {
    Sender.SetParsed(std::make_unique<TParsed>()); // frees at once the results the parse was filling
    // The line being scanned was already taken, so b.html on that line is still found.
    Sender.HTML()[0] = std::string(100, 'z'); // the line being scanned is read as it was
    Sender.HTML()[1] = "<img src=changed>";
    // The line count was fixed at the start, so this line is never scanned.
    Sender.HTML().Add("<a href=more.html>");
    Sender.OnFoundTag = nullptr; // a handler may drop itself
  };
  Parser.Execute();
  // a.html lands in the new results even though the handler for its own tag replaced them, so the
  // tag event comes before the link is stored.
  EXPECT_EQ(Parser.Parsed().Hyperlinks(), (TStringList{"a.html", "b.html"}));
  EXPECT_EQ(Parser.Parsed().Images(), TStringList{"changed"});

  Parser.OnFoundText = [](TqxHTMLParser& Sender, const std::string&) { Sender.HTML().Clear(); };
  Parser.SetHTML({"x<b>", "y"});
  EXPECT_THROW(Parser.Execute(), std::out_of_range) << "removing lines under a running parse is reported";
}

// A handler may switch OnParsing on or off at any character, moving the scan between its
// character-by-character and its run-at-once forms in the middle of a text run or a tag.
TEST(ParserTest, SwitchingOnParsingMidScanChangesNothing) {
  // The title and the tags span lines, and "z < w>" reopens a tag. The reference log comes from a
  // run without OnParsing.
  const TStringList Page{"<title>A <b>B", "</title>x <a href='p.html'", ">y<", "img src=i>z < w>"};
  Log Reference;
  {
    TqxHTMLParser Parser;
    Record(Parser, Reference);
    Parser.SetHTML(Page);
    Parser.Execute();
  }
  std::size_t Characters = 0;
  for (const auto& Line : Page)
    Characters += Line.size();
  // Stop takes every character position, so the switch-off is tried at each one.
  for (std::size_t Stop = 1; Stop <= Characters; ++Stop) {
    SCOPED_TRACE("OnParsing drops itself at character " + std::to_string(Stop));
    TqxHTMLParser Parser;
    Log Events;
    Record(Parser, Events);
    std::size_t Seen = 0;
    // Seen is shared by every copy of Counter and keeps counting after a tag reinstalls it, so it
    // equals Stop only once: the handler removes itself at character Stop.
    const TOnParsing Counter = [&Seen, Stop](TqxHTMLParser& Sender, std::int32_t, std::int32_t) {
      if (++Seen == Stop)
        Sender.OnParsing = nullptr;
    };
    Parser.OnParsing = Counter;
    // Every tag switches it back on, so the scan changes form many times.
    Parser.OnFoundTag = [&Events, &Counter](TqxHTMLParser& Sender, const std::string& Tag) {
      Events.push_back("tag:" + Tag);
      Sender.OnParsing = Counter;
    };
    Parser.SetHTML(Page);
    Parser.Execute();
    EXPECT_EQ(Events, Reference);
    // The title's last run is "B", from "<title>A <b>B", with the lines joined before "</title>".
    EXPECT_EQ(Parser.Parsed().Title, "B");
  }
}
