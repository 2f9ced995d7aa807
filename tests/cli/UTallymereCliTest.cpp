// Tallymere tests: tallymere-cli on local files.
#include "CliRun.h"
#include "TestSupport.h"
#include "UCommonWords.h"
#include "UHTML2Text.h"
#include "UKeywordRun.h"
#include "UPageLoad.h"
#include "UReport.h"
#include "qxHTMLParser.h"

#include <gtest/gtest.h>

#include <map>

using TestSupport::ReadBytes;
using TestSupport::TTempDir;
using TestSupport::WriteBytes;

namespace {

// Every usage error ends with this hint on the same line.
const std::string Hint = " (try 'tallymere-cli --help')\n";

// A page whose words are known: dog 3, bird 2, then ones in order of first appearance; "the"
// and "a" are common words; the title joins the page's last word across its line break.
const std::string Page = "<html><head><title>Dogs &amp; Cats</title></head>\n<body>\n<p>Dog dog DOG cat.</p>\n"
                         "<p>the bird, a bird; caf\xE9 don't</p>\n</body></html>\n";

// Quoted stretches in the title make words with tab, backslash, comma, quote and control bytes.
const std::string Awkward = "<title>&quot;a\\b,c&quot; &quot;x\ty&quot; &quot;p&quot;&quot;q&quot; &quot;u\x01v&quot;"
                            "</title><body>w</body>";

class Cli : public testing::Test {
protected:
  // This writes the bytes into the test's own temporary directory and returns the path as the
  // command line would give it.
  std::string File(const std::string& Name, const std::string& Bytes) {
    WriteBytes(FDir / Name, Bytes);
    return (FDir / Name).string();
  }
  TTempDir FDir;
};

struct TUsageCase {
  const char* Name;
  std::vector<std::string> Args;
  std::string Problem;
  friend void PrintTo(const TUsageCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class CliUsage : public testing::TestWithParam<TUsageCase> {};

// Usage errors exit with 2, write nothing to standard output, and write one line to standard error
// prefixed with the program name.
TEST_P(CliUsage, ExitTwoWithAOneLineHint) {
  const TCliRun Run = RunCli(GetParam().Args);
  EXPECT_EQ(Run.Status, 2);
  EXPECT_EQ(Run.Out, "");
  EXPECT_EQ(Run.Err, "tallymere-cli: " + GetParam().Problem + Hint);
}

// Options are checked per command, so a valid count option is unknown to text. A trailing --top
// with nothing after it lacks its value, and "-1" is not taken as a whole number.
INSTANTIATE_TEST_SUITE_P(
    Errors, CliUsage,
    testing::Values(TUsageCase{"NoArguments", {}, "no command given"},
                    TUsageCase{"UnknownCommand", {"tally", "p.html"}, "unknown command 'tally'"},
                    TUsageCase{"NoSource", {"count"}, "no SOURCE given"},
                    TUsageCase{"TwoSources", {"text", "a", "b"}, "more than one SOURCE given"},
                    TUsageCase{"UnknownFormat", {"count", "--format", "xml", "a"}, "unknown format 'xml' (tsv, csv or json)"},
                    TUsageCase{"NegativeTop", {"count", "--top", "-1", "a"}, "--top needs a whole number, not '-1'"},
                    TUsageCase{"TopWithoutValue", {"count", "a", "--top"}, "option --top needs a value"},
                    TUsageCase{"OptionOfAnotherCommand", {"text", "--top", "3", "a"}, "unknown option '--top' for text"},
                    TUsageCase{"UnknownOption", {"count", "--bogus", "a"}, "unknown option '--bogus' for count"},
                    TUsageCase{"ReportWithoutOut", {"report", "a"}, "report needs -o OUT"}));

TEST(CliInfo, HelpAndVersion) {
  for (const char* Help : {"--help", "-h"}) {
    // Help given after a command still prints the full help text with status 0.
    const TCliRun Run = RunCli({"count", Help});
    EXPECT_EQ(Run.Status, 0);
    EXPECT_EQ(Run.Out, UTallymereCli::HelpText());
    EXPECT_NE(Run.Out.find("tallymere-cli count  [--common FILE] [--format tsv|csv|json] [--top N] SOURCE"),
              std::string::npos);
  }
  const TCliRun Version = RunCli({"--version"});
  EXPECT_EQ(Version.Status, 0);
  EXPECT_TRUE(Version.Out.starts_with("tallymere-cli ") && Version.Out.ends_with("\n")) << Version.Out;
  // After "--", "--help" is a SOURCE that does not exist, so the run fails with status 1 instead
  // of showing help.
  EXPECT_EQ(RunCli({"count", "--", "--help"}).Status, 1) << "after -- it is a file name";
}

TEST_F(Cli, CountInEachFormat) {
  const std::string Source = File("page.html", Page);
  const TCliRun Tsv = RunCli({"count", Source});
  EXPECT_EQ(Tsv.Status, 0);
  EXPECT_EQ(Tsv.Err, "");
  // The default output is tsv: word, tab, count and LF. Dog 3 and bird 2 come first, then the
  // count-1 words in order of first appearance; "the" and "a" are dropped by the default common
  // words. The "t" of "don't" joins the title's "Dogs" across the line break, and the title's
  // "&amp;" converts to "&" because the title is appended after blanking.
  EXPECT_EQ(Tsv.Out, "dog\t3\nbird\t2\ncat\t1\ncaf\xE9\t1\ndon\t1\ntdogs\t1\n&\t1\ncats\t1\n");
  // Csv has a header, CR LF line ends, and the high byte re-encoded as UTF-8, while tsv writes the
  // word's bytes as they are. --top 4 keeps the first four rows.
  EXPECT_EQ(RunCli({"count", "--format=csv", "--top", "4", Source}).Out,
            "word,count\r\ndog,3\r\nbird,2\r\ncat,1\r\ncaf\xC3\xA9,1\r\n");
  // Options may follow the SOURCE as well as precede it.
  EXPECT_EQ(RunCli({"count", Source, "--format", "json", "--top", "2"}).Out,
            "[\n  {\"word\": \"dog\", \"count\": 3},\n  {\"word\": \"bird\", \"count\": 2}\n]\n");
  // --top 0 gives an empty JSON array.
  EXPECT_EQ(RunCli({"count", "--format", "json", "--top", "0", Source}).Out, "[]\n");
}

TEST_F(Cli, WordsAreEscapedForEachFormat) {
  const std::string Source = File("awkward.html", Awkward);
  // The body's "w" joins the first quoted title item, where the quote is ordinary because it does
  // not start the item. Tsv doubles backslashes and writes tab as \t and control bytes as \x01,
  // leaving quotes alone.
  EXPECT_EQ(RunCli({"count", Source}).Out, "w\"a\\\\b,c\"\t1\nx\\ty\t1\np\"q\t1\nu\\x01v\t1\n");
  // Csv quotes a field holding a comma or a quote and doubles the quotes inside, but writes tab
  // and control bytes raw.
  EXPECT_EQ(RunCli({"count", "--format", "csv", Source}).Out,
            "word,count\r\n\"w\"\"a\\b,c\"\"\",1\r\nx\ty,1\r\n\"p\"\"q\",1\r\nu\x01v,1\r\n");
  EXPECT_EQ(RunCli({"count", "--format", "json", Source}).Out,
            "[\n  {\"word\": \"w\\\"a\\\\b,c\\\"\", \"count\": 1},\n  {\"word\": \"x\\ty\", \"count\": 1},\n"
            "  {\"word\": \"p\\\"q\", \"count\": 1},\n  {\"word\": \"u\\u0001v\", \"count\": 1}\n]\n");
}

TEST_F(Cli, CommonWordsFromAFile) {
  const std::string Source = File("page.html", Page);
  // The file holds one word per line, and the blank line adds nothing.
  const std::string Common = File("common.dat", "DOG\ncats\n\n");
  // "DOG" removes "dog" ignoring case. The file replaces the default list, so "the" and "a" are
  // now counted.
  EXPECT_EQ(RunCli({"count", "--common", Common, Source}).Out,
            "bird\t2\ncat\t1\nthe\t1\na\t1\ncaf\xE9\t1\ndon\t1\ntdogs\t1\n&\t1\n");
  const TCliRun Missing = RunCli({"count", "--common", (FDir / "none.dat").string(), Source});
  EXPECT_EQ(Missing.Status, 1);
  // File errors exit with 1, and their message carries no program prefix and no hint.
  EXPECT_EQ(Missing.Err, "Cannot open file \"" + (FDir / "none.dat").string() + "\". No such file or directory\n");
}

TEST_F(Cli, SourcesThatGiveNoPage) {
  const std::string Missing = (FDir / "missing.html").string();
  for (const char* Command : {"count", "text", "parse"}) {
    const TCliRun Run = RunCli({Command, Missing});
    EXPECT_EQ(Run.Status, 1) << Command;
    EXPECT_EQ(Run.Out, "") << Command;
    EXPECT_EQ(Run.Err, "Cannot open file \"" + Missing + "\". No such file or directory\n") << Command;
  }
  // The file's first byte is NUL, so the loaded page is empty.
  const std::string Empty = File("empty.html", std::string("\0after the nul", 14));
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"count", Empty}, {"report", "-o", (FDir / "r.html").string(), Empty}}) {
    const TCliRun Run = RunCli(Args);
    EXPECT_EQ(Run.Status, 1);
    // An empty page fails count and report alike.
    EXPECT_EQ(Run.Err, "Error, no page loaded - browse or grab a html page\n");
  }
  // The failed report writes no output file.
  EXPECT_FALSE(std::filesystem::exists(FDir / "r.html"));
  // Text on an empty page succeeds.
  EXPECT_EQ(RunCli({"text", Empty}).Status, 0);
}

