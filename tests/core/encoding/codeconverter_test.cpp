/*
 * Checks the code converters between UTF-16, UTF-8 and UTF-32 in strict and lenient modes.
 * Utf16ToUtf8Append appends to a string and returns a ConversionResult; a parameter table drives
 * it. Utf16ToUtf32 moves caller-owned input and output cursors in place, and the tests check where
 * each cursor stops on a full target, a surrogate pair or a bad unit. Utf8ToUtf16 replaces
 * ill-formed bytes instead of failing. EncodeUtf16 must give the same units as repeated
 * AppendUtf16.
 */
#include "core/encoding/codeconverter.h"

#include <gtest/gtest.h>

#include <array>

namespace quillwen {
namespace {

struct Utf8Case {
  const char* label;
  std::u16string source;
  Lenient lenient;
  // The expected result code. The bytes below are what the target holds after the call, including
  // output written before the call stopped.
  ConversionResult result;
  std::string bytes;
};

class Utf16ToUtf8AppendTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf16ToUtf8AppendTest, ConvertsAndReports) {
  const Utf8Case& c = GetParam();
  std::string target;
  EXPECT_EQ(Utf16ToUtf8Append(c.source, target, c.lenient), c.result);
  EXPECT_EQ(target, c.bytes);
}

// Lenient mode writes a lone surrogate as the three-byte form of its own value, e.g. 0xDC00 gives
// ED B0 80. Strict mode stops with kSourceIllegal and keeps only what came before, so "a" stays
// and "b" is never written. A high surrogate at the end reports kSourceExhausted even in lenient
// mode, and nothing is written for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16ToUtf8AppendTest,
    ::testing::Values(
        Utf8Case{"ascii", u"abc", kLenient, kConversionOk, "abc"},
        Utf8Case{"empty", u"", kStrict, kConversionOk, ""},
        Utf8Case{"two_bytes", u"\u00e9\u07ff", kStrict, kConversionOk, "\xc3\xa9\xdf\xbf"},
        Utf8Case{"ideographic_space", u"\u3000", kStrict, kConversionOk, "\xe3\x80\x80"},
        Utf8Case{"surrogate_pair", u"\U00020000", kStrict, kConversionOk, "\xf0\xa0\x80\x80"},
        Utf8Case{"lone_low_lenient", std::u16string(1, char16_t{0xDC00}), kLenient, kConversionOk,
                 "\xed\xb0\x80"},
        Utf8Case{"lone_low_strict", u"a" + std::u16string(1, char16_t{0xDC00}) + u"b", kStrict,
                 kSourceIllegal, "a"},
        Utf8Case{"high_then_ordinary_lenient", std::u16string{char16_t{0xD800}, u'x'}, kLenient,
                 kConversionOk, "\xed\xa0\x80x"},
        Utf8Case{"high_then_ordinary_strict", std::u16string{char16_t{0xD800}, u'x'}, kStrict,
                 kSourceIllegal, ""},
        Utf8Case{"trailing_high", u"\u6f22" + std::u16string(1, char16_t{0xD840}), kLenient,
                 kSourceExhausted, "\xe6\xbc\xa2"}),
    [](const auto& info) { return std::string(info.param.label); });

// The second call must append after the first one's bytes, not replace them.
TEST(Utf16ToUtf8Append, KeepsWhatTheTargetHeld) {
  std::string target;
  Utf16ToUtf8Append(u"\u6f22", target, kLenient);
  Utf16ToUtf8Append(u"\u5b57", target, kLenient);
  EXPECT_EQ(target, "\xe6\xbc\xa2\xe5\xad\x97");
}

// The one-slot target fills after 'a'. The input cursor is left on 'b', so a call with a new
// target can go on from there.
TEST(Utf16ToUtf32, StopsWhenTheTargetIsFull) {
  const std::u16string source = u"ab";
  const char16_t* in = source.data();
  std::array<char32_t, 1> target{};
  char32_t* out = target.data();
  EXPECT_EQ(Utf16ToUtf32(&in, source.data() + 2, &out, target.data() + 1, kLenient),
            kTargetExhausted);
  EXPECT_EQ(in, source.data() + 1);
  EXPECT_EQ(out, target.data() + 1);
  EXPECT_EQ(target[0], U'a');
}

