// Tallymere: a page's HTML brought into the page buffer, from a file or a fetched body, and its title.
#include "UPageLoad.h"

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
  std::size_t Extra = 0;
  for (std::size_t I = 0; I < Bytes.size(); ++I)
    if ((Bytes[I] == '\n' && (I == 0 || Bytes[I - 1] != '\r')) ||
        (Bytes[I] == '\r' && (I + 1 == Bytes.size() || Bytes[I + 1] != '\n')))
      ++Extra;
  if (Extra == 0)
    return std::string(Bytes);
  std::string Buffer;
  Buffer.reserve(Bytes.size() + Extra);
  std::size_t Start = 0;
  while (Start < Bytes.size()) {
    const std::size_t Break = Bytes.find_first_of("\r\n", Start);
    if (Break == std::string_view::npos) {
      Buffer.append(Bytes.substr(Start));
      break;
    }
    Buffer.append(Bytes.substr(Start, Break - Start));
    Buffer += "\r\n";
    Start = Break + 1;
    if (Bytes[Break] == '\r' && Start < Bytes.size() && Bytes[Start] == '\n')
      ++Start;
  }
  return Buffer;
}

std::string LoadPageFile(const std::filesystem::path& Path, UFileIO::TFileOps& Ops) {
  return BufferFromFileBytes(UFileIO::ReadFileBytes(Path, Ops));
}

std::string BufferFromBody(std::string_view Body) { return std::string(CutAtNul(Body)); }

std::string ParseTitle(TqxHTMLParser& Parser, std::string_view Buffer) {
  Parser.HTML().Clear();
  Parser.HTML().SetText(Buffer);
  Parser.Execute();
  return Parser.Parsed().Title;
}

} // namespace UPageLoad
