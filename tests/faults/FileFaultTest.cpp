// Tallymere tests: files that are not what a page or a settings file should be, and a save that dies.
#include "FaultyFileOps.h"
#include "IniFile.h"
#include "TestSupport.h"
#include "UCommonWords.h"
#include "UErrors.h"
#include "UFileIO.h"
#include "UKeywordRun.h"
#include "UPageLoad.h"
#include "USettings.h"
#include "qxHTMLParser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using TestSupport::ReadBytes;
using TestSupport::TTempDir;
using TestSupport::WriteBytes;

namespace {

std::string OpenErrorOf(const fs::path& Path, UFileIO::TFileOps& Ops = UFileIO::DefaultFileOps()) {
  try {
    UPageLoad::LoadPageFile(Path, Ops);
  } catch (const EFOpenError& Error) {
    return Error.what();
  }
  return "(loaded)";
}

std::string Expected(const fs::path& Path, std::errc Reason) {
  return "Cannot open file \"" + Path.string() + "\". " + UErrors::SysErrorMessage(std::make_error_code(Reason));
}

// The whole run of "Begin" on a loaded buffer, checked for what must hold on any input.
void RunAndCheck(std::string Buffer) {
  TqxHTMLParser Parser;
  const std::string Title = UPageLoad::ParseTitle(Parser, Buffer);
  UKeywordRun::BlankAllMarks(Buffer);
  TKeywordRows Rows;
  std::size_t Counted = 0;
  UKeywordRun::FinishRun(Buffer, Title, UKeywordRun::TCommonWordSet(UCommonWords::DefaultCommonWords()), Rows,
                         &Counted);
  std::int64_t Sum = 0;
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    Sum += Rows[I].Count;
    if (I > 0) {
      ASSERT_GE(Rows[I - 1].Count, Rows[I].Count);
    }
  }
  EXPECT_EQ(Sum, static_cast<std::int64_t>(Counted));
}

std::string PseudoRandomBytes(std::size_t Size, unsigned Seed, std::string_view Without = {}) {
  std::mt19937 Random(Seed);
  std::string Bytes(Size, '\0');
  for (char& B : Bytes) {
    do
      B = static_cast<char>(Random() & 0xFF);
    while (Without.find(B) != std::string_view::npos);
  }
  return Bytes;
}

} // namespace

TEST(PageFileFaults, FilesThatCannotBeReadAreNamedWithTheReason) {
  TTempDir Dir;
  EXPECT_EQ(OpenErrorOf(Dir / "missing.html"), Expected(Dir / "missing.html", std::errc::no_such_file_or_directory));
  fs::create_directory(Dir / "folder.html");
  EXPECT_EQ(OpenErrorOf(Dir / "folder.html"), Expected(Dir / "folder.html", std::errc::is_a_directory));

  // Running as root reads any file whatever its mode, so the refusal comes through the file layer;
  // as another user the real permission bits are tried too.
  WriteBytes(Dir / "locked.html", "<title>x</title>");
  TFaultyFileOps Refusing;
  Refusing.ReadError = std::make_error_code(std::errc::permission_denied);
  EXPECT_EQ(OpenErrorOf(Dir / "locked.html", Refusing), Expected(Dir / "locked.html", std::errc::permission_denied));
  if (::geteuid() != 0) {
    fs::permissions(Dir / "locked.html", fs::perms::none);
    EXPECT_EQ(OpenErrorOf(Dir / "locked.html"), Expected(Dir / "locked.html", std::errc::permission_denied));
  }
}

TEST(PageFileFaults, ABinaryFileLoadsUpToItsFirstNulAndRuns) {
  TTempDir Dir;
  std::string Bytes = "\x89PNG\r\n\x1A\n" + PseudoRandomBytes(1 << 20, 7, std::string_view("\0", 1));
  Bytes[600000] = '\0';
  WriteBytes(Dir / "image.png", Bytes);
  const std::string Buffer = UPageLoad::LoadPageFile(Dir / "image.png");
  EXPECT_EQ(Buffer, UPageLoad::BufferFromFileBytes(std::string_view(Bytes).substr(0, 600000)));
  RunAndCheck(Buffer);
}

// 200 MB: Tallymere sets no size limit on files, so the biggest file a user may pick must load and
// count. Opt-in (TALLYMERE_LARGE_TESTS=1): it needs about 1.5 GB of memory and, unoptimised, minutes.
TEST(PageFileFaults, A200MegabyteFileLoadsAndCounts) {
  if (!std::getenv("TALLYMERE_LARGE_TESTS"))
    GTEST_SKIP() << "set TALLYMERE_LARGE_TESTS=1 to load a 200 MB page";
  TTempDir Dir;
  const std::string Line = "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>\n";
  const std::size_t Lines = 200'000'000 / Line.size();
  {
    std::string Bytes;
    Bytes.reserve(Lines * Line.size());
    for (std::size_t I = 0; I < Lines; ++I)
      Bytes += Line;
    WriteBytes(Dir / "big.html", Bytes);
  }
  std::string Buffer = UPageLoad::LoadPageFile(Dir / "big.html");
  EXPECT_EQ(Buffer.size(), Lines * (Line.size() + 1)); // every LF became CR LF
  TqxHTMLParser Parser;
  const std::string Title = UPageLoad::ParseTitle(Parser, Buffer);
  TKeywordRows Rows;
  UKeywordRun::RunKeywordCount(Buffer, Title, UCommonWords::DefaultCommonWords(), Rows);
  ASSERT_EQ(Rows.size(), 8u);
  for (const TKeywordRow& Row : Rows)
    EXPECT_EQ(Row.Count, static_cast<std::int64_t>(Lines)) << Row.Text;
}

