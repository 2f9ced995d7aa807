// Tallymere: the common-word list and its file "common.dat" beside the executable.
#include "UCommonWords.h"

#include <cstdint>
#include <optional>

namespace UCommonWords {

namespace {

void AppendUtf8(std::string& Out, std::uint32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// A list an editor saved as UTF-16 (it starts with a byte order mark) would end at its first NUL
// byte and be lost at the next save; it is read as UTF-8 instead. Anything else: nothing.
std::optional<std::string> Utf16AsUtf8(std::string_view Bytes) {
  if (Bytes.size() < 2)
    return std::nullopt;
  const bool Little = Bytes[0] == '\xFF' && Bytes[1] == '\xFE';
  if (!Little && !(Bytes[0] == '\xFE' && Bytes[1] == '\xFF'))
    return std::nullopt;
  const auto Unit = [&](std::size_t I) -> std::uint32_t {
    const auto A = static_cast<unsigned char>(Bytes[I]), B = static_cast<unsigned char>(Bytes[I + 1]);
    return Little ? (A | (B << 8)) : ((A << 8) | B);
  };
  std::string Out;
  for (std::size_t I = 2; I + 1 < Bytes.size(); I += 2) {
    std::uint32_t C = Unit(I);
    if (C >= 0xD800 && C < 0xE000) {
      const bool Pair = C < 0xDC00 && I + 3 < Bytes.size() && Unit(I + 2) >= 0xDC00 && Unit(I + 2) < 0xE000;
      C = Pair ? 0x10000 + ((C - 0xD800) << 10) + (Unit(I + 2) - 0xDC00) : 0xFFFD;
      I += Pair ? 2 : 0;
    }
    AppendUtf8(Out, C);
  }
  return Out;
}

} // namespace

TStringList DefaultCommonWords() {
  return {"a", "and", "when", "then", "the", "in", "is", "you", "your", "for", "to"};
}

std::filesystem::path CommonWordsPath(const std::filesystem::path& Folder) { return Folder / "common.dat"; }

bool LoadFromFile(const std::filesystem::path& File, TStringList& Words, UFileIO::TFileOps& Ops) {
  if (!Ops.Exists(File))
    return false;
  const std::string Bytes = UFileIO::ReadFileBytes(File, Ops);
  const std::optional<std::string> Decoded = Utf16AsUtf8(Bytes);
  Words.SetText(Decoded ? *Decoded : Bytes);
  return true;
}

void SaveToFile(const std::filesystem::path& File, const TStringList& Words, UFileIO::TFileOps& Ops) {
  UFileIO::WriteFileAtomic(File, Words.Text(), Ops);
}

} // namespace UCommonWords
