// Tallymere tests: records a parser's events and prints its results for comparison.
#pragma once

#include "qxHTMLParser.h"

#include <string>
#include <vector>

namespace ParserProbe {

// Every non-empty result of Parsed on one line each, e.g. `Hyperlinks=["a.html",""]`.
inline std::string Describe(const TParsed& Parsed) {
  // Out gathers one line per non-empty result, in the order of the calls below, so expected
  // strings in the tests must follow that order.
  std::string Out;
  // Writes Name="Value" only for a non-empty Value, so an empty Title adds nothing to the output.
  const auto Text = [&Out](const char* Name, const std::string& Value) {
    if (!Value.empty())
      Out += std::string(Name) + "=\"" + Value + "\"\n";
  };
  // Writes an empty list as nothing at all. Items are quoted as they are, with no escaping, and
  // separated by commas with no spaces.
  const auto List = [&Out](const std::string& Name, const TStringList& Value) {
    if (Value.Empty())
      return;
    Out += Name + "=[";
    for (std::size_t I = 0; I < Value.Count(); ++I)
      Out += (I ? ",\"" : "\"") + Value[I] + "\"";
    Out += "]\n";
  };
  // Prints a local/remote pair as two separate lists named with ".Local" and ".Remote", each left
  // out when empty.
  const auto Pair = [&List](const std::string& Name, const TLocalRemote& Value) {
    List(Name + ".Local", Value.Local());
    List(Name + ".Remote", Value.Remote());
  };
  Text("Title", Parsed.Title);
  Text("Keyword", Parsed.Keyword);
  Text("Description", Parsed.Description);
  // The eight category pairs come first, then the seven plain link lists.
  Pair("HTML", Parsed.HTML());
  Pair("Image", Parsed.Image());
  Pair("Media", Parsed.Media());
  Pair("Java", Parsed.Java());
  Pair("ActiveX", Parsed.ActiveX());
  Pair("ASP", Parsed.ASP());
  Pair("PHP", Parsed.PHP());
  Pair("PERL", Parsed.PERL());
  List("Hyperlinks", Parsed.Hyperlinks());
  List("Images", Parsed.Images());
  List("EMails", Parsed.EMails());
  List("HTTPlinks", Parsed.HTTPlinks());
  List("FTPlinks", Parsed.FTPlinks());
  List("Locallinks", Parsed.Locallinks());
  List("FramePages", Parsed.FramePages());
  return Out;
}

// Logs the text, tag, comment and hyperlink events as "text:...", "tag:...", "comment:...", "link:...".
inline void Record(TqxHTMLParser& Parser, std::vector<std::string>& Log) {
  // Each handler holds Log by reference, so Log must outlive every Execute on this parser.
  // Assigning replaces any handler that was set before.
  Parser.OnFoundText = [&Log](TqxHTMLParser&, const std::string& S) { Log.push_back("text:" + S); };
  Parser.OnFoundTag = [&Log](TqxHTMLParser&, const std::string& S) { Log.push_back("tag:" + S); };
  Parser.OnFoundComment = [&Log](TqxHTMLParser&, const std::string& S) { Log.push_back("comment:" + S); };
  Parser.OnFoundHyperlink = [&Log](TqxHTMLParser&, const std::string& S) { Log.push_back("link:" + S); };
}

} // namespace ParserProbe
