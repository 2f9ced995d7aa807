// Tallymere: the two tag loops of the HTML-to-text conversion, without rescanning the text.
//
// A tag text runs from a "<" through the first ">" after it, so every copy of it ends at a ">"
// and holds no other ">": cut the text after each ">" into stretches, and a copy of a tag is the
// tail of one stretch. Pass k of a loop removes tag k from the tail of every stretch that ends
// with it and joins what is left to the next stretch. Text left of the loop's first "<" never
// changes again, so the passes can be replayed lazily, left to right: a stretch is brought from
// the pass it has seen to the pass asked for by finding the earliest later tag that is its tail.
// Tags are kept in a trie keyed by their "<"-separated segments read from the end, each node
// knowing the latest pass defined below it, so that a lookup walks only as deep as it can match.
#include "TagIndex.h"

#include "AnsiCase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

namespace TagIndex {

namespace {

using TPass = std::int32_t;

// Eight bytes folded so that bytes equal with letter case ignored fold alike: a-z onto A-Z,
// and every byte from 0x80 on loses bits 4-6, which covers its case pair and more. Only the
// hash uses it; equality is decided byte by byte.
inline std::uint64_t FoldWord(std::uint64_t Word) {
  constexpr std::uint64_t Ones = 0x0101010101010101ull, High = 0x8080808080808080ull;
  const std::uint64_t Low7 = Word & ~High;
  const std::uint64_t Lower = (Low7 + Ones * (0x80 - 'a')) & ~(Low7 + Ones * (0x80 - 'z' - 1)) & ~Word & High;
  Word -= Lower >> 2;
  const std::uint64_t Hi = Word & High;
  return Word & ~((Hi >> 1) | (Hi >> 2) | (Hi >> 3));
}

std::uint64_t SegmentHash(std::int32_t Parent, std::string_view Segment) {
  constexpr std::uint64_t K = 0x9E3779B97F4A7C15ull;
  std::uint64_t H = (static_cast<std::uint64_t>(Parent) << 32 | Segment.size()) * K;
  const char* P = Segment.data();
  std::size_t N = Segment.size();
  for (; N >= 8; P += 8, N -= 8) {
    std::uint64_t Word;
    std::memcpy(&Word, P, 8);
    H = (H ^ FoldWord(Word)) * K;
  }
  if (N > 0) {
    std::uint64_t Word = 0;
    std::memcpy(&Word, P, N);
    H = (H ^ FoldWord(Word)) * K;
  }
  H ^= H >> 29;
  H *= 0xD6E8FEB86659FD93ull;
  return H ^ (H >> 32);
}

bool SameLetterCaseIgnored(std::string_view A, std::string_view B) {
  if (A.size() != B.size())
    return false;
  if (std::memcmp(A.data(), B.data(), A.size()) == 0)
    return true;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (AnsiCase::Upper[static_cast<std::uint8_t>(A[I])] != AnsiCase::Upper[static_cast<std::uint8_t>(B[I])])
      return false;
  return true;
}

// Text with the positions of its "<", kept up to date as it is cut and extended, so that a
// lookup finds the segments of a stretch's tail without searching the text again.
struct TBuffer {
  std::string Text;
  std::vector<std::size_t> Lt;

  void Append(std::string_view More) {
    const std::size_t Base = Text.size();
    Text += More;
    for (std::size_t At = More.find('<'); At != std::string_view::npos; At = More.find('<', At + 1))
      Lt.push_back(Base + At);
  }
  void Truncate(std::size_t Size) {
    Text.resize(Size);
    while (!Lt.empty() && Lt.back() >= Size)
      Lt.pop_back();
  }
};

// The tags of one loop, letter case ignored, with the passes in which each was the loop's tag.
class TTagTrie {
public:
  TTagTrie() : FNodes(1), FSlots(1024) {}

  // Tag is "<" segment "<" segment ... ">".
  void Define(std::string_view Tag, TPass Pass) {
    std::int32_t Node = 0;
    FNodes[0].Latest = Pass;
    const std::string* Stored = nullptr; // the tag's own copy, made once the first node is new
    std::size_t End = Tag.size();
    while (End > 0) {
      const std::size_t Lt = Tag.rfind('<', End - 1);
      std::string_view Segment = Tag.substr(Lt + 1, End - Lt - 1);
      if (Node == 0)
        FRootLengths |= LengthBit(Segment.size());
      const std::uint64_t Hash = SegmentHash(Node, Segment);
      std::int32_t Child = Find(Node, Segment, Hash);
      if (Child < 0) {
        if (!Stored)
          Stored = &FTags.emplace_back(Tag);
        Segment = std::string_view(*Stored).substr(Lt + 1, Segment.size());
        Child = Insert(Node, Segment, Hash);
      }
      Node = Child;
      FNodes[Node].Latest = Pass;
      End = Lt;
    }
    FNodes[Node].Passes.push_back(Pass);
  }

  struct TMatch {
    TPass Pass;
    std::size_t At;
  };

