// Tallymere: turns the source of an HTML page into plain text by fixed search-and-replace steps.
#include "UHTML2Text.h"

#include "AnsiCase.h"
#include "ByteScan.h"
#include "TagIndex.h"
#include "UVBasic.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace UHTML2Text {

namespace {

// Whether Text holds Pattern (given in capitals) at Pos, ASCII case ignored.
bool AsciiCaseIgnoredAt(std::string_view Text, std::size_t Pos, std::string_view UpperPattern) {
  if (Text.size() - Pos < UpperPattern.size())
    return false;
  for (std::size_t I = 0; I < UpperPattern.size(); ++I)
    if (AnsiCase::UpperAscii(static_cast<std::uint8_t>(Text[Pos + I])) !=
        static_cast<std::uint8_t>(UpperPattern[I]))
      return false;
  return true;
}

// First position of UpperPattern (which begins with a non-letter) at or after From, or npos.
std::size_t FindAsciiCaseIgnored(std::string_view Text, std::size_t From, std::string_view UpperPattern) {
  std::size_t Found = std::string_view::npos;
  ByteScan::ForEach(Text.substr(From), UpperPattern[0], [&](std::size_t At) {
    if (!AsciiCaseIgnoredAt(Text, From + At, UpperPattern))
      return true;
    Found = From + At;
    return false;
  });
  return Found;
}

// From the first "<body" on, past that tag's ">", and up to "</body>".
std::string_view KeepBody(std::string_view Text) {
  const std::size_t Body = FindAsciiCaseIgnored(Text, 0, "<BODY");
  if (Body == std::string_view::npos)
    return Text;
  Text.remove_prefix(Body);
  const std::size_t Close = Text.find('>');
  if (Close != std::string_view::npos)
    Text.remove_prefix(Close + 1);
  const std::size_t End = FindAsciiCaseIgnored(Text, 0, "</BODY>");
  if (End != std::string_view::npos)
    Text = Text.substr(0, End);
  return Text;
}

// The high bit of each byte of V that is zero; exact, no carry from one byte into the next.
inline std::uint64_t ZeroBytes(std::uint64_t V) {
  constexpr std::uint64_t Low = 0x7F7F7F7F7F7F7F7Full, High = 0x8080808080808080ull;
  return ~(((V & Low) + Low) | V) & High;
}

// Drops CR and LF, then squeezes every run of spaces to one, in place; one pass does both
// because a dropped line break leaves its neighbours adjacent exactly as separate passes would.
// Eight bytes with no line break and no second space in a row are copied as they stand; the
// rest goes byte by byte, without branches, since which bytes go is data.
void DropBreaksSqueezeSpaces(std::string& Text) {
  char* Dst = Text.data(); // never ahead of the byte being read, so always safe to write
  const char* P = Text.data();
  const char* const End = P + Text.size();
  bool LastSpace = false; // whether the last byte kept is a space
  auto Bytewise = [&](const char* To) {
    for (; P < To; ++P) {
      const char C = *P;
      const bool Space = C == ' ', Break = (C == '\r') | (C == '\n');
      *Dst = C;
      Dst += !(Break | (Space & LastSpace));
      LastSpace = Break ? LastSpace : Space;
    }
  };
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    while (End - P >= 8) {
      std::uint64_t Word;
      std::memcpy(&Word, P, 8);
      const std::uint64_t Spaces = ZeroBytes(Word ^ (Ones * ' '));
      const std::uint64_t Pairs = Spaces & ((Spaces << 8) | (LastSpace ? 0x80u : 0u));
      if ((ZeroBytes(Word ^ (Ones * '\r')) | ZeroBytes(Word ^ (Ones * '\n')) | Pairs) == 0) {
        std::memcpy(Dst, &Word, 8);
        Dst += 8;
        P += 8;
        LastSpace = (Spaces >> 63) != 0;
      } else {
        Bytewise(P + 8);
      }
    }
  }
  Bytewise(End);
  Text.resize(static_cast<std::size_t>(Dst - Text.data()));
}

// Rewrites a text in place, left to right, where every replacement is no longer than what it
// replaces: kept runs move left, replacements are written behind the reading position.
class TShrinkingWriter {
public:
  explicit TShrinkingWriter(std::string& Text) : FText(Text) {}
  // Keeps what stands between the end of the last replaced piece and End.
  void Keep(std::size_t End) {
    if (FDst != FFrom)
      std::memmove(FText.data() + FDst, FText.data() + FFrom, End - FFrom);
    FDst += End - FFrom;
    FFrom = End;
  }
  // Puts Bytes in place of the piece up to End, which starts where the kept text ends.
  void Replace(std::size_t End, std::string_view Bytes) {
    std::memcpy(FText.data() + FDst, Bytes.data(), Bytes.size());
    FDst += Bytes.size();
    FFrom = End;
  }
  std::size_t From() const { return FFrom; }
  void Finish() {
    Keep(FText.size());
    FText.resize(FDst);
  }

private:
  std::string& FText;
  std::size_t FDst = 0, FFrom = 0;
};

