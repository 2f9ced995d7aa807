// Tallymere: HTML parser component that cuts a page into tags and text and sorts its links.
#pragma once

#include "StringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TqxHTMLParser;

using TOnFoundHyperlink = std::function<void(TqxHTMLParser& Sender, const std::string& Hyperlink)>;
using TOnFoundTag = std::function<void(TqxHTMLParser& Sender, const std::string& Tag)>;
using TOnFoundText = std::function<void(TqxHTMLParser& Sender, const std::string& Text)>;
using TOnFoundComment = std::function<void(TqxHTMLParser& Sender, const std::string& Comment)>;
using TOnParsing = std::function<void(TqxHTMLParser& Sender, std::int32_t Lines, std::int32_t Total)>;

// The links of one category, split by whether they name an "HTTP://" address.
// Owns both lists; a replaced list is handed back to the caller. A null replacement
// throws std::invalid_argument and changes nothing.
class TLocalRemote {
public:
  TLocalRemote();
  TLocalRemote(const TLocalRemote&) = delete;
  TLocalRemote& operator=(const TLocalRemote&) = delete;

  TStringList& Local() noexcept { return *FLocal; }
  const TStringList& Local() const noexcept { return *FLocal; }
  TStringList& Remote() noexcept { return *FRemote; }
  const TStringList& Remote() const noexcept { return *FRemote; }

  std::unique_ptr<TStringList> SetLocal(std::unique_ptr<TStringList> Value);
  std::unique_ptr<TStringList> SetRemote(std::unique_ptr<TStringList> Value);

private:
  std::unique_ptr<TStringList> FLocal;
  std::unique_ptr<TStringList> FRemote;
};

// The results of the last parse. Owns its seven lists and eight pairs; every Set...
// hands the replaced object back and rejects a null one with std::invalid_argument.
class TParsed {
public:
  TParsed();
  TParsed(const TParsed&) = delete;
  TParsed& operator=(const TParsed&) = delete;

  TStringList& Hyperlinks() noexcept { return *FHyperlinks; }
  const TStringList& Hyperlinks() const noexcept { return *FHyperlinks; }
  TStringList& Images() noexcept { return *FImages; }
  const TStringList& Images() const noexcept { return *FImages; }
  TStringList& EMails() noexcept { return *FEMails; }
  const TStringList& EMails() const noexcept { return *FEMails; }
  TStringList& HTTPlinks() noexcept { return *FHTTPlinks; }
  const TStringList& HTTPlinks() const noexcept { return *FHTTPlinks; }
  TStringList& FTPlinks() noexcept { return *FFTPlinks; }
  const TStringList& FTPlinks() const noexcept { return *FFTPlinks; }
  TStringList& Locallinks() noexcept { return *FLocallinks; }
  const TStringList& Locallinks() const noexcept { return *FLocallinks; }
  TStringList& FramePages() noexcept { return *FFramePages; }
  const TStringList& FramePages() const noexcept { return *FFramePages; }

  TLocalRemote& HTML() noexcept { return *FHTML; }
  const TLocalRemote& HTML() const noexcept { return *FHTML; }
  TLocalRemote& Image() noexcept { return *FImage; }
  const TLocalRemote& Image() const noexcept { return *FImage; }
  TLocalRemote& Media() noexcept { return *FMedia; }
  const TLocalRemote& Media() const noexcept { return *FMedia; }
  TLocalRemote& Java() noexcept { return *FJava; }
  const TLocalRemote& Java() const noexcept { return *FJava; }
  TLocalRemote& ActiveX() noexcept { return *FActiveX; }
  const TLocalRemote& ActiveX() const noexcept { return *FActiveX; }
  TLocalRemote& ASP() noexcept { return *FASP; }
  const TLocalRemote& ASP() const noexcept { return *FASP; }
  TLocalRemote& PHP() noexcept { return *FPHP; }
  const TLocalRemote& PHP() const noexcept { return *FPHP; }
  TLocalRemote& PERL() noexcept { return *FPERL; }
  const TLocalRemote& PERL() const noexcept { return *FPERL; }

  std::unique_ptr<TStringList> SetHyperlinks(std::unique_ptr<TStringList> Value);
  std::unique_ptr<TStringList> SetImages(std::unique_ptr<TStringList> Value);
  std::unique_ptr<TStringList> SetEMails(std::unique_ptr<TStringList> Value);
  std::unique_ptr<TStringList> SetHTTPlinks(std::unique_ptr<TStringList> Value);
  std::unique_ptr<TStringList> SetFTPlinks(std::unique_ptr<TStringList> Value);
  std::unique_ptr<TStringList> SetLocallinks(std::unique_ptr<TStringList> Value);
  std::unique_ptr<TStringList> SetFramePages(std::unique_ptr<TStringList> Value);