TEST_F(Cli, AnOutputThatCannotBeWrittenIsAFailure) {
  std::ostringstream Out, Err;
  Out.setstate(std::ios::badbit); // as a full disk behind stdout would leave it
  // An output stream that cannot be written turns an otherwise good run into status 1.
  EXPECT_EQ(UTallymereCli::Run({"count", File("page.html", Page)}, Out, Err), 1);
  EXPECT_EQ(Err.str(), "tallymere-cli: the output could not be written\n");
}

TEST_F(Cli, TextIsTheConvertedPageWithoutBlankingOrTitle) {
  const TCliRun Run = RunCli({"text", File("page.html", Page)});
  EXPECT_EQ(Run.Status, 0);
  // The text holds the loaded page's CR LF line breaks, keeps its punctuation, has no title line
  // appended, and has no final break.
  EXPECT_EQ(Run.Out, "\r\n\r\nDog dog DOG cat.\r\n\r\nthe bird, a bird; caf\xE9 don't");
}

TEST_F(Cli, ParseGivesEveryFindingAsJson) {
  const std::string Source = File("links.html", "<html><head><title>Caf\xE9 \"Q\"</title></head><body>"
                                                "<a href=\"http://x.org/a.php\">x</a><img src=\"p.gif\">"
                                                "<a href=\"mailto:me@x.org\">m</a></body></html>");
  const TCliRun Run = RunCli({"parse", Source});
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  // The keys come in a fixed order. The title's high byte is re-encoded as UTF-8 and its quotes
  // escaped. The mailto link appears among the hyperlinks and its address among the e-mails, and
  // the .php link is also listed as a remote PHP link.
  EXPECT_EQ(Run.Out, "{\n"
                     "  \"Title\": \"Caf\xC3\xA9 \\\"Q\\\"\",\n"
                     "  \"Keyword\": \"\",\n"
                     "  \"Description\": \"\",\n"
                     "  \"Hyperlinks\": [\"http://x.org/a.php\", \"mailto:me@x.org\"],\n"
                     "  \"Images\": [\"p.gif\"],\n"
                     "  \"EMails\": [\"me@x.org\"],\n"
                     "  \"HTTPlinks\": [\"http://x.org/a.php\"],\n"
                     "  \"FTPlinks\": [],\n"
                     "  \"Locallinks\": [],\n"
                     "  \"FramePages\": [],\n"
                     "  \"HTML\": {\"Local\": [], \"Remote\": []},\n"
                     "  \"Image\": {\"Local\": [], \"Remote\": []},\n"
                     "  \"Media\": {\"Local\": [], \"Remote\": []},\n"
                     "  \"Java\": {\"Local\": [], \"Remote\": []},\n"
                     "  \"ActiveX\": {\"Local\": [], \"Remote\": []},\n"
                     "  \"ASP\": {\"Local\": [], \"Remote\": []},\n"
                     "  \"PHP\": {\"Local\": [], \"Remote\": [\"http://x.org/a.php\"]},\n"
                     "  \"PERL\": {\"Local\": [], \"Remote\": []}\n"
                     "}\n");
}

