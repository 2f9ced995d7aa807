// Tallymere: the keyword count run of "Begin", as steps the window can drive one by one.
#pragma once

#include "StringList.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One row of the results list: a word and how often it appeared.
struct TKeywordRow {
  std::string Text;
  std::int64_t Count = 0;
  friend bool operator==(const TKeywordRow&, const TKeywordRow&) = default;
};
using TKeywordRows = std::vector<TKeywordRow>;

namespace UKeywordRun {

inline constexpr std::string_view NoPageMessage = "Error, no page loaded - browse or grab a html page";

// The punctuation marks blanked before conversion, in the order they are blanked.
std::span<const char> Marks();

// Every occurrence of Mark in Buffer becomes one space.
void BlankMark(std::string& Buffer, char Mark);
// Every mark of Which in one pass; the same buffer as BlankMark for each of them in turn.
void BlankMarks(std::string& Buffer, std::string_view Which);
// All marks at once; the same buffer as BlankMark for every mark in turn.
void BlankAllMarks(std::string& Buffer);

// Adds Title as a new last line: after a CR LF when Buffer does not end with one, else followed by one.
void AppendTitleLine(std::string& Buffer, std::string_view Title);

// Empties List and fills it with the items of Text: runs of bytes above 32, separated by runs of
// bytes 1 to 32; an item opening with a double quote runs to the next single double quote
// (doubled ones stand for one) and may hold separators. A Delimiter other than the space also
// ends an item, and two of them in a row (or one at the very end) give an empty item.
// A null List raises EAssertionFailed "Assertion failure (Unit1, line 86)".
void Split(char Delimiter, std::string_view Text, TStringList* List);

// Calls OnItem(std::string_view) for each item Split would give, without building a list.
template <class F> void ForEachItem(std::string_view Text, F&& OnItem, char Delimiter = ' ');

// Letters A to Z become a to z; every other byte stays.
std::string AsciiLower(std::string_view Text);
void AsciiLowerInPlace(std::string& Text);

// The hash the run's tables share, so that each word is hashed once.
std::uint64_t HashWord(std::string_view Word) noexcept;

// The common-word test: whole entries, letter case ignored for A to Z only.
class TCommonWordSet {
public:
  TCommonWordSet() = default;
  explicit TCommonWordSet(const TStringList& Entries);
  bool Contains(std::string_view Word) const;
  // For a word already lowered (A to Z) whose HashWord is Hash.
  bool ContainsLower(std::string_view LowerWord, std::uint64_t Hash) const;
  // The entries, lowered, and their HashWord, in the same order.
  const std::vector<std::string>& Entries() const noexcept { return FEntries; }
  const std::vector<std::uint64_t>& Hashes() const noexcept { return FHashes; }

private:
  std::vector<std::uint64_t> FHashes; // sorted; FEntries in the same order
  std::vector<std::string> FEntries;  // lowered
  std::uint64_t FFilter = 0;          // bit (hash % 64) set for each entry: most words stop here
};

// Counts words into existing rows, as the run does: each word not in Common is lower-cased and
// raises the count of EVERY row whose text equals it (two equal rows exist after an in-place
// edit), or is added at the end with count 1. Rows are found through an index, not by a scan;
// Rows must not change elsewhere while the counter lives.
class TWordCounter {
public:
  TWordCounter(TKeywordRows& Rows, const TCommonWordSet& Common);
  // Returns true when the word was counted, false when it is a common word.
  bool Add(std::string_view Word);
  // Number of words counted so far (common words left out).
  std::size_t Counted() const noexcept { return FCounted; }

private:
  // The common words stand in the same table, so that one probe tells a common word from a
  // counted one.
  struct TSlot {
    std::uint32_t Row = 0; // row index + 1, or CommonEntry + common entry index; 0 = empty
    std::uint32_t Tag = 0; // high half of the text's hash, checked before the text
  };
  static constexpr std::uint32_t CommonEntry = std::uint32_t{1} << 31;
  std::string_view SlotText(const TSlot& Slot) const;
  bool SameText(const TSlot& Slot, std::uint64_t Hash, std::string_view Text) const;
  TSlot* Find(std::uint64_t Hash, std::string_view Text);
  void Place(const TSlot& Slot, std::uint64_t Hash);
  void Insert(std::uint32_t Row);
  void Grow();
  TKeywordRows& FRows;
  const TCommonWordSet& FCommon;
  std::vector<TSlot> FSlots;            // only the first row of each text stands here
  std::vector<std::uint32_t> FNextSame; // per row: next row with the same text + 1, 0 = none
  std::vector<std::uint64_t> FRowHash;  // per row: HashWord of its text
  std::size_t FUsed = 0;                // slots taken
  std::string FLower;
  std::size_t FCounted = 0;
};

// Counts every item of the list; returns how many were counted.
std::size_t CountWords(TKeywordRows& Rows, const TStringList& Words, const TCommonWordSet& Common);
// Counts every item Split would give of PageText; returns how many were counted.
std::size_t CountText(TKeywordRows& Rows, std::string_view PageText, const TCommonWordSet& Common);

// The sort's comparison: Item2's count minus Item1's; negative puts Item1 first.
std::int64_t CompareCounts(const TKeywordRow& Item1, const TKeywordRow& Item2, std::int64_t Data = 0);
// Largest count first; equal counts keep their order (for one run: the order of first appearance).
void SortRows(TKeywordRows& Rows);

// Steps after the blanking: append the title line, convert, split, count, sort.
// Returns the converted text (the run's PageText); Counted receives the number of counted words.
std::string FinishRun(std::string& Buffer, std::string_view Title, const TCommonWordSet& Common,
                      TKeywordRows& Rows, std::size_t* Counted = nullptr);

// The whole run on Buffer in one call (no events between marks); returns PageText.
// The caller checks for an empty buffer first (NoPageMessage).
std::string RunKeywordCount(std::string& Buffer, std::string_view Title, const TStringList& CommonWords,
                            TKeywordRows& Rows);

// ---- implementation of the template ----

template <class F> void ForEachItem(std::string_view Text, F&& OnItem, char Delimiter) {
  // The text ends at a NUL byte, as the platform's character pointers did.
  if (const auto Nul = Text.find('\0'); Nul != std::string_view::npos)
    Text = Text.substr(0, Nul);
  const char* P = Text.data();
  const char* const End = P + Text.size();
  auto IsSeparator = [](char C) { return static_cast<unsigned char>(C) <= 32; };
  auto SkipSeparators = [&] {
    while (P < End && IsSeparator(*P))
      ++P;
  };
  std::string Quoted;
  SkipSeparators();
  while (P < End) {
    if (*P == '"') {
      // Quoted item: doubled quotes stand for one; the closing quote is dropped; without a
      // closing quote the rest is taken less its last character.
      ++P;
      Quoted.clear();
      const char* Start = P;
      bool Closed = false;
      while (P < End) {
        if (*P == '"') {
          if (P + 1 < End && P[1] == '"') {
            Quoted.append(Start, P + 1);
            P += 2;
            Start = P;
            continue;
          }
          Quoted.append(Start, P);
          ++P;
          Closed = true;
          break;
        }
        ++P;
      }
      if (!Closed) {
        Quoted.append(Start, End);
        if (!Quoted.empty())
          Quoted.pop_back();
      }
      OnItem(std::string_view(Quoted));
    } else {
      const char* Start = P;
      while (P < End && !IsSeparator(*P) && *P != Delimiter)
        ++P;
      OnItem(std::string_view(Start, static_cast<std::size_t>(P - Start)));
    }
    SkipSeparators();
    if (P < End && *P == Delimiter) {
      if (P + 1 == End)
        OnItem(std::string_view("", 0));
      ++P;
      SkipSeparators();
    }
  }
}

} // namespace UKeywordRun
