// Tallymere: a page's HTML brought into the page buffer, from a file or a fetched body, and its title.
#pragma once

#include "UFileIO.h"

#include <filesystem>
#include <string>
#include <string_view>

class TqxHTMLParser;

namespace UPageLoad {

inline constexpr std::string_view FetchFailedMessage =
    "Error, could not retrieve html page, please check url and internet connection";

// A file's bytes as the page buffer holds them: cut at the first NUL byte, every CR LF, lone CR
// and lone LF stored as CR LF.
std::string BufferFromFileBytes(std::string_view Bytes);

// Reads the file into a page buffer; throws EFOpenError "Cannot open file "%s". %s" (Path as given:
// the window passes the dialog's full path).
std::string LoadPageFile(const std::filesystem::path& Path, UFileIO::TFileOps& Ops = UFileIO::DefaultFileOps());
// The file's bytes as they stand, read as LoadPageFile reads them; BufferFromFileBytes of them is
// LoadPageFile's buffer. The parser cuts both into the same lines.
std::string ReadPageFile(const std::filesystem::path& Path, UFileIO::TFileOps& Ops = UFileIO::DefaultFileOps());

// A fetched body as the page buffer holds it: cut at the first NUL byte, otherwise as received.
std::string BufferFromBody(std::string_view Body);

// Hands the buffer's lines to the parser, runs it and returns Parsed().Title.
std::string ParseTitle(TqxHTMLParser& Parser, std::string_view Buffer);

} // namespace UPageLoad
