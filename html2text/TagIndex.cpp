// Tallymere: the two tag loops of the HTML-to-text conversion, without rescanning the text.
//
// A tag text runs from a "<" through the first ">" after it, so every copy of it ends at a ">"
// and holds no other ">". Cut the text after each ">" into stretches: a copy of a tag is the
// tail of a stretch, and a stretch holds at most one copy. Cut each stretch again before each
// "<" into segments: a stretch ends with a given tag (letter case ignored) exactly when its last
// segments equal the tag's segments. So the stretches sit in a trie keyed by their segments read
// from the end, and the stretches ending with a tag are the subtree of the tag's node. The trie
// is built lazily: a stretch moves one level down only when a tag's path passes its node.
// Removing a copy of a tag joins what is left of its stretch to the next stretch; the joined
// stretch keeps the next stretch's place in the trie and may now move further down.
#include "TagIndex.h"

#include "AnsiCase.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#if defined(_MSC_VER)
#include <intrin.h>
#endif

namespace TagIndex {

namespace {

// Segments compare by a polynomial hash modulo the prime 2^61 - 1 with a base drawn per process,
// together with their length; two different segments agree with chance below 2^-50.
constexpr std::uint64_t Mod = (std::uint64_t{1} << 61) - 1;

std::uint64_t MulMod(std::uint64_t A, std::uint64_t B) {
#if defined(_MSC_VER)
  std::uint64_t High;
  const std::uint64_t Low = _umul128(A, B, &High);
  const std::uint64_t R = (Low & Mod) + ((Low >> 61) | (High << 3));
#else
  __extension__ typedef unsigned __int128 TWide;
  const TWide P = static_cast<TWide>(A) * B;
  const std::uint64_t R = (static_cast<std::uint64_t>(P) & Mod) + static_cast<std::uint64_t>(P >> 61);
#endif
  return R >= Mod ? R - Mod : R;
}

std::uint64_t AddMod(std::uint64_t A, std::uint64_t B) {
  const std::uint64_t R = A + B;
  return R >= Mod ? R - Mod : R;
}

std::uint64_t PowMod(std::uint64_t Base, std::uint64_t Exp) {
  std::uint64_t R = 1;
  for (; Exp; Exp >>= 1, Base = MulMod(Base, Base))
    if (Exp & 1)
      R = MulMod(R, Base);
  return R;
}

std::uint64_t HashBase() {
  static const std::uint64_t Base = [] {
    std::random_device Device;
    const std::uint64_t Drawn = (std::uint64_t{Device()} << 32) ^ Device();
    return (Drawn % (Mod - (1u << 20))) + (1u << 16);
  }();
  return Base;
}

constexpr std::int32_t None = -1;
constexpr char Paragraph[] = "\r\n\r\n";

enum class TKind : std::uint8_t { Start, Open, Close };
enum class TWhere : std::uint8_t { Nowhere, Bucket, Complete };

// Bytes that follow a token up to the next one: a chain of pieces of the text or of CR LF CR LF.
struct TPiece {
  std::size_t Start; // SIZE_MAX: the paragraph break
  std::size_t Len;
  std::int32_t Next;
};
constexpr std::size_t Inserted = SIZE_MAX;

struct TToken {
  std::int32_t Prev = None, Next = None;
  std::int32_t Head = None, Tail = None;
  std::uint64_t Len = 0;
  std::uint64_t Hash = 0, Pow = 1; // valid when Hashed
  TKind Kind = TKind::Start;
  bool Live = true, Hashed = false;
  char First = 0; // first byte that follows, when Len > 0
  // For a ">" token, the stretch that it ends; for any ">" or the start, the stretch whose
  // next segment to look at lies before this token, if that stretch reached it.
  std::int32_t Node = None, Cursor = None, ListPrev = None, ListNext = None, Waiting = None;
  TWhere Where = TWhere::Nowhere;
};

struct TNode {
  std::int32_t FirstChild = None, NextSibling = None;
  std::int32_t Bucket = None, Complete = None; // stretches not yet moved down; stretches with no more segments
  bool Dead = false;
};

struct TSlot {
  std::uint64_t Hash, Len;
  std::int32_t Parent, Child;
};

class TTagLoop {
public:
  TTagLoop(const std::string& Text, bool Replace);
  void Run();
  void Result(std::string& Out) const;
  void Emit(std::string& Out) const;

private:
  const std::string& FText;
  const bool FReplace; // paragraph tags become CR LF CR LF; other tags are deleted
  const std::uint64_t FBase = HashBase();
  std::uint64_t FBreakHash = 0, FBreakPow = 1;
  std::vector<TToken> FTokens;
  std::vector<TPiece> FPieces;
  std::vector<TNode> FNodes;
  std::vector<TSlot> FSlots;
  std::size_t FSlotsUsed = 0;
  std::int64_t FLowerParagraphs = 0; // exact "<p" still in the text
  std::vector<std::int32_t> FPath, FMatched, FStack;

