// Tallymere: HTML parser component that cuts a page into tags and text and sorts its links.
#include "qxHTMLParser.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace {

// Only ASCII a to z change; every other byte, including those above 127, passes through unchanged.
char UpCase(char C) noexcept { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

std::string UpperCase(std::string_view S) {
  std::string Result(S);
  for (char& C : Result)
    C = UpCase(C);
  return Result;
}

// An empty Part counts as absent, so callers need not guard against empty search words.
bool Contains(std::string_view S, std::string_view Part) noexcept {
  return !Part.empty() && S.find(Part) != std::string_view::npos;
}

// Where the upper-cased Part first occurs in the upper-cased S; an empty Part never occurs.
std::size_t FindUpper(std::string_view S, std::string_view Part) noexcept {
  if (Part.empty() || Part.size() > S.size())
    return std::string_view::npos;
  // Tries every start and compares byte by byte with both sides upper-cased; "src" in "IMG SRC=x"
  // matches at 4.
  for (std::size_t I = 0; I + Part.size() <= S.size(); ++I) {
    std::size_t J = 0;
    while (J < Part.size() && UpCase(S[I + J]) == UpCase(Part[J]))
      ++J;
    if (J == Part.size())
      return I;
  }
  return std::string_view::npos;
}

// Whether Name upper-cased equals Upper, which is already in upper case.
bool IsName(std::string_view Name, std::string_view Upper) noexcept {
  // The lengths must agree first, so "TITLE" does not match "TITLES". Only Name is upper-cased, so
  // Upper must already be upper case.
  return Name.size() == Upper.size() &&
         std::equal(Name.begin(), Name.end(), Upper.begin(), [](char A, char B) { return UpCase(A) == B; });
}

std::string_view Trim(std::string_view S) noexcept {
  // Every byte up to 32 counts as blank, so control characters are trimmed too. The unsigned cast
  // keeps bytes above 127 from counting as blank.
  const auto IsBlank = [](char C) { return static_cast<unsigned char>(C) <= 32; };
  while (!S.empty() && IsBlank(S.front()))
    S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back()))
    S.remove_suffix(1);
  return S;
}

// From the document name's last "." to its end, unless a "\" or ":" follows that ".".
std::string_view Extension(std::string_view Document) noexcept {
  // "PAGE.HTML" gives ".HTML"; "DIR.V2\FILE" gives empty, because the tail ".V2\FILE" holds a
  // backslash.
  const std::size_t Dot = Document.rfind('.');
  if (Dot == std::string_view::npos)
    return {};
  const std::string_view Tail = Document.substr(Dot);
  return Tail.find_first_of("\\:") == std::string_view::npos ? Tail : std::string_view{};
}

bool IsOneOf(std::string_view S, std::initializer_list<std::string_view> Choices) noexcept {
  return std::find(Choices.begin(), Choices.end(), S) != Choices.end();
}

using TPairOf = TLocalRemote& (TParsed::*)() noexcept;

// The pair that collects links with this extension, or null when none does.
TPairOf PairOf(std::string_view E) noexcept {
  // Order matters here. ".PHTML" contains "HTM" and is held back so it reaches the PHP test, while
  // "HTM" anywhere also takes ".HTML" and ".SHTML".
  if (Contains(E, "HTM") && E != ".PHTML")
    return &TParsed::HTML;
  if (IsOneOf(E, {".JPG", ".JPEG", ".GIF", ".TIF", ".PCX", ".PNG", ".PSD", ".BMP"}))
    return &TParsed::Image;
  if (IsOneOf(E, {".AVI", ".MP3", ".AU", ".MOV", ".MPG", ".MPEG"}))
    return &TParsed::Media;
  if (IsOneOf(E, {".JS", ".CLASS", ".JAVA"}))
    return &TParsed::Java;
  if (E == ".ASP")
    return &TParsed::ASP;
  if (IsOneOf(E, {".PL", ".CGI"}))
    return &TParsed::PERL;
  if (Contains(E, "PHP") || E == ".PHTML")
    return &TParsed::PHP;
  if (E == ".CAB")
    return &TParsed::ActiveX;
  return nullptr;
}

// The null check comes before the swap, so a throw leaves Field as it was. After the swap, Value
// holds the old object, which goes back to the caller.
template <typename T> std::unique_ptr<T> Replace(std::unique_ptr<T>& Field, std::unique_ptr<T> Value) {
  if (!Value)
    throw std::invalid_argument("a null object cannot replace an owned one");
  std::swap(Field, Value);
  return Value;
}

