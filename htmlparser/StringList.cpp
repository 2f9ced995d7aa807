// Tallymere: an ordered list of byte-string lines that keeps duplicates.
#include "StringList.h"

void TStringList::SetText(std::string_view Text) {
  FLines.clear();
  if (const auto Nul = Text.find('\0'); Nul != std::string_view::npos)
    Text = Text.substr(0, Nul);
  std::size_t Start = 0;
  while (Start < Text.size()) {
    const std::size_t Break = Text.find_first_of("\r\n", Start);
    if (Break == std::string_view::npos) {
      FLines.emplace_back(Text.substr(Start));
      return;
    }
    FLines.emplace_back(Text.substr(Start, Break - Start));
    Start = Break + 1;
    if (Text[Break] == '\r' && Start < Text.size() && Text[Start] == '\n')
      ++Start;
  }
}

std::string TStringList::Text() const {
  std::size_t Size = 0;
  for (const auto& Line : FLines)
    Size += Line.size() + 2;
  std::string Result;
  Result.reserve(Size);
  for (const auto& Line : FLines) {
    Result += Line;
    Result += "\r\n";
  }
  return Result;
}
