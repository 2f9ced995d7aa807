// Tallymere: an INI file read and written by the private-profile rules the settings file relies on.
#include "IniFile.h"

#include "UErrors.h"

#include <vector>

namespace {

struct TLine {
  std::size_t Begin; // first byte of the line
  std::size_t End;   // one past the last byte before the line break
  std::size_t Next;  // first byte of the next line
};

// "\r\n", a lone "\r" and a lone "\n" each end a line, and "\r\n" counts as one break: "a\r\nb"
// gives {0,1,3} and {3,4,4}. A final break adds no empty line, and empty text gives no lines.
std::vector<TLine> CutLines(std::string_view Text) {
  std::vector<TLine> Lines;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    std::size_t Break = Text.find_first_of("\r\n", Start);
    if (Break == std::string_view::npos) {
      Lines.push_back({Start, Text.size(), Text.size()});
      break;
    }
    std::size_t Next = Break + 1;
    if (Text[Break] == '\r' && Next < Text.size() && Text[Next] == '\n')
      ++Next;
    Lines.push_back({Start, Break, Next});
    Start = Next;
  }
  return Lines;
}

// Only space and tab are blanks; other whitespace stays part of names and values.
bool IsBlank(char C) { return C == ' ' || C == '\t'; }

std::string_view Trim(std::string_view S) {
  while (!S.empty() && IsBlank(S.front()))
    S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back()))
    S.remove_suffix(1);
  return S;
}

// Only A to Z are folded, so bytes of 0x80 and above must match exactly.
bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size())
    return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    char X = A[I], Y = B[I];
    if (X >= 'A' && X <= 'Z')
      X = static_cast<char>(X + 32);
    if (Y >= 'A' && Y <= 'Z')
      Y = static_cast<char>(Y + 32);
    if (X != Y)
      return false;
  }
  return true;
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view Line) {
  Line = Trim(Line);
  if (Line.empty() || Line.front() != '[')
    return std::nullopt;
  Line.remove_prefix(1);
  // Text after the first ']' is ignored, and a header with no ']' takes the rest of the line: "[
  // Main ]x" and "[Main" both give "Main".
  if (const auto Close = Line.find(']'); Close != std::string_view::npos)
    Line = Line.substr(0, Close);
  return Trim(Line);
}

struct TKeyLine {
  std::string_view Name;
  std::string_view Value;
};

std::optional<TKeyLine> KeyLine(std::string_view Line) {
  // The line splits at the first '=', so "a = b=c" has the name "a" and the value "b=c"; a line
  // without '=' is never a key.
  const auto Eq = Line.find('=');
  if (Eq == std::string_view::npos)
    return std::nullopt;
  return TKeyLine{Trim(Line.substr(0, Eq)), Trim(Line.substr(Eq + 1))};
}

// Where a section and one of its keys stand in the file.
struct TFound {
  std::optional<std::size_t> Header; // line index of the section header
  std::size_t LastContent = 0;       // last non-blank line of the section (the header if none)
  std::optional<std::size_t> Key;    // line index of the key
};

// Only the first section whose name matches is searched, and within it the first matching key
// wins.
TFound Find(std::string_view Text, const std::vector<TLine>& Lines, std::string_view Section,
            std::string_view Ident) {
  TFound Found;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    const std::string_view Line = Text.substr(Lines[I].Begin, Lines[I].End - Lines[I].Begin);
    if (const auto Name = SectionName(Line)) {
      // Any later header ends the search, even a repeat of the same section name, so a second
      // section of that name is never looked at.
      if (Found.Header)
        break; // the end of the section we were in
      if (SameName(*Name, Section)) {
        Found.Header = I;
        Found.LastContent = I;
      }
      continue;
    }
    if (!Found.Header)
      continue;
    // Blank lines count as content only if they hold something other than spaces and tabs;
    // WriteString inserts after LastContent, so trailing blank lines stay below the new key.
    if (!Trim(Line).empty())
      Found.LastContent = I;
    if (!Found.Key)
      if (const auto Key = KeyLine(Line); Key && SameName(Key->Name, Ident))
        Found.Key = I;
  }
  return Found;
}

std::string ReadAll(const std::filesystem::path& FileName, UFileIO::TFileOps& Ops, std::error_code& Error) {
  std::string Bytes;
  // A missing file reads as empty text with no error; only a failed read of a file that exists
  // sets Error.
  Error = Ops.Exists(FileName) ? Ops.Read(FileName, Bytes) : std::error_code();
  return Bytes;
}

} // namespace