// Calls a copy of the handler, so a handler that reassigns its own event stays alive until it returns.
template <typename THandler, typename... TArgs> void Fire(const THandler& Handler, TArgs&&... Args) {
  if (!Handler)
    return;
  THandler Call = Handler;
  Call(std::forward<TArgs>(Args)...);
}

} // namespace

namespace qxHTMLParser {

std::string LinkDocument(std::string_view Link) {
  if (const std::size_t Scheme = Link.find("://"); Scheme != std::string_view::npos)
    Link.remove_prefix(Scheme + 3);
  else if (Contains(Link, "MAILTO:"))
    Link.remove_prefix(7);
  if (const std::size_t Slash = Link.rfind('/'); Slash != std::string_view::npos)
    Link.remove_prefix(Slash + 1);
  if (Link.find('.') == std::string_view::npos)
    return {};
  return std::string(Link.substr(0, Link.find('?')));
}

// For Name "href" in the tag A HREF="a b.htm" X=1, the match starts at 2. The quoted space is
// skipped, and the result is HREF="a b.htm" with its closing space.
std::string FindAttribute(std::string_view Tag, std::string_view Name) {
  const std::size_t Start = FindUpper(Tag, Name);
  if (Start == std::string_view::npos)
    return {};
  bool InQuotes = false;
  for (std::size_t I = Start; I < Tag.size(); ++I) {
    // Each double quote flips the state, so an unmatched one makes every later space count as
    // inside quotes.
    if (Tag[I] == '"')
      InQuotes = !InQuotes;
    else if (Tag[I] == ' ' && !InQuotes)
      return std::string(Tag.substr(Start, I - Start + 1));
  }
  return std::string(Tag.substr(Start));
}

// Double quotes are chosen when the value holds any, else single ones. So SRC='x.gif' gives x.gif,
// while an unquoted SRC=x.gif followed by a space keeps that space, since neither quote occurs.
std::string AttributeValue(std::string_view Stretch) {
  const std::size_t Equals = Stretch.find('=');
  const std::string_view Value = Equals == std::string_view::npos ? Stretch : Stretch.substr(Equals + 1);
  return QuotedText(Value, Value.find('"') != std::string_view::npos ? '"' : '\'');
}

std::string QuotedText(std::string_view Text, char Quote) {
  const std::size_t Open = Text.find(Quote);
  const std::size_t Start = Open == std::string_view::npos ? 0 : Open + 1;
  // With no quote at all, Close is also npos and the whole text returns. With one quote, the
  // result runs from after it to the end.
  const std::size_t Close = Text.find(Quote, Start);
  return std::string(Text.substr(Start, Close == std::string_view::npos ? std::string_view::npos : Close - Start));
}

} // namespace qxHTMLParser

// Both lists exist from construction and the Set methods refuse null, so the accessors dereference
// without checks.
TLocalRemote::TLocalRemote() : FLocal(std::make_unique<TStringList>()), FRemote(std::make_unique<TStringList>()) {}

std::unique_ptr<TStringList> TLocalRemote::SetLocal(std::unique_ptr<TStringList> Value) {
  return Replace(FLocal, std::move(Value));
}

std::unique_ptr<TStringList> TLocalRemote::SetRemote(std::unique_ptr<TStringList> Value) {
  return Replace(FRemote, std::move(Value));
}

TParsed::TParsed()
    : FHyperlinks(std::make_unique<TStringList>()), FImages(std::make_unique<TStringList>()),
      FEMails(std::make_unique<TStringList>()), FHTTPlinks(std::make_unique<TStringList>()),
      FFTPlinks(std::make_unique<TStringList>()), FLocallinks(std::make_unique<TStringList>()),
      FFramePages(std::make_unique<TStringList>()), FHTML(std::make_unique<TLocalRemote>()),
      FImage(std::make_unique<TLocalRemote>()), FMedia(std::make_unique<TLocalRemote>()),
      FJava(std::make_unique<TLocalRemote>()), FActiveX(std::make_unique<TLocalRemote>()),
      FASP(std::make_unique<TLocalRemote>()), FPHP(std::make_unique<TLocalRemote>()),
      FPERL(std::make_unique<TLocalRemote>()) {}

