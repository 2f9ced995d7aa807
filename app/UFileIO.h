// Tallymere: whole-file reading and atomic whole-file replacement, through a replaceable OS layer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace UFileIO {

// The operating-system calls the file layer makes. Tests derive from it to force failures
// (a folder that cannot be written, a full disk, a file that cannot be read), which running
// as root or on a roomy disk would never give.
class TFileOps {
public:
  virtual ~TFileOps() = default;
  virtual bool Exists(const std::filesystem::path& Path);
  // The whole content of an existing file.
  virtual std::error_code Read(const std::filesystem::path& Path, std::string& Bytes);
  // Creates Path, which must not exist yet, with exactly Bytes, flushed to the disk.
  // On failure nothing is left at Path.
  virtual std::error_code WriteNew(const std::filesystem::path& Path, std::string_view Bytes);
  // Puts From in the place of To in one step, keeping To's permissions when it exists.
  virtual std::error_code Replace(const std::filesystem::path& From, const std::filesystem::path& To);
  virtual void Remove(const std::filesystem::path& Path) noexcept;
};

// The real operating-system layer, shared by everyone who does not inject another.
TFileOps& DefaultFileOps();

// Reads a whole file. Throws EFOpenError "Cannot open file "%s". %s".
std::string ReadFileBytes(const std::filesystem::path& Path, TFileOps& Ops = DefaultFileOps());

// Writes Bytes to a new file beside Path and then renames it over Path, so that Path holds
// either its old content or all of Bytes, never a part. Returns the error, if any.
std::error_code TryWriteFileAtomic(const std::filesystem::path& Path, std::string_view Bytes,
                                   TFileOps& Ops = DefaultFileOps());

// As TryWriteFileAtomic; throws EFCreateError "Cannot create file "%s". %s" on failure.
void WriteFileAtomic(const std::filesystem::path& Path, std::string_view Bytes,
                     TFileOps& Ops = DefaultFileOps());

} // namespace UFileIO
