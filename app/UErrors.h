// Tallymere: the errors the logic raises, each carrying the message the user sees.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

// A file that exists but cannot be read.
class EFOpenError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be created or written whole.
class EFCreateError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A key of an INI file that cannot be written.
class EIniFileException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A broken precondition, in the form "%s (%s, line %d)".
class EAssertionFailed : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

namespace UErrors {

// The operating system's text for Error with its trailing blanks, line breaks and full stops removed.
std::string SysErrorMessage(std::error_code Error);

// "Cannot open file "<Path>". <reason>"
EFOpenError FileOpenError(const std::string& Path, std::error_code Error);
// "Cannot create file "<Path>". <reason>"
EFCreateError FileCreateError(const std::string& Path, std::error_code Error);
// "Unable to write to <Path>"
EIniFileException IniWriteError(const std::string& Path);
// "<Message> (<Unit>, line <Line>)"
EAssertionFailed AssertionFailed(const std::string& Message, const std::string& Unit, int Line);

} // namespace UErrors
