// Tallymere fuzzing: a file layer in memory for the settings readers and writers.
#pragma once

#include "UFileIO.h"

#include <filesystem>
#include <map>
#include <string>

namespace FuzzSupport {

// Files held in memory, so that the readers and writers run on fuzzed bytes without the disk.
class TMemoryFileOps : public UFileIO::TFileOps {
public:
  std::map<std::filesystem::path, std::string> Files;

  bool Exists(const std::filesystem::path& Path) override { return Files.count(Path) != 0; }
  std::error_code Read(const std::filesystem::path& Path, std::string& Bytes) override {
    const auto It = Files.find(Path);
    if (It == Files.end())
      return std::make_error_code(std::errc::no_such_file_or_directory);
    Bytes = It->second;
    return {};
  }
  std::error_code WriteNew(const std::filesystem::path& Path, std::string_view Bytes) override {
    if (!Files.emplace(Path, std::string(Bytes)).second)
      return std::make_error_code(std::errc::file_exists);
    return {};
  }
  std::error_code Replace(const std::filesystem::path& From, const std::filesystem::path& To) override {
    const auto It = Files.find(From);
    if (It == Files.end())
      return std::make_error_code(std::errc::no_such_file_or_directory);
    std::string Bytes = std::move(It->second);
    Files.erase(It);
    Files[To] = std::move(Bytes);
    return {};
  }
  void Remove(const std::filesystem::path& Path) noexcept override { Files.erase(Path); }
};

} // namespace FuzzSupport
