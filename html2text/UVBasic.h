// Tallymere: text search helpers on byte strings with 1-based positions.
#pragma once

#include <cstdint>
#include <string>

namespace UVBasic {

// Position (1-based) of the first Pattern in Text that begins at or after Start, byte for byte;
// 0 when there is none, when Pattern or Text is empty, or when Start lies beyond the text.
// A Start below 1 searches the whole text and still gives the true position.
std::int64_t InStrFrom(std::int64_t Start, const std::string& Text, const std::string& Pattern);

// The bytes of Text from position Start (1-based) through its end; the whole text for Start <= 1.
std::string MidFrom(const std::string& Text, std::int64_t Start);

} // namespace UVBasic
