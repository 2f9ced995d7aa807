// Tallymere fuzzing: Split against the splitting rule written out one byte at a time.
#include "FuzzSupport.h"
#include "UKeywordRun.h"

#include <cstdint>
#include <vector>

namespace {

// Items are runs of bytes above 32; a double quote opens an item that runs to the next lone
// double quote (a doubled one stands for one) and may hold any byte; an unclosed quoted item
// takes the rest less its last byte. A NUL byte ends the text.
std::vector<std::string> SplitByRule(std::string_view Text) {
  const std::size_t End = std::min(Text.find('\0'), Text.size());
  const auto IsSeparator = [&Text](std::size_t At) { return static_cast<unsigned char>(Text[At]) <= 32; };
  std::vector<std::string> Items;
  std::size_t I = 0;
  for (;;) {
    while (I < End && IsSeparator(I))
      ++I;
    if (I == End)
      return Items;
    std::string Item;
    if (Text[I] == '"') {
      bool Closed = false;
      for (++I; I < End && !Closed;) {
        if (Text[I] != '"') {
          Item += Text[I++];
        } else if (I + 1 < End && Text[I + 1] == '"') {
          Item += '"';
          I += 2;
        } else {
          Closed = true;
          ++I;
        }
      }
      if (!Closed && !Item.empty())
        Item.pop_back();
    } else {
      while (I < End && !IsSeparator(I))
        Item += Text[I++];
    }
    Items.push_back(std::move(Item));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  TStringList List{"left over"};
  FuzzSupport::Timed("Split", Size, [&] { UKeywordRun::Split(' ', Input, &List); });
  FUZZ_CHECK(List.Lines() == SplitByRule(Input));
  return 0;
}
