// Tallymere: text search helpers on byte strings with 1-based positions.
#include "UVBasic.h"

namespace UVBasic {

std::int64_t InStrFrom(std::int64_t Start, const std::string& Text, const std::string& Pattern) {
  if (Start < 1)
    Start = 1;
  if (Pattern.empty() || Start > static_cast<std::int64_t>(Text.size()))
    return 0;
  // Start - 1 turns the 1-based position into find's 0-based offset: Start 3 in "abcabc" for "c"
  // searches from offset 2, finds 2 and returns 3.
  const std::size_t Found = Text.find(Pattern, static_cast<std::size_t>(Start - 1));
  return Found == std::string::npos ? 0 : static_cast<std::int64_t>(Found) + 1;
}

std::string MidFrom(const std::string& Text, std::int64_t Start) {
  if (Start <= 1)
    return Text;
  // Past the end gives empty instead of reaching substr, which throws there.
  if (Start > static_cast<std::int64_t>(Text.size()))
    return {};
  return Text.substr(static_cast<std::size_t>(Start - 1));
}

} // namespace UVBasic
