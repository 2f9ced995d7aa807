// Tallymere fuzzing: the fast conversion gives the literal conversion's bytes, in linear time.
#include "FuzzSupport.h"
#include "HTML2TextReference.h"
#include "UHTML2Text.h"

#include <cstdint>

// The literal conversion rescans the text once per distinct tag: on 64 KiB pages it would take
// seconds per input under the sanitizers and starve the search, so larger inputs are only timed.
constexpr std::size_t DifferentialMaxSize = 16384;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Input(reinterpret_cast<const char*>(Data), Size);
  std::string Fast;
  // Only the fast conversion is timed: the literal one is quadratic on purpose.
  FuzzSupport::Timed("HTML2Text", Size, [&] { Fast = UHTML2Text::HTML2Text(Input); });
  if (Size > DifferentialMaxSize)
    return 0;
  const std::string Literal = HTML2TextReference::HTML2Text(Input);
  if (Fast != Literal) {
    std::size_t At = 0;
    while (At < Fast.size() && At < Literal.size() && Fast[At] == Literal[At])
      ++At;
    std::fprintf(stderr, "HTML2Text differs from the literal conversion at byte %zu (fast %zu bytes, literal %zu)\n",
                 At, Fast.size(), Literal.size());
    std::abort();
  }
  return 0;
}
