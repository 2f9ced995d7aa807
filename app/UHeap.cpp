// Tallymere: readies the heap for the buffers of a run over one page.
#include "UHeap.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace UHeap {

void PrepareForPage(std::size_t PageBytes) noexcept {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  // The page, its copy as lines, the converter's input and its two outputs, with room to spare.
  constexpr std::size_t Factor = 6, Spare = std::size_t{16} << 20;
  constexpr std::size_t Limit = std::size_t{4} << 30;
  if (PageBytes > (Limit - Spare) / Factor)
    return; // beyond what a heap of one piece should take; let the allocator map as it likes
  const std::size_t Bytes = Factor * PageBytes + Spare;
  static const bool Tuned = [] {
    // Large blocks on the heap instead of in mappings of their own, and a heap that keeps
    // what it has grown, so that a freed buffer's memory serves the next one.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // One heap for every thread: a thread of its own would fault its blocks in afresh, in an
    // arena the preparation below never reaches.
    mallopt(M_ARENA_MAX, 1);
    return true;
  }();
  (void)Tuned;
  void* Block = std::malloc(Bytes);
  if (!Block)
    return;
  constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
  const auto Start = reinterpret_cast<std::uintptr_t>(Block);
  const std::uintptr_t HugeStart = (Start + Huge - 1) & ~(Huge - 1);
  const std::uintptr_t HugeEnd = (Start + Bytes) & ~(Huge - 1);
  if (HugeStart < HugeEnd)
    madvise(reinterpret_cast<void*>(HugeStart), HugeEnd - HugeStart, MADV_HUGEPAGE);
  std::free(Block);
#else
  (void)PageBytes;
#endif
}

} // namespace UHeap
