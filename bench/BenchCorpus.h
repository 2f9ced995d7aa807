// Tallymere benchmarks: the big pages of the corpus, read from where it lies, never copied.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace BenchCorpus {

// Every file of the corpus big/ folder, sorted; TALLYMERE_CORPUS overrides the configured folder.
inline std::vector<std::filesystem::path> BigPages() {
  const char* Env = std::getenv("TALLYMERE_CORPUS");
  const std::filesystem::path Dir = std::filesystem::path(Env && *Env ? Env : TALLYMERE_CORPUS_DIR) / "big";
  std::vector<std::filesystem::path> Pages;
  std::error_code Ec;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir, Ec))
    if (Entry.is_regular_file())
      Pages.push_back(Entry.path());
  std::sort(Pages.begin(), Pages.end());
  return Pages;
}

inline std::string ReadAll(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

} // namespace BenchCorpus