TEST_F(Cli, ReportIsWhatSaveResultsWritesWithTheSourceAsGiven) {
  const std::string Source = File("a&b.html", Page);
  const std::string Out = (FDir / "report.html").string();
  const TCliRun Run = RunCli({"report", "-o", Out, Source});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Out, "");
  const TKeywordRows Rows{{"dog", 3}, {"bird", 2}, {"cat", 1}, {"caf\xE9", 1},
                          {"don", 1}, {"tdogs", 1}, {"&", 1},  {"cats", 1}};
  // The report equals BuildReport with the rows count gives and the source exactly as typed.
  EXPECT_EQ(ReadBytes(Out), UReport::BuildReport("Dogs &amp; Cats", Source, Rows));
  // The "&" in the source name is escaped in the heading.
  EXPECT_NE(ReadBytes(Out).find("a&amp;b.html</b>"), std::string::npos);

  const std::string Nowhere = (FDir / "no folder" / "r.html").string();
  // The long form --output works like -o; a folder that does not exist makes the file impossible
  // to create.
  const TCliRun Failed = RunCli({"report", "--output", Nowhere, Source});
  EXPECT_EQ(Failed.Status, 1);
  EXPECT_EQ(Failed.Err, "Cannot create file \"" + Nowhere + "\". No such file or directory\n");
}