  // The earliest pass in (After, Limit] whose tag is the tail of Text[From, end), and where that
  // tail begins.
  std::optional<TMatch> Earliest(const TBuffer& Buf, std::size_t From, TPass After, TPass Limit) const {
    std::optional<TMatch> Best;
    if (After >= Limit || FNodes[0].Latest <= After)
      return Best;
    const std::string_view Text = Buf.Text;
    std::int32_t Node = 0;
    std::size_t End = Text.size();
    if (Buf.Lt.empty() || !(FRootLengths & LengthBit(End - Buf.Lt.back() - 1)))
      return Best; // most stretches end in a tag no pass took, which shows in its length alone
    for (auto Lt = Buf.Lt.rbegin(); Lt != Buf.Lt.rend() && *Lt >= From; ++Lt) {
      const std::string_view Segment = Text.substr(*Lt + 1, End - *Lt - 1);
      Node = Find(Node, Segment, SegmentHash(Node, Segment));
      if (Node < 0)
        break;
      const TNodeData& Data = FNodes[static_cast<std::size_t>(Node)];
      if (Data.Latest <= After)
        break;
      const auto Next = std::upper_bound(Data.Passes.begin(), Data.Passes.end(), After);
      if (Next != Data.Passes.end() && *Next <= Limit && (!Best || *Next < Best->Pass))
        Best = TMatch{*Next, *Lt};
      End = *Lt;
    }
    return Best;
  }

private:
  struct TNodeData {
    std::int32_t Parent = -1;
    std::string_view Segment;     // letter case as first seen
    std::uint64_t Hash = 0;
    TPass Latest = 0;             // latest pass defined in this subtree
    std::vector<TPass> Passes;    // passes whose tag ends here, ascending
  };
  // Open addressing, linear probing; a slot holds a node number plus one, 0 when empty.
  struct TSlot {
    std::uint32_t Node = 0;
    std::uint32_t Check = 0; // the hash's upper half, to skip most unequal nodes unread
  };

  std::int32_t Find(std::int32_t Parent, std::string_view Segment, std::uint64_t Hash) const {
    const std::size_t Mask = FSlots.size() - 1;
    const auto Check = static_cast<std::uint32_t>(Hash >> 32);
    for (std::size_t I = Hash & Mask;; I = (I + 1) & Mask) {
      const TSlot Slot = FSlots[I];
      if (Slot.Node == 0)
        return -1;
      if (Slot.Check != Check)
        continue;
      const TNodeData& Data = FNodes[Slot.Node - 1];
      if (Data.Parent == Parent && SameLetterCaseIgnored(Data.Segment, Segment))
        return static_cast<std::int32_t>(Slot.Node - 1);
    }
  }

  std::int32_t Insert(std::int32_t Parent, std::string_view Segment, std::uint64_t Hash) {
    const auto Node = static_cast<std::int32_t>(FNodes.size());
    TNodeData& Data = FNodes.emplace_back();
    Data.Parent = Parent;
    Data.Segment = Segment;
    Data.Hash = Hash;
    if (2 * FNodes.size() > FSlots.size())
      Rehash(2 * FSlots.size());
    else
      Place(Node);
    return Node;
  }

  void Place(std::int32_t Node) {
    const std::size_t Mask = FSlots.size() - 1;
    const std::uint64_t Hash = FNodes[static_cast<std::size_t>(Node)].Hash;
    std::size_t I = Hash & Mask;
    while (FSlots[I].Node != 0)
      I = (I + 1) & Mask;
    FSlots[I] = {static_cast<std::uint32_t>(Node + 1), static_cast<std::uint32_t>(Hash >> 32)};
  }

  void Rehash(std::size_t Size) {
    FSlots.assign(Size, {});
    for (std::size_t Node = 1; Node < FNodes.size(); ++Node)
      Place(static_cast<std::int32_t>(Node));
  }

  static std::uint64_t LengthBit(std::size_t Length) { return std::uint64_t{1} << std::min<std::size_t>(Length, 63); }

  std::uint64_t FRootLengths = 0; // the lengths of the last segments of the tags, 63 for any longer
  std::vector<TNodeData> FNodes; // node 0 is the root
  std::vector<TSlot> FSlots;
  std::deque<std::string> FTags; // the text every node's segment points into
};

enum class TLoop { DeleteTags, ParagraphTags };

// A stretch still to be brought forward: a piece of the source, or text brought forward before.
struct TPiece {
  std::string Owned;
  std::string_view Source;
  TPass Pass; // the last pass this text has seen
  std::string_view Text() const { return Owned.empty() ? Source : std::string_view(Owned); }
};

class TLoopRunner {
public:
  TLoopRunner(std::string_view Source, TLoop Loop) : FSource(Source), FLoop(Loop) {}