// "<br>" to CR LF and "</div>" to CR LF CR LF in one pass, in place (both shrink): neither can
// overlap or create the other.
void BreakTags(std::string& Text) {
  TShrinkingWriter Out(Text);
  ByteScan::ForEach(Text, '<', [&](std::size_t Lt) {
    if (AsciiCaseIgnoredAt(Text, Lt, "<BR>")) {
      Out.Keep(Lt);
      Out.Replace(Lt + 4, "\r\n");
    } else if (AsciiCaseIgnoredAt(Text, Lt, "</DIV>")) {
      Out.Keep(Lt);
      Out.Replace(Lt + 6, "\r\n\r\n");
    }
    return true;
  });
  Out.Finish();
}

struct TReference {
  std::string_view Name;
  char Byte;
};

// In order of application; "&amp;" decodes before the rows after it, so "&amp;lt;" gives "<".
constexpr TReference References[] = {
    {"&#36;", '$'},       {"&#37;", '%'},       {"&#187;", '\xBB'},   {"&aacute;", '\xE1'},
    {"&atilde;", '\xE3'}, {"&ccedil;", '\xE7'}, {"&eacute;", '\xE9'}, {"&ecirc;", '\xEA'},
    {"&iacute;", '\xED'}, {"&oacute;", '\xF3'}, {"&ocirc;", '\xF4'},  {"&otilde;", '\xF5'},
    {"&Aacute;", '\xC1'}, {"&Atilde;", '\xC3'}, {"&Ccedil;", '\xC7'}, {"&Eacute;", '\xC9'},
    {"&Ecirc;", '\xCA'},  {"&Iacute;", '\xCD'}, {"&Oacute;", '\xD3'}, {"&Ocirc;", '\xD4'},
    {"&Otilde;", '\xD5'}, {"&amp;", '&'},       {"&quot;", '"'},      {"&lt;", '<'},
    {"&gt;", '>'},        {"&nbsp;", ' '},      {"&copy;", '\xA9'},   {"&reg;", '\xAE'},
    {"&raquo;", '\xBB'},  {"&Uacute;", '\xDA'}, {"&uacute;", '\xFA'}, {"&uuml;", '\xFC'},
};
constexpr std::size_t AmpRow = 21;

// The reference row whose name stands at Pos, searching rows [First, end); -1 when none.
int ReferenceAt(std::string_view Text, std::size_t Pos, std::size_t First) {
  const std::string_view Rest = Text.substr(Pos);
  for (std::size_t Row = First; Row < std::size(References); ++Row)
    if (Rest.starts_with(References[Row].Name))
      return static_cast<int>(Row);
  return -1;
}

// The 32 sequential replace-alls in one pass. Every name runs from "&" to its first ";", so
// names never overlap and the bytes written are never part of a name, except the "&" that
// "&amp;" gives: the rows after it then see that "&" followed by what stood behind "&amp;".
void DecodeReferences(std::string& Text) {
  TShrinkingWriter Out(Text);
  for (std::size_t Amp = Text.find('&'); Amp != std::string::npos; Amp = Text.find('&', Out.From())) {
    Out.Keep(Amp);
    const int Row = ReferenceAt(Text, Amp, 0);
    if (Row < 0) {
      Out.Keep(Amp + 1);
      continue;
    }
    std::size_t End = Amp + References[Row].Name.size();
    char Byte = References[Row].Byte;
    if (static_cast<std::size_t>(Row) == AmpRow) {
      // The decoded "&" stands where the ";" stood; a later row's name may start there.
      const std::string Shifted = "&" + Text.substr(End, 8);
      const int Later = ReferenceAt(Shifted, 0, AmpRow + 1);
      if (Later >= 0) {
        Byte = References[Later].Byte;
        End += References[Later].Name.size() - 1;
      }
    }
    Out.Replace(End, std::string_view(&Byte, 1));
  }
  Out.Finish();
}

} // namespace

std::string HTML2Text(std::string Text) {
  const std::string_view Body = KeepBody(Text);
  const auto BodyStart = static_cast<std::size_t>(Body.data() - Text.data());
  const std::size_t BodySize = Body.size();
  Text.erase(BodyStart + BodySize);
  Text.erase(0, BodyStart);
  DropBreaksSqueezeSpaces(Text);
  BreakTags(Text);
  TagIndex::ReplaceParagraphTags(Text);
  TagIndex::DeleteTags(Text);
  DecodeReferences(Text);
  return Text;
}

std::string TextBetween(const std::string& Text, const std::string& StartMark, const std::string& EndMark,
                        bool MarksIncluded) {
  if (StartMark.empty() || EndMark.empty())
    return {};
  std::string UpperText = Text, UpperStart = StartMark, UpperEnd = EndMark;
  for (std::string* S : {&UpperText, &UpperStart, &UpperEnd})
    for (char& C : *S)
      C = static_cast<char>(AnsiCase::UpperAscii(static_cast<std::uint8_t>(C)));
  const std::size_t Found = UpperText.find(UpperStart);
  if (Found == std::string::npos)
    return {};
  const std::int64_t S = static_cast<std::int64_t>(Found) + 1;
  const std::int64_t StartLen = static_cast<std::int64_t>(StartMark.size());
  const std::int64_t E = UVBasic::InStrFrom(S + StartLen, UpperText, UpperEnd);
  if (E == 0)
    return {};
  const std::int64_t EndLen = static_cast<std::int64_t>(EndMark.size());
  if (MarksIncluded)
    return UVBasic::MidFrom(Text, S).substr(0, static_cast<std::size_t>(E + EndLen - S));
  return UVBasic::MidFrom(Text, S + StartLen).substr(0, static_cast<std::size_t>(E - S - StartLen));
}

} // namespace UHTML2Text
