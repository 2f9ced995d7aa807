// Tallymere: the two tag loops of the HTML-to-text conversion.
#include "TagIndex.h"

#include "AnsiCase.h"

#include <cstddef>
#include <cstdint>

namespace TagIndex {

namespace {

std::string Upper(const std::string& S) {
  std::string U = S;
  for (char& C : U)
    C = static_cast<char>(AnsiCase::Upper[static_cast<std::uint8_t>(C)]);
  return U;
}

std::string ReplaceAllFolded(const std::string& Text, const std::string& Tag, const std::string& By) {
  const std::string Hay = Upper(Text), Needle = Upper(Tag);
  std::string Out;
  std::size_t From = 0;
  while (true) {
    const std::size_t Hit = Hay.find(Needle, From);
    if (Hit == std::string::npos)
      break;
    Out.append(Text, From, Hit - From).append(By);
    From = Hit + Needle.size();
  }
  Out.append(Text, From, std::string::npos);
  return Out;
}

std::size_t FirstParagraphStart(const std::string& Text) {
  for (std::size_t I = Text.find('<'); I != std::string::npos; I = Text.find('<', I + 1))
    if (I + 1 < Text.size() && (Text[I + 1] == 'p' || Text[I + 1] == 'P'))
      return I;
  return std::string::npos;
}

} // namespace

std::string ReplaceParagraphTags(const std::string& Text) {
  std::string Cur = Text;
  while (Cur.find("<p") != std::string::npos) {
    const std::size_t Start = FirstParagraphStart(Cur);
    const std::size_t End = Cur.find('>', Start + 2);
    if (End == std::string::npos)
      break;
    Cur = ReplaceAllFolded(Cur, Cur.substr(Start, End + 1 - Start), "\r\n\r\n");
  }
  return Cur;
}

std::string DeleteTags(const std::string& Text) {
  std::string Cur = Text;
  while (true) {
    const std::size_t Start = Cur.find('<');
    if (Start == std::string::npos)
      break;
    const std::size_t End = Cur.find('>', Start + 1);
    if (End == std::string::npos)
      break;
    Cur = ReplaceAllFolded(Cur, Cur.substr(Start, End + 1 - Start), "");
  }
  return Cur;
}

} // namespace TagIndex
