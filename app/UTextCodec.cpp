// Tallymere: byte strings of unknown encoding made into UTF-8 for display and for JSON/CSV.
#include "UTextCodec.h"

#include <cstdint>

namespace UTextCodec {

namespace {

// Windows-1252 for 0x80..0x9F; the undefined bytes stand for themselves.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes; callers pass only a byte value or a char16_t table entry, both below
// 0x10000, so no four-byte form is needed. Example: 0xE9 gives 0xC3 (0xC0 | 3), then 0xA9 (0x80 |
// 0x29).
void AppendCodePoint(std::string& Out, std::uint32_t Cp) {
  if (Cp < 0x80) {
    Out += static_cast<char>(Cp);
  } else if (Cp < 0x800) {
    Out += static_cast<char>(0xC0 | (Cp >> 6));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (Cp >> 12));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  }
}

} // namespace

// The lead byte fixes how many continuation bytes follow; 0x80 to 0xC1 and 0xF5 upward are
// rejected as leads, and the second byte's bounds narrow for E0, ED, F0 and F4.
bool IsValidUtf8(std::string_view Bytes) {
  const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data());
  const auto* End = P + Bytes.size();
  while (P < End) {
    const unsigned char C = *P;
    if (C < 0x80) {
      ++P;
      continue;
    }
    int Need;
    unsigned char Low = 0x80, High = 0xBF; // bounds of the second byte
    if (C >= 0xC2 && C <= 0xDF)
      Need = 1;
    else if (C >= 0xE0 && C <= 0xEF) {
      Need = 2;
      if (C == 0xE0)
        Low = 0xA0;
      else if (C == 0xED)
        High = 0x9F;
    } else if (C >= 0xF0 && C <= 0xF4) {
      Need = 3;
      if (C == 0xF0)
        Low = 0x90;
      else if (C == 0xF4)
        High = 0x8F;
    } else
      return false;
    // End - P counts the lead byte too, so Need + 1 bytes must remain: a lone 0xC3 at the end
    // gives 1 <= 1 and fails.
    if (End - P <= Need)
      return false;
    if (P[1] < Low || P[1] > High)
      return false;
    for (int I = 2; I <= Need; ++I)
      if ((P[I] & 0xC0) != 0x80)
        return false;
    P += Need + 1;
  }
  return true;
}

// All or nothing: one bad sequence makes the whole string decode byte by byte, valid parts
// included, so C3 A9 beside a stray FF comes out as C3 83 C2 A9 C3 BF.
std::string ToUtf8(std::string_view Bytes) {
  if (IsValidUtf8(Bytes))
    return std::string(Bytes);
  std::string Out;
  Out.reserve(Bytes.size() * 2);
  for (const char Ch : Bytes) {
    const auto B = static_cast<unsigned char>(Ch);
    // Bytes 0x80 to 0x9F go through the table; every other byte is taken as the code point of its
    // own value.
    if (B >= 0x80 && B <= 0x9F)
      AppendCodePoint(Out, Cp1252High[B - 0x80]);
    else
      AppendCodePoint(Out, B);
  }
  return Out;
}

} // namespace UTextCodec
