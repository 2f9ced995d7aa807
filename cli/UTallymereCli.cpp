// Tallymere: the command-line companion, as a function of its arguments and output streams.
#include "UTallymereCli.h"

#include "UCommonWords.h"
#include "UErrors.h"
#include "UFetchRules.h"
#include "UFileIO.h"
#include "UHTML2Text.h"
#include "UKeywordRun.h"
#include "UPageLoad.h"
#include "UReport.h"
#include "UTextCodec.h"
#include "qxHTMLParser.h"

#include <charconv>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#ifdef TALLYMERE_FETCH_MODULE
#include <dlfcn.h>
#endif

namespace UTallymereCli {

namespace {

// Prefixes usage and unexpected-error messages and the --version line.
constexpr const char* ProgramName = "tallymere-cli";

// A usage error: the message of its one-line hint.
struct TUsageError {
  // Printed after the program name and followed by the --help hint; Run turns it into exit status
  // 2.
  std::string Message;
};

// A failure that ends the run with status 1 and this message.
struct TLoadError {
  // Printed alone, without the program name; Run turns it into exit status 1.
  std::string Message;
};

// Only count reads it; tsv unless --format says otherwise.
enum class TFormat { Tsv, Csv, Json };

// Filled by ParseArgs: on return Source is always set, and OutFile is set whenever Command is
// report.
struct TOptions {
  std::string Command;
  std::string Source;
  std::optional<std::string> CommonFile;
  std::optional<std::string> OutFile;
  TFormat Format = TFormat::Tsv;
  // Empty means every row; a number too large for size_t is kept as SIZE_MAX.
  std::optional<std::size_t> Top;
};

// The first argument is the command; the rest are at most one SOURCE and the options allowed for
// that command, in any order, and a repeated option keeps its last value. Any breach throws
// TUsageError.
TOptions ParseArgs(const std::vector<std::string>& Args) {
  TOptions Options;
  if (Args.empty())
    throw TUsageError{"no command given"};
  Options.Command = Args[0];
  // These two flags decide which options are accepted: --common for both, --format and --top for
  // count only, -o for report only; text and parse take none.
  const bool Count = Options.Command == "count", Report = Options.Command == "report";
  if (!Count && !Report && Options.Command != "text" && Options.Command != "parse")
    throw TUsageError{"unknown command '" + Options.Command + "'"};

  bool OptionsEnded = false;
  std::optional<std::string> Source;
  for (std::size_t I = 1; I < Args.size(); ++I) {
    std::string Arg = Args[I];
    // Only the first "--" ends the options; every later argument, even one starting with '-' or a
    // second "--", is taken as SOURCE.
    if (!OptionsEnded && Arg == "--") {
      OptionsEnded = true;
      continue;
    }
    // A lone "-" or an empty argument is too short to be an option, so "count -" takes "-" as its
    // SOURCE.
    if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
      if (Source)
        throw TUsageError{"more than one SOURCE given"};
      Source = Arg;
      continue;
    }
    std::optional<std::string> Inline;
    // Only long options split at '=': "--top=5" gives Arg "--top" and value "5", while "-o=x"
    // stays whole and ends as an unknown option.
    if (const auto Eq = Arg.find('='); Arg.starts_with("--") && Eq != std::string::npos) {
      Inline = Arg.substr(Eq + 1);
      Arg.resize(Eq);
    }
    auto Value = [&]() -> std::string {
      if (Inline)
        return *Inline;
      if (I + 1 >= Args.size())
        throw TUsageError{"option " + Arg + " needs a value"};
      return Args[++I];
    };
    // An option not allowed for the command falls to the last else, so "text --top 3" is reported
    // as an unknown option.
    if (Arg == "--common" && (Count || Report)) {
      Options.CommonFile = Value();
    } else if (Arg == "--format" && Count) {
      const std::string Format = Value();
      if (Format == "tsv")
        Options.Format = TFormat::Tsv;
      else if (Format == "csv")
        Options.Format = TFormat::Csv;
      else if (Format == "json")
        Options.Format = TFormat::Json;
      else
        throw TUsageError{"unknown format '" + Format + "' (tsv, csv or json)"};
    } else if (Arg == "--top" && Count) {
      const std::string N = Value();
      std::size_t Top = 0;
      // The whole value must be digits: "12x", "-1", "+5" and " 5" are rejected, while too many
      // digits leave End at the end with result_out_of_range, which becomes SIZE_MAX; "--top 0"
      // prints no rows.
      const auto [End, Error] = std::from_chars(N.data(), N.data() + N.size(), Top);
      if (N.empty() || Error == std::errc::invalid_argument || End != N.data() + N.size())
        throw TUsageError{"--top needs a whole number, not '" + N + "'"};
      Options.Top = Error == std::errc::result_out_of_range ? SIZE_MAX : Top;
    } else if ((Arg == "-o" || Arg == "--output") && Report) {
      Options.OutFile = Value();
    } else {
      throw TUsageError{"unknown option '" + Arg + "' for " + Options.Command};
    }
  }
  // Checked after the loop, so the SOURCE may come before or after the options.
  if (!Source)
    throw TUsageError{"no SOURCE given"};
  if (Report && !Options.OutFile)
    throw TUsageError{"report needs -o OUT"};
  Options.Source = *Source;
  return Options;
}

#ifdef TALLYMERE_FETCH_MODULE
using TFetch = bool (*)(const char*, std::size_t, std::string*);

// The fetch module beside the program, or where the build put it.
TFetch LoadFetchModule() {
  // The module beside the running program comes first, found through /proc/self/exe, then the
  // build's path; the first that loads and exports TallymereCliFetch wins, and none gives nullptr.
  std::vector<std::string> Candidates;
  std::error_code Ec;
  const auto Self = std::filesystem::read_symlink("/proc/self/exe", Ec);
  if (!Ec)
    Candidates.push_back((Self.parent_path() / TALLYMERE_FETCH_MODULE_NAME).string());
  Candidates.push_back(TALLYMERE_FETCH_MODULE);
  for (const auto& Path : Candidates)
    if (void* Module = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL))
      if (void* Symbol = dlsym(Module, "TallymereCliFetch"))
        return reinterpret_cast<TFetch>(Symbol);
  return nullptr;
}
#endif

