// Tallymere: the HTML report of "Save Results".
#pragma once

#include "UFileIO.h"
#include "UKeywordRun.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace UReport {

// & < > and the double quote as character references; every other byte as it stands.
std::string HtmlEscape(std::string_view Text);

// Builds the report line by line, so that the window can let events through between rows.
// Every line ends with CR LF. The word and the source are escaped (they are plain text from a
// stranger's page or the user); the title is the page's own HTML text and stays as it stands.
class TReportBuilder {
public:
  TReportBuilder(std::string_view Title, std::string_view Source);
  void AddRow(std::string_view Word, std::int64_t Count);
  // The closing lines are added; the builder is spent afterwards.
  std::string Finish();
  std::size_t LineCount() const noexcept { return FLines; }

private:
  void Line(std::string_view Before, std::string_view Value = {}, std::string_view After = {});
  std::string FText;
  std::size_t FLines = 0;
};

// The whole report of Rows in one call.
std::string BuildReport(std::string_view Title, std::string_view Source, const TKeywordRows& Rows);

// Writes the report atomically; throws EFCreateError "Cannot create file "%s". %s".
void SaveReport(const std::filesystem::path& Path, std::string_view Report,
                UFileIO::TFileOps& Ops = UFileIO::DefaultFileOps());

} // namespace UReport