  bool IsBoundary(std::int32_t T) const { return FTokens[T].Kind != TKind::Open; }
  void EnsureHash(std::int32_t T);
  void ListAdd(std::int32_t S, std::int32_t Node, TWhere Where);
  void ListRemove(std::int32_t S);
  void SetCursor(std::int32_t S, std::int32_t Cursor);
  std::size_t SlotOf(std::int32_t Parent, std::uint64_t Hash, std::uint64_t Len) const;
  std::int32_t Child(std::int32_t Parent, std::int32_t Segment, bool Create);
  void Grow();
  void PushDown(std::int32_t Node);
  void Detach(std::int32_t S);
  void Collect(std::int32_t Node);
  void RemoveCopy(std::int32_t Open, std::int32_t Close);
  void RemoveAll(std::int32_t Open, std::int32_t Close);
  std::int32_t CloseAfter(std::int32_t Open) const;
};

TTagLoop::TTagLoop(const std::string& Text, bool Replace) : FText(Text), FReplace(Replace) {
  for (const char C : std::string_view(Paragraph)) {
    FBreakHash = AddMod(MulMod(FBreakHash, FBase), static_cast<std::uint8_t>(C));
    FBreakPow = MulMod(FBreakPow, FBase);
  }
  const std::size_t Size = Text.size();
  const auto Marks = static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '<') +
                                             std::count(Text.begin(), Text.end(), '>'));
  FTokens.reserve(Marks + 1);
  FPieces.reserve(Marks + 1 + (Replace ? Marks : 0));
  FTokens.emplace_back();
  std::size_t From = 0;
  auto Close = [&](std::size_t End) {
    TToken& T = FTokens.back();
    T.Head = T.Tail = static_cast<std::int32_t>(FPieces.size());
    FPieces.push_back({From, End - From, None});
    T.Len = End - From;
    T.First = T.Len ? Text[From] : 0;
  };
  const char* Data = Text.data();
  for (std::size_t I = 0; I < Size; ++I) {
    const char C = Data[I];
    if (C != '<' && C != '>')
      continue;
    Close(I);
    const auto Index = static_cast<std::int32_t>(FTokens.size());
    TToken& T = FTokens.emplace_back();
    T.Kind = C == '<' ? TKind::Open : TKind::Close;
    T.Prev = Index - 1;
    FTokens[Index - 1].Next = Index;
    From = I + 1;
  }
  Close(Size);

  FNodes.emplace_back(); // the root
  FSlots.assign(1024, TSlot{0, 0, None, None});
  for (std::int32_t T = 0; T < static_cast<std::int32_t>(FTokens.size()); ++T) {
    TToken& Token = FTokens[T];
    if (Token.Kind == TKind::Open && Token.Len && Token.First == 'p')
      ++FLowerParagraphs;
    if (Token.Kind != TKind::Close)
      continue;
    Token.Node = 0;
    SetCursor(T, Token.Prev);
    ListAdd(T, 0, IsBoundary(Token.Prev) ? TWhere::Complete : TWhere::Bucket);
  }
}

