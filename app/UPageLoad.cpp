// Tallymere: a page's HTML brought into the page buffer, from a file or a fetched body, and its title.
#include "UPageLoad.h"

#include "UHeap.h"
#include "qxHTMLParser.h"

#include <cstring>

namespace UPageLoad {

namespace {
std::string_view CutAtNul(std::string_view Bytes) {
  if (const auto Nul = Bytes.find('\0'); Nul != std::string_view::npos)
    return Bytes.substr(0, Nul);
  return Bytes;
}
} // namespace

std::string BufferFromFileBytes(std::string_view Bytes) {
  Bytes = CutAtNul(Bytes);
  const char* const Begin = Bytes.data();
  const char* const End = Begin + Bytes.size();
  auto Find = [](const char* From, const char* To, char C) {
    const void* Hit = From < To ? std::memchr(From, C, static_cast<std::size_t>(To - From)) : nullptr;
    return Hit ? static_cast<const char*>(Hit) : To;
  };
  std::string Buffer;
  Buffer.reserve(Bytes.size() + Bytes.size() / 32);
  // Line by line at the LFs (memchr is fast); within a line every CR is a break of its own,
  // except one right before the LF, which pairs with it.
  for (const char* P = Begin; P < End;) {
    const char* const Lf = Find(P, End, '\n');
    bool LfTaken = false;
    for (const char* Cr; (Cr = Find(P, Lf, '\r')) < Lf;) {
      Buffer.append(P, Cr);
      Buffer += "\r\n";
      P = Cr + 1;
      if (P == Lf && Lf < End) {
        P = Lf + 1;
        LfTaken = true;
        break;
      }
    }
    if (LfTaken)
      continue;
    Buffer.append(P, Lf);
    if (Lf == End)
      break;
    Buffer += "\r\n";
    P = Lf + 1;
  }
  return Buffer;
}

std::string ReadPageFile(const std::filesystem::path& Path, UFileIO::TFileOps& Ops) {
  std::error_code Error; // only a hint: the read below reports what is wrong with the file
  if (const auto Size = std::filesystem::file_size(Path, Error); !Error)
    UHeap::PrepareForPage(static_cast<std::size_t>(Size));
  return UFileIO::ReadFileBytes(Path, Ops);
}

std::string LoadPageFile(const std::filesystem::path& Path, UFileIO::TFileOps& Ops) {
  return BufferFromFileBytes(ReadPageFile(Path, Ops));
}

std::string BufferFromBody(std::string_view Body) {
  UHeap::PrepareForPage(Body.size());
  return std::string(CutAtNul(Body));
}

std::string ParseTitle(TqxHTMLParser& Parser, std::string_view Buffer) {
  Parser.HTML().Clear();
  Parser.HTML().SetText(Buffer);
  Parser.Execute();
  return Parser.Parsed().Title;
}

} // namespace UPageLoad
