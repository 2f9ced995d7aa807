// Tallymere: case folding of Windows-1252 bytes.
#pragma once

#include <array>
#include <cstdint>

namespace AnsiCase {

// Folds onto capitals by Windows-1252's own upper-case pairs: a-z, the accented small letters
// 0xE0-0xFE (except the division sign 0xF7), and 0x9A, 0x9C, 0x9E, 0xFF.
inline constexpr std::array<std::uint8_t, 256> Upper = [] {
  std::array<std::uint8_t, 256> T{};
  for (int C = 0; C < 256; ++C)
    T[C] = static_cast<std::uint8_t>(C);
  for (int C = 'a'; C <= 'z'; ++C)
    T[C] = static_cast<std::uint8_t>(C - 32);
  for (int C = 0xE0; C <= 0xFE; ++C)
    if (C != 0xF7)
      T[C] = static_cast<std::uint8_t>(C - 32);
  T[0x9A] = 0x8A;
  T[0x9C] = 0x8C;
  T[0x9E] = 0x8E;
  T[0xFF] = 0x9F;
  return T;
}();

inline constexpr std::uint8_t UpperAscii(std::uint8_t C) { return C >= 'a' && C <= 'z' ? C - 32 : C; }

} // namespace AnsiCase
