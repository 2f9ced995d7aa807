// Tallymere tests: whole-file reading and atomic replacement.
#include "FaultyFileOps.h"
#include "TestSupport.h"
#include "ThrownMessage.h"
#include "UErrors.h"
#include "UFileIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using TestSupport::ReadBytes;
using TestSupport::TTempDir;
using TestSupport::WriteBytes;

namespace {

// Counts the folder's entries; one entry after a write proves no temporary file was left beside
// the target.
std::size_t FilesIn(const fs::path& Dir) {
  std::size_t N = 0;
  for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Dir))
    ++N;
  return N;
}

} // namespace

// The explicit length 14 keeps the NUL and the bytes after it; the empty write then replaces the
// file instead of skipping it.
TEST(UFileIO, WriteFileAtomicCreatesAndReplacesLeavingNoTemporaryFile) {
  TTempDir Dir;
  const fs::path File = Dir / "out.dat";
  UFileIO::WriteFileAtomic(File, std::string("first\0with nul", 14));
  EXPECT_EQ(ReadBytes(File), std::string("first\0with nul", 14));
  UFileIO::WriteFileAtomic(File, "");
  EXPECT_EQ(ReadBytes(File), "");
  EXPECT_EQ(FilesIn(Dir.Path()), 1u);
}

// The old file is set to owner read and write plus group read; the new one must carry exactly
// those bits once masked with perms::all.
TEST(UFileIO, ReplacementKeepsThePermissionsOfTheOldFile) {
  TTempDir Dir;
  const fs::path File = Dir / "Settings.ini";
  WriteBytes(File, "old");
  fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  UFileIO::WriteFileAtomic(File, "new");
  EXPECT_EQ(fs::status(File).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The injected write puts 3 bytes on disk, removes them and reports no space; the message names
// the target file, not a temporary one, and the target keeps its old list.
TEST(UFileIO, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  TTempDir Dir;
  const fs::path File = Dir / "common.dat";
  WriteBytes(File, "the\r\nold\r\nlist\r\n");
  TFaultyFileOps Ops;
  Ops.WriteError = std::make_error_code(std::errc::no_space_on_device);
  Ops.PartialBytes = 3;
  EXPECT_EQ(ThrownMessage([&] { UFileIO::WriteFileAtomic(File, "a much longer new list\r\n", Ops); }),
            "Cannot create file \"" + File.string() + "\". No space left on device");
  EXPECT_EQ(ReadBytes(File), "the\r\nold\r\nlist\r\n");
  EXPECT_EQ(FilesIn(Dir.Path()), 1u);
}

// Here the write succeeds but the replacement fails, and the folder still holds one file, so the
// written temporary file is removed on that path too.
TEST(UFileIO, AFailedRenameLeavesTheOldFileWholeAndNoTemporaryFile) {
  TTempDir Dir;
  const fs::path File = Dir / "report.html";
  WriteBytes(File, "old");
  TFaultyFileOps Ops;
  Ops.ReplaceError = std::make_error_code(std::errc::permission_denied);
  EXPECT_EQ(ThrownMessage([&] { UFileIO::WriteFileAtomic(File, "new", Ops); }),
            "Cannot create file \"" + File.string() + "\". Permission denied");
  EXPECT_EQ(ReadBytes(File), "old");
  EXPECT_EQ(FilesIn(Dir.Path()), 1u);
}

// A missing folder gives the same "Cannot create file" form with the system's text for a missing
// path.
TEST(UFileIO, WritingIntoAMissingFolderNamesTheFileAndTheReason) {
  TTempDir Dir;
  const fs::path File = Dir / "no such folder" / "out.html";
  EXPECT_EQ(ThrownMessage([&] { UFileIO::WriteFileAtomic(File, "x"); }),
            "Cannot create file \"" + File.string() + "\". No such file or directory");
}

// Three ways to fail a read, a missing file, a directory and an injected permission error, all
// give "Cannot open file", the quoted path and the system's reason.
TEST(UFileIO, ReadingFailuresNameTheFileAndTheReason) {
  TTempDir Dir;
  EXPECT_EQ(ThrownMessage([&] { UFileIO::ReadFileBytes(Dir / "missing.html"); }),
            "Cannot open file \"" + (Dir / "missing.html").string() + "\". No such file or directory");
  EXPECT_EQ(ThrownMessage([&] { UFileIO::ReadFileBytes(Dir.Path()); }),
            "Cannot open file \"" + Dir.Path().string() + "\". Is a directory");
  WriteBytes(Dir / "locked.html", "x");
  TFaultyFileOps Ops;
  Ops.ReadError = std::make_error_code(std::errc::permission_denied);
  EXPECT_EQ(ThrownMessage([&] { UFileIO::ReadFileBytes(Dir / "locked.html", Ops); }),
            "Cannot open file \"" + (Dir / "locked.html").string() + "\". Permission denied");
}

// The category returns the same text for any code, so 5 is arbitrary; SysErrorMessage strips
// trailing blanks, line breaks and full stops in any mix, turning "Access is denied. .\r\n " into
// "Access is denied".
TEST(UFileIO, SystemDescriptionLosesTrailingBlanksLineBreaksAndFullStops) {
  // A category that speaks like systems whose texts end in ". " and a line break.
  struct TWordyCategory : std::error_category {
    const char* name() const noexcept override { return "wordy"; }
    std::string message(int) const override { return "Access is denied. .\r\n "; }
  };
  static const TWordyCategory Wordy;
  EXPECT_EQ(UErrors::SysErrorMessage(std::error_code(5, Wordy)), "Access is denied");
  EXPECT_EQ(UErrors::SysErrorMessage(std::make_error_code(std::errc::no_such_file_or_directory)),
            "No such file or directory");
}