struct TEncodingCase {
  std::string Name;
  std::string Bytes;
  friend void PrintTo(const TEncodingCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

std::string Utf16Le(std::string_view Ascii) {
  std::string Bytes = "\xFF\xFE";
  for (const char C : Ascii)
    Bytes += std::string{C, '\0'};
  return Bytes;
}

class SettingsFileContent : public testing::TestWithParam<TEncodingCase> {};

// Whatever the file holds, reading never fails, and the options written at close come back at the
// next start while every byte the user had stays in the file.
TEST_P(SettingsFileContent, ReadsWithoutFailingAndKeepsTheUsersBytes) {
  TTempDir Dir;
  const std::string& Old = GetParam().Bytes;
  WriteBytes(USettings::SettingsPath(Dir.Path()), Old);
  const USettings::TSettings Read = USettings::ReadSettings(Dir.Path());
  const USettings::TSettings Changed{~Read.Color6, Read.ColorBg ^ 0x0F0F0F, !Read.Ticked};
  USettings::WriteSettings(Dir.Path(), Changed);
  EXPECT_EQ(USettings::ReadSettings(Dir.Path()), Changed);
  EXPECT_EQ(ReadBytes(USettings::SettingsPath(Dir.Path())).substr(0, Old.size()), Old);
}

class CommonWordsFileContent : public testing::TestWithParam<TEncodingCase> {};

// Whatever the file holds, it loads, and a save at close followed by a load gives the same list.
TEST_P(CommonWordsFileContent, LoadsAndComesBackAfterASave) {
  TTempDir Dir;
  const fs::path File = UCommonWords::CommonWordsPath(Dir.Path());
  WriteBytes(File, GetParam().Bytes);
  TStringList Words;
  ASSERT_TRUE(UCommonWords::LoadFromFile(File, Words));
  UCommonWords::SaveToFile(File, Words);
  TStringList Again;
  ASSERT_TRUE(UCommonWords::LoadFromFile(File, Again));
  EXPECT_EQ(Again, Words);
}

const TEncodingCase EncodingCases[] = {
    {"Junk", PseudoRandomBytes(4096, 11, "[")},
    {"JunkWithSections", PseudoRandomBytes(4096, 12)},
    {"Utf16LeWithBom", Utf16Le("[Options]\r\ncolor6=0\r\nticked=0\r\nthe\r\nand\r\n")},
    {"Utf8WithBom", "\xEF\xBB\xBF[Options]\r\ncolor6=0\r\nticked=0\r\nthe\r\nand\r\n"},
    {"Windows1252AndNul", std::string("[Other]\r\nk=\xE9\xFF\r\n\0the\r\n", 21)},
};
INSTANTIATE_TEST_SUITE_P(Faults, SettingsFileContent, testing::ValuesIn(EncodingCases),
                         [](const auto& Info) { return Info.param.Name; });
INSTANTIATE_TEST_SUITE_P(Faults, CommonWordsFileContent, testing::ValuesIn(EncodingCases),
                         [](const auto& Info) { return Info.param.Name; });

// A file layer whose write dies after half of the new bytes reached the disk, as a crash or a
// power cut would leave it.
class TDyingFileOps : public UFileIO::TFileOps {
public:
  std::error_code WriteNew(const fs::path& Path, std::string_view Bytes) override {
    UFileIO::TFileOps::WriteNew(Path, Bytes.substr(0, Bytes.size() / 2));
    std::raise(SIGKILL);
    return {};
  }
};

TEST(SaveFaults, ASaveKilledMidWriteLeavesTheOldFilesWhole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TTempDir Dir;
  const fs::path Common = UCommonWords::CommonWordsPath(Dir.Path());
  const fs::path Settings = USettings::SettingsPath(Dir.Path());
  const std::string OldCommon = "the\r\nand\r\nmy own words\r\n";
  const std::string OldSettings = "[Options]\r\ncolor6=1\r\ncolorbg=2\r\nticked=0\r\n";
  WriteBytes(Common, OldCommon);
  WriteBytes(Settings, OldSettings);

  TStringList Many;
  for (int I = 0; I < 10000; ++I)
    Many.Add("word" + std::to_string(I));
  EXPECT_EXIT(
      {
        TDyingFileOps Ops;
        UCommonWords::SaveToFile(Common, Many, Ops);
      },
      testing::KilledBySignal(SIGKILL), "");
  EXPECT_EXIT(
      {
        TDyingFileOps Ops;
        USettings::WriteSettings(Dir.Path(), {3, 4, true}, Ops);
      },
      testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadBytes(Common), OldCommon);
  EXPECT_EQ(ReadBytes(Settings), OldSettings);

  // The next save, with the half-written leftovers still beside them, replaces both whole.
  UCommonWords::SaveToFile(Common, Many);
  USettings::WriteSettings(Dir.Path(), {3, 4, true});
  TStringList Loaded;
  UCommonWords::LoadFromFile(Common, Loaded);
  EXPECT_EQ(Loaded, Many);
  EXPECT_EQ(USettings::ReadSettings(Dir.Path()), (USettings::TSettings{3, 4, true}));
}
