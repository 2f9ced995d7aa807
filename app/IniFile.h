// Tallymere: an INI file read and written by the private-profile rules the settings file relies on.
#pragma once

#include "UFileIO.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Section and key names match without regard to ASCII case. Every write reads the file, changes
// one key (in place, or added at the end of its section, or in a new section at the end) and
// replaces the file atomically; every other line stays byte for byte. Reading never fails: a
// missing or unreadable file reads as empty.
class TIniFile {
public:
  explicit TIniFile(std::filesystem::path FileName, UFileIO::TFileOps& Ops = UFileIO::DefaultFileOps());

  const std::filesystem::path& FileName() const noexcept { return FFileName; }

  // The value after "=", without surrounding blanks and one pair of enclosing quotes, at most
  // 2047 bytes; Default when the section or key is missing.
  std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const;
  // Decimal within 32 bits, or hexadecimal ("0x", "$", "x") up to 0xFFFFFFFF as the 32-bit pattern;
  // Default for anything else.
  std::int32_t ReadInteger(std::string_view Section, std::string_view Ident, std::int32_t Default) const;
  // An integer with the default 1 or 0; every value other than 0 is true.
  bool ReadBool(std::string_view Section, std::string_view Ident, bool Default) const;

  // Throw EIniFileException "Unable to write to %s" when the file cannot be replaced.
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value);
  void WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value);
  void WriteBool(std::string_view Section, std::string_view Ident, bool Value);

private:
  std::filesystem::path FFileName;
  UFileIO::TFileOps& FOps;
};

namespace UIniFile {
// The integer reading of a value (after trimming and unquoting), or nothing when it is not one.
std::optional<std::int32_t> StrToInt(std::string_view Text);
} // namespace UIniFile