  // The text after the loop. The output buffer also holds the stretch being worked on, at its
  // end, so that text is copied once on its way from the source to the result.
  std::string Run() {
    TBuffer Out;
    Out.Text.reserve(FSource.size() + FSource.size() / 16);
    bool Ended = false;
    while (auto Piece = Pull()) {
      Out.Lt.clear(); // no lookup reaches back into finished text
      const std::size_t Base = Out.Text.size();
      Out.Append(Piece->Text());
      Advance(Out, Base, Piece->Pass, FPass);
      if (!Ended)
        Ended = !Step(Out, Base);
    }
    return std::move(Out.Text);
  }

private:
  // Takes the stretch Buf[Base, end), which has seen every pass so far, through new passes while
  // it is the loop's first stretch that holds a tag. Returns false once the loop has ended.
  bool Step(TBuffer& Buf, std::size_t Base) {
    while (true) {
      const std::string_view Stretch = std::string_view(Buf.Text).substr(Base);
      const std::size_t Start = TagStart(Stretch);
      if (Start == std::string_view::npos)
        return true; // final text: no tag can begin in it
      // What stands before the first tag is final as well; keep it out of later searches.
      Base += Start;
      const std::string_view Tagged = Stretch.substr(Start);
      if (FLoop == TLoop::ParagraphTags && Tagged.find("<p") == std::string_view::npos && !LowerPAhead())
        return false;
      if (Tagged.back() != '>')
        return false; // the first tag never closes: no pass can change anything any more
      ++FPass;
      FTags.Define(Tagged, FPass);
      Advance(Buf, Base, FPass - 1, FPass);
    }
  }

  std::size_t TagStart(std::string_view Text) const {
    if (FLoop == TLoop::DeleteTags)
      return Text.find('<');
    for (std::size_t At = Text.find('<'); At != std::string_view::npos; At = Text.find('<', At + 1))
      if (At + 1 < Text.size() && (Text[At + 1] == 'p' || Text[At + 1] == 'P'))
        return At;
    return std::string_view::npos;
  }

  // Brings the stretch Buf[Base, end), which has seen the passes up to After, through the passes
  // up to Limit, with whatever joins it. Joins go rightwards only, so a stack of open stretches
  // over the one buffer replays them.
  void Advance(TBuffer& Buf, std::size_t Base, TPass After, TPass Limit) {
    FOpen.clear();
    FOpen.push_back({Base, After, Limit});
    while (!FOpen.empty()) {
      auto& Top = FOpen.back();
      const auto Match = FTags.Earliest(Buf, Top.From, Top.After, Top.Limit);
      if (!Match) {
        FOpen.pop_back();
        continue;
      }
      Buf.Truncate(Match->At);
      if (FLoop == TLoop::ParagraphTags)
        Buf.Append("\r\n\r\n");
      Top.After = Match->Pass;
      if (auto Next = Pull()) {
        FOpen.push_back({Buf.Text.size(), Next->Pass, Match->Pass});
        Buf.Append(Next->Text());
      }
    }
  }

  // Whether a "<p" still stands right of the current stretch after the current pass. What is
  // brought forward to find out is kept, at that pass, for the stretches to come.
  bool LowerPAhead() {
    std::vector<TPiece> Ahead;
    bool Found = false;
    while (!Found) {
      auto Piece = Pull();
      if (!Piece)
        break;
      TBuffer Buf;
      Buf.Append(Piece->Text());
      Advance(Buf, 0, Piece->Pass, FPass);
      Found = Buf.Text.find("<p") != std::string::npos;
      Ahead.push_back({std::move(Buf.Text), {}, FPass});
    }
    for (auto It = Ahead.rbegin(); It != Ahead.rend(); ++It)
      FAhead.push_front(std::move(*It));
    return Found;
  }

  // The next stretch to the right: one brought forward before, or the next of the source.
  std::optional<TPiece> Pull() {
    if (!FAhead.empty()) {
      TPiece Piece = std::move(FAhead.front());
      FAhead.pop_front();
      return Piece;
    }
    if (FAt >= FSource.size())
      return std::nullopt;
    const std::size_t Gt = FSource.find('>', FAt);
    const std::size_t End = Gt == std::string_view::npos ? FSource.size() : Gt + 1;
    TPiece Piece{{}, FSource.substr(FAt, End - FAt), 0};
    FAt = End;
    return Piece;
  }

  struct TOpenStretch {
    std::size_t From;
    TPass After;
    TPass Limit;
  };

  std::string_view FSource;
  std::size_t FAt = 0;
  TLoop FLoop;
  TPass FPass = 0;
  TTagTrie FTags;
  std::deque<TPiece> FAhead;
  std::vector<TOpenStretch> FOpen;
};

} // namespace

void ReplaceParagraphTags(std::string& Text) {
  if (Text.find("<p") == std::string::npos)
    return;
  Text = TLoopRunner(Text, TLoop::ParagraphTags).Run();
}

void DeleteTags(std::string& Text) {
  if (Text.find('<') == std::string::npos)
    return;
  Text = TLoopRunner(Text, TLoop::DeleteTags).Run();
}

} // namespace TagIndex
