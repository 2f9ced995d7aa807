// Tallymere fuzzing: a parse with every event assigned collects what a parse without events does.
#include "FuzzSupport.h"
#include "ParserProbe.h"
#include "qxHTMLParser.h"

#include <cstdint>
#include <memory>

namespace {

// Counts each kind of event, and keeps the last line OnParsing reported so its order can be
// checked.
struct TEventLog {
  std::size_t Texts = 0, Tags = 0, Comments = 0, Links = 0, Steps = 0;
  std::int32_t LastLine = 0;
};

std::unique_ptr<TqxHTMLParser> WithEvents(TEventLog& Log) {
  auto Parser = std::make_unique<TqxHTMLParser>();
  // The raw pointer lets every handler check that Sender is this very parser; moving the
  // unique_ptr out keeps the object at the same address.
  TqxHTMLParser* Self = Parser.get();
  // Within one parse the reported line stays between 1 and Total and never goes back, and Total is
  // always the number of lines in HTML().
  Parser->OnParsing = [Self, &Log](TqxHTMLParser& Sender, std::int32_t Lines, std::int32_t Total) {
    FUZZ_CHECK(&Sender == Self);
    FUZZ_CHECK(Lines >= 1 && Lines <= Total && Lines >= Log.LastLine);
    FUZZ_CHECK(static_cast<std::size_t>(Total) == Sender.HTML().Count());
    Log.LastLine = Lines;
    ++Log.Steps;
  };
  Parser->OnFoundText = [Self, &Log](TqxHTMLParser& Sender, const std::string&) {
    FUZZ_CHECK(&Sender == Self);
    ++Log.Texts;
  };
  Parser->OnFoundTag = [Self, &Log](TqxHTMLParser& Sender, const std::string&) {
    FUZZ_CHECK(&Sender == Self);
    ++Log.Tags;
  };
  Parser->OnFoundComment = [Self, &Log](TqxHTMLParser& Sender, const std::string&) {
    FUZZ_CHECK(&Sender == Self);
    ++Log.Comments;
  };
  Parser->OnFoundHyperlink = [Self, &Log](TqxHTMLParser& Sender, const std::string&) {
    FUZZ_CHECK(&Sender == Self);
    ++Log.Links;
  };
  return Parser;
}

// True when any line holds the upper-case scheme text; used to check that no such link is filed as
// local.
bool HoldsUpperHttp(const TStringList& List) {
  for (const std::string& Line : List)
    if (Line.find("HTTP://") != std::string::npos)
      return true;
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Input(reinterpret_cast<const char*>(Data), Size);

  TEventLog Log;
  std::unique_ptr<TqxHTMLParser> Eventful;
  // The log and the parser are made anew inside the timed call, so the counts cover this parse
  // only.
  FuzzSupport::Timed("Execute with events", Size, [&] {
    Log = {};
    Eventful = WithEvents(Log);
    Eventful->HTML().SetText(Input);
    Eventful->Execute();
  });
  std::size_t Characters = 0;
  for (const std::string& Line : Eventful->HTML())
    Characters += Line.size();
  FUZZ_CHECK(Log.Steps == Characters); // OnParsing once per character

  std::unique_ptr<TqxHTMLParser> Plain;
  FuzzSupport::Timed("Execute", Size, [&] {
    Plain = std::make_unique<TqxHTMLParser>();
    Plain->HTML().SetText(Input);
    Plain->Execute();
  });
  // Describe turns the collected results into a comparable form, so equality shows that assigning
  // handlers does not change what a parse collects.
  FUZZ_CHECK(ParserProbe::Describe(Eventful->Parsed()) == ParserProbe::Describe(Plain->Parsed()));

  // The second parse starts with whatever title capture the first one left open.
  Log.LastLine = 0;
  Eventful->Execute();
  Plain->Execute();
  const TParsed& Parsed = Plain->Parsed();
  FUZZ_CHECK(ParserProbe::Describe(Eventful->Parsed()) == ParserProbe::Describe(Parsed));

  // No Local list of the eight pairs may hold a line containing the upper-case scheme text.
  for (const TLocalRemote* Pair : {&Parsed.HTML(), &Parsed.Image(), &Parsed.Media(), &Parsed.Java(),
                                   &Parsed.ActiveX(), &Parsed.ASP(), &Parsed.PHP(), &Parsed.PERL()})
    FUZZ_CHECK(!HoldsUpperHttp(Pair->Local()));
  // Every anchor's link is in Hyperlinks; the sorted lists only hold anchors' links (or less, for mail).
  FUZZ_CHECK(Parsed.HTTPlinks().Count() + Parsed.FTPlinks().Count() + Parsed.Locallinks().Count() +
                 Parsed.EMails().Count() <=
             Parsed.Hyperlinks().Count());
  return 0;
}
