// Tallymere tests: the common-word file.
#include "FaultyFileOps.h"
#include "TestSupport.h"
#include "ThrownMessage.h"
#include "UCommonWords.h"

#include <gtest/gtest.h>

using TestSupport::ReadBytes;
using TestSupport::TTempDir;
using TestSupport::WriteBytes;

namespace {

// One loading case: the file's bytes and the list LoadFromFile should leave.
struct TLoadCase {
  const char* Name;
  std::string Bytes;
  TStringList Words;
  friend void PrintTo(const TLoadCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class CommonWordsLoading : public testing::TestWithParam<TLoadCase> {};

// The list starts as the defaults, so an expected empty list shows that loading replaces the list
// instead of adding to it.
TEST_P(CommonWordsLoading, LinesReplaceTheList) {
  TTempDir Dir;
  WriteBytes(Dir / "common.dat", GetParam().Bytes);
  TStringList Words = UCommonWords::DefaultCommonWords();
  EXPECT_TRUE(UCommonWords::LoadFromFile(Dir / "common.dat", Words));
  EXPECT_EQ(Words, GetParam().Words);
}

// CR, LF and CRLF each end a line; a last line without a break still counts; empty lines stay as
// empty entries; a NUL ends the text, losing "c" and "d"; entries are neither trimmed nor changed
// in case. The two UTF-16 cases begin with a byte-order mark and expect entries in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Files, CommonWordsLoading,
    testing::Values(TLoadCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, TLoadCase{"Lf", "a\nb\n", {"a", "b"}},
                    TLoadCase{"Cr", "a\rb\r", {"a", "b"}},
                    TLoadCase{"LastLineWithoutBreak", "a\r\nb", {"a", "b"}},
                    TLoadCase{"EmptyFile", "", {}},
                    TLoadCase{"EmptyLinesBetween", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
                    TLoadCase{"NulEndsTheText", std::string("a\r\nb\0c\r\nd\r\n", 11), {"a", "b"}},
                    TLoadCase{"EntriesKeptAsTheyAre", "The\r\n the \r\nthe\r\n\xE9t\xE9\r\n",
                              {"The", " the ", "the", "\xE9t\xE9"}},
                    TLoadCase{"Utf16LittleEndianReadAsUtf8", std::string("\xFF\xFEt\0h\0e\0\r\0\n\0\xE9\0t\0", 16),
                              {"the", "\xC3\xA9t"}},
                    TLoadCase{"Utf16BigEndianReadAsUtf8", std::string("\xFE\xFF\0a\0\r\0\n\xD8\x3D\xDE\x00", 12),
                              {"a", "\xF0\x9F\x98\x80"}}));

// A missing file returns false without throwing and leaves the list as it was: the eleven
// defaults, in this order.
TEST(CommonWords, AMissingFileKeepsTheList) {
  TTempDir Dir;
  TStringList Words = UCommonWords::DefaultCommonWords();
  EXPECT_FALSE(UCommonWords::LoadFromFile(UCommonWords::CommonWordsPath(Dir.Path()), Words));
  EXPECT_EQ(Words, TStringList({"a", "and", "when", "then", "the", "in", "is", "you", "your", "for", "to"}));
}

// The injected read error throws a message with the path in quotes and the system's text after it,
// and the list keeps its one entry.
TEST(CommonWords, AFileThatCannotBeReadGivesCannotOpenAndKeepsTheList) {
  TTempDir Dir;
  const auto File = Dir / "common.dat";
  WriteBytes(File, "x\r\n");
  TFaultyFileOps Ops;
  Ops.ReadError = std::make_error_code(std::errc::permission_denied);
  TStringList Words{"keep"};
  EXPECT_EQ(ThrownMessage([&] { UCommonWords::LoadFromFile(File, Words, Ops); }),
            "Cannot open file \"" + File.string() + "\". Permission denied");
  EXPECT_EQ(Words, TStringList{"keep"});
}

// Every entry, the last included, is followed by CRLF, and bytes that are not UTF-8 are written
// unchanged; loading gives the same list, and an empty list gives an empty file.
TEST(CommonWords, SavedListComesBackByteForByte) {
  TTempDir Dir;
  const auto File = UCommonWords::CommonWordsPath(Dir.Path());
  const TStringList Words{"The", "", " x ", "the", "\x80\xFF"};
  UCommonWords::SaveToFile(File, Words);
  EXPECT_EQ(ReadBytes(File), "The\r\n\r\n x \r\nthe\r\n\x80\xFF\r\n");
  TStringList Back;
  UCommonWords::LoadFromFile(File, Back);
  EXPECT_EQ(Back, Words);
  UCommonWords::SaveToFile(File, {});
  EXPECT_EQ(ReadBytes(File), "");
}

// WriteNew fails, the message quotes the path with the reason, and the file keeps its old bytes.
TEST(CommonWords, AFolderThatCannotBeWrittenGivesCannotCreate) {
  TTempDir Dir;
  const auto File = Dir / "common.dat";
  WriteBytes(File, "old\r\n");
  TFaultyFileOps Ops;
  Ops.WriteError = std::make_error_code(std::errc::permission_denied);
  EXPECT_EQ(ThrownMessage([&] { UCommonWords::SaveToFile(File, {"new"}, Ops); }),
            "Cannot create file \"" + File.string() + "\". Permission denied");
  EXPECT_EQ(ReadBytes(File), "old\r\n");
}

} // namespace
