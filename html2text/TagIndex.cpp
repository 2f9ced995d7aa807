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
#include "ByteScan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
// Stamp tells apart every state any buffer of the thread has been in, so that a lookup can be
// remembered for as long as the text it was made on stands unchanged.
struct TBuffer {
  std::string Text;
  std::vector<std::size_t> Lt;
  std::uint64_t Stamp = NextStamp();

  void Append(std::string_view More) {
    const std::size_t Base = Text.size();
    Text += More;
    ByteScan::ForEach(More, '<', [&](std::size_t At) {
      Lt.push_back(Base + At);
      return true;
    });
    Stamp = NextStamp();
  }
  void Truncate(std::size_t Size) {
    Text.resize(Size);
    while (!Lt.empty() && Lt.back() >= Size)
      Lt.pop_back();
    Stamp = NextStamp();
  }

private:
  static std::uint64_t NextStamp() {
    static thread_local std::uint64_t Clock = 0;
    return ++Clock;
  }
};

// The tags of one loop, letter case ignored, with the passes in which each was the loop's tag.
// A node stands for a tail of a tag that begins at a "<"; only tails where a tag ends or two
// tags part have nodes, so the edge to a node carries a label of one or more segments (text
// from the node's "<" up to its parent's). A run of a million "<" in one tag is one edge.
class TTagTrie {
public:
  TTagTrie() : FNodes(1), FSlots(1024) {}

  // Tag is "<" segment "<" segment ... ">".
  void Define(std::string_view Tag, TPass Pass) {
    ++FVersion;
    std::int32_t Node = 0;
    std::size_t P = Tag.size(); // Tag[P, end) is what Node stands for
    while (true) {
      FNodes[static_cast<std::size_t>(Node)].Latest = Pass;
      if (P == 0) {
        AddPass(Node, Pass);
        return;
      }
      const std::size_t Lt = Tag.rfind('<', P - 1);
      const std::string_view Key = Tag.substr(Lt + 1, P - Lt - 1);
      if (Node == 0)
        FRootLengths |= LengthBit(Key.size());
      const std::uint64_t Hash = SegmentHash(Node, Key);
      TSlot* Slot = FindSlot(Node, Key, Hash);
      if (!Slot) {
        // The rest of the tag is new: one edge for all of it.
        const std::int32_t Leaf = NewNode(Node, Store(Tag.substr(0, P)), Key.size(), Hash);
        FNodes[static_cast<std::size_t>(Leaf)].Latest = Pass;
        AddPass(Leaf, Pass);
        return;
      }
      const auto Child = static_cast<std::int32_t>(Slot->Node - 1);
      const std::string_view Label = LabelOf(Child);
      // How many bytes of the label, from its end, the tag matches.
      std::size_t Matched = 0;
      const std::size_t Most = std::min(Label.size(), P);
      while (Matched < Most &&
             AnsiCase::Upper[static_cast<std::uint8_t>(Label[Label.size() - 1 - Matched])] ==
                 AnsiCase::Upper[static_cast<std::uint8_t>(Tag[P - 1 - Matched])])
        ++Matched;
      if (Matched == Label.size()) {
        Node = Child;
        P -= Label.size();
        continue;
      }
      // Part the edge at the deepest "<" both share; the key segment and its "<" always match.
      const std::size_t Split = Label.find('<', Label.size() - Matched);
      const std::int32_t Middle = SplitEdge(Slot, Child, Split);
      Node = Middle;
      P -= Label.size() - Split;
    }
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
    auto Next = Buf.Lt.end(); // one past the last "<" left of P
    if (Next == Buf.Lt.begin() || *(Next - 1) < From)
      return Best;
    std::size_t P = Text.size();
    if (!(FRootLengths & LengthBit(P - *(Next - 1) - 1)))
      return Best; // most stretches end in a tag no pass took, which shows in its length alone
    std::int32_t Node = 0;
    while (Next != Buf.Lt.begin() && *(Next - 1) >= From) {
      const std::size_t Lt = *(Next - 1);
      const std::string_view Key = Text.substr(Lt + 1, P - Lt - 1);
      // A stretch is often looked at again, for other passes, before it changes: the first
      // step from the root is remembered for the buffer's state and the trie's.
      std::int32_t Child;
      if (Node == 0 && FMemo.Stamp == Buf.Stamp && FMemo.Version == FVersion) {
        Child = FMemo.Child;
      } else {
        const TSlot* Slot = FindSlot(Node, Key, SegmentHash(Node, Key));
        Child = Slot ? static_cast<std::int32_t>(Slot->Node - 1) : -1;
        if (Node == 0)
          FMemo = {Buf.Stamp, FVersion, Child};
      }
      if (Child < 0)
        break;
      Node = Child;
      const TNodeData& Data = FNodes[static_cast<std::size_t>(Node)];
      if (Data.Latest <= After)
        break;
      // The key and its "<" matched; the rest of the label must stand left of them.
      const std::size_t Rest = Data.LabelSize - Key.size() - 1;
      if (Rest > Lt - From ||
          !SameLetterCaseIgnored(Text.substr(Lt - Rest, Rest), LabelOf(Node).substr(0, Rest)))
        break;
      P = Lt - Rest;
      if (const TPass Pass = NextPass(Data, After);
          Pass != 0 && Pass <= Limit && (!Best || Pass < Best->Pass))
        Best = TMatch{Pass, P};
      Next = Rest == 0 ? Next - 1 : std::lower_bound(Buf.Lt.begin(), Next, P);
    }
    return Best;
  }

private:
  struct TNodeData {
    std::int32_t Parent = -1;
    std::size_t LabelAt = 0;      // the label's offset in FText
    std::size_t LabelSize = 0;    // "<" segment ... "<" key, up to the parent's "<"
    std::size_t KeySize = 0;      // the label's last segment, by which the parent finds this node
    TPass Latest = 0;             // latest pass defined in this subtree
    TPass Pass = 0;               // the first pass whose tag ends here, 0 when none
    std::int32_t MorePasses = -1; // index into FMorePasses when more passes end here
  };
  // Open addressing, linear probing; a slot holds a node number plus one, 0 when empty.
  struct TSlot {
    std::uint32_t Node = 0;
    std::uint32_t Check = 0; // the hash's upper half, to skip most unequal nodes unread
  };

