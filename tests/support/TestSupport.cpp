// Tallymere test support.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace TestSupport {

// Returns a non-empty TALLYMERE_CORPUS if set, otherwise the build-time TALLYMERE_CORPUS_DIR. The
// result is an empty path unless that folder contains pages/.
fs::path CorpusDir() {
  fs::path Dir;
  if (const char* Env = std::getenv("TALLYMERE_CORPUS"); Env && *Env)
    Dir = Env;
  else
    Dir = TALLYMERE_CORPUS_DIR;
  std::error_code Ec;
  // Only pages/ is tested, so a corpus without big/ still counts as present.
  if (!fs::is_directory(Dir / "pages", Ec))
    return {};
  return fs::weakly_canonical(Dir, Ec);
}

// A missing folder yields an empty list. Subfolders and other non-regular entries are left out.
static std::vector<fs::path> FilesIn(const fs::path& Dir) {
  std::vector<fs::path> Files;
  std::error_code Ec;
  if (!fs::is_directory(Dir, Ec))
    return Files;
  for (const auto& Entry : fs::directory_iterator(Dir))
    if (Entry.is_regular_file())
      Files.push_back(Entry.path());
  // The sort gives a stable order across runs, since directory iteration order is unspecified.
  std::sort(Files.begin(), Files.end());
  return Files;
}

std::vector<fs::path> CorpusPages() {
  const fs::path Dir = CorpusDir();
  return Dir.empty() ? std::vector<fs::path>{} : FilesIn(Dir / "pages");
}

std::vector<fs::path> CorpusBigPages() {
  const fs::path Dir = CorpusDir();
  return Dir.empty() ? std::vector<fs::path>{} : FilesIn(Dir / "big");
}

std::string ReadBytes(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In)
    throw std::runtime_error("cannot read " + Path.string());
  std::ostringstream Out;
  Out << In.rdbuf();
  return std::move(Out).str();
}

void WriteBytes(const fs::path& Path, const std::string& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  // The stream state is checked after the write, so one test catches both a failed open and a
  // failed write.
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!Out)
    throw std::runtime_error("cannot write " + Path.string());
}

TTempDir::TTempDir() {
  std::random_device Rd;
  std::mt19937_64 Gen(Rd());
  // create_directory returns false when the name already exists, so a collision just moves on to
  // the next random name.
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    fs::path Candidate = fs::temp_directory_path() / ("tallymere-test-" + std::to_string(Gen()));
    if (fs::create_directory(Candidate)) {
      FPath = Candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TTempDir::~TTempDir() {
  std::error_code Ec;
  // Tests may have made files read-only to provoke errors; give them back before removing.
  for (auto It = fs::recursive_directory_iterator(FPath, Ec); !Ec && It != fs::recursive_directory_iterator(); ++It)
    fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ec);
  // The iterator never visits the root itself, so the root's permissions are restored separately.
  // Errors are ignored so the destructor cannot throw.
  fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, Ec);
  fs::remove_all(FPath, Ec);
}

} // namespace TestSupport
