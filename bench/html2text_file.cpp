// Tallymere bench tool: converts one page to text and prints the text's size.
#ifdef TALLYMERE_HTML2TEXT_REFERENCE
#include "HTML2TextReference.h"
#define CONVERT HTML2TextReference::HTML2Text
#else
#include "UHTML2Text.h"
#define CONVERT UHTML2Text::HTML2Text
#endif

#include "UHeap.h"

#include <cstdio>
#include <string>

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: %s PAGE\n", Argv[0]);
    return 2;
  }
  std::FILE* In = std::fopen(Argv[1], "rb");
  if (!In) {
    std::fprintf(stderr, "cannot read %s\n", Argv[1]);
    return 1;
  }
  std::string Page;
  if (std::fseek(In, 0, SEEK_END) == 0) {
    const long Size = std::ftell(In);
    std::rewind(In);
    if (Size > 0) {
      UHeap::PrepareForPage(static_cast<std::size_t>(Size)); // as the programs do when they load a page
      Page.resize(static_cast<std::size_t>(Size));
    }
    Page.resize(std::fread(Page.data(), 1, Page.size(), In));
  }
  char Buffer[1 << 16];
  for (std::size_t Got; (Got = std::fread(Buffer, 1, sizeof Buffer, In)) > 0;)
    Page.append(Buffer, Got);
  std::fclose(In);
  std::printf("%zu\n", CONVERT(std::move(Page)).size());
}
