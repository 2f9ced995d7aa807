// Tallymere test support: temporary folders and the shared page corpus.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

// The corpus folder (holding pages/ and big/), or empty when this machine has none.
// TALLYMERE_CORPUS in the environment overrides the configured location.
std::filesystem::path CorpusDir();

// Every file of corpus pages/ (sorted by name), or nothing when the corpus is absent.
std::vector<std::filesystem::path> CorpusPages();

// Every file of corpus big/ (sorted by name), or nothing when the corpus is absent.
std::vector<std::filesystem::path> CorpusBigPages();

// Whole file as bytes; throws std::runtime_error when it cannot be read.
std::string ReadBytes(const std::filesystem::path& Path);
void WriteBytes(const std::filesystem::path& Path, const std::string& Bytes);

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& Name) const { return FPath / Name; }

private:
  std::filesystem::path FPath;
};

} // namespace TestSupport

// Skips the running test with a message when the corpus is absent.
#define TALLYMERE_REQUIRE_CORPUS()                                                       \
  do {                                                                                   \
    if (::TestSupport::CorpusDir().empty())                                              \
      GTEST_SKIP() << "page corpus not found (set TALLYMERE_CORPUS); corpus part skipped"; \
  } while (0)