void TTagLoop::EnsureHash(std::int32_t T) {
  TToken& Token = FTokens[T];
  if (Token.Hashed)
    return;
  std::uint64_t H = 0;
  for (std::int32_t P = Token.Head; P != None; P = FPieces[P].Next) {
    const TPiece& Piece = FPieces[P];
    const char* Bytes = Piece.Start == Inserted ? Paragraph : FText.data() + Piece.Start;
    for (std::size_t I = 0; I < Piece.Len; ++I)
      H = AddMod(MulMod(H, FBase), AnsiCase::Upper[static_cast<std::uint8_t>(Bytes[I])]);
  }
  Token.Hash = H;
  Token.Pow = PowMod(FBase, Token.Len);
  Token.Hashed = true;
}

void TTagLoop::ListAdd(std::int32_t S, std::int32_t Node, TWhere Where) {
  TToken& Stretch = FTokens[S];
  std::int32_t& Head = Where == TWhere::Bucket ? FNodes[Node].Bucket : FNodes[Node].Complete;
  Stretch.Node = Node;
  Stretch.Where = Where;
  Stretch.ListPrev = None;
  Stretch.ListNext = Head;
  if (Head != None)
    FTokens[Head].ListPrev = S;
  Head = S;
}

void TTagLoop::ListRemove(std::int32_t S) {
  TToken& Stretch = FTokens[S];
  if (Stretch.Where == TWhere::Nowhere)
    return;
  if (Stretch.ListPrev != None)
    FTokens[Stretch.ListPrev].ListNext = Stretch.ListNext;
  else
    (Stretch.Where == TWhere::Bucket ? FNodes[Stretch.Node].Bucket : FNodes[Stretch.Node].Complete) =
        Stretch.ListNext;
  if (Stretch.ListNext != None)
    FTokens[Stretch.ListNext].ListPrev = Stretch.ListPrev;
  Stretch.Where = TWhere::Nowhere;
}

// A stretch whose cursor reaches a boundary registers there, so that the boundary's removal
// can hand the stretch the segments that join it.
void TTagLoop::SetCursor(std::int32_t S, std::int32_t Cursor) {
  FTokens[S].Cursor = Cursor;
  if (IsBoundary(Cursor))
    FTokens[Cursor].Waiting = S;
}

std::size_t TTagLoop::SlotOf(std::int32_t Parent, std::uint64_t Hash, std::uint64_t Len) const {
  std::uint64_t K = Hash ^ (Len * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(Parent) << 32);
  K ^= K >> 29;
  K *= 0xBF58476D1CE4E5B9ull;
  K ^= K >> 32;
  return static_cast<std::size_t>(K) & (FSlots.size() - 1);
}

void TTagLoop::Grow() {
  std::vector<TSlot> Old(FSlots.size() * 2, TSlot{0, 0, None, None});
  Old.swap(FSlots);
  for (const TSlot& Slot : Old) {
    if (Slot.Child == None)
      continue;
    std::size_t I = SlotOf(Slot.Parent, Slot.Hash, Slot.Len);
    while (FSlots[I].Child != None)
      I = (I + 1) & (FSlots.size() - 1);
    FSlots[I] = Slot;
  }
}

// The child of Parent for the segment after token Segment; a dead child counts as absent.
std::int32_t TTagLoop::Child(std::int32_t Parent, std::int32_t Segment, bool Create) {
  EnsureHash(Segment);
  const std::uint64_t Hash = FTokens[Segment].Hash, Len = FTokens[Segment].Len;
  std::size_t I = SlotOf(Parent, Hash, Len);
  for (; FSlots[I].Child != None; I = (I + 1) & (FSlots.size() - 1)) {
    TSlot& Slot = FSlots[I];
    if (Slot.Parent != Parent || Slot.Hash != Hash || Slot.Len != Len)
      continue;
    if (!FNodes[Slot.Child].Dead)
      return Slot.Child;
    if (!Create)
      return None;
    break;
  }
  if (!Create)
    return None;
  const auto Node = static_cast<std::int32_t>(FNodes.size());
  FNodes.emplace_back();
  FNodes[Node].NextSibling = FNodes[Parent].FirstChild;
  FNodes[Parent].FirstChild = Node;
  const bool Fresh = FSlots[I].Child == None;
  FSlots[I] = TSlot{Hash, Len, Parent, Node};
  if (Fresh && ++FSlotsUsed * 2 > FSlots.size())
    Grow();
  return Node;
}