namespace UIniFile {

std::optional<std::int32_t> StrToInt(std::string_view Text) {
  std::size_t I = 0;
  // Only spaces are skipped, and only before the number: any character left over after the digits,
  // a trailing space included, makes the text no number.
  while (I < Text.size() && Text[I] == ' ')
    ++I;
  bool Negative = false;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
    Negative = Text[I++] == '-';
  bool Hex = false;
  // "$", "x", "X" and "0x" all switch to hexadecimal after an optional sign, so "-$10" and "x1f"
  // are both accepted.
  if (I < Text.size() && (Text[I] == '$' || Text[I] == 'x' || Text[I] == 'X')) {
    Hex = true;
    ++I;
  } else if (I + 1 < Text.size() && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }
  // A text that holds nothing but a sign or a prefix, such as "-" or "$", or nothing at all, is no
  // number.
  if (I == Text.size())
    return std::nullopt;
  std::uint64_t Value = 0;
  for (; I < Text.size(); ++I) {
    const char C = Text[I];
    int Digit;
    if (C >= '0' && C <= '9')
      Digit = C - '0';
    else if (Hex && C >= 'a' && C <= 'f')
      Digit = C - 'a' + 10;
    else if (Hex && C >= 'A' && C <= 'F')
      Digit = C - 'A' + 10;
    else
      return std::nullopt;
    Value = Value * (Hex ? 16 : 10) + static_cast<std::uint64_t>(Digit);
    // Checked after every digit, so Value never overflows 64 bits and "$100000000" is refused.
    if (Value > 0xFFFFFFFFull)
      return std::nullopt;
  }
  if (Hex) {
    // The 32-bit pattern, then the sign.
    const auto Pattern = static_cast<std::uint32_t>(Value);
    // The sign negates the 32-bit pattern: "$FFFFFFFF" gives -1, and "-$10" gives 0xFFFFFFF0,
    // which is -16.
    return static_cast<std::int32_t>(Negative ? 0u - Pattern : Pattern);
  }
  // A negative decimal may reach 2147483648 and a positive one only 2147483647, the two ends of
  // int32.
  if (Negative ? Value > 0x80000000ull : Value > 0x7FFFFFFFull)
    return std::nullopt;
  // The negation is done in 64 bits, so "-2147483648" does not overflow before the narrowing.
  return static_cast<std::int32_t>(Negative ? -static_cast<std::int64_t>(Value) : static_cast<std::int64_t>(Value));
}

} // namespace UIniFile

// Ops is held by reference and must outlive this object.
TIniFile::TIniFile(std::filesystem::path FileName, UFileIO::TFileOps& Ops)
    : FFileName(std::move(FileName)), FOps(Ops) {}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                 std::string_view Default) const {
  std::error_code Error;
  // Every read opens the file again; no contents are cached between calls.
  const std::string Text = ReadAll(FFileName, FOps, Error);
  if (Error)
    return std::string(Default);
  const auto Lines = CutLines(Text);
  const TFound Found = Find(Text, Lines, Section, Ident);
  if (!Found.Key)
    return std::string(Default);
  const TLine& L = Lines[*Found.Key];
  // KeyLine cannot come back empty here, because Find chose this line through KeyLine.
  std::string_view Value = KeyLine(std::string_view(Text).substr(L.Begin, L.End - L.Begin))->Value;
  // Only a matching pair is removed: "'a'" gives "a", while "'a\"" is kept whole.
  if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front())
    Value = Value.substr(1, Value.size() - 2);
  // The cut is by bytes, at 2047.
  return std::string(Value.substr(0, 2047));
}

std::int32_t TIniFile::ReadInteger(std::string_view Section, std::string_view Ident, std::int32_t Default) const {
  std::string Text = ReadString(Section, Ident, "");
  // "0x..." longer than two characters reads as hexadecimal before the general rule applies.
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X'))
    Text.replace(0, 2, 1, '$');
  // A missing key reads as "", which is no number, so Default is returned.
  return UIniFile::StrToInt(Text).value_or(Default);
}

bool TIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
  // "2" reads as true, while text that is no number gives Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  std::error_code Error;
  std::string Text = ReadAll(FFileName, FOps, Error);
  // A file that exists but cannot be read is not rewritten: its other lines would be lost.
  if (Error)
    throw UErrors::IniWriteError(FFileName.string());
  const auto Lines = CutLines(Text);
  const TFound Found = Find(Text, Lines, Section, Ident);
  std::string NewLine;
  if (Found.Key) {
    const TLine& L = Lines[*Found.Key];
    // The key keeps its spelling as found in the file; blanks around the name and the "=" are
    // dropped, and the line's own break stays.
    const std::string_view Name = KeyLine(std::string_view(Text).substr(L.Begin, L.End - L.Begin))->Name;
    NewLine.append(Name).append("=").append(Value);
    Text.replace(L.Begin, L.End - L.Begin, NewLine);
  } else if (Found.Header) {
    const TLine& L = Lines[Found.LastContent];
    NewLine.append(Ident).append("=").append(Value).append("\r\n");
    // With no break after the last line, one is put before the new key so it does not join that
    // line.
    if (L.Next == L.End) // the last line of the file, without a line break
      NewLine.insert(0, "\r\n");
    Text.insert(L.Next, NewLine);
  } else {
    // A file that does not end in a line break gets one before the new section; an empty file gets
    // just the section.
    if (!Text.empty() && Text.back() != '\n' && Text.back() != '\r')
      Text += "\r\n";
    Text.append("[").append(Section).append("]\r\n").append(Ident).append("=").append(Value).append("\r\n");
  }
  if (UFileIO::TryWriteFileAtomic(FFileName, Text, FOps))
    throw UErrors::IniWriteError(FFileName.string());
}

void TIniFile::WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value) {
  // Written in plain decimal, which ReadInteger reads back unchanged.
  WriteString(Section, Ident, std::to_string(Value));
}

void TIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}
