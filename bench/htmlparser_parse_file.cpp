// Tallymere bench tool: parses one page the way the window does and prints its title's length.
// Usage: parse_file [--plain-heap] PAGE
#include "qxHTMLParser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#if defined(__linux__) && defined(__GLIBC__)
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace {

// A short process spends most of its time faulting in the pages of the line list, one
// 4 KiB page at a time. Growing the heap once, on huge pages where the system allows it,
// and faulting it in with one call leaves the time to the parse itself.
void PrepareHeap(std::size_t Bytes) {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
  constexpr std::uintptr_t Page = 4096;
  mallopt(M_MMAP_THRESHOLD, 1 << 30); // keep every block on the heap being prepared
  mallopt(M_TRIM_THRESHOLD, 1 << 30); // and keep the heap once it has grown
  void* Block = std::malloc(Bytes);
  if (!Block)
    return;
  const auto Start = reinterpret_cast<std::uintptr_t>(Block);
  const std::uintptr_t End = (Start + Bytes) & ~(Page - 1);
  const std::uintptr_t HugeStart = (Start + Huge - 1) & ~(Huge - 1);
  if (HugeStart < End)
    madvise(reinterpret_cast<void*>(HugeStart), End - HugeStart, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  const std::uintptr_t PageStart = (Start + Page - 1) & ~(Page - 1);
  if (PageStart < End)
    madvise(reinterpret_cast<void*>(PageStart), End - PageStart, MADV_POPULATE_WRITE);
#endif
  std::free(Block);
#else
  (void)Bytes;
#endif
}

} // namespace

int main(int Argc, char** Argv) {
  const bool PlainHeap = Argc == 3 && std::strcmp(Argv[1], "--plain-heap") == 0;
  if (Argc != 2 && !PlainHeap) {
    std::cerr << "usage: parse_file [--plain-heap] PAGE\n";
    return 2;
  }
  const char* Path = Argv[Argc - 1];
  std::ifstream In(Path, std::ios::binary | std::ios::ate);
  const auto Size = static_cast<std::size_t>(std::max<std::streamoff>(In.tellg(), 0));
  // The page, its lines and the list that holds them: about four times the page.
  if (!PlainHeap)
    PrepareHeap(4 * Size);
  const std::unique_ptr<char[]> Page(new char[Size]); // no need to zero what the read overwrites
  if (!In || !In.seekg(0).read(Page.get(), static_cast<std::streamsize>(Size))) {
    std::cerr << "parse_file: cannot read " << Path << "\n";
    return 1;
  }
  TqxHTMLParser Parser;
  Parser.HTML().SetText(std::string_view(Page.get(), Size));
  Parser.Execute();
  std::printf("%zu %zu\n", Parser.Parsed().Title.size(), Parser.Parsed().Hyperlinks().Count());
}