void TTagLoop::PushDown(std::int32_t Node) {
  while (FNodes[Node].Bucket != None) {
    const std::int32_t S = FNodes[Node].Bucket;
    ListRemove(S);
    const std::int32_t Cursor = FTokens[S].Cursor;
    if (IsBoundary(Cursor)) {
      ListAdd(S, Node, TWhere::Complete);
      continue;
    }
    const std::int32_t Down = Child(Node, Cursor, true);
    SetCursor(S, FTokens[Cursor].Prev);
    ListAdd(S, Down, TWhere::Bucket);
  }
}

// Takes a stretch out of the trie for good: its tail is about to go.
void TTagLoop::Detach(std::int32_t S) {
  ListRemove(S);
  const std::int32_t Cursor = FTokens[S].Cursor;
  if (IsBoundary(Cursor) && FTokens[Cursor].Waiting == S)
    FTokens[Cursor].Waiting = None;
}

// Takes every stretch out of Node's subtree into FMatched; the nodes below Node die.
void TTagLoop::Collect(std::int32_t Node) {
  FMatched.clear();
  FStack.assign(1, Node);
  while (!FStack.empty()) {
    const std::int32_t N = FStack.back();
    FStack.pop_back();
    for (std::int32_t* Head : {&FNodes[N].Bucket, &FNodes[N].Complete})
      while (*Head != None) {
        const std::int32_t S = *Head;
        Detach(S);
        FMatched.push_back(S);
      }
    for (std::int32_t C = FNodes[N].FirstChild; C != None; C = FNodes[C].NextSibling) {
      FNodes[C].Dead = true;
      FStack.push_back(C);
    }
  }
  FNodes[Node].FirstChild = None;
}

// Removes the tokens Open..Close, one copy of the tag, and joins what follows Close to what
// precedes Open (with CR LF CR LF between when replacing).
void TTagLoop::RemoveCopy(std::int32_t Open, std::int32_t Close) {
  for (std::int32_t T = Open;; T = FTokens[T].Next) {
    TToken& Token = FTokens[T];
    Token.Live = false;
    if (Token.Kind == TKind::Open && Token.Len && Token.First == 'p')
      --FLowerParagraphs;
    if (T == Close)
      break;
  }
  const std::int32_t Before = FTokens[Open].Prev, After = FTokens[Close].Next;
  TToken& Left = FTokens[Before];
  TToken& Right = FTokens[Close];
  Left.Next = After;
  if (After != None)
    FTokens[After].Prev = Before;

  std::uint64_t AddHash = 0, AddPow = 1, AddLen = 0;
  if (FReplace) {
    const auto Piece = static_cast<std::int32_t>(FPieces.size());
    FPieces.push_back({Inserted, 4, Right.Head});
    Right.Head = Piece;
    AddHash = FBreakHash;
    AddPow = FBreakPow;
    AddLen = 4;
  }
  if (Left.Hashed) {
    EnsureHash(Close);
    AddHash = AddMod(MulMod(AddHash, Right.Pow), Right.Hash);
    AddPow = MulMod(AddPow, Right.Pow);
    Left.Hash = AddMod(MulMod(Left.Hash, AddPow), AddHash);
    Left.Pow = MulMod(Left.Pow, AddPow);
  }
  if (!Left.Len)
    Left.First = FReplace ? '\r' : Right.First;
  Left.Len += AddLen + Right.Len;
  FPieces[Left.Tail].Next = Right.Head;
  Left.Tail = Right.Tail;

  // The stretch after Close now reaches back into what precedes Open.
  const std::int32_t Next = Right.Waiting;
  if (Next != None) {
    SetCursor(Next, Before);
    if (!IsBoundary(Before) && FTokens[Next].Where == TWhere::Complete) {
      const std::int32_t Node = FTokens[Next].Node;
      ListRemove(Next);
      ListAdd(Next, Node, TWhere::Bucket);
    }
  }
}

