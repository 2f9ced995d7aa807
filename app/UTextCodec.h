// Tallymere: byte strings of unknown encoding made into UTF-8 for display and for JSON/CSV.
#pragma once

#include <string>
#include <string_view>

namespace UTextCodec {

// True when Bytes is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view Bytes);

// Bytes that are valid UTF-8 unchanged; any other byte string decoded as Windows-1252, the five
// bytes that code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) taken as the code points
// of the same value.
std::string ToUtf8(std::string_view Bytes);

} // namespace UTextCodec
