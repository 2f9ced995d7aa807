// Tallymere tests: the HTML report.
#include "FaultyFileOps.h"
#include "TestSupport.h"
#include "ThrownMessage.h"
#include "UReport.h"

#include <gtest/gtest.h>

using TestSupport::ReadBytes;
using TestSupport::TTempDir;

namespace {

// These are fixed pieces of the expected report. Middle ends just before the source name, and
// HeadingEnd closes the heading row.
const std::string Head = "<html>\r\n<head>\r\n";
const std::string Middle = "</head>\r\n<body>\r\n<body bgcolor=\"#3399FF\">\r\n<p>\r\n<center>\r\n"
                           "<table border=\"0\" cellpadding=\"3\" cellspacing=\"0\" width=\"600\">\r\n<tr>\r\n"
                           "<td colspan=\"2\" width=\"500\"><font face=\"Verdana\" size=\"2\"><b>Keyword Results for ";
const std::string HeadingEnd = "</b></font></td>\r\n</tr>\r\n";
const std::string Tail = "</table>\r\n</body>\r\n</html>\r\n";

// Each keyword row spans four CR LF lines.
std::string Row(const std::string& Word, const std::string& Count) {
  return "<tr>\r\n<td width=\"150\"><font face=\"Verdana\" size=\"2\">" + Word +
         "</font></td>\r\n<td width=\"343\"><font face=\"Verdana\" size=\"2\">" + Count + "</font></td>\r\n</tr>\r\n";
}

TEST(Report, EmptyListAndNothingParsedGiveTheFifteenLines) {
  const std::string Report = UReport::BuildReport("", "", {});
  EXPECT_EQ(Report, Head + "<title></title>\r\n" + Middle + HeadingEnd + Tail);
  // The empty report has 15 lines.
  EXPECT_EQ(std::count(Report.begin(), Report.end(), '\n'), 15);
}

TEST(Report, WordsAndSourceAreEscapedTheTitleStandsAndCountsAreDigits) {
  const TKeywordRows Rows{{"r&d", 12}, {"<b>", 3}, {"\"q\"", 1}, {"caf\xE9", 1}};
  // Words and the source are escaped for &, <, > and quotes, and high bytes pass through, while
  // the title is inserted exactly as given.
  const std::string Report = UReport::BuildReport("A &amp; <i>B</i>", "C:\\a&b\\<x>.html", Rows);
  EXPECT_EQ(Report, Head + "<title>A &amp; <i>B</i></title>\r\n" + Middle + "C:\\a&amp;b\\&lt;x&gt;.html" + HeadingEnd +
                        Row("r&amp;d", "12") + Row("&lt;b&gt;", "3") + Row("&quot;q&quot;", "1") +
                        Row("caf\xE9", "1") + Tail);
  // Four rows add 4 × 4 lines to the 15 of the frame.
  EXPECT_EQ(std::count(Report.begin(), Report.end(), '\n'), 15 + 4 * 4);
}

TEST(Report, RowByRowBuildingGivesTheSameReport) {
  const TKeywordRows Rows{{"one", 2}, {"two", 1}};
  UReport::TReportBuilder Builder("T", "S");
  for (const auto& R : Rows)
    Builder.AddRow(R.Text, R.Count);
  // The builder holds 12 lines before any row, and the two rows add 8, so Finish must add the 3
  // closing lines to reach 15 + 8.
  EXPECT_EQ(Builder.LineCount(), 12u + 8u);
  EXPECT_EQ(Builder.Finish(), UReport::BuildReport("T", "S", Rows));
}

TEST(Report, SavingReplacesTheFileOrNamesItInTheError) {
  TTempDir Dir;
  const auto File = Dir / "HTML Report.html";
  TestSupport::WriteBytes(File, "an older, longer report that must vanish entirely");
  // The older, longer content must vanish completely, not just be partly overwritten.
  UReport::SaveReport(File, "new");
  EXPECT_EQ(ReadBytes(File), "new");
  TFaultyFileOps Ops;
  // The injected file operations make the write fail with a chosen system error.
  Ops.WriteError = std::make_error_code(std::errc::read_only_file_system);
  EXPECT_EQ(ThrownMessage([&] { UReport::SaveReport(File, "newer", Ops); }),
            "Cannot create file \"" + File.string() + "\". Read-only file system");
  // A failed save leaves the earlier file as it was.
  EXPECT_EQ(ReadBytes(File), "new");
}

} // namespace
