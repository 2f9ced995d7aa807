// Tallymere: finding every copy of one byte in a text, for the converter's passes.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ByteScan {

// Calls OnAt(Position) for each byte of Text equal to C, left to right, until OnAt returns
// false. Tags stand a few dozen bytes apart, where a library search per hit costs more in
// calls than in reading: sixteen bytes are compared at a time and the hits taken from a mask.
template <class F> void ForEach(std::string_view Text, char C, F&& OnAt) {
  const char* const Begin = Text.data();
  const std::size_t Size = Text.size();
  std::size_t At = 0;
#if defined(__SSE2__)
  const __m128i Wanted = _mm_set1_epi8(C);
  for (; Size - At >= 16; At += 16) {
    const __m128i Block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Begin + At));
    for (auto Mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Block, Wanted))); Mask != 0;
         Mask &= Mask - 1)
      if (!OnAt(At + static_cast<std::size_t>(__builtin_ctz(Mask))))
        return;
  }
#endif
  for (; At < Size; ++At)
    if (Begin[At] == C && !OnAt(At))
      return;
}

} // namespace ByteScan