// The body as it came.
std::string LoadUrl(const std::string& Url) {
#ifdef TALLYMERE_FETCH_MODULE
  // A function-local static: the module is looked for once, on the first URL, and every later URL
  // reuses the result, a null one included.
  static const TFetch Fetch = LoadFetchModule();
  if (std::string Body; Fetch && Fetch(Url.data(), Url.size(), &Body))
    return Body;
#else
  (void)Url;
#endif
  // Reached when the module is missing, the fetch fails, or the build has no fetch module.
  throw TLoadError{std::string(UPageLoad::FetchFailedMessage)};
}

// A source's bytes before they become the page buffer: a file as read, a fetched body as it came.
struct TRawPage {
  std::string Bytes;
  bool FromFile = false;
  // Picks the file or the body conversion by where the bytes came from; it is const and reads
  // Bytes only, as the title thread does at the same time.
  std::string Buffer() const {
    return FromFile ? UPageLoad::BufferFromFileBytes(Bytes) : UPageLoad::BufferFromBody(Bytes);
  }
};

TRawPage LoadRawSource(const std::string& Source) {
  // The scheme is checked first, so a source with a fetch scheme is never looked for as a local
  // file.
  if (UFetchRules::HasFetchScheme(Source))
    return {LoadUrl(Source), false};
  try {
    // A relative path is made absolute against the current directory; a failed open becomes a
    // TLoadError, exit status 1.
    return {UPageLoad::ReadPageFile(std::filesystem::absolute(Source)), true};
  } catch (const EFOpenError& Error) {
    throw TLoadError{Error.what()};
  }
}

std::string LoadSource(const std::string& Source) { return LoadRawSource(Source).Buffer(); }