// One pass of the loop: every copy of the tag Open..Close, letter case ignored, goes.
void TTagLoop::RemoveAll(std::int32_t Open, std::int32_t Close) {
  FPath.clear();
  for (std::int32_t T = FTokens[Close].Prev;; T = FTokens[T].Prev) {
    FPath.push_back(T);
    if (T == Open)
      break;
  }
  std::int32_t Node = 0;
  for (const std::int32_t Segment : FPath) {
    PushDown(Node);
    Node = Child(Node, Segment, false);
    if (Node == None)
      break;
  }
  if (Node != None)
    Collect(Node);
  else
    FMatched.clear();
  std::sort(FMatched.begin(), FMatched.end());
  const std::size_t Segments = FPath.size();
  for (const std::int32_t S : FMatched) {
    std::int32_t First = S;
    for (std::size_t I = 0; I < Segments; ++I)
      First = FTokens[First].Prev;
    RemoveCopy(First, S);
  }
}

std::int32_t TTagLoop::CloseAfter(std::int32_t Open) const {
  std::int32_t T = FTokens[Open].Next;
  while (T != None && FTokens[T].Kind != TKind::Close)
    T = FTokens[T].Next;
  return T;
}

void TTagLoop::Run() {
  // The first "<" (or "<p" in either case) only moves forward: none is ever created.
  std::int32_t First = 0;
  const auto End = static_cast<std::int32_t>(FTokens.size());
  while (true) {
    if (FReplace && FLowerParagraphs == 0)
      return;
    while (First < End) {
      const TToken& T = FTokens[First];
      if (T.Live && T.Kind == TKind::Open && (!FReplace || (T.Len && (T.First == 'p' || T.First == 'P'))))
        break;
      ++First;
    }
    if (First == End)
      return;
    const std::int32_t Close = CloseAfter(First);
    if (Close == None)
      return; // the first tag never closes: the rest stays
    RemoveAll(First, Close);
    assert(!FTokens[Close].Live && "the tag's own stretch ends with the tag");
    if (FTokens[Close].Live) { // unreachable; still, the loop must make progress
      Detach(Close);
      RemoveCopy(First, Close);
    }
  }
}

// The text as the loop left it. Deleting only ever moves bytes towards the front, so without
// paragraph breaks the text is rewritten in place.
void TTagLoop::Result(std::string& Out) const {
  if (FReplace) {
    std::string Fresh;
    Fresh.reserve(FText.size() + FText.size() / 4);
    Emit(Fresh);
    Out = std::move(Fresh);
    return;
  }
  std::size_t Dst = 0;
  char* Data = Out.data();
  for (std::int32_t T = 0; T != None; T = FTokens[T].Next) {
    const TToken& Token = FTokens[T];
    if (Token.Kind != TKind::Start)
      Data[Dst++] = Token.Kind == TKind::Open ? '<' : '>';
    for (std::int32_t P = Token.Head; P != None; P = FPieces[P].Next) {
      const TPiece& Piece = FPieces[P];
      if (Dst != Piece.Start)
        std::memmove(Data + Dst, Data + Piece.Start, Piece.Len);
      Dst += Piece.Len;
    }
  }
  Out.resize(Dst);
}

void TTagLoop::Emit(std::string& Out) const {
  for (std::int32_t T = 0; T != None; T = FTokens[T].Next) {
    const TToken& Token = FTokens[T];
    if (Token.Kind != TKind::Start)
      Out += Token.Kind == TKind::Open ? '<' : '>';
    for (std::int32_t P = Token.Head; P != None; P = FPieces[P].Next) {
      const TPiece& Piece = FPieces[P];
      if (Piece.Start == Inserted)
        Out.append(Paragraph, 4);
      else
        Out.append(FText, Piece.Start, Piece.Len);
    }
  }
}

} // namespace

void ReplaceParagraphTags(std::string& Text) {
  if (Text.find("<p") == std::string::npos)
    return;
  TTagLoop Loop(Text, true);
  Loop.Run();
  Loop.Result(Text);
}

void DeleteTags(std::string& Text) {
  if (Text.find('<') == std::string::npos)
    return;
  TTagLoop Loop(Text, false);
  Loop.Run();
  Loop.Result(Text);
}

} // namespace TagIndex
