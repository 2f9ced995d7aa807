// Tallymere tests: the parser component over every page of the corpus.
#include "ParserProbe.h"
#include "TestSupport.h"
#include "qxHTMLParser.h"

#include <gtest/gtest.h>

namespace {

bool IsAnchor(const std::string& Tag) {
  return (Tag.size() == 1 || (Tag.size() > 1 && Tag[1] == ' ')) && (Tag[0] == 'a' || Tag[0] == 'A');
}

bool NamesHttp(std::string Link) {
  for (char& C : Link)
    C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return Link.find("HTTP://") != std::string::npos;
}

} // namespace

// Each page is parsed twice: with no events (runs between delimiters, lines read in place) and
// with every event (one character at a time); both must give the same results.
TEST(ParserCorpusTest, EveryPageKeepsTheInvariants) {
  TALLYMERE_REQUIRE_CORPUS();
  const auto Pages = TestSupport::CorpusPages();
  ASSERT_FALSE(Pages.empty());
  for (const auto& Page : Pages) {
    SCOPED_TRACE(Page.filename().string());
    TqxHTMLParser Plain;
    Plain.HTML().SetText(TestSupport::ReadBytes(Page));
    Plain.Execute();

    TqxHTMLParser Watched;
    Watched.SetHTML(Plain.HTML());
    std::size_t Anchors = 0;
    std::size_t Characters = 0;
    Watched.OnFoundTag = [&Anchors](TqxHTMLParser&, const std::string& Tag) { Anchors += IsAnchor(Tag); };
    Watched.OnParsing = [&Characters](TqxHTMLParser&, std::int32_t, std::int32_t) { ++Characters; };
    Watched.OnFoundText = [](TqxHTMLParser&, const std::string& Text) { ASSERT_FALSE(Text.empty()); };
    Watched.Execute();

    std::size_t Expected = 0;
    for (const auto& Line : Plain.HTML())
      Expected += Line.size();
    EXPECT_EQ(Characters, Expected);
    EXPECT_EQ(ParserProbe::Describe(Watched.Parsed()), ParserProbe::Describe(Plain.Parsed()));
    const TParsed& Parsed = Plain.Parsed();
    EXPECT_EQ(Parsed.Hyperlinks().Count(), Anchors);
    for (const TLocalRemote* Pair : {&Parsed.HTML(), &Parsed.Image(), &Parsed.Media(), &Parsed.Java(),
                                     &Parsed.ActiveX(), &Parsed.ASP(), &Parsed.PHP(), &Parsed.PERL()}) {
      for (const auto& Link : Pair->Local())
        EXPECT_FALSE(NamesHttp(Link)) << Link;
      for (const auto& Link : Pair->Remote())
        EXPECT_TRUE(NamesHttp(Link)) << Link;
    }
  }
}