TStringList LoadCommonWords(const std::optional<std::string>& File) {
  // The built-in list unless a file is named; SetText then gives the file's lines in its place, so
  // a named file does not add to the built-in words.
  TStringList Words = UCommonWords::DefaultCommonWords();
  if (!File)
    return Words;
  try {
    // Named on the command line, so a missing file is an error, not the built-in list.
    Words.SetText(UFileIO::ReadFileBytes(std::filesystem::absolute(*File)));
  } catch (const EFOpenError& Error) {
    throw TLoadError{Error.what()};
  }
  return Words;
}

struct TCounted {
  std::string Title;
  TKeywordRows Rows;
};

TCounted CountSource(const TOptions& Options) {
  // The common words are loaded before the source, so a bad --common fails before any fetch.
  const TStringList Common = LoadCommonWords(Options.CommonFile);
  const TRawPage Raw = LoadRawSource(Options.Source);
  // The parser cuts the raw bytes into the same lines as the page buffer, so the title is found
  // on the second core while this one makes the buffer and blanks its marks.
  std::future<std::string> Title = std::async(std::launch::async, [&Raw] {
    TqxHTMLParser Parser;
    return UPageLoad::ParseTitle(Parser, Raw.Bytes);
  });
  std::string Buffer = Raw.Buffer();
  if (Buffer.empty())
    throw TLoadError{std::string(UKeywordRun::NoPageMessage)}; // the future waits for the parser
  UKeywordRun::BlankAllMarks(Buffer);
  TCounted Result;
  // get() waits for the parser thread and rethrows anything it threw.
  Result.Title = Title.get();
  // FinishRun fills Rows from the blanked buffer and the title, skipping the words of the common
  // set built from the list.
  UKeywordRun::FinishRun(Buffer, Result.Title, UKeywordRun::TCommonWordSet(Common), Result.Rows);
  return Result;
}

void AppendJsonString(std::string& Out, std::string_view Bytes) {
  static constexpr char Hex[] = "0123456789abcdef";
  Out += '"';
  for (const char C : UTextCodec::ToUtf8(Bytes)) {
    switch (C) {
    case '"': Out += "\\\""; break;
    case '\\': Out += "\\\\"; break;
    case '\n': Out += "\\n"; break;
    case '\r': Out += "\\r"; break;
    case '\t': Out += "\\t"; break;
    case '\b': Out += "\\b"; break;
    case '\f': Out += "\\f"; break;
    default:
      if (static_cast<unsigned char>(C) < 0x20) {
        Out += "\\u00";
        Out += Hex[(C >> 4) & 0xF];
        Out += Hex[C & 0xF];
      } else {
        Out += C;
      }
    }
  }
  Out += '"';
}

// Unlike CSV and JSON, the word is not converted to UTF-8; escaping tab, CR, LF and backslash
// keeps each row one line holding exactly one tab.
void AppendTsvWord(std::string& Out, std::string_view Word) {
  static constexpr char Hex[] = "0123456789abcdef";
  for (const char C : Word) {
    switch (C) {
    case '\\': Out += "\\\\"; break;
    case '\t': Out += "\\t"; break;
    case '\n': Out += "\\n"; break;
    case '\r': Out += "\\r"; break;
    default:
      if (static_cast<unsigned char>(C) < 0x20) {
        // Other control bytes become two hex digits, so 0x1F is written as \x1f.
        Out += "\\x";
        Out += Hex[(C >> 4) & 0xF];
        Out += Hex[C & 0xF];
      } else {
        Out += C;
      }
    }
  }
}

void AppendCsvWord(std::string& Out, std::string_view Word) {
  const std::string Text = UTextCodec::ToUtf8(Word);
  // Quoted only when it holds a comma, a quote, CR or LF, with inner quotes doubled: a"b becomes
  // "a""b".
  if (Text.find_first_of(",\"\r\n") == std::string::npos) {
    Out += Text;
    return;
  }
  Out += '"';
  for (const char C : Text) {
    if (C == '"')
      Out += '"';
    Out += C;
  }
  Out += '"';
}