std::unique_ptr<TStringList> TParsed::SetHyperlinks(std::unique_ptr<TStringList> Value) {
  return Replace(FHyperlinks, std::move(Value));
}
std::unique_ptr<TStringList> TParsed::SetImages(std::unique_ptr<TStringList> Value) {
  return Replace(FImages, std::move(Value));
}
std::unique_ptr<TStringList> TParsed::SetEMails(std::unique_ptr<TStringList> Value) {
  return Replace(FEMails, std::move(Value));
}
std::unique_ptr<TStringList> TParsed::SetHTTPlinks(std::unique_ptr<TStringList> Value) {
  return Replace(FHTTPlinks, std::move(Value));
}
std::unique_ptr<TStringList> TParsed::SetFTPlinks(std::unique_ptr<TStringList> Value) {
  return Replace(FFTPlinks, std::move(Value));
}
std::unique_ptr<TStringList> TParsed::SetLocallinks(std::unique_ptr<TStringList> Value) {
  return Replace(FLocallinks, std::move(Value));
}
std::unique_ptr<TStringList> TParsed::SetFramePages(std::unique_ptr<TStringList> Value) {
  return Replace(FFramePages, std::move(Value));
}
std::unique_ptr<TLocalRemote> TParsed::SetHTML(std::unique_ptr<TLocalRemote> Value) {
  return Replace(FHTML, std::move(Value));
}
std::unique_ptr<TLocalRemote> TParsed::SetImage(std::unique_ptr<TLocalRemote> Value) {
  return Replace(FImage, std::move(Value));
}
std::unique_ptr<TLocalRemote> TParsed::SetMedia(std::unique_ptr<TLocalRemote> Value) {
  return Replace(FMedia, std::move(Value));
}
std::unique_ptr<TLocalRemote> TParsed::SetJava(std::unique_ptr<TLocalRemote> Value) {
  return Replace(FJava, std::move(Value));
}
std::unique_ptr<TLocalRemote> TParsed::SetActiveX(std::unique_ptr<TLocalRemote> Value) {
  return Replace(FActiveX, std::move(Value));
}
std::unique_ptr<TLocalRemote> TParsed::SetASP(std::unique_ptr<TLocalRemote> Value) {
  return Replace(FASP, std::move(Value));
}
std::unique_ptr<TLocalRemote> TParsed::SetPHP(std::unique_ptr<TLocalRemote> Value) {
  return Replace(FPHP, std::move(Value));
}
std::unique_ptr<TLocalRemote> TParsed::SetPERL(std::unique_ptr<TLocalRemote> Value) {
  return Replace(FPERL, std::move(Value));
}

// The scan state of one Execute; kept local so a handler that parses again cannot disturb it.
struct TqxHTMLParser::TScan {
  std::string Tag; // only what follows the tag's last "<" ever reaches the tag handler
  std::string Text;
  bool TagOpen = false;
};

TqxHTMLParser::TqxHTMLParser() : FHTML(std::make_unique<TStringList>()), FParsed(std::make_unique<TParsed>()) {}

// Copy-assigns into the owned list, so references taken from HTML() stay valid.
void TqxHTMLParser::SetHTML(const TStringList& Value) { *FHTML = Value; }

std::unique_ptr<TParsed> TqxHTMLParser::SetParsed(std::unique_ptr<TParsed> Value) {
  return Replace(FParsed, std::move(Value));
}