  std::unique_ptr<TLocalRemote> SetHTML(std::unique_ptr<TLocalRemote> Value);
  std::unique_ptr<TLocalRemote> SetImage(std::unique_ptr<TLocalRemote> Value);
  std::unique_ptr<TLocalRemote> SetMedia(std::unique_ptr<TLocalRemote> Value);
  std::unique_ptr<TLocalRemote> SetJava(std::unique_ptr<TLocalRemote> Value);
  std::unique_ptr<TLocalRemote> SetActiveX(std::unique_ptr<TLocalRemote> Value);
  std::unique_ptr<TLocalRemote> SetASP(std::unique_ptr<TLocalRemote> Value);
  std::unique_ptr<TLocalRemote> SetPHP(std::unique_ptr<TLocalRemote> Value);
  std::unique_ptr<TLocalRemote> SetPERL(std::unique_ptr<TLocalRemote> Value);

private:
  std::unique_ptr<TStringList> FHyperlinks;
  std::unique_ptr<TStringList> FImages;
  std::unique_ptr<TStringList> FEMails;
  std::unique_ptr<TStringList> FHTTPlinks;
  std::unique_ptr<TStringList> FFTPlinks;
  std::unique_ptr<TStringList> FLocallinks;
  std::unique_ptr<TStringList> FFramePages;
  std::unique_ptr<TLocalRemote> FHTML;
  std::unique_ptr<TLocalRemote> FImage;
  std::unique_ptr<TLocalRemote> FMedia;
  std::unique_ptr<TLocalRemote> FJava;
  std::unique_ptr<TLocalRemote> FActiveX;
  std::unique_ptr<TLocalRemote> FASP;
  std::unique_ptr<TLocalRemote> FPHP;
  std::unique_ptr<TLocalRemote> FPERL;

public:
  std::string Title;
  std::string Keyword;
  std::string Description;
};

// Scans the HTML lines into tags and text runs, fills Parsed and fires the events.
// Events fire synchronously from inside Execute; an exception from a handler leaves
// Execute at once with Parsed holding what was collected so far.
class TqxHTMLParser {
public:
  TqxHTMLParser();
  TqxHTMLParser(const TqxHTMLParser&) = delete;
  TqxHTMLParser& operator=(const TqxHTMLParser&) = delete;

  TStringList& HTML() noexcept { return *FHTML; }
  const TStringList& HTML() const noexcept { return *FHTML; }
  // Replaces the lines by a copy of Value's; HTML stays the component's own list.
  void SetHTML(const TStringList& Value);

  TParsed& Parsed() noexcept { return *FParsed; }
  const TParsed& Parsed() const noexcept { return *FParsed; }
  // Hands the replaced results back; a null Value throws std::invalid_argument and changes nothing.
  std::unique_ptr<TParsed> SetParsed(std::unique_ptr<TParsed> Value);

  // Runs one parse of the current HTML lines.
  void Execute();

  TOnParsing OnParsing;
  TOnFoundHyperlink OnFoundHyperlink;
  TOnFoundTag OnFoundTag;
  TOnFoundText OnFoundText;
  TOnFoundComment OnFoundComment;

private:
  struct TScan;

  void ProcessText(const std::string& Text);
  void ProcessTag(std::string_view Tag);
  void ProcessAnchor(std::string_view Tag);
  void ProcessMeta(std::string_view Tag);
  void ScanChar(TScan& Scan, char C);
  std::size_t ScanRun(TScan& Scan, std::string_view Rest);

  std::unique_ptr<TStringList> FHTML;
  std::unique_ptr<TParsed> FParsed;
  // Title capture belongs to the component and outlives a parse on purpose.
  bool FInTitle = false;
  std::string FTitleText;
  std::string FCloseTag;
};

namespace qxHTMLParser {

// The document name of an upper-cased link: the last path segment without a query,
// empty when that segment holds no ".".
std::string LinkDocument(std::string_view Link);
// The stretch of Tag from the first occurrence of Name (any case) up to and including
// the next space outside double quotes, or to the end; empty when Name does not occur.
std::string FindAttribute(std::string_view Tag, std::string_view Name);
// The value after the stretch's first "=", without its quotes.
std::string AttributeValue(std::string_view Stretch);
// The text after the first Quote up to the next one (from the start when there is none).
std::string QuotedText(std::string_view Text, char Quote);

} // namespace qxHTMLParser
