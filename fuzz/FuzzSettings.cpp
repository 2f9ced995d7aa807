// Tallymere fuzzing: "Settings.ini" of any content is read without failing, and writing the
// options into it gives them back while leaving other sections alone.
#include "FuzzFileOps.h"
#include "FuzzSupport.h"
#include "IniFile.h"
#include "USettings.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::filesystem::path Folder = "/settings";
  FuzzSupport::TMemoryFileOps Ops;
  Ops.Files[USettings::SettingsPath(Folder)] = std::string(reinterpret_cast<const char*>(Data), Size);

  USettings::TSettings Read;
  std::string Other;
  FuzzSupport::Timed("ReadSettings", Size, [&] {
    Read = USettings::ReadSettings(Folder, Ops);
    Other = TIniFile(USettings::SettingsPath(Folder), Ops).ReadString("Other", "key", "(none)");
  });

  const USettings::TSettings Changed{~Read.Color6, Read.ColorBg ^ 0x5A5A5A5A, !Read.Ticked};
  FuzzSupport::Timed("WriteSettings", Size, [&] {
    // Each attempt starts again from the fuzzed file.
    Ops.Files[USettings::SettingsPath(Folder)] = std::string(reinterpret_cast<const char*>(Data), Size);
    USettings::WriteSettings(Folder, Changed, Ops);
  });
  FUZZ_CHECK(USettings::ReadSettings(Folder, Ops) == Changed);
  FUZZ_CHECK(TIniFile(USettings::SettingsPath(Folder), Ops).ReadString("Other", "key", "(none)") == Other);
  FUZZ_CHECK(Ops.Files.size() == 1); // no temporary file left behind
  return 0;
}
