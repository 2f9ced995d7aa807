// Tallymere fuzzing: the whole run of "Begin" from a file's raw bytes, checked against a plain
// recount of the converted text.
#include "FuzzSupport.h"
#include "UCommonWords.h"
#include "UKeywordRun.h"
#include "UPageLoad.h"
#include "qxHTMLParser.h"

#include <cstdint>
#include <unordered_map>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  static const TStringList CommonWords = UCommonWords::DefaultCommonWords();

  std::string Buffer, Title, PageText;
  TKeywordRows Rows;
  FuzzSupport::Timed("load, parse and run", Size, [&] {
    Buffer = UPageLoad::BufferFromFileBytes(Bytes);
    TqxHTMLParser Parser;
    Title = UPageLoad::ParseTitle(Parser, Buffer);
    Rows.clear();
    std::string Run = Buffer;
    PageText = UKeywordRun::RunKeywordCount(Run, Title, CommonWords, Rows);
  });

  // The buffer: no NUL, and every line break a CR LF.
  FUZZ_CHECK(Buffer.find('\0') == std::string::npos);
  for (std::size_t I = 0; I < Buffer.size(); ++I) {
    if (Buffer[I] == '\r')
      FUZZ_CHECK(I + 1 < Buffer.size() && Buffer[I + 1] == '\n');
    if (Buffer[I] == '\n')
      FUZZ_CHECK(I > 0 && Buffer[I - 1] == '\r');
  }

  // Blanking mark by mark, as the window does between events, gives the same buffer.
  std::string AllAtOnce = Buffer, OneByOne = Buffer;
  UKeywordRun::BlankAllMarks(AllAtOnce);
  for (const char Mark : UKeywordRun::Marks())
    UKeywordRun::BlankMark(OneByOne, Mark);
  FUZZ_CHECK(AllAtOnce == OneByOne);

  // A plain recount: every non-common word, lower-cased, with its count and first appearance.
  const UKeywordRun::TCommonWordSet Common(CommonWords);
  std::unordered_map<std::string, std::pair<std::int64_t, std::size_t>> Expected;
  UKeywordRun::ForEachItem(PageText, [&](std::string_view Item) {
    if (Common.Contains(Item))
      return;
    auto& Entry = Expected.try_emplace(UKeywordRun::AsciiLower(Item), 0, Expected.size()).first->second;
    ++Entry.first;
  });
  FUZZ_CHECK(Rows.size() == Expected.size());
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    const auto It = Expected.find(Rows[I].Text);
    FUZZ_CHECK(It != Expected.end() && It->second.first == Rows[I].Count);
    if (I > 0) {
      // Largest count first; equal counts in the order the words first appeared.
      FUZZ_CHECK(Rows[I - 1].Count >= Rows[I].Count);
      if (Rows[I - 1].Count == Rows[I].Count)
        FUZZ_CHECK(Expected.find(Rows[I - 1].Text)->second.second < It->second.second);
    }
  }
  return 0;
}
