// Tallymere: the options kept in "Settings.ini" beside the executable.
#include "USettings.h"

#include "IniFile.h"

namespace USettings {

std::filesystem::path SettingsPath(const std::filesystem::path& Folder) { return Folder / "Settings.ini"; }

// Each key falls back to its own default, the same one TSettings starts with, so a file holding
// only "ticked" still gives red and money green.
TSettings ReadSettings(const std::filesystem::path& Folder, UFileIO::TFileOps& Ops) {
  const TIniFile Ini(SettingsPath(Folder), Ops);
  TSettings Settings;
  Settings.Color6 = Ini.ReadInteger("Options", "color6", clRed);
  Settings.ColorBg = Ini.ReadInteger("Options", "colorbg", clMoneyGreen);
  Settings.Ticked = Ini.ReadBool("Options", "ticked", true);
  return Settings;
}

// Opens the same path, section and key names ReadSettings uses, so what is written here comes back
// on the next start.
void WriteSettings(const std::filesystem::path& Folder, const TSettings& Settings, UFileIO::TFileOps& Ops) {
  TIniFile Ini(SettingsPath(Folder), Ops);
  Ini.WriteInteger("Options", "color6", Settings.Color6);
  Ini.WriteInteger("Options", "colorbg", Settings.ColorBg);
  Ini.WriteBool("Options", "ticked", Settings.Ticked);
}

} // namespace USettings
