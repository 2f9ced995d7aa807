// Tallymere tests: seeded generator of hostile markup for the HTML-to-text conversion.
#include "MarkupGenerator.h"

#include <cstdio>
#include <iterator>
#include <string_view>

namespace MarkupGenerator {

std::uint64_t TRandom::Next() {
  // Splitmix64 step: the state moves by a fixed constant and the output is mixed from it, so each
  // output depends only on the seed and how many calls came before.
  std::uint64_t Z = (FState += 0x9E3779B97F4A7C15ull);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  return Z ^ (Z >> 31);
}

namespace {

constexpr std::string_view Pieces[] = {
    "<", ">", "<<", ">>", "<p", "<P", "<p>", "<P>", "<p class=x>", "<P class=x>", "</p>", "<pre>",
    "<b>", "<B>", "<b", "b>", "<i>", "<\xE9>", "<\xC9>", "<\xFF>", "<\x9F>", "<\xF7>", "<\xD7>",
    "<\xE9", "\xC9>", "<br>", "<BR>", "<bR>", "<br/>", "</div>", "</DIV>", "<div>", "<!-- a > b -->",
    "<body>", "<BODY x=1>", "</body>", "</BODY>", "<p<p>>", "<b<b>>", "<<b>b>", "<P<p>", "<a><<a>a>",
    "&amp;", "&amp;amp;", "&amp;lt;", "&amp;eacute;", "&lt;", "&gt;", "&nbsp;", "&nbsp;&nbsp;",
    "&#187;", "&raquo;", "&uuml;", "&NBSP;", "&", ";", "amp;", "lt;", "&lt;b&gt;", "\r", "\n",
    "\r\n", "\n\r", " ", "  ", "   ", "\t", "a", "b", "p", "P", "x", "word", "\xE9", "\xC9",
};

// '<', '>' and ' ' are listed twice, so Soup draws each of them twice as often as any other byte.
constexpr char Alphabet[] = {'<', '<', '>', '>', 'p', 'P', 'b', 'B', ' ', ' ', '\r', '\n', '&',
                             'a', 'm', ';', '/', '\xE9', '\xC9', 'l', 't', 'r', 'd'};

} // namespace

std::string Markup(TRandom& Random, std::size_t Size) {
  std::string Out;
  // Size is a floor: the last piece added may run past it.
  while (Out.size() < Size) {
    // One draw in eight gives a high byte, one in eight a made-up tag, and the other six a piece
    // from the table.
    switch (Random.Below(8)) {
    case 0: // a byte from the upper half
      Out += static_cast<char>(0x80 + Random.Below(128));
      break;
    case 1: // a tag with a name of random length and case
      Out += '<';
      // Names are 0-3 bytes long, so "<>" can come out.
      for (std::size_t I = Random.Below(4); I > 0; --I)
        Out += "aAbBpP\xE9\xC9"[Random.Below(8)];
      Out += '>';
      break;
    default:
      Out += Pieces[Random.Below(std::size(Pieces))];
    }
  }
  return Out;
}

std::string Soup(TRandom& Random, std::size_t Size) {
  std::string Out;
  for (std::size_t I = 0; I < Size; ++I)
    Out += Alphabet[Random.Below(std::size(Alphabet))];
  return Out;
}

std::string Stretches(TRandom& Random, std::size_t Size) {
  // The empty name leaves a bare "<", which runs straight into the next segment.
  constexpr std::string_view Names[] = {"", "a", "A", "x", "p", "P", "\xE9", "\xC9"};
  std::string Out;
  while (Out.size() < Size) {
    if (Random.Below(4) == 0)
      Out += "ab "[Random.Below(3)];
    for (std::size_t I = 1 + Random.Below(3); I > 0; --I)
      Out.append("<").append(Names[Random.Below(std::size(Names))]);
    // Seven stretches in eight close; the rest stay open and run into the next one.
    if (Random.Below(8))
      Out += '>';
  }
  return Out;
}

std::string Escaped(const std::string& Bytes) {
  std::string Out;
  for (const char C : Bytes) {
    const auto B = static_cast<unsigned char>(C);
    if (C == '\r')
      Out += "\\r";
    else if (C == '\n')
      Out += "\\n";
    else if (C == '\\' || C == '"')
      Out += std::string("\\") + C;
    else if (B >= 0x20 && B < 0x7F)
      Out += C;
    else {
      // Room for "\xHH" and the terminator.
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", B);
      Out += Hex;
    }
  }
  return Out;
}

} // namespace MarkupGenerator
