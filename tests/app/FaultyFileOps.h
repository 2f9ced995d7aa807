// Tallymere tests: a file layer that fails where a test asks, the way a full disk or a locked folder would.
#pragma once

#include "UFileIO.h"

#include <string>
#include <system_error>

class TFaultyFileOps : public UFileIO::TFileOps {
public:
  std::error_code ReadError;    // every Read fails with it
  std::error_code WriteError;   // WriteNew fails with it, from call FailFromWrite on
  int FailFromWrite = 1;        // 1-based number of the first WriteNew that fails
  std::size_t PartialBytes = 0; // bytes that reach the disk before a WriteNew fails
  std::error_code ReplaceError; // every Replace fails with it
  int WriteCalls = 0;

  std::error_code Read(const std::filesystem::path& Path, std::string& Bytes) override {
    if (ReadError)
      return ReadError;
    return TFileOps::Read(Path, Bytes);
  }

  std::error_code WriteNew(const std::filesystem::path& Path, std::string_view Bytes) override {
    ++WriteCalls;
    if (WriteError && WriteCalls >= FailFromWrite) {
      // A part of the bytes lands in the new file before the disk is full, as it would for real;
      // the real layer then removes it, and so do we.
      if (PartialBytes > 0)
        TFileOps::WriteNew(Path, Bytes.substr(0, PartialBytes));
      TFileOps::Remove(Path);
      return WriteError;
    }
    return TFileOps::WriteNew(Path, Bytes);
  }

  std::error_code Replace(const std::filesystem::path& From, const std::filesystem::path& To) override {
    if (ReplaceError)
      return ReplaceError;
    return TFileOps::Replace(From, To);
  }
};
