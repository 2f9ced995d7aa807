// Tallymere: the errors the logic raises, each carrying the message the user sees.
#include "UErrors.h"

namespace UErrors {

std::string SysErrorMessage(std::error_code Error) {
  std::string Text = Error.message();
  // Some systems end their texts with ". " and a line break; the message adds its own ending.
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t' || Text.back() == '\r' ||
                           Text.back() == '\n' || Text.back() == '.'))
    Text.pop_back();
  return Text;
}

EFOpenError FileOpenError(const std::string& Path, std::error_code Error) {
  return EFOpenError("Cannot open file \"" + Path + "\". " + SysErrorMessage(Error));
}

EFCreateError FileCreateError(const std::string& Path, std::error_code Error) {
  return EFCreateError("Cannot create file \"" + Path + "\". " + SysErrorMessage(Error));
}

EIniFileException IniWriteError(const std::string& Path) {
  return EIniFileException("Unable to write to " + Path);
}

EAssertionFailed AssertionFailed(const std::string& Message, const std::string& Unit, int Line) {
  return EAssertionFailed(Message + " (" + Unit + ", line " + std::to_string(Line) + ")");
}

} // namespace UErrors
