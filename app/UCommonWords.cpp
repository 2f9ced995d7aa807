// Tallymere: the common-word list and its file "common.dat" beside the executable.
#include "UCommonWords.h"

namespace UCommonWords {

TStringList DefaultCommonWords() {
  return {"a", "and", "when", "then", "the", "in", "is", "you", "your", "for", "to"};
}

std::filesystem::path CommonWordsPath(const std::filesystem::path& Folder) { return Folder / "common.dat"; }

bool LoadFromFile(const std::filesystem::path& File, TStringList& Words, UFileIO::TFileOps& Ops) {
  if (!Ops.Exists(File))
    return false;
  const std::string Bytes = UFileIO::ReadFileBytes(File, Ops);
  Words.SetText(Bytes);
  return true;
}

void SaveToFile(const std::filesystem::path& File, const TStringList& Words, UFileIO::TFileOps& Ops) {
  UFileIO::WriteFileAtomic(File, Words.Text(), Ops);
}

} // namespace UCommonWords
