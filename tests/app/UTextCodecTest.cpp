// Tallymere tests: bytes of unknown encoding made into UTF-8.
#include "UTextCodec.h"

#include <gtest/gtest.h>

namespace {

struct TCodecCase {
  const char* Name;
  std::string Bytes;
  std::string Utf8;
  friend void PrintTo(const TCodecCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class TextCodec : public testing::TestWithParam<TCodecCase> {};

// Besides the exact bytes, every result must be valid UTF-8.
TEST_P(TextCodec, ToUtf8) {
  EXPECT_EQ(UTextCodec::ToUtf8(GetParam().Bytes), GetParam().Utf8);
  EXPECT_TRUE(UTextCodec::IsValidUtf8(UTextCodec::ToUtf8(GetParam().Bytes)));
}

// The choice is made for the whole string. Valid UTF-8 is kept as is; otherwise every byte is
// decoded as a single-byte character, so one bad trailing byte also re-encodes the valid pair
// before it, and 3 input bytes become 6. Overlong forms, surrogates, values above U+10FFFF and
// cut-off sequences all count as invalid.
INSTANTIATE_TEST_SUITE_P(
    Strings, TextCodec,
    testing::Values(TCodecCase{"Ascii", "plain words", "plain words"}, TCodecCase{"Empty", "", ""},
                    TCodecCase{"ValidUtf8Kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                    TCodecCase{"Latin1Letter", "caf\xE9", "caf\xC3\xA9"},
                    TCodecCase{"EuroAndQuotes", "\x80\x93\x94", "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D"},
                    TCodecCase{"UndefinedBytesAsTheirCodePoints", "\x81\x8D\x8F\x90\x9D",
                               "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
                    TCodecCase{"OneBadByteDecodesTheWholeString", "\xC3\xA9\xFF", "\xC3\x83\xC2\xA9\xC3\xBF"},
                    TCodecCase{"OverlongIsNotUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
                    TCodecCase{"SurrogateIsNotUtf8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
                    TCodecCase{"AboveU10FFFFIsNotUtf8", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
                    TCodecCase{"TruncatedSequence", "a\xE2\x82", "a\xC3\xA2\xE2\x80\x9A"}));

} // namespace
