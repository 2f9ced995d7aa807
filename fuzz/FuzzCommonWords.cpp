// Tallymere fuzzing: "common.dat" of any content loads, every entry counts as common, and a save
// followed by a load gives the same list.
#include "FuzzFileOps.h"
#include "FuzzSupport.h"
#include "UCommonWords.h"
#include "UKeywordRun.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::filesystem::path File = UCommonWords::CommonWordsPath("/settings");
  FuzzSupport::TMemoryFileOps Ops;
  Ops.Files[File] = std::string(reinterpret_cast<const char*>(Data), Size);

  TStringList Words;
  FuzzSupport::Timed("LoadFromFile", Size, [&] { FUZZ_CHECK(UCommonWords::LoadFromFile(File, Words, Ops)); });
  for (const std::string& Word : Words)
    FUZZ_CHECK(Word.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);

  const UKeywordRun::TCommonWordSet Common(Words);
  for (const std::string& Word : Words) {
    FUZZ_CHECK(Common.Contains(Word));
    FUZZ_CHECK(Common.Contains(UKeywordRun::AsciiLower(Word)));
  }

  UCommonWords::SaveToFile(File, Words, Ops);
  FUZZ_CHECK(Ops.Files.size() == 1);
  TStringList Again{"left over"};
  FUZZ_CHECK(UCommonWords::LoadFromFile(File, Again, Ops));
  FUZZ_CHECK(Again == Words);
  return 0;
}
