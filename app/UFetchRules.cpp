// Tallymere: what a fetch accepts and when it counts as failed, apart from the network itself.
#include "UFetchRules.h"

namespace UFetchRules {

namespace {
bool StartsWithNoCase(std::string_view Text, std::string_view Prefix) {
  if (Text.size() < Prefix.size())
    return false;
  for (std::size_t I = 0; I < Prefix.size(); ++I) {
    char C = Text[I];
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C + 32);
    if (C != Prefix[I])
      return false;
  }
  return true;
}
} // namespace

bool HasFetchScheme(std::string_view Text) {
  return StartsWithNoCase(Text, "http://") || StartsWithNoCase(Text, "https://");
}

bool IsFetchableUrl(std::string_view Url) {
  std::string_view Rest;
  if (StartsWithNoCase(Url, "http://"))
    Rest = Url.substr(7);
  else if (StartsWithNoCase(Url, "https://"))
    Rest = Url.substr(8);
  else
    return false;
  // A host must follow, and no control byte may stand anywhere (a blank is encoded on the way).
  if (Rest.empty() || Rest.front() == '/' || Rest.front() == '?' || Rest.front() == '#' || Rest.front() == ':')
    return false;
  for (const char C : Url)
    if (static_cast<unsigned char>(C) < 32 || C == 127)
      return false;
  return true;
}

bool IsSuccessReply(std::optional<int> HttpStatus, bool TransportError) {
  return !TransportError && HttpStatus && *HttpStatus >= 200 && *HttpStatus <= 299;
}

bool IsOverCap(std::uint64_t Size, const TFetchBounds& Bounds) { return Size > Bounds.MaxBody; }

} // namespace UFetchRules
