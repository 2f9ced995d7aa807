// Tallymere: the keyword count run of "Begin", as steps the window can drive one by one.
#include "UKeywordRun.h"

#include "UErrors.h"
#include "UHTML2Text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace UKeywordRun {

namespace {

// These are the 27 marks BlankAllMarks turns into spaces, also handed out by Marks(). A hyphen,
// '<', '>', '~' and '`' are not in the list.
constexpr std::array<char, 27> MarkList = {'.', ',', '\'', ':', ';', '"', '\\', '/', '|', '!', '@', '#', '$', '%',
                                           '^', '&', '*',  '(', ')', '+', '_',  '=', '[', ']', '{', '}', '?'};

// Every byte to itself, every mark to a space.
constexpr std::array<char, 256> BlankTable = [] {
  // The table starts as the identity and then maps each mark to a space, all at compile time.
  std::array<char, 256> Table{};
  for (int I = 0; I < 256; ++I)
    Table[static_cast<std::size_t>(I)] = static_cast<char>(I);
  for (const char Mark : MarkList)
    Table[static_cast<unsigned char>(Mark)] = ' ';
  return Table;
}();

// Only A to Z change. Bytes of 0x80 and above, such as the parts of multibyte UTF-8, pass through
// unchanged.
constexpr char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + ('a' - 'A')) : C; }

// Callers use this to skip copying a word that is already lower case.
bool HasUpperAscii(std::string_view Text) {
  for (const char C : Text)
    if (C >= 'A' && C <= 'Z')
      return true;
  return false;
}

} // namespace

std::span<const char> Marks() { return MarkList; }

void BlankMark(std::string& Buffer, char Mark) { std::replace(Buffer.begin(), Buffer.end(), Mark, ' '); }

// The table is rebuilt from Which on each call. A mark listed twice does no harm.
void BlankMarks(std::string& Buffer, std::string_view Which) {
  std::array<char, 256> Table;
  for (std::size_t C = 0; C < Table.size(); ++C)
    Table[C] = static_cast<char>(C);
  for (const char Mark : Which)
    Table[static_cast<unsigned char>(Mark)] = ' ';
  for (char& C : Buffer)
    C = Table[static_cast<unsigned char>(C)];
}

void BlankAllMarks(std::string& Buffer) {
  for (char& C : Buffer)
    C = BlankTable[static_cast<unsigned char>(C)];
}

// A buffer ending in CR LF gets the title followed by CR LF. Otherwise CR LF comes first and the
// title ends the buffer. For example, "abc" with "T" gives "abc\r\nT", and an empty buffer gives
// "\r\nT".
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
  // A null List throws EAssertionFailed before anything is touched. Otherwise the list is emptied
  // before the items of Text are added.
  if (!List)
    throw UErrors::AssertionFailed("Assertion failure", "Unit1", 86);
  List->Clear();
  ForEachItem(Text, [List](std::string_view Item) { List->Add(std::string(Item)); }, Delimiter);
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

std::uint64_t HashWord(std::string_view Word) noexcept {
  // Eight bytes at a time through a multiply-xorshift mix; words are short.
  std::uint64_t Hash = 0x9E3779B97F4A7C15ull ^ Word.size();
  const char* P = Word.data();
  std::size_t N = Word.size();
  // memcpy reads each eight-byte chunk without alignment demands. The value depends on the
  // machine's byte order, which matters only if hashes leave the process.
  for (; N >= 8; P += 8, N -= 8) {
    std::uint64_t Chunk;
    std::memcpy(&Chunk, P, 8);
    Hash = (Hash ^ Chunk) * 0xBF58476D1CE4E5B9ull;
    Hash ^= Hash >> 31;
  }
  std::uint64_t Tail = 0;
  // The last zero to seven bytes fill a zeroed word. Without the length mixed into the seed, "a"
  // and "a\0" would share a tail.
  if (N > 0)
    std::memcpy(&Tail, P, N);
  Hash = (Hash ^ Tail) * 0x94D049BB133111EBull;
  Hash ^= Hash >> 29;
  Hash *= 0xBF58476D1CE4E5B9ull;
  return Hash ^ (Hash >> 32);
}