// Clears every result list, every pair, Title, Keyword and Description, then scans the lines. The
// title capture state is not reset here.
void TqxHTMLParser::Execute() {
  // Handlers may replace Parsed or its parts, so every access goes through FParsed afresh.
  for (TStringList* List : {&FParsed->Hyperlinks(), &FParsed->Images(), &FParsed->EMails(),
                            &FParsed->HTTPlinks(), &FParsed->FTPlinks(), &FParsed->Locallinks(),
                            &FParsed->FramePages()})
    List->Clear();
  for (TLocalRemote* Pair : {&FParsed->ActiveX(), &FParsed->ASP(), &FParsed->HTML(), &FParsed->Image(),
                             &FParsed->Java(), &FParsed->Media(), &FParsed->PHP()}) {
    Pair->Local().Clear();
    Pair->Remote().Clear();
  }
  FParsed->PERL().Remote().Clear();
  FParsed->PERL().Local().Clear();
  FParsed->Description.clear();
  FParsed->Keyword.clear();
  FParsed->Title.clear();

  // Count is fixed before the scan. Lines a handler adds are not scanned, while lines it removes
  // end the parse with std::out_of_range.
  const std::size_t Count = FHTML->Count();
  TScan Scan;
  std::string LineCopy;
  for (std::size_t Index = 0; Index < Count; ++Index) {
    if (Index >= FHTML->Count())
      throw std::out_of_range("HTML lost lines while it was being parsed");
    // A handler may change HTML while a line is scanned, so then the scan reads a copy.
    const bool AnyEvent = OnParsing || OnFoundHyperlink || OnFoundTag || OnFoundText || OnFoundComment;
    // Without handlers nothing can touch HTML mid-line, so the line is read in place. With any
    // handler set, LineCopy is refilled and read instead.
    const std::string& Line = AnyEvent ? (LineCopy = (*FHTML)[Index]) : (*FHTML)[Index];
    std::size_t Pos = 0;
    while (Pos < Line.size()) {
      // With OnParsing set, the scan goes one character at a time. It fires before each character
      // with the 1-based line number and the current line count as 32-bit values.
      if (OnParsing) {
        Fire(OnParsing, *this, static_cast<std::int32_t>(Index + 1), static_cast<std::int32_t>(FHTML->Count()));
        ScanChar(Scan, Line[Pos++]);
      } else {
        // ScanRun takes at least one character of a non-empty rest, so the loop always advances.
        Pos += ScanRun(Scan, std::string_view(Line).substr(Pos));
      }
    }
  }
  // Line ends add no character, so text and tags spanning lines join directly. Text after the last
  // tag is flushed here.
  if (!Scan.Text.empty()) {
    // Trailing text always reaches OnFoundText, never the title.
    FInTitle = false;
    ProcessText(Scan.Text);
  }
}

void TqxHTMLParser::ScanChar(TScan& Scan, char C) {
  // A "<" outside a tag first hands any gathered text to ProcessText, then opens an empty tag.
  if (C == '<' && !Scan.TagOpen) {
    if (!Scan.Text.empty()) {
      ProcessText(Scan.Text);
      Scan.Text.clear();
    }
    Scan.TagOpen = true;
    Scan.Tag.clear();
  } else if (C == '>' && Scan.TagOpen) {
    ProcessTag(Scan.Tag);
    Scan.TagOpen = false;
    Scan.Tag.clear();
  } else if (!Scan.TagOpen) {
    Scan.Text += C;
  } else if (C == '<') {
    // A second "<" inside an open tag drops what was gathered, so "<a<b>" reaches ProcessTag as
    // "b".
    Scan.Tag.clear();
  } else {
    Scan.Tag += C;
  }
}

// Scans Rest up to and including the next character that opens or closes a tag, as ScanChar
// would one character at a time; returns how many characters it took.
std::size_t TqxHTMLParser::ScanRun(TScan& Scan, std::string_view Rest) {
  if (!Scan.TagOpen) {
    const std::size_t Open = Rest.find('<');
    // Nothing can change the title state or OnFoundText before this run ends, so a run that
    // neither would see need not be kept.
    if (FInTitle || OnFoundText)
      Scan.Text.append(Rest.substr(0, Open));
    if (Open == std::string_view::npos)
      return Rest.size();
    // Going through ScanChar flushes text and opens the tag exactly as the per-character path
    // does.
    ScanChar(Scan, '<');
    return Open + 1;
  }
  // Tags are short: one pass that notes the last "<" beats separate searches for both.
  std::size_t Close = 0;
  std::size_t Start = 0;
  while (Close < Rest.size() && Rest[Close] != '>') {
    if (Rest[Close] == '<')
      Start = Close + 1;
    ++Close;
  }
  // Take the rest "a<b>c" inside an open tag: Close is 3 and Start is 2, so Part is "b". The
  // earlier part is dropped and 4 characters are taken.
  std::string_view Part = Rest.substr(Start, Close - Start);
  if (Start > 0)
    Scan.Tag.clear();
  // With no ">" on this line, the tag stays open and its part waits in Scan.Tag for the next line.
  if (Close == Rest.size()) {
    Scan.Tag.append(Part);
    return Rest.size();
  }
  // A tag within one line goes to the handler straight from the line.
  if (Scan.Tag.empty()) {
    ProcessTag(Part);
  } else {
    Scan.Tag.append(Part);
    ProcessTag(Scan.Tag);
  }
  Scan.TagOpen = false;
  Scan.Tag.clear();
  return Close + 1;
}

