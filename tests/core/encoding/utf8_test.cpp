/*
 * Checks that three UTF-8 paths agree for each case: EncodeUtf8 on a whole string, DecodeUtf8 of
 * those bytes back to the same code points, and Utf8Of applied code point by code point.
 * CodePointLabel is checked for its "U+" hex format.
 */
#include "core/encoding/utf8.h"

#include <gtest/gtest.h>

namespace quillwen {
namespace {

struct EncodeCase {
  const char* label;
  std::u32string text;
  std::string bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* out) { *out << c.label; }

class EncodeUtf8Test : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeUtf8Test, WritesEveryCodePointAndReadsBack) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(EncodeUtf8(c.text), c.bytes);
  std::u32string decoded;
  // On a failed decode, DecodeUtf8 fills this with a position, which is printed.
  size_t bad = 0;
  ASSERT_TRUE(DecodeUtf8(c.bytes, decoded, &bad)) << bad;
  EXPECT_EQ(decoded, c.text);
  std::string each;
  for (const char32_t codePoint : c.text) each += Utf8Of(codePoint);
  EXPECT_EQ(each, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodeUtf8Test,
                         ::testing::Values(EncodeCase{"Empty", U"", ""},
                                           EncodeCase{"Ascii", U"a<b", "a<b"},
                                           EncodeCase{"EachLength", U"\u00E9\u3000\U00020000",
                                                      "\xC3\xA9\xE3\x80\x80\xF0\xA0\x80\x80"},
                                           EncodeCase{"Ideographs", U"論語學而", "論語學而"}),
                         [](const ::testing::TestParamInfo<EncodeCase>& info) {
                           return std::string(info.param.label);
                         });

// Hex digits are padded to four, and longer values use as many digits as they need.
TEST(CodePointLabelTest, HasAtLeastFourUpperCaseDigits) {
  EXPECT_EQ(CodePointLabel(U'a'), "U+0061");
  EXPECT_EQ(CodePointLabel(U'明'), "U+660E");
  EXPECT_EQ(CodePointLabel(U'\U00020000'), "U+20000");
  EXPECT_EQ(CodePointLabel(U'\U0010FFFF'), "U+10FFFF");
}

}  // namespace
}  // namespace quillwen
