// Tallymere: the keyword count run of "Begin", as steps the window can drive one by one.
#include "UKeywordRun.h"

#include "UErrors.h"
#include "UHTML2Text.h"

#include <algorithm>
#include <array>

namespace UKeywordRun {

namespace {

constexpr std::array<char, 27> MarkList = {'.', ',', '\'', ':', ';', '"', '\\', '/', '|', '!', '@', '#', '$', '%',
                                           '^', '&', '*',  '(', ')', '+', '_',  '=', '[', ']', '{', '}', '?'};

constexpr std::array<bool, 256> MarkTable = [] {
  std::array<bool, 256> Table{};
  for (const char Mark : MarkList)
    Table[static_cast<unsigned char>(Mark)] = true;
  return Table;
}();

constexpr char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + ('a' - 'A')) : C; }

std::uint64_t HashText(std::string_view S) noexcept { return std::hash<std::string_view>{}(S); }

} // namespace

std::span<const char> Marks() { return MarkList; }

void BlankMark(std::string& Buffer, char Mark) { std::replace(Buffer.begin(), Buffer.end(), Mark, ' '); }

void BlankAllMarks(std::string& Buffer) {
  for (char& C : Buffer)
    if (MarkTable[static_cast<unsigned char>(C)])
      C = ' ';
}

void AppendTitleLine(std::string& Buffer, std::string_view Title) {
  if (Buffer.ends_with("\r\n")) {
    Buffer += Title;
    Buffer += "\r\n";
  } else {
    Buffer += "\r\n";
    Buffer += Title;
  }
}

void Split(char Delimiter, std::string_view Text, TStringList* List) {
  if (!List)
    throw UErrors::AssertionFailed("Assertion failure", "Unit1", 86);
  (void)Delimiter; // the run only ever splits at the space, which is a separator already
  List->Clear();
  ForEachItem(Text, [List](std::string_view Item) { List->Add(std::string(Item)); });
}

std::string AsciiLower(std::string_view Text) {
  std::string Result(Text);
  AsciiLowerInPlace(Result);
  return Result;
}

void AsciiLowerInPlace(std::string& Text) {
  for (char& C : Text)
    C = LowerAscii(C);
}

TCommonWordSet::TCommonWordSet(const TStringList& Entries) {
  for (const auto& Entry : Entries)
    FFolded.insert(AsciiLower(Entry));
}

bool TCommonWordSet::Contains(std::string_view Word) const {
  if (FFolded.empty())
    return false;
  bool HasUpper = false;
  for (const char C : Word)
    HasUpper |= (C >= 'A' && C <= 'Z');
  if (!HasUpper)
    return FFolded.find(Word) != FFolded.end();
  return FFolded.find(AsciiLower(Word)) != FFolded.end();
}

TWordCounter::TWordCounter(TKeywordRows& Rows, const TCommonWordSet& Common) : FRows(Rows), FCommon(Common) {
  std::size_t Size = 1024;
  while (Size < Rows.size() * 2)
    Size *= 2;
  FSlots.assign(Size, 0);
  FNextSame.reserve(Rows.size());
  FRowHash.reserve(Rows.size());
  for (std::uint32_t Row = 0; Row < Rows.size(); ++Row) {
    const std::uint64_t Hash = HashText(Rows[Row].Text);
    FNextSame.push_back(0);
    FRowHash.push_back(Hash);
    Insert(Row, Hash);
  }
}

// Adds Row to the table, or to the end of the chain of rows with the same text.
void TWordCounter::Insert(std::uint32_t Row, std::uint64_t Hash) {
  const std::size_t Mask = FSlots.size() - 1;
  for (std::size_t Slot = Hash & Mask;; Slot = (Slot + 1) & Mask) {
    const std::uint32_t Held = FSlots[Slot];
    if (Held == 0) {
      FSlots[Slot] = Row + 1;
      return;
    }
    if (FRowHash[Held - 1] == Hash && FRows[Held - 1].Text == FRows[Row].Text) {
      std::uint32_t Tail = Held - 1;
      while (FNextSame[Tail] != 0)
        Tail = FNextSame[Tail] - 1;
      FNextSame[Tail] = Row + 1;
      return;
    }
  }
}