void TqxHTMLParser::ProcessText(const std::string& Text) {
  if (FInTitle)
    FTitleText = Text; // the last run before the closing tag wins
  else
    Fire(OnFoundText, *this, Text);
}

void TqxHTMLParser::ProcessTag(std::string_view Tag) {
  // Inside a title, every tag that lacks the closing name in any case is put back into the title
  // text with its brackets. Such tags are not handled.
  if (FInTitle && FindUpper(Tag, FCloseTag) == std::string_view::npos) {
    FTitleText += '<';
    FTitleText.append(Tag);
    FTitleText += '>';
    return;
  }
  const std::string_view Trimmed = Trim(Tag);
  // A tag holding "!--" anywhere is kept from OnFoundTag but is still checked below.
  if (OnFoundTag && Trimmed.find("!--") == std::string_view::npos)
    Fire(OnFoundTag, *this, std::string(Trimmed));
  // The name ends at the first space, so "A HREF=x" gives "A". A tag without spaces is all name.
  const std::string_view Name = Trimmed.substr(0, Trimmed.find(' '));
  if (IsName(Name, "TITLE")) {
    FInTitle = true;
    FCloseTag = "/TITLE";
  } else if (IsName(Name, "/TITLE")) {
    FInTitle = false;
    FCloseTag.clear();
    FParsed->Title = FTitleText;
    FTitleText.clear();
  } else if (IsName(Name, "A")) {
    ProcessAnchor(Trimmed);
  } else if (IsName(Name, "IMG")) {
    FParsed->Images().Add(qxHTMLParser::AttributeValue(qxHTMLParser::FindAttribute(Trimmed, "src")));
  } else if (IsName(Name, "FRAME")) {
    FParsed->FramePages().Add(qxHTMLParser::AttributeValue(qxHTMLParser::FindAttribute(Trimmed, "src")));
  } else if (IsName(Name, "META")) {
    ProcessMeta(Trimmed);
  } else if (Name == "!--" && OnFoundComment) {
    Fire(OnFoundComment, *this, std::string(Trimmed.size() > 7 ? Trimmed.substr(4, Trimmed.size() - 7) : ""));
  }
}

// Each link may go to one category pair by its extension. It goes to exactly one of the protocol
// lists or OnFoundHyperlink, and always to Hyperlinks.
void TqxHTMLParser::ProcessAnchor(std::string_view Tag) {
  using namespace qxHTMLParser;
  const std::string Link = AttributeValue(FindAttribute(Tag, "href"));
  const std::string Upper = UpperCase(Link);
  const bool Remote = Contains(Upper, "HTTP://");
  // The extension comes from the upper-cased link, while the list stores the link as written.
  if (const TPairOf Pair = PairOf(Extension(LinkDocument(Upper)))) {
    TLocalRemote& Lists = ((*FParsed).*Pair)();
    (Remote ? Lists.Remote() : Lists.Local()).Add(Link);
  }
  // The first 7 characters are dropped; these are "mailto:" when the link starts with it.
  if (Contains(Upper, "MAILTO:"))
    FParsed->EMails().Add(Link.substr(7));
  else if (Contains(Upper, "FTP://"))
    FParsed->FTPlinks().Add(Link);
  else if (Remote)
    FParsed->HTTPlinks().Add(Link);
  else if (!Contains(Upper, "://"))
    FParsed->Locallinks().Add(Link);
  else
    Fire(OnFoundHyperlink, *this, Link);
  FParsed->Hyperlinks().Add(Link);
}

void TqxHTMLParser::ProcessMeta(std::string_view Tag) {
  using namespace qxHTMLParser;
  // The name is compared upper-cased and must be exactly KEYWORD or DESCRIPTION.
  const std::string Name = UpperCase(AttributeValue(FindAttribute(Tag, "name")));
  std::string Content;
  // The guards look for the upper-case words only, so lower-case attribute names leave Content empty.
  if (Contains(Tag, "VALUE"))
    Content = AttributeValue(FindAttribute(Tag, "value"));
  // This is checked after VALUE, so content wins when a tag has both.
  if (Contains(Tag, "CONTENT"))
    Content = AttributeValue(FindAttribute(Tag, "content"));
  if (Name == "KEYWORD")
    FParsed->Keyword = Content;
  else if (Name == "DESCRIPTION")
    FParsed->Description = Content;
}
