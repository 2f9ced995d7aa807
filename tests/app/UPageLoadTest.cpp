// Tallymere tests: page loading into the buffer and the title.
#include "TestSupport.h"
#include "ThrownMessage.h"
#include "UPageLoad.h"
#include "qxHTMLParser.h"

#include <gtest/gtest.h>

using TestSupport::TTempDir;
using TestSupport::WriteBytes;

namespace {

// CR, LF and CR LF each become CR LF. "\n\r" and "\r\r\n" count as two breaks each, and everything
// from the first NUL on is dropped, so "\0x" gives an empty buffer.
TEST(PageLoad, AFilesLineBreaksBecomeCrLfAndANulEndsIt) {
  const std::pair<std::string, std::string> Cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},       {"a\rb", "a\r\nb"},         {"a\r\nb", "a\r\nb"},
      {"a\n\rb", "a\r\n\r\nb"},       {"a\r\r\nb", "a\r\n\r\nb"}, {"\n\n", "\r\n\r\n"},
      {"a\r", "a\r\n"},             {"a\r\n", "a\r\n"},         {"\r\r\n\n\r", "\r\n\r\n\r\n\r\n"},
      {"no break", "no break"},       {"", ""},                   {std::string("a\nb\0c\nd", 7), "a\r\nb"},
      {std::string("\0x", 2), ""}};
  for (const auto& [Bytes, Buffer] : Cases) {
    EXPECT_EQ(UPageLoad::BufferFromFileBytes(Bytes), Buffer);
    // The parser may read the file's bytes in place of the buffer: both give the same lines.
    TStringList FromBytes, FromBuffer;
    FromBytes.SetText(Bytes);
    FromBuffer.SetText(Buffer);
    // PrintToString shows the input bytes escaped, so a failing case can be read.
    EXPECT_EQ(FromBytes.Text(), FromBuffer.Text()) << ::testing::PrintToString(Bytes);
  }
}

// One parser is reused across every corpus page, and for each page its raw bytes and its converted
// buffer must give the same title.
TEST(PageLoad, RealPagesGiveTheSameTitleFromTheirBytesAsFromTheirBuffer) {
  TALLYMERE_REQUIRE_CORPUS();
  TqxHTMLParser Parser;
  for (const auto& Page : TestSupport::CorpusPages()) {
    const std::string Bytes = UPageLoad::ReadPageFile(Page);
    const std::string FromBytes = UPageLoad::ParseTitle(Parser, Bytes);
    EXPECT_EQ(FromBytes, UPageLoad::ParseTitle(Parser, UPageLoad::BufferFromFileBytes(Bytes))) << Page;
  }
}

TEST(PageLoad, AFetchedBodyKeepsItsLineBreaksAndEndsAtANul) {
  // A fetched body keeps its line breaks as they are and is only cut at the NUL, at index 7 of
  // these 12 bytes.
  EXPECT_EQ(UPageLoad::BufferFromBody(std::string("a\nb\rc\r\n\0tail", 12)), "a\nb\rc\r\n");
  EXPECT_EQ(UPageLoad::BufferFromBody("whole"), "whole");
}

TEST(PageLoad, FilesAreReadWholeOrNamedInTheError) {
  TTempDir Dir;
  WriteBytes(Dir / "page.html", "<title>T</title>\nbody");
  // Loading reads the whole file and converts it, so the file's LF becomes CR LF.
  EXPECT_EQ(UPageLoad::LoadPageFile(Dir / "page.html"), "<title>T</title>\r\nbody");
  // The error names the path in quotes and adds the system's message.
  EXPECT_EQ(ThrownMessage([&] { UPageLoad::LoadPageFile(Dir / "gone.html"); }),
            "Cannot open file \"" + (Dir / "gone.html").string() + "\". No such file or directory");
}

TEST(PageLoad, TitleComesFromTheParserOverTheBuffersLines) {
  TqxHTMLParser Parser;
  // The parser joins lines without a separator, so a title broken over two lines reads as one.
  EXPECT_EQ(UPageLoad::ParseTitle(Parser, "<html><head><title>My\r\nPage</title></head>"), "MyPage");
  // A page without a title element gives an empty title, as does an empty buffer.
  EXPECT_EQ(UPageLoad::ParseTitle(Parser, "<html><body>no title here</body></html>"), "");
  EXPECT_EQ(UPageLoad::ParseTitle(Parser, ""), "");
}

} // namespace
