// Tallymere: whole-file reading and atomic whole-file replacement, through a replaceable OS layer.
#include "UFileIO.h"

#include "UErrors.h"

#include <cerrno>
#include <cstdio>
#include <random>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace UFileIO {

namespace {

// The reason comes from errno, so this must be called right after the failing call, before
// anything else can overwrite errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

#ifndef _WIN32
// write may take fewer bytes than asked, so the loop drops what was written and goes again. An
// interrupted call is retried, and any other failure is returned at once.
std::error_code WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Written = ::write(Fd, Bytes.data(), Bytes.size());
    if (Written < 0) {
      if (errno == EINTR)
        continue;
      return LastError();
    }
    Bytes.remove_prefix(static_cast<std::size_t>(Written));
  }
  return {};
}
#endif

} // namespace

bool TFileOps::Exists(const fs::path& Path) {
  std::error_code Ec;
  return fs::exists(Path, Ec);
}

#ifndef _WIN32

// The size from fstat is only a capacity hint, taken for regular non-empty files. Anything else is
// read in 64 KiB chunks until end of file. On an error Bytes is emptied, so a caller never gets
// part of a file.
std::error_code TFileOps::Read(const fs::path& Path, std::string& Bytes) {
  Bytes.clear();
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0)
    return LastError();
  struct stat Info {};
  if (::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size > 0)
    Bytes.reserve(static_cast<std::size_t>(Info.st_size));
  std::error_code Error;
  char Chunk[1 << 16];
  for (;;) {
    const ssize_t Got = ::read(Fd, Chunk, sizeof Chunk);
    if (Got < 0) {
      if (errno == EINTR)
        continue;
      Error = LastError();
      break;
    }
    if (Got == 0)
      break;
    Bytes.append(Chunk, static_cast<std::size_t>(Got));
  }
  ::close(Fd);
  if (Error)
    Bytes.clear();
  return Error;
}

// O_EXCL makes an existing name fail with file_exists, which TryWriteFileAtomic catches to try
// another name. fsync runs before close so the bytes are on disk before any rename. The mode 0666
// is narrowed by the process umask.
std::error_code TFileOps::WriteNew(const fs::path& Path, std::string_view Bytes) {
  const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (Fd < 0)
    return LastError();
  std::error_code Error = WriteAll(Fd, Bytes);
  if (!Error && ::fsync(Fd) != 0)
    Error = LastError();
  if (::close(Fd) != 0 && !Error)
    Error = LastError();
  if (Error)
    ::unlink(Path.c_str());
  return Error;
}

// The target's permission bits are copied onto the new file before the rename, so the replacement
// keeps them. A failed stat or chmod is ignored, and only the rename's failure is reported.
std::error_code TFileOps::Replace(const fs::path& From, const fs::path& To) {
  struct stat Info {};
  if (::stat(To.c_str(), &Info) == 0)
    ::chmod(From.c_str(), Info.st_mode & 07777);
  if (::rename(From.c_str(), To.c_str()) != 0)
    return LastError();
  return {};
}

void TFileOps::Remove(const fs::path& Path) noexcept { ::unlink(Path.c_str()); }

#else

std::error_code TFileOps::Read(const fs::path& Path, std::string& Bytes) {
  Bytes.clear();
  std::FILE* File = ::_wfopen(Path.c_str(), L"rb");
  if (!File)
    return LastError();
  char Chunk[1 << 16];
  std::size_t Got;
  while ((Got = std::fread(Chunk, 1, sizeof Chunk, File)) > 0)
    Bytes.append(Chunk, Got);
  // fread returning zero means either end of file or an error, and ferror tells the two apart.
  std::error_code Error = std::ferror(File) ? LastError() : std::error_code();
  std::fclose(File);
  if (Error)
    Bytes.clear();
  return Error;
}

std::error_code TFileOps::WriteNew(const fs::path& Path, std::string_view Bytes) {
  // The "x" flag makes opening fail when Path already exists, as O_EXCL does on the other branch.
  // _commit pushes the flushed bytes to the disk.
  std::FILE* File = ::_wfopen(Path.c_str(), L"wbx");
  if (!File)
    return LastError();
  std::error_code Error;
  if (std::fwrite(Bytes.data(), 1, Bytes.size(), File) != Bytes.size() || std::fflush(File) != 0 ||
      ::_commit(::_fileno(File)) != 0)
    Error = LastError();
  if (std::fclose(File) != 0 && !Error)
    Error = LastError();
  if (Error)
    ::_wremove(Path.c_str());
  return Error;
}

std::error_code TFileOps::Replace(const fs::path& From, const fs::path& To) {
  std::error_code Error;
  fs::rename(From, To, Error);
  return Error;
}

void TFileOps::Remove(const fs::path& Path) noexcept { ::_wremove(Path.c_str()); }

#endif

// This is a function-local static, built on the first call and shared by every later call.
TFileOps& DefaultFileOps() {
  static TFileOps Ops;
  return Ops;
}

std::string ReadFileBytes(const fs::path& Path, TFileOps& Ops) {
  std::string Bytes;
  if (const std::error_code Error = Ops.Read(Path, Bytes))
    throw UErrors::FileOpenError(Path.string(), Error);
  return Bytes;
}

std::error_code TryWriteFileAtomic(const fs::path& Path, std::string_view Bytes, TFileOps& Ops) {
  // Each thread seeds its own generator once from random_device, so threads draw separate
  // sequences of names.
  static thread_local std::mt19937_64 Random{std::random_device{}()};
  // A hidden name in the same folder, so that the final rename never crosses file systems.
  const fs::path Folder = Path.parent_path();
  const std::string Name = Path.filename().string();
  std::error_code Error;
  // Only a name collision (file_exists) leads to another attempt, and every other error returns at
  // once. After 16 collisions the last file_exists is returned.
  for (int Attempt = 0; Attempt < 16; ++Attempt) {
    char Suffix[24];
    // For "common.dat" this gives ".common.dat.<16 hex digits>.tmp". The suffix is 21 characters
    // plus the NUL, which fits in 24.
    std::snprintf(Suffix, sizeof Suffix, ".%016llx.tmp", static_cast<unsigned long long>(Random()));
    const fs::path Temp = Folder / ("." + Name + Suffix);
    Error = Ops.WriteNew(Temp, Bytes);
    if (Error == std::errc::file_exists)
      continue;
    if (Error)
      return Error;
    Error = Ops.Replace(Temp, Path);
    // If the rename fails, the temporary file is removed and Path keeps its old content.
    if (Error)
      Ops.Remove(Temp);
    return Error;
  }
  return Error;
}

void WriteFileAtomic(const fs::path& Path, std::string_view Bytes, TFileOps& Ops) {
  if (const std::error_code Error = TryWriteFileAtomic(Path, Bytes, Ops))
    throw UErrors::FileCreateError(Path.string(), Error);
}

} // namespace UFileIO
