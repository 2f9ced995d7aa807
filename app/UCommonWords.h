// Tallymere: the common-word list and its file "common.dat" beside the executable.
#pragma once

#include "StringList.h"
#include "UFileIO.h"

#include <filesystem>

namespace UCommonWords {

// The eleven words of the window's layout, in order.
TStringList DefaultCommonWords();

// Folder / "common.dat"; the window passes its executable's folder.
std::filesystem::path CommonWordsPath(const std::filesystem::path& Folder);

// Replaces Words by the lines of File (cut at CR LF, CR or LF; a NUL byte ends the text; a file
// that opens with a UTF-16 byte order mark is read as UTF-8) and
// returns true; a missing file leaves Words alone and returns false. A file that exists but
// cannot be read throws EFOpenError "Cannot open file "%s". %s", Words unchanged.
bool LoadFromFile(const std::filesystem::path& File, TStringList& Words,
                  UFileIO::TFileOps& Ops = UFileIO::DefaultFileOps());

// Every entry followed by CR LF (an empty list gives an empty file), replacing File atomically;
// throws EFCreateError "Cannot create file "%s". %s".
void SaveToFile(const std::filesystem::path& File, const TStringList& Words,
                UFileIO::TFileOps& Ops = UFileIO::DefaultFileOps());

} // namespace UCommonWords