TCommonWordSet::TCommonWordSet(const TStringList& Entries) {
  std::vector<std::pair<std::uint64_t, std::string>> Sorted;
  for (const auto& Entry : Entries) {
    std::string Lower = AsciiLower(Entry);
    Sorted.emplace_back(HashWord(Lower), std::move(Lower));
  }
  // Sorting by hash, then text, keeps FHashes ordered for lower_bound, with FEntries parallel to
  // it. FFilter gets one bit per hash, taken from the low six bits. Duplicate entries are kept.
  std::sort(Sorted.begin(), Sorted.end());
  for (auto& [Hash, Lower] : Sorted) {
    FFilter |= std::uint64_t{1} << (Hash & 63);
    FHashes.push_back(Hash);
    FEntries.push_back(std::move(Lower));
  }
}

bool TCommonWordSet::Contains(std::string_view Word) const {
  if (!HasUpperAscii(Word))
    return ContainsLower(Word, HashWord(Word));
  const std::string Lower = AsciiLower(Word);
  return ContainsLower(Lower, HashWord(Lower));
}

bool TCommonWordSet::ContainsLower(std::string_view LowerWord, std::uint64_t Hash) const {
  // The filter turns most non-common words away with one bit test. Words that pass are compared by
  // text across every entry with an equal hash, since two words can share one.
  if (!(FFilter >> (Hash & 63) & 1))
    return false;
  auto It = std::lower_bound(FHashes.begin(), FHashes.end(), Hash);
  for (; It != FHashes.end() && *It == Hash; ++It)
    if (FEntries[static_cast<std::size_t>(It - FHashes.begin())] == LowerWord)
      return true;
  return false;
}

TWordCounter::TWordCounter(TKeywordRows& Rows, const TCommonWordSet& Common) : FRows(Rows), FCommon(Common) {
  const std::size_t CommonCount = FCommon.Entries().size();
  // The size is a power of two so Mask works, and at least twice the rows plus the common entries
  // so the table starts at most half full. For example, 600 rows and 11 common words need 1222
  // slots, so the size becomes 2048.
  std::size_t Size = 1024;
  while (Size < (Rows.size() + CommonCount) * 2)
    Size *= 2;
  FSlots.assign(Size, {});
  // Common entries go in first, as CommonEntry plus their index. A repeated common word is placed
  // once.
  for (std::uint32_t Entry = 0; Entry < CommonCount; ++Entry) {
    const std::uint64_t Hash = FCommon.Hashes()[Entry];
    if (Find(Hash, FCommon.Entries()[Entry]) == nullptr)
      Place({CommonEntry + Entry, static_cast<std::uint32_t>(Hash >> 32)}, Hash);
  }
  FNextSame.assign(Rows.size(), 0);
  FRowHash.reserve(Rows.size());
  // Slot rows are stored as index plus one, because Row 0 marks an empty slot.
  for (std::uint32_t Row = 0; Row < Rows.size(); ++Row) {
    FRowHash.push_back(HashWord(Rows[Row].Text));
    Insert(Row);
  }
}

std::string_view TWordCounter::SlotText(const TSlot& Slot) const {
  if (Slot.Row >= CommonEntry)
    return FCommon.Entries()[Slot.Row - CommonEntry];
  return FRows[Slot.Row - 1].Text;
}

bool TWordCounter::SameText(const TSlot& Slot, std::uint64_t Hash, std::string_view Text) const {
  // The high 32 bits of the hash are compared first, so most mismatches skip the string compare.
  return Slot.Tag == static_cast<std::uint32_t>(Hash >> 32) && SlotText(Slot) == Text;
}

TWordCounter::TSlot* TWordCounter::Find(std::uint64_t Hash, std::string_view Text) {
  const std::size_t Mask = FSlots.size() - 1;
  // This is linear probing that stops at the first empty slot. It ends because the table is never
  // more than half full.
  for (std::size_t I = Hash & Mask; FSlots[I].Row != 0; I = (I + 1) & Mask)
    if (SameText(FSlots[I], Hash, Text))
      return &FSlots[I];
  return nullptr;
}