// Undoes the tsv escapes.
std::string TsvWord(const std::string& Field) {
  std::string Word;
  for (std::size_t I = 0; I < Field.size(); ++I) {
    if (Field[I] != '\\') {
      Word += Field[I];
      continue;
    }
    const char Next = Field[++I];
    if (Next == 'x') {
      Word += static_cast<char>(std::stoi(Field.substr(I + 1, 2), nullptr, 16));
      I += 2;
    } else if (Next == 't') {
      Word += '\t';
    } else if (Next == 'n') {
      Word += '\n';
    } else if (Next == 'r') {
      Word += '\r';
    } else {
      // Any other escaped byte stands for itself, so a doubled backslash gives one.
      Word += Next;
    }
  }
  return Word;
}

TEST(CliOnRealPages, CountsAddUpToTheWordsSplitGivesInOrder) {
  TALLYMERE_REQUIRE_CORPUS();
  const auto Pages = TestSupport::CorpusPages();
  // The first and middle pages can be the same page when the corpus holds only one.
  for (const auto& Path : {Pages.front(), Pages[Pages.size() / 2]}) {
    const TCliRun Run = RunCli({"count", Path.string()});
    ASSERT_EQ(Run.Status, 0) << Run.Err;

    // The words as the run's own steps give them.
    std::string Buffer = UPageLoad::LoadPageFile(Path);
    TqxHTMLParser Parser;
    const std::string Title = UPageLoad::ParseTitle(Parser, Buffer);
    UKeywordRun::BlankAllMarks(Buffer);
    UKeywordRun::AppendTitleLine(Buffer, Title);
    TStringList Items;
    // The test repeats the run's steps in order to get the words the count must be built from:
    // load, title, blank, append the title, convert, split.
    UKeywordRun::Split(' ', UHTML2Text::HTML2Text(Buffer), &Items);
    const UKeywordRun::TCommonWordSet Common(UCommonWords::DefaultCommonWords());
    std::map<std::string, std::size_t> FirstSeen;
    std::int64_t Counted = 0;
    for (std::size_t I = 0; I < Items.Count(); ++I) {
      const std::string Word = UKeywordRun::AsciiLower(Items[I]);
      if (Common.Contains(Word))
        continue;
      ++Counted;
      // emplace keeps the first index of each word, and that index fixes the order among equal
      // counts.
      FirstSeen.emplace(Word, I);
    }

    // Starting Previous at the largest value lets the first row pass the ordering check.
    std::int64_t Sum = 0, Previous = INT64_MAX;
    std::size_t PreviousFirst = 0, Rows = 0;
    std::istringstream Lines(Run.Out);
    for (std::string Line; std::getline(Lines, Line); ++Rows) {
      // Tsv escapes tabs inside words, so the count follows the last tab.
      const auto Tab = Line.rfind('\t');
      const std::string Word = TsvWord(Line.substr(0, Tab));
      const std::int64_t Count = std::stoll(Line.substr(Tab + 1));
      ASSERT_TRUE(FirstSeen.contains(Word)) << Word;
      ASSERT_LE(Count, Previous) << Word;
      if (Count == Previous) {
        ASSERT_GT(FirstSeen[Word], PreviousFirst) << "equal counts in order of first appearance: " << Word;
      }
      Previous = Count;
      PreviousFirst = FirstSeen[Word];
      Sum += Count;
    }
    // The counts must add up to the number of non-common items, and each distinct word must have
    // exactly one row.
    EXPECT_EQ(Sum, Counted) << Path;
    EXPECT_EQ(Rows, FirstSeen.size()) << Path;
  }
}

} // namespace
