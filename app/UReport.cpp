// Tallymere: the HTML report of "Save Results".
#include "UReport.h"

namespace UReport {

// Works byte by byte, so UTF-8 sequences pass through whole; the reserve is only a lower bound
// because the output never shrinks, e.g. "a<b" of 3 bytes becomes "a&lt;b" of 6.
std::string HtmlEscape(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (const char C : Text) {
    switch (C) {
    case '&': Out += "&amp;"; break;
    case '<': Out += "&lt;"; break;
    case '>': Out += "&gt;"; break;
    case '"': Out += "&quot;"; break;
    default: Out += C;
    }
  }
  return Out;
}

// Writes the head and the table's heading row and leaves the table open: each AddRow appends one
// row and Finish closes the table, so rows must come between the two.
TReportBuilder::TReportBuilder(std::string_view Title, std::string_view Source) {
  Line("<html>");
  Line("<head>");
  Line("<title>", Title, "</title>");
  Line("</head>");
  Line("<body>");
  Line("<body bgcolor=\"#3399FF\">");
  Line("<p>");
  Line("<center>");
  Line("<table border=\"0\" cellpadding=\"3\" cellspacing=\"0\" width=\"600\">");
  Line("<tr>");
  Line("<td colspan=\"2\" width=\"500\"><font face=\"Verdana\" size=\"2\"><b>Keyword Results for ",
       HtmlEscape(Source), "</b></font></td>");
  Line("</tr>");
}

void TReportBuilder::AddRow(std::string_view Word, std::int64_t Count) {
  Line("<tr>");
  Line("<td width=\"150\"><font face=\"Verdana\" size=\"2\">", HtmlEscape(Word), "</font></td>");
  Line("<td width=\"343\"><font face=\"Verdana\" size=\"2\">", std::to_string(Count), "</font></td>");
  Line("</tr>");
}

std::string TReportBuilder::Finish() {
  Line("</table>");
  Line("</body>");
  Line("</html>");
  return std::move(FText);
}

// One call is one output line and one step of FLines; with Value and After left empty,
// Line("<tr>") gives "<tr>\r\n".
void TReportBuilder::Line(std::string_view Before, std::string_view Value, std::string_view After) {
  FText += Before;
  FText += Value;
  FText += After;
  FText += "\r\n";
  ++FLines;
}

// Drives the builder as the window does, only without letting events through between rows.
std::string BuildReport(std::string_view Title, std::string_view Source, const TKeywordRows& Rows) {
  TReportBuilder Builder(Title, Source);
  for (const auto& Row : Rows)
    Builder.AddRow(Row.Text, Row.Count);
  return Builder.Finish();
}

void SaveReport(const std::filesystem::path& Path, std::string_view Report, UFileIO::TFileOps& Ops) {
  UFileIO::WriteFileAtomic(Path, Report, Ops);
}

} // namespace UReport