std::string FormatRows(const TKeywordRows& Rows, std::size_t N, TFormat Format) {
  std::string Out;
  // About 16 bytes per row, to avoid most regrowth for short words.
  Out.reserve(N * 16 + 16);
  switch (Format) {
  case TFormat::Tsv:
    for (std::size_t I = 0; I < N; ++I) {
      AppendTsvWord(Out, Rows[I].Text);
      Out += '\t';
      Out += std::to_string(Rows[I].Count);
      Out += '\n';
    }
    break;
  case TFormat::Csv:
    // A header row, and CR LF after every row.
    Out += "word,count\r\n";
    for (std::size_t I = 0; I < N; ++I) {
      AppendCsvWord(Out, Rows[I].Text);
      Out += ',';
      Out += std::to_string(Rows[I].Count);
      Out += "\r\n";
    }
    break;
  case TFormat::Json:
    Out += '[';
    for (std::size_t I = 0; I < N; ++I) {
      // Each row on a line of its own with commas between, so no rows give "[]" and one row gives
      // "[", the row, then "]" on its own line.
      Out += I ? ",\n" : "\n";
      Out += "  {\"word\": ";
      AppendJsonString(Out, Rows[I].Text);
      Out += ", \"count\": ";
      Out += std::to_string(Rows[I].Count);
      Out += '}';
    }
    Out += N ? "\n]\n" : "]\n";
    break;
  }
  return Out;
}

// Writes ["a", "b"], or [] for an empty list.
void AppendJsonList(std::string& Out, const TStringList& List) {
  Out += '[';
  for (std::size_t I = 0; I < List.Count(); ++I) {
    if (I)
      Out += ", ";
    AppendJsonString(Out, List[I]);
  }
  Out += ']';
}

std::string FormatParsed(const TParsed& Parsed) {
  std::string Out = "{\n";
  // Out is "{\n", two bytes, until the first key is written, so every key but the first is
  // preceded by ",\n".
  auto Key = [&Out](const char* Name) {
    if (Out.size() > 2)
      Out += ",\n";
    Out += "  \"";
    Out += Name;
    Out += "\": ";
  };
  Key("Title");
  AppendJsonString(Out, Parsed.Title);
  Key("Keyword");
  AppendJsonString(Out, Parsed.Keyword);
  Key("Description");
  AppendJsonString(Out, Parsed.Description);
  // The order of this table is the order of the keys in the output.
  const std::pair<const char*, const TStringList*> Lists[] = {
      {"Hyperlinks", &Parsed.Hyperlinks()}, {"Images", &Parsed.Images()},
      {"EMails", &Parsed.EMails()},         {"HTTPlinks", &Parsed.HTTPlinks()},
      {"FTPlinks", &Parsed.FTPlinks()},     {"Locallinks", &Parsed.Locallinks()},
      {"FramePages", &Parsed.FramePages()}};
  for (const auto& [Name, List] : Lists) {
    Key(Name);
    AppendJsonList(Out, *List);
  }
  // Each pair is written as an object with a Local and a Remote list.
  const std::pair<const char*, const TLocalRemote*> Pairs[] = {
      {"HTML", &Parsed.HTML()},       {"Image", &Parsed.Image()}, {"Media", &Parsed.Media()},
      {"Java", &Parsed.Java()},       {"ActiveX", &Parsed.ActiveX()}, {"ASP", &Parsed.ASP()},
      {"PHP", &Parsed.PHP()},         {"PERL", &Parsed.PERL()}};
  for (const auto& [Name, Pair] : Pairs) {
    Key(Name);
    Out += "{\"Local\": ";
    AppendJsonList(Out, Pair->Local());
    Out += ", \"Remote\": ";
    AppendJsonList(Out, Pair->Remote());
    Out += '}';
  }
  Out += "\n}\n";
  return Out;
}

