// Tallymere: what a fetch accepts and when it counts as failed, apart from the network itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace UFetchRules {

// Waits and sizes after which a fetch fails; tests shorten them.
struct TFetchBounds {
  // From the start until the request has gone out (name lookup, connection, TLS handshake).
  std::chrono::milliseconds Connect{120'000};
  // After the request has gone out: the longest time without any byte of the reply.
  std::chrono::milliseconds Silence{30'000};
  // The largest body accepted.
  std::uint64_t MaxBody = 256ull * 1024 * 1024;
  // From the start to the last byte: a server that drips a byte now and then never falls
  // silent, so the whole fetch is bounded too.
  std::chrono::milliseconds Total{600'000};
};

// True for text that starts with "http://" or "https://", the scheme in any case.
bool HasFetchScheme(std::string_view Text);

// True for text that starts with "http://" or "https://" (scheme in any case) followed by a host.
bool IsFetchableUrl(std::string_view Url);

// True for a reply that gives a page: a 2xx status and no transport error. A redirection,
// which is never followed, and every other status are failures.
bool IsSuccessReply(std::optional<int> HttpStatus, bool TransportError);

// True when a body of Size bytes (announced or received so far) is over the bound.
bool IsOverCap(std::uint64_t Size, const TFetchBounds& Bounds);

} // namespace UFetchRules