// Place neither checks for the same text nor grows the table. Callers must leave room and rule out
// duplicates.
void TWordCounter::Place(const TSlot& Slot, std::uint64_t Hash) {
  const std::size_t Mask = FSlots.size() - 1;
  std::size_t I = Hash & Mask;
  while (FSlots[I].Row != 0)
    I = (I + 1) & Mask;
  FSlots[I] = Slot;
  ++FUsed;
}

// Puts Row in the table, or at the end of the chain of the rows with its text. A row whose
// text is a common word is left out: no word will ever raise it.
void TWordCounter::Insert(std::uint32_t Row) {
  const std::uint64_t Hash = FRowHash[Row];
  if (const TSlot* Same = Find(Hash, FRows[Row].Text)) {
    if (Same->Row >= CommonEntry)
      return;
    // FNextSame links rows of equal text, as index plus one with 0 ending the chain. A new row
    // joins at the tail, so Add raises every row of that text.
    std::uint32_t Tail = Same->Row - 1;
    while (FNextSame[Tail] != 0)
      Tail = FNextSame[Tail] - 1;
    FNextSame[Tail] = Row + 1;
    return;
  }
  Place({Row + 1, static_cast<std::uint32_t>(Hash >> 32)}, Hash);
}

// The doubled table is refilled from the stored hashes, so no text is hashed again. Place counts
// FUsed anew.
void TWordCounter::Grow() {
  std::vector<TSlot> Old(FSlots.size() * 2);
  Old.swap(FSlots);
  FUsed = 0;
  for (const TSlot& Slot : Old)
    if (Slot.Row != 0)
      Place(Slot, Slot.Row >= CommonEntry ? FCommon.Hashes()[Slot.Row - CommonEntry] : FRowHash[Slot.Row - 1]);
}

bool TWordCounter::Add(std::string_view Word) {
  std::string_view Lower = Word;
  if (HasUpperAscii(Word)) {
    // FLower is reused between calls to save allocations. Lower may point into it, so it is valid
    // only until the next Add.
    FLower.assign(Word);
    AsciiLowerInPlace(FLower);
    Lower = FLower;
  }
  const std::uint64_t Hash = HashWord(Lower);
  const std::size_t Mask = FSlots.size() - 1;
  std::size_t I = Hash & Mask;
  for (; FSlots[I].Row != 0; I = (I + 1) & Mask) {
    if (SameText(FSlots[I], Hash, Lower)) {
      // A common word is neither counted nor stored, and Add returns false for it.
      if (FSlots[I].Row >= CommonEntry)
        return false;
      ++FCounted;
      for (std::uint32_t Row = FSlots[I].Row; Row != 0; Row = FNextSame[Row - 1])
        ++FRows[Row - 1].Count;
      return true;
    }
  }
  ++FCounted;
  const auto Row = static_cast<std::uint32_t>(FRows.size());
  // A new word becomes a row with count 1 in the empty slot where the probe stopped. FRows may
  // reallocate, but slots refer to rows by index.
  FRows.push_back({std::string(Lower), 1});
  FNextSame.push_back(0);
  FRowHash.push_back(Hash);
  FSlots[I] = {Row + 1, static_cast<std::uint32_t>(Hash >> 32)};
  // For example, with 1024 slots, the 513th used slot doubles the table to 2048.
  if (++FUsed * 2 > FSlots.size())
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
  // Data is ignored. The result is positive when Item2 has the larger count, for example counts 3
  // and 5 give 2.
  return Item2.Count - Item1.Count;
}

void SortRows(TKeywordRows& Rows) {
  // A comes first when its count is higher. Equal counts keep their order, with existing rows
  // first and then new words in the order they were first met.
  std::stable_sort(Rows.begin(), Rows.end(),
                   [](const TKeywordRow& A, const TKeywordRow& B) { return CompareCounts(A, B) < 0; });
}

std::string FinishRun(std::string& Buffer, std::string_view Title, const TCommonWordSet& Common,
                      TKeywordRows& Rows, std::size_t* Counted) {
  // The title is appended before conversion, so its words are counted too. Buffer is changed in
  // place.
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
  // Marks are blanked in the raw buffer before FinishRun appends the title, so marks in Title
  // stay. The temporary TCommonWordSet lives until FinishRun returns.
  BlankAllMarks(Buffer);
  return FinishRun(Buffer, Title, TCommonWordSet(CommonWords), Rows);
}

} // namespace UKeywordRun