void Write(std::ostream& Out, std::string_view Bytes) {
  // Writes the bytes as they are, NULs included; a failure only sets the stream's state, which Run
  // checks when it flushes.
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

void RunCommand(const TOptions& Options, std::ostream& Out) {
  if (Options.Command == "count") {
    const TCounted Counted = CountSource(Options);
    // --top cuts the rows down, never past their count; without it every row is written.
    const std::size_t N = std::min(Counted.Rows.size(), Options.Top.value_or(SIZE_MAX));
    Write(Out, FormatRows(Counted.Rows, N, Options.Format));
  } else if (Options.Command == "report") {
    const TCounted Counted = CountSource(Options);
    const std::string Report = UReport::BuildReport(Counted.Title, Options.Source, Counted.Rows);
    try {
      // The report goes only to the file, and nothing is written to Out; a failed save ends with
      // status 1.
      UReport::SaveReport(std::filesystem::absolute(*Options.OutFile), Report);
    } catch (const EFCreateError& Error) {
      throw TLoadError{Error.what()};
    }
  } else if (Options.Command == "text") {
    // text converts the loaded buffer directly, without blanking the marks or appending a title.
    Write(Out, UHTML2Text::HTML2Text(LoadSource(Options.Source)));
  } else {
    // parse shows everything the parser collected while ParseTitle ran it over the buffer, not
    // only the title.
    const std::string Buffer = LoadSource(Options.Source);
    TqxHTMLParser Parser;
    UPageLoad::ParseTitle(Parser, Buffer);
    Write(Out, FormatParsed(Parser.Parsed()));
  }
}

} // namespace

std::string HelpText() {
  return "Usage:\n"
         "  tallymere-cli count  [--common FILE] [--format tsv|csv|json] [--top N] SOURCE\n"
         "  tallymere-cli text   SOURCE\n"
         "  tallymere-cli parse  SOURCE\n"
         "  tallymere-cli report [--common FILE] -o OUT SOURCE\n"
         "  tallymere-cli --help | --version\n"
         "\n"
         "Counts the words of a web page as Tallymere's \"Begin\" does.\n"
         "SOURCE is a local file or an http:// or https:// URL.\n"
         "\n"
         "  count   the words and their counts, largest count first, equal counts in\n"
         "          order of first appearance\n"
         "  text    the page converted to plain text\n"
         "  parse   what the parser finds in the page, as JSON\n"
         "  report  the HTML report of \"Save Results\", written to OUT\n"
         "\n"
         "  --common FILE     the common words not to count, one per line\n"
         "                    (default: a and when then the in is you your for to)\n"
         "  --format FMT      tsv (default: WORD, tab, COUNT), csv or json\n"
         "  --top N           only the first N rows\n"
         "  -o, --output OUT  the report file\n"
         "\n"
         "Exit status: 0 success, 1 the source could not be loaded, 2 usage error.\n";
}

int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
  // --help and --version are looked for before parsing, anywhere up to a "--", so they win over
  // every other argument; "count --help" prints the help and "bad --version" the version.
  for (const auto& Arg : Args) {
    if (Arg == "--")
      break;
    if (Arg == "-h" || Arg == "--help") {
      Out << HelpText();
      return 0;
    }
    if (Arg == "--version") {
      Out << ProgramName << ' ' << TALLYMERE_VERSION << '\n';
      return 0;
    }
  }
  try {
    const TOptions Options = ParseArgs(Args);
    RunCommand(Options, Out);
    // Output that could not be written turns a finished command into status 1.
    if (!Out.flush()) {
      Err << ProgramName << ": the output could not be written\n";
      return 1;
    }
    return 0;
  } catch (const TUsageError& Error) {
    Err << ProgramName << ": " << Error.Message << " (try '" << ProgramName << " --help')\n";
    return 2;
  } catch (const TLoadError& Error) {
    Err << Error.Message << '\n';
    return 1;
  } catch (const std::exception& Error) {
    Err << ProgramName << ": " << Error.what() << '\n';
    return 1;
  }
}

} // namespace UTallymereCli
