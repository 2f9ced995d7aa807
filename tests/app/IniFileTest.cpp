// Tallymere tests: the INI file and the settings kept in it.
#include "FaultyFileOps.h"
#include "IniFile.h"
#include "TestSupport.h"
#include "ThrownMessage.h"
#include "USettings.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using TestSupport::ReadBytes;
using TestSupport::TTempDir;
using TestSupport::WriteBytes;

namespace {

// One reading case: the file's bytes and the results of ReadInteger with default 255 and ReadBool
// with default true, so 255 and true mean the value was not accepted.
struct TReadCase {
  const char* Name;
  std::string File;
  std::int32_t Integer; // ReadInteger("Options", "color6", 255)
  bool Switch;          // ReadBool("Options", "color6", true)
  friend void PrintTo(const TReadCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class IniReading : public testing::TestWithParam<TReadCase> {};

TEST_P(IniReading, IntegerAndSwitch) {
  TTempDir Dir;
  WriteBytes(Dir / "Settings.ini", GetParam().File);
  const TIniFile Ini(Dir / "Settings.ini");
  EXPECT_EQ(Ini.ReadInteger("Options", "color6", 255), GetParam().Integer);
  EXPECT_EQ(Ini.ReadBool("Options", "color6", true), GetParam().Switch);
}

// Integers take an optional sign and decimal or hex with 0x, 0X, $ or x; $FFFFFFFF keeps its
// 32-bit pattern as -1, while anything past 32 bits, trailing junk, a prefix alone or an empty
// value gives the default. ReadBool is false exactly where the integer reads 0, so the word
// "false" gives true. Blanks are trimmed, matched quotes removed, names match in any case, all
// three line ends work, and the first of two keys wins.
INSTANTIATE_TEST_SUITE_P(
    Values, IniReading,
    testing::Values(
        TReadCase{"Decimal", "[Options]\r\ncolor6=12639424\r\n", 12639424, true},
        TReadCase{"Zero", "[Options]\r\ncolor6=0\r\n", 0, false},
        TReadCase{"NegativeSystemColour", "[Options]\r\ncolor6=-16777201\r\n", -16777201, true},
        TReadCase{"HexWith0x", "[Options]\r\ncolor6=0x0000FF\r\n", 255, true},
        TReadCase{"HexWith0X", "[Options]\r\ncolor6=0XfF\r\n", 255, true},
        TReadCase{"HexWithDollar", "[Options]\r\ncolor6=$FF\r\n", 255, true},
        TReadCase{"HexWithX", "[Options]\r\ncolor6=xff\r\n", 255, true},
        TReadCase{"SignedHex", "[Options]\r\ncolor6=-$10\r\n", -16, true},
        TReadCase{"HexTopBitIsThePattern", "[Options]\r\ncolor6=$FFFFFFFF\r\n", -1, true},
        TReadCase{"HexOver32Bits", "[Options]\r\ncolor6=$100000000\r\n", 255, true},
        TReadCase{"LargestInt", "[Options]\r\ncolor6=2147483647\r\n", 2147483647, true},
        TReadCase{"SmallestInt", "[Options]\r\ncolor6=-2147483648\r\n", -2147483647 - 1, true},
        TReadCase{"DecimalOverflow", "[Options]\r\ncolor6=2147483648\r\n", 255, true},
        TReadCase{"PlusSign", "[Options]\r\ncolor6=+7\r\n", 7, true},
        TReadCase{"Word", "[Options]\r\ncolor6=red\r\n", 255, true},
        TReadCase{"WordFalseIsNotOff", "[Options]\r\ncolor6=false\r\n", 255, true},
        TReadCase{"TrailingJunk", "[Options]\r\ncolor6=12abc\r\n", 255, true},
        TReadCase{"PrefixAlone", "[Options]\r\ncolor6=0x\r\n", 255, true},
        TReadCase{"Empty", "[Options]\r\ncolor6=\r\n", 255, true},
        TReadCase{"BlanksAroundNameAndValue", "[ Options ]\r\n  color6 =  0  \r\n", 0, false},
        TReadCase{"DoubleQuoted", "[Options]\r\ncolor6=\"0\"\r\n", 0, false},
        TReadCase{"SingleQuoted", "[Options]\r\ncolor6='$10'\r\n", 16, true},
        TReadCase{"MismatchedQuotes", "[Options]\r\ncolor6=\"0'\r\n", 255, true},
        TReadCase{"NamesInOtherCase", "[OPTIONS]\r\nColor6=0\r\n", 0, false},
        TReadCase{"LfLineEnds", "[Options]\ncolor6=0\n", 0, false},
        TReadCase{"CrLineEnds", "[Options]\rcolor6=0\r", 0, false},
        TReadCase{"NoFinalLineBreak", "[Options]\r\ncolor6=0", 0, false},
        TReadCase{"KeyInAnotherSection", "[Other]\r\ncolor6=0\r\n[Options]\r\n", 255, true},
        TReadCase{"FirstOfTwoKeys", "[Options]\r\ncolor6=0\r\ncolor6=9\r\n", 0, false},
        TReadCase{"EmptyFile", "", 255, true}));

// The quoted value loses the blanks outside its quotes but keeps those inside; the 3000-byte value
// comes back as its first 2047 bytes; a missing key and a missing file both give the default.
TEST(IniFile, ReadStringTrimsUnquotesAndCutsAt2047Bytes) {
  TTempDir Dir;
  const std::string Long(3000, 'v');
  WriteBytes(Dir / "a.ini", "[s]\r\nq=  \" spaced \"  \r\nlong=" + Long + "\r\n");
  const TIniFile Ini(Dir / "a.ini");
  EXPECT_EQ(Ini.ReadString("s", "q", "?"), " spaced ");
  EXPECT_EQ(Ini.ReadString("s", "long", "?"), Long.substr(0, 2047));
  EXPECT_EQ(Ini.ReadString("s", "missing", "dflt"), "dflt");
  EXPECT_EQ(TIniFile(Dir / "none.ini").ReadString("s", "q", "dflt"), "dflt");
}

// One writing case: the file before, or "(none)" for no file, and its exact bytes after the write.
struct TWriteCase {
  const char* Name;
  std::string Before; // no file when it is "(none)"
  std::string After;  // after WriteString("Options", "color6", "1")
  friend void PrintTo(const TWriteCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class IniWriting : public testing::TestWithParam<TWriteCase> {};

// The TIniFile is a temporary, so this also checks that the write reaches the disk within the
// call.
TEST_P(IniWriting, OneKeyChangesAndEverythingElseStays) {
  TTempDir Dir;
  if (GetParam().Before != "(none)")
    WriteBytes(Dir / "Settings.ini", GetParam().Before);
  TIniFile(Dir / "Settings.ini").WriteString("Options", "color6", "1");
  EXPECT_EQ(ReadBytes(Dir / "Settings.ini"), GetParam().After);
}

// A changed line keeps its name's case and its own line break but loses the blanks. A missing key
// goes after its section's last key, before blank lines and the next section. A missing section
// goes at the end, with a CRLF added first when the text lacks a final break. New lines always end
// in CRLF, while every untouched line keeps its bytes, LF included.
INSTANTIATE_TEST_SUITE_P(
    Files, IniWriting,
    testing::Values(
        TWriteCase{"NoFile", "(none)", "[Options]\r\ncolor6=1\r\n"},
        TWriteCase{"EmptyFile", "", "[Options]\r\ncolor6=1\r\n"},
        TWriteCase{"InPlaceKeepingTheNamesCase", "[options]\r\nA=x\r\nCOLOR6 = 99 \r\nb=y\r\n",
                   "[options]\r\nA=x\r\nCOLOR6=1\r\nb=y\r\n"},
        TWriteCase{"MissingKeyEndsItsSection", "[Options]\r\nticked=0\r\n\r\n[Other]\r\nk=v\r\n",
                   "[Options]\r\nticked=0\r\ncolor6=1\r\n\r\n[Other]\r\nk=v\r\n"},
        TWriteCase{"MissingKeyInEmptySection", "[Options]\r\n[Other]\r\n", "[Options]\r\ncolor6=1\r\n[Other]\r\n"},
        TWriteCase{"MissingKeyAtEndWithoutLineBreak", "[Options]\r\nticked=0",
                   "[Options]\r\nticked=0\r\ncolor6=1\r\n"},
        TWriteCase{"MissingSectionAppended", "; mine\r\n[Other]\r\nk=v\r\n",
                   "; mine\r\n[Other]\r\nk=v\r\n[Options]\r\ncolor6=1\r\n"},
        TWriteCase{"MissingSectionAfterTextWithoutLineBreak", "[Other]\nk=v",
                   "[Other]\nk=v\r\n[Options]\r\ncolor6=1\r\n"},
        TWriteCase{"OtherLinesKeepTheirBytes", "[Other]\nk=v\n[Options]\ncolor6=5\nz\n",
                   "[Other]\nk=v\n[Options]\ncolor6=1\nz\n"}));

// FailFromWrite stays 1, so the first WriteNew already fails; the error becomes "Unable to write
// to" plus the path, and the old bytes remain.
TEST(IniFile, AFileThatCannotBeWrittenGivesUnableToWrite) {
  TTempDir Dir;
  const fs::path File = Dir / "Settings.ini";
  WriteBytes(File, "[Options]\r\ncolor6=5\r\n");
  TFaultyFileOps Ops;
  Ops.WriteError = std::make_error_code(std::errc::permission_denied);
  TIniFile Ini(File, Ops);
  EXPECT_EQ(ThrownMessage([&] { Ini.WriteInteger("Options", "color6", 1); }), "Unable to write to " + File.string());
  EXPECT_EQ(ReadBytes(File), "[Options]\r\ncolor6=5\r\n");
}

// A failed read gives defaults instead of throwing, but the following write throws and [Mine]
// survives, so the unreadable file is not treated as empty and rewritten.
TEST(IniFile, AFileThatCannotBeReadIsNotOverwritten) {
  TTempDir Dir;
  const fs::path File = Dir / "Settings.ini";
  WriteBytes(File, "[Mine]\r\nkeep=me\r\n");
  TFaultyFileOps Ops;
  Ops.ReadError = std::make_error_code(std::errc::permission_denied);
  TIniFile Ini(File, Ops);
  EXPECT_EQ(Ini.ReadInteger("Options", "color6", 255), 255);
  EXPECT_EQ(ThrownMessage([&] { Ini.WriteBool("Options", "ticked", true); }), "Unable to write to " + File.string());
  EXPECT_EQ(ReadBytes(File), "[Mine]\r\nkeep=me\r\n");
}

// Reading with no file gives the defaults; writing them gives this file, with the keys in this
// order.
TEST(Settings, FirstStartGivesTheDefaultsAndTheirFile) {
  TTempDir Dir;
  EXPECT_EQ(USettings::ReadSettings(Dir.Path()), USettings::TSettings{});
  USettings::WriteSettings(Dir.Path(), USettings::TSettings{});
  EXPECT_EQ(ReadBytes(Dir / "Settings.ini"), "[Options]\r\ncolor6=255\r\ncolorbg=12639424\r\nticked=1\r\n");
}

// The existing [OPTIONS] section is reused despite its case, Ticked keeps its spelling and becomes
// 0, and the missing keys follow extra=1. The smallest int is written as -2147483648, and
// 0x00ABCDEF is written in decimal: 11*16^5 + ... = 11259375.
TEST(Settings, ValuesComeBackAndOtherSectionsStay) {
  TTempDir Dir;
  WriteBytes(Dir / "Settings.ini", "[User]\r\nnote=mine\r\n[OPTIONS]\r\nTicked=yes\r\nextra=1\r\n");
  const USettings::TSettings Saved{-2147483647 - 1, 0x00ABCDEF, false};
  USettings::WriteSettings(Dir.Path(), Saved);
  EXPECT_EQ(USettings::ReadSettings(Dir.Path()), Saved);
  EXPECT_EQ(ReadBytes(Dir / "Settings.ini"), "[User]\r\nnote=mine\r\n[OPTIONS]\r\nTicked=0\r\nextra=1\r\n"
                                             "color6=-2147483648\r\ncolorbg=11259375\r\n");
}

// The same file is rewritten for each value: only "0" and "0x0" read as false, and color6=$FF00
// reads as 0xFF00 every time, so the other keys are unaffected by ticked.
TEST(Settings, TickedReadings) {
  const std::pair<const char*, bool> Cases[] = {{"0", false}, {"1", true},   {"2", true},    {"-1", true},
                                                {"", true},   {"yes", true}, {"false", true}, {"0x0", false}};
  TTempDir Dir;
  for (const auto& [Value, On] : Cases) {
    WriteBytes(Dir / "Settings.ini", std::string("[Options]\r\nticked=") + Value + "\r\ncolor6=$FF00\r\n");
    const auto Settings = USettings::ReadSettings(Dir.Path());
    EXPECT_EQ(Settings.Ticked, On) << "ticked=" << Value;
    EXPECT_EQ(Settings.Color6, 0xFF00) << "ticked=" << Value;
  }
}

// With FailFromWrite 2, the color6 write succeeds and the colorbg write fails; WriteSettings
// throws right there, making no third write, and the file keeps only what the first key wrote.
TEST(Settings, WritingStopsAtTheFirstKeyThatCannotBeWritten) {
  TTempDir Dir;
  TFaultyFileOps Ops;
  Ops.WriteError = std::make_error_code(std::errc::no_space_on_device);
  Ops.FailFromWrite = 2;
  EXPECT_EQ(ThrownMessage([&] { USettings::WriteSettings(Dir.Path(), {1, 2, false}, Ops); }),
            "Unable to write to " + (Dir / "Settings.ini").string());
  EXPECT_EQ(ReadBytes(Dir / "Settings.ini"), "[Options]\r\ncolor6=1\r\n");
  EXPECT_EQ(Ops.WriteCalls, 2);
}

} // namespace