  static std::uint64_t LengthBit(std::size_t Length) {
    return std::uint64_t{1} << std::min<std::size_t>(Length, 63);
  }

  std::string_view LabelOf(std::int32_t Node) const {
    const TNodeData& Data = FNodes[static_cast<std::size_t>(Node)];
    return std::string_view(FText).substr(Data.LabelAt, Data.LabelSize);
  }

  // The first pass after After whose tag ends at this node, 0 when none.
  TPass NextPass(const TNodeData& Data, TPass After) const {
    if (Data.Pass > After)
      return Data.Pass;
    if (Data.MorePasses < 0)
      return 0;
    const auto& More = FMorePasses[static_cast<std::size_t>(Data.MorePasses)];
    const auto It = std::upper_bound(More.begin(), More.end(), After);
    return It == More.end() ? 0 : *It;
  }

  void AddPass(std::int32_t Node, TPass Pass) {
    TNodeData& Data = FNodes[static_cast<std::size_t>(Node)];
    if (Data.Pass == 0) {
      Data.Pass = Pass;
      return;
    }
    if (Data.MorePasses < 0) {
      Data.MorePasses = static_cast<std::int32_t>(FMorePasses.size());
      FMorePasses.emplace_back();
    }
    FMorePasses[static_cast<std::size_t>(Data.MorePasses)].push_back(Pass);
  }

  std::size_t Store(std::string_view Label) {
    const std::size_t At = FText.size();
    FText += Label;
    return At;
  }

  TSlot* FindSlot(std::int32_t Parent, std::string_view Key, std::uint64_t Hash) {
    return const_cast<TSlot*>(std::as_const(*this).FindSlot(Parent, Key, Hash));
  }
  const TSlot* FindSlot(std::int32_t Parent, std::string_view Key, std::uint64_t Hash) const {
    const std::size_t Mask = FSlots.size() - 1;
    const auto Check = static_cast<std::uint32_t>(Hash >> 32);
    for (std::size_t I = Hash & Mask;; I = (I + 1) & Mask) {
      const TSlot& Slot = FSlots[I];
      if (Slot.Node == 0)
        return nullptr;
      if (Slot.Check != Check)
        continue;
      const TNodeData& Data = FNodes[Slot.Node - 1];
      if (Data.Parent == Parent && SameLetterCaseIgnored(KeyOf(Data), Key))
        return &Slot;
    }
  }

  std::string_view KeyOf(const TNodeData& Data) const {
    return std::string_view(FText).substr(Data.LabelAt + Data.LabelSize - Data.KeySize, Data.KeySize);
  }

  std::int32_t NewNode(std::int32_t Parent, std::size_t LabelAt, std::size_t KeySize, std::uint64_t Hash) {
    const auto Node = static_cast<std::int32_t>(FNodes.size());
    TNodeData& Data = FNodes.emplace_back();
    Data.Parent = Parent;
    Data.LabelAt = LabelAt;
    Data.LabelSize = FText.size() - LabelAt;
    Data.KeySize = KeySize;
    Place(Node, Hash);
    return Node;
  }

