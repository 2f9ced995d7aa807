// Tallymere bench tool: parses one page the way the window does and prints its title's length.
// Usage: parse_file [--plain-heap] PAGE
#include "UHeap.h"
#include "qxHTMLParser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

int main(int Argc, char** Argv) {
  const bool PlainHeap = Argc == 3 && std::strcmp(Argv[1], "--plain-heap") == 0;
  if (Argc != 2 && !PlainHeap) {
    std::cerr << "usage: parse_file [--plain-heap] PAGE\n";
    return 2;
  }
  const char* Path = Argv[Argc - 1];
  std::ifstream In(Path, std::ios::binary | std::ios::ate);
  const auto Size = static_cast<std::size_t>(std::max<std::streamoff>(In.tellg(), 0));
  // As the programs do when they load a page; --plain-heap shows what that saves.
  if (!PlainHeap)
    UHeap::PrepareForPage(Size);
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
