// Tallymere bench tool: parses one page the way the window does and prints its title's length.
#include "qxHTMLParser.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::cerr << "usage: parse_file PAGE\n";
    return 2;
  }
  std::ifstream In(Argv[1], std::ios::binary | std::ios::ate);
  std::string Page(static_cast<std::size_t>(std::max<std::streamoff>(In.tellg(), 0)), '\0');
  if (!In || !In.seekg(0).read(Page.data(), static_cast<std::streamsize>(Page.size()))) {
    std::cerr << "parse_file: cannot read " << Argv[1] << "\n";
    return 1;
  }
  TqxHTMLParser Parser;
  Parser.HTML().SetText(Page);
  Parser.Execute();
  std::printf("%zu %zu\n", Parser.Parsed().Title.size(), Parser.Parsed().Hyperlinks().Count());
}
