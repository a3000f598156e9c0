/*
 * Checks HtmlEscaped for the two places it serves: text between tags and attribute values. "&",
 * "<" and ">" are escaped in both places, the double quote only in attributes. Apostrophes and
 * every byte above ASCII, even one that is not valid UTF-8, pass through unchanged.
 * AppendHtmlEscaped writes the same escapes onto the end of an existing string.
 */
#include "core/encoding/html_escape.h"

#include <gtest/gtest.h>

namespace quillwen {
namespace {

struct EscapeCase {
  const char* label;
  std::string_view text;
  std::string betweenTags;
  std::string inAttribute;
};

// Failure output names a case by its label, so gtest does not dump the struct's bytes.
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.label; }

class HtmlEscapedTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(HtmlEscapedTest, EscapesWhatThePlaceNeeds) {
  const EscapeCase& c = GetParam();
  EXPECT_EQ(HtmlEscaped(c.text, HtmlPlace::kText), c.betweenTags);
  EXPECT_EQ(HtmlEscaped(c.text, HtmlPlace::kAttribute), c.inAttribute);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlEscapedTest,
    ::testing::Values(EscapeCase{"Empty", "", "", ""},
                      EscapeCase{"Plain", "學而 時習", "學而 時習", "學而 時習"},
                      EscapeCase{"Markup", "<b>&", "&lt;b&gt;&amp;", "&lt;b&gt;&amp;"},
                      // Stored pages have always kept the quote bare: their bytes must not change.
                      EscapeCase{"Quote", "子曰\"學\"", "子曰\"學\"", "子曰&quot;學&quot;"},
                      EscapeCase{"EntityTextIsEscapedAgain", "&amp;&quot;", "&amp;amp;&amp;quot;",
                                 "&amp;amp;&amp;quot;"},
                      EscapeCase{"ApostropheAndBytesAboveAsciiStay", "'\xE4\xB8\x80\xFF",
                                 "'\xE4\xB8\x80\xFF", "'\xE4\xB8\x80\xFF"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.label); });

TEST(AppendHtmlEscapedTest, KeepsWhatTheStringHeld) {
  std::string out = "<p>";
  AppendHtmlEscaped(out, "a<b", HtmlPlace::kText);
  EXPECT_EQ(out, "<p>a&lt;b");
}

}  // namespace
}  // namespace quillwen