  // Puts a node between Child and its parent, at offset Split (a "<") of Child's label; the
  // new node takes Child's slot, and Child hangs below it by the segment before Split.
  std::int32_t SplitEdge(TSlot* Slot, std::int32_t Child, std::size_t Split) {
    const auto Middle = static_cast<std::int32_t>(FNodes.size());
    TNodeData Lower = FNodes[static_cast<std::size_t>(Child)];
    TNodeData& Upper = FNodes.emplace_back();
    Upper.Parent = Lower.Parent;
    Upper.LabelAt = Lower.LabelAt + Split;
    Upper.LabelSize = Lower.LabelSize - Split;
    Upper.KeySize = Lower.KeySize;
    Upper.Latest = Lower.Latest;
    Slot->Node = static_cast<std::uint32_t>(Middle + 1); // same parent, same key
    const std::string_view Rest = std::string_view(FText).substr(Lower.LabelAt, Split);
    const std::size_t Lt = Rest.rfind('<');
    TNodeData& Moved = FNodes[static_cast<std::size_t>(Child)];
    Moved.Parent = Middle;
    Moved.LabelSize = Split;
    Moved.KeySize = Rest.size() - Lt - 1;
    Place(Child, SegmentHash(Middle, Rest.substr(Lt + 1)));
    return Middle;
  }

  void Place(std::int32_t Node, std::uint64_t Hash) {
    if (2 * (++FUsed) > FSlots.size()) {
      Rehash(2 * FSlots.size());
      return; // Rehash placed every node, this one included
    }
    PlaceOnly(Node, Hash);
  }

  void PlaceOnly(std::int32_t Node, std::uint64_t Hash) {
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t I = Hash & Mask;
    while (FSlots[I].Node != 0)
      I = (I + 1) & Mask;
    FSlots[I] = {static_cast<std::uint32_t>(Node + 1), static_cast<std::uint32_t>(Hash >> 32)};
  }

  void Rehash(std::size_t Size) {
    FSlots.assign(Size, {});
    for (std::size_t Node = 1; Node < FNodes.size(); ++Node) {
      const TNodeData& Data = FNodes[Node];
      PlaceOnly(static_cast<std::int32_t>(Node), SegmentHash(Data.Parent, KeyOf(Data)));
    }
  }

  struct TMemo {
    std::uint64_t Stamp = 0; // the buffer's state; 0 never is one
    std::uint64_t Version = 0;
    std::int32_t Child = -1; // the root's child for the key at the buffer's end, -1 when none
  };
  mutable TMemo FMemo;
  std::uint64_t FVersion = 1;     // raised whenever a tag is defined
  std::uint64_t FRootLengths = 0; // the lengths of the keys of the root's children, 63 for any longer
  std::vector<TNodeData> FNodes;  // node 0 is the root
  std::vector<TSlot> FSlots;
  std::size_t FUsed = 0; // slots taken
  std::string FText;     // every label's text
  std::vector<std::vector<TPass>> FMorePasses;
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
    // Deleting never grows the text, so its result fits where the loop before it read from;
    // a paragraph tag as short as "<p>" grows by one byte.
    Out.Text.reserve(FLoop == TLoop::DeleteTags ? FSource.size() : FSource.size() + FSource.size() / 16);
    bool Ended = false;
    while (true) {
      if (const std::string_view Inert = PullInert(); !Inert.empty()) {
        Out.Text += Inert;
        continue;
      }
      auto Piece = Pull();
      if (!Piece)
        break;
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
      // The new tag is the whole of what stands from Base on.
      Advance(Buf, Base, FPass - 1, FPass, TTagTrie::TMatch{FPass, Base});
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
  // Known, when given, is the first match, which the caller already has.
  void Advance(TBuffer& Buf, std::size_t Base, TPass After, TPass Limit,
               std::optional<TTagTrie::TMatch> Known = std::nullopt) {
    FOpen.clear();
    FOpen.push_back({Base, After, Limit});
    while (!FOpen.empty()) {
      auto& Top = FOpen.back();
      const auto Match =
          Known ? std::exchange(Known, std::nullopt) : FTags.Earliest(Buf, Top.From, Top.After, Top.Limit);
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

  // For the paragraph loop, the stretches of the source up to the one that holds the next "<p"
  // or "<P", all in one piece, when the next stretch is among them. Every paragraph tag begins
  // so, and nothing is pending to the left of a stretch pulled here, so no pass can change them.
  std::string_view PullInert() {
    if (FLoop != TLoop::ParagraphTags || !FAhead.empty() || FAt >= FSource.size())
      return {};
    if (FNextP == Unknown || FNextP < FAt) {
      FNextP = FSource.size();
      ByteScan::ForEach(FSource.substr(FAt), '<', [&](std::size_t At) {
        const std::size_t Next = FAt + At + 1;
        if (Next < FSource.size() && (FSource[Next] == 'p' || FSource[Next] == 'P')) {
          FNextP = Next - 1;
          return false;
        }
        return true;
      });
    }
    const std::size_t Gt = FSource.substr(FAt, FNextP - FAt).rfind('>');
    if (Gt == std::string_view::npos)
      return {};
    const std::string_view Inert = FSource.substr(FAt, Gt + 1);
    FAt += Gt + 1;
    return Inert;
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
  static constexpr std::size_t Unknown = static_cast<std::size_t>(-1);
  std::size_t FNextP = Unknown; // where the next "<p" or "<P" at or after FAt begins, once looked for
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
