// Tallymere tests: the HTML-to-text conversion written step by step, as the judge of the fast one.
#include "HTML2TextReference.h"

#include "UVBasic.h"

#include <cstddef>
#include <cstdint>

namespace HTML2TextReference {

namespace {

using UVBasic::InStrFrom;
using UVBasic::MidFrom;

const std::string CrLf = "\r\n";

// Folds only a-z; bytes 0x80 and up stay as they are, so an ASCII-insensitive search for "<\xE9"
// never finds "<\xC9".
unsigned char UpperAsciiByte(unsigned char C) { return C >= 'a' && C <= 'z' ? C - 32 : C; }

// Windows-1252 upper-case pairs.
unsigned char UpperAnsiByte(unsigned char C) {
  if (C >= 'a' && C <= 'z')
    return C - 32;
  // The 0xE0-0xFE block maps down by 32 (0xE9 to 0xC9), except 0xF7, which has no partner and is
  // returned unchanged.
  if (C >= 0xE0 && C <= 0xFE && C != 0xF7)
    return C - 32;
  switch (C) {
  case 0x9A: return 0x8A;
  case 0x9C: return 0x8C;
  case 0x9E: return 0x8E;
  case 0xFF: return 0x9F;
  default: return C;
  }
}

std::string UpperAscii(std::string S) {
  for (char& C : S)
    C = static_cast<char>(UpperAsciiByte(static_cast<unsigned char>(C)));
  return S;
}

std::string UpperAnsi(std::string S) {
  for (char& C : S)
    C = static_cast<char>(UpperAnsiByte(static_cast<unsigned char>(C)));
  return S;
}

enum class TCompare { Exact, AsciiCaseIgnored, LetterCaseIgnored };

std::string Folded(const std::string& S, TCompare How) {
  switch (How) {
  case TCompare::Exact: return S;
  case TCompare::AsciiCaseIgnored: return UpperAscii(S);
  case TCompare::LetterCaseIgnored: return UpperAnsi(S);
  }
  return S;
}

// 1-based position of the first Pattern in Text, 0 when none.
std::int64_t Pos(const std::string& Pattern, const std::string& Text, TCompare How) {
  return InStrFrom(1, Folded(Text, How), Folded(Pattern, How));
}

bool Contains(const std::string& Text, const std::string& Pattern) {
  return Pos(Pattern, Text, TCompare::Exact) != 0;
}

// Left to right; after a match the scan goes on behind it, so matches never overlap and
// inserted text is never looked at again.
std::string ReplaceAll(const std::string& Text, const std::string& Pattern, const std::string& By,
                       TCompare How) {
  // An empty needle would match again at From on every pass without moving From, so the text comes
  // back untouched.
  if (Pattern.empty())
    return Text;
  const std::string Hay = Folded(Text, How);
  const std::string Needle = Folded(Pattern, How);
  std::string Result;
  std::size_t From = 0;
  // Hits are found in the folded copy, but the bytes kept between them are copied from Text in
  // their own case.
  for (std::size_t Hit = Hay.find(Needle); Hit != std::string::npos; Hit = Hay.find(Needle, From)) {
    Result += Text.substr(From, Hit - From);
    Result += By;
    From = Hit + Needle.size();
  }
  Result += Text.substr(From);
  return Result;
}

// Marks included: for "x<P class=y>z>" and "<p", S = 2, the end search starts past the whole mark
// at 4, E = 12, and length E + 1 - S = 11 gives "<P class=y>".
std::string TextBetween(const std::string& Text, const std::string& StartMark, const std::string& EndMark) {
  const std::int64_t S = Pos(StartMark, Text, TCompare::AsciiCaseIgnored);
  if (S == 0)
    return {};
  const std::int64_t Len = static_cast<std::int64_t>(StartMark.size());
  const std::int64_t E = InStrFrom(S + Len, UpperAscii(Text), UpperAscii(EndMark));
  if (E == 0)
    return {};
  return Text.substr(static_cast<std::size_t>(S - 1),
                     static_cast<std::size_t>(E + static_cast<std::int64_t>(EndMark.size()) - S));
}

std::string KeepBody(std::string Text) {
  // With no "<body" the head stays too; "</body>" is sought only after the body tag's first ">",
  // so a close that comes earlier is ignored.
  const std::int64_t Body = Pos("<body", Text, TCompare::AsciiCaseIgnored);
  if (Body == 0)
    return Text;
  Text = MidFrom(Text, Body);
  const std::int64_t Close = Pos(">", Text, TCompare::Exact);
  if (Close != 0)
    Text = MidFrom(Text, Close + 1);
  const std::int64_t End = Pos("</body>", Text, TCompare::AsciiCaseIgnored);
  // End is 1-based, so End - 1 bytes come before the close tag.
  if (End != 0)
    Text = Text.substr(0, static_cast<std::size_t>(End - 1));
  return Text;
}

struct TReference {
  const char* Name;
  const char* Byte;
};

// Each row runs once, in order, over the whole text, so only later rows see what it produced:
// "&amp;lt;" ends as "<" but "&amp;eacute;" stays "&eacute;". Names match case exactly.
const TReference References[] = {
    {"&#36;", "$"},       {"&#37;", "%"},       {"&#187;", "\xBB"},   {"&aacute;", "\xE1"},
    {"&atilde;", "\xE3"}, {"&ccedil;", "\xE7"}, {"&eacute;", "\xE9"}, {"&ecirc;", "\xEA"},
    {"&iacute;", "\xED"}, {"&oacute;", "\xF3"}, {"&ocirc;", "\xF4"},  {"&otilde;", "\xF5"},
    {"&Aacute;", "\xC1"}, {"&Atilde;", "\xC3"}, {"&Ccedil;", "\xC7"}, {"&Eacute;", "\xC9"},
    {"&Ecirc;", "\xCA"},  {"&Iacute;", "\xCD"}, {"&Oacute;", "\xD3"}, {"&Ocirc;", "\xD4"},
    {"&Otilde;", "\xD5"}, {"&amp;", "&"},       {"&quot;", "\""},     {"&lt;", "<"},
    {"&gt;", ">"},        {"&nbsp;", " "},      {"&copy;", "\xA9"},   {"&reg;", "\xAE"},
    {"&raquo;", "\xBB"},  {"&Uacute;", "\xDA"}, {"&uacute;", "\xFA"}, {"&uuml;", "\xFC"},
};

} // namespace

std::string HTML2Text(std::string Text) {
  Text = KeepBody(std::move(Text));
  // Line breaks vanish rather than become spaces ("one\r\ntwo" gives "onetwo"), and before the
  // "<br>" step, so "<b\r\nr>" still counts as a break.
  Text = ReplaceAll(Text, "\r", "", TCompare::Exact);
  Text = ReplaceAll(Text, "\n", "", TCompare::Exact);
  // One pass only halves runs ("a    b" to "a  b"), so it repeats; spaces left later beside
  // deleted tags or from "&nbsp;" stay doubled.
  while (Contains(Text, "  "))
    Text = ReplaceAll(Text, "  ", " ", TCompare::Exact);
  Text = ReplaceAll(Text, "<br>", CrLf, TCompare::LetterCaseIgnored);
  Text = ReplaceAll(Text, "</div>", CrLf + CrLf, TCompare::LetterCaseIgnored);
  // Each pass replaces every copy, in any letter case, of the first "<p" tag found ignoring ASCII
  // case; the exact-case loop test stops once no lower "<p" remains, leaving "<P" tags to the next
  // loop without a break.
  while (Contains(Text, "<p")) {
    const std::string Tag = TextBetween(Text, "<p", ">");
    if (Tag.empty())
      break; // the first "<p" never closes
    Text = ReplaceAll(Text, Tag, CrLf + CrLf, TCompare::LetterCaseIgnored);
  }
  // Removing every copy of the first tag can join leftovers into a new tag, which a later pass
  // takes: "<a>x<<a>a>y" gives "x<a>y", then "xy".
  while (Contains(Text, "<")) {
    const std::string Tag = TextBetween(Text, "<", ">");
    if (Tag.empty())
      break; // the first "<" never closes
    Text = ReplaceAll(Text, Tag, "", TCompare::LetterCaseIgnored);
  }
  // References come last, so a decoded "<" or ">" is never taken for a tag.
  for (const TReference& Ref : References)
    Text = ReplaceAll(Text, Ref.Name, Ref.Byte, TCompare::Exact);
  return Text;
}

} // namespace HTML2TextReference
