// Tallymere: the options kept in "Settings.ini" beside the executable.
#pragma once

#include "UFileIO.h"

#include <cstdint>
#include <filesystem>

namespace USettings {

inline constexpr std::int32_t clRed = 255;
inline constexpr std::int32_t clMoneyGreen = 12639424;
inline constexpr std::int32_t clWhite = 16777215;

struct TSettings {
  std::int32_t Color6 = clRed;        // highlight colour, 0x00BBGGRR
  std::int32_t ColorBg = clMoneyGreen; // background colour
  bool Ticked = true;                 // highlight the first six rows
  friend bool operator==(const TSettings&, const TSettings&) = default;
};

// Folder / "Settings.ini"; the window passes its executable's folder.
std::filesystem::path SettingsPath(const std::filesystem::path& Folder);

// Never fails: a missing or unreadable file, key or value gives the default.
TSettings ReadSettings(const std::filesystem::path& Folder, UFileIO::TFileOps& Ops = UFileIO::DefaultFileOps());

// Writes "color6", "colorbg", "ticked" in that order, each key on its own; throws
// EIniFileException "Unable to write to %s" at the first key that cannot be written.
void WriteSettings(const std::filesystem::path& Folder, const TSettings& Settings,
                   UFileIO::TFileOps& Ops = UFileIO::DefaultFileOps());

} // namespace USettings