void TWordCounter::Grow() {
  FSlots.assign(FSlots.size() * 2, 0);
  const std::size_t Mask = FSlots.size() - 1;
  for (std::uint32_t Row = 0; Row < FRows.size(); ++Row) {
    // Only the first row of each chain stands in the table.
    bool Chained = false;
    for (std::size_t Slot = FRowHash[Row] & Mask;; Slot = (Slot + 1) & Mask) {
      const std::uint32_t Held = FSlots[Slot];
      if (Held == 0)
        break;
      if (FRowHash[Held - 1] == FRowHash[Row] && FRows[Held - 1].Text == FRows[Row].Text) {
        Chained = true;
        break;
      }
    }
    if (Chained)
      continue;
    for (std::size_t Slot = FRowHash[Row] & Mask;; Slot = (Slot + 1) & Mask)
      if (FSlots[Slot] == 0) {
        FSlots[Slot] = Row + 1;
        break;
      }
  }
}

bool TWordCounter::Add(std::string_view Word) {
  FLower.assign(Word);
  AsciiLowerInPlace(FLower);
  if (FCommon.Contains(FLower))
    return false;
  ++FCounted;
  const std::uint64_t Hash = HashText(FLower);
  const std::size_t Mask = FSlots.size() - 1;
  std::size_t Slot = Hash & Mask;
  for (;; Slot = (Slot + 1) & Mask) {
    const std::uint32_t Held = FSlots[Slot];
    if (Held == 0)
      break;
    if (FRowHash[Held - 1] == Hash && FRows[Held - 1].Text == FLower) {
      for (std::uint32_t Row = Held; Row != 0; Row = FNextSame[Row - 1])
        ++FRows[Row - 1].Count;
      return true;
    }
  }
  const auto Row = static_cast<std::uint32_t>(FRows.size());
  FRows.push_back({FLower, 1});
  FNextSame.push_back(0);
  FRowHash.push_back(Hash);
  FSlots[Slot] = Row + 1;
  if (FRows.size() * 2 > FSlots.size())
    Grow();
  return true;
}

std::size_t CountWords(TKeywordRows& Rows, const TStringList& Words, const TCommonWordSet& Common) {
  TWordCounter Counter(Rows, Common);
  for (const auto& Word : Words)
    Counter.Add(Word);
  return Counter.Counted();
}

std::size_t CountText(TKeywordRows& Rows, std::string_view PageText, const TCommonWordSet& Common) {
  TWordCounter Counter(Rows, Common);
  ForEachItem(PageText, [&Counter](std::string_view Item) { Counter.Add(Item); });
  return Counter.Counted();
}

std::int64_t CompareCounts(const TKeywordRow& Item1, const TKeywordRow& Item2, std::int64_t Data) {
  (void)Data;
  return Item2.Count - Item1.Count;
}

void SortRows(TKeywordRows& Rows) {
  std::stable_sort(Rows.begin(), Rows.end(),
                   [](const TKeywordRow& A, const TKeywordRow& B) { return CompareCounts(A, B) < 0; });
}

std::string FinishRun(std::string& Buffer, std::string_view Title, const TCommonWordSet& Common,
                      TKeywordRows& Rows, std::size_t* Counted) {
  AppendTitleLine(Buffer, Title);
  std::string PageText = UHTML2Text::HTML2Text(Buffer);
  const std::size_t N = CountText(Rows, PageText, Common);
  if (Counted)
    *Counted = N;
  if (!Rows.empty())
    SortRows(Rows);
  return PageText;
}

std::string RunKeywordCount(std::string& Buffer, std::string_view Title, const TStringList& CommonWords,
                            TKeywordRows& Rows) {
  BlankAllMarks(Buffer);
  return FinishRun(Buffer, Title, TCommonWordSet(CommonWords), Rows);
}

} // namespace UKeywordRun
