// Tallymere tests: seeded generator of hostile markup for the HTML-to-text conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace MarkupGenerator {

// A deterministic 64-bit generator (splitmix64), the same on every platform.
class TRandom {
public:
  explicit TRandom(std::uint64_t Seed) : FState(Seed) {}
  std::uint64_t Next();
  // Uniform enough in [0, Bound); Bound > 0.
  std::size_t Below(std::size_t Bound) { return static_cast<std::size_t>(Next() % Bound); }

private:
  std::uint64_t FState;
};

// Markup of about Size bytes from pieces that stress the tag loops: unclosed tags, "<" runs,
// nested "<p"/"<P", comments holding ">", neighbouring references, "&amp;" chains, CR/LF mixes,
// bytes 0x80-0xFF and tags that differ only in letter case.
std::string Markup(TRandom& Random, std::size_t Size);

// Bytes drawn from a small alphabet of markup characters, where joins and case twins are dense.
std::string Soup(TRandom& Random, std::size_t Size);

// Tags of one to three segments ("<x<a>") from a few short names, so that long tags end with
// shorter ones and removing one copy joins its rest to the next tag.
std::string Stretches(TRandom& Random, std::size_t Size);

// Writes bytes as a C-like literal: printable ASCII as is, the rest as \r, \n or \xHH.
std::string Escaped(const std::string& Bytes);

} // namespace MarkupGenerator
