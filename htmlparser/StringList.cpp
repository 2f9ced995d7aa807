// Tallymere: an ordered list of byte-string lines that keeps duplicates.
#include "StringList.h"

#include <algorithm>
#include <cstring>

void TStringList::SetText(std::string_view Text) {
  FLines.clear();
  if (const auto Nul = Text.find('\0'); Nul != std::string_view::npos)
    Text = Text.substr(0, Nul);
  const char* const Begin = Text.data();
  const char* const End = Begin + Text.size();
  // Big pages have many lines: room for lines of 40 bytes on average spares most regrowing
  // without a counting pass. CR and LF are looked for with one forward search each instead of
  // testing every character for both.
  FLines.reserve(Text.size() / 40 + 1);
  const auto Next = [End](const char* From, char C) {
    const void* Found = std::memchr(From, C, static_cast<std::size_t>(End - From));
    return Found ? static_cast<const char*>(Found) : End;
  };
  const char* NextCr = Next(Begin, '\r');
  const char* NextLf = Next(Begin, '\n');
  const char* Start = Begin;
  while (Start < End) {
    if (NextCr < Start)
      NextCr = Next(Start, '\r');
    if (NextLf < Start)
      NextLf = Next(Start, '\n');
    const char* Break = std::min(NextCr, NextLf);
    FLines.emplace_back(Start, Break);
    if (Break == End)
      return;
    Start = Break + 1;
    if (*Break == '\r' && Start < End && *Start == '\n')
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