// The pair uses two input units but writes one code point, so two code points come out of three
// units.
TEST(Utf16ToUtf32, ReadsASurrogatePairAsOneCodePoint) {
  const std::u16string source = u"\U0002A6DF\u3000";
  const char16_t* in = source.data();
  std::array<char32_t, 4> target{};
  char32_t* out = target.data();
  EXPECT_EQ(Utf16ToUtf32(&in, source.data() + source.size(), &out, target.data() + 4, kLenient),
            kConversionOk);
  EXPECT_EQ(out - target.data(), 2);
  EXPECT_EQ(target[0], U'\U0002A6DF');
  EXPECT_EQ(target[1], U'\u3000');
}

// Strict mode stops at the lone low unit at index 1 and leaves the cursor on it.
TEST(Utf16ToUtf32, LeavesTheCursorOnAnIllFormedOrUnfinishedUnit) {
  const std::u16string source{u'a', char16_t{0xDC01}, char16_t{0xD801}};
  std::array<char32_t, 4> target{};

  const char16_t* in = source.data();
  char32_t* out = target.data();
  EXPECT_EQ(Utf16ToUtf32(&in, source.data() + 3, &out, target.data() + 4, kStrict), kSourceIllegal);
  EXPECT_EQ(in, source.data() + 1);

  in = source.data();
  out = target.data();
  EXPECT_EQ(Utf16ToUtf32(&in, source.data() + 3, &out, target.data() + 4, kLenient),
            kSourceExhausted);
  EXPECT_EQ(in, source.data() + 2);
  EXPECT_EQ(target[1], char32_t{0xDC01});
}

}  // namespace
}  // namespace quillwen

namespace quillwen {
namespace {

// Each byte that cannot belong to a well-formed sequence gives one U+FFFD. A cut-short E6 BC gives
// two, and E6 followed by "x" keeps the "x" between two replacements.
TEST(Utf8ToUtf16, DecodesAndReplacesIllFormedBytes) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"abc", u"abc"},
      {"\xe6\xbc\xa2\xe5\xad\x97", u"漢字"},
      {"\xf0\xa0\x80\x80", u"\U00020000"},
      {"\xc3\xa9", u"\u00e9"},
      {"\xff", u"\uFFFD"},
      {"\xe6\xbc", u"\uFFFD\uFFFD"},            // cut short at the end
      {"\xc0\xaf", u"\uFFFD\uFFFD"},            // overlong
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xe6x\xa2", u"\uFFFDx\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.bytes), c.text) << c.bytes;
  // Round trip through the other direction.
  EXPECT_EQ(ToUtf8(Utf8ToUtf16("論語\xe3\x80\x80學而")), "論語\xe3\x80\x80學而");
}

// Every code point in the units AppendUtf16 gives it: a pair above U+FFFF, a
// lone surrogate as one unit of its own value, so that it reads back the same.
TEST(EncodeUtf16, WritesEachCodePointAsAppendUtf16Does) {
  const std::u32string text = {U'論', U'\U00020000', char32_t{0xD800}, U'a', U'\U0010FFFF'};
  const std::u16string units = EncodeUtf16(text);
  // U+20000 becomes D840 DC00, and U+10FFFF becomes DBFF DFFF. The lone 0xD800 passes through as
  // one unit.
  EXPECT_EQ(units, (std::u16string{u'論', 0xD840, 0xDC00, 0xD800, u'a', 0xDBFF, 0xDFFF}));
  std::u16string appended;
  for (const char32_t c : text) AppendUtf16(appended, c);
  EXPECT_EQ(units, appended);
  EXPECT_EQ(EncodeUtf16(U""), u"");
}

}  // namespace
}  // namespace quillwen
