/*
 * Checks how PageTokenizer splits a page into tokens under its two readings, and the tag helpers
 * that read a single tag. Each parameterized case gives a page, a reading and the expected token
 * line built by Tokens, and is run twice: once against that line, once to prove the tokens tile
 * the page. The tiling check needs each token to start where the previous one ended, to be
 * non-empty, and to carry exactly its own slice of the page. The plain tests feed literal tags to
 * TagName, IsEndTag, TagOpensWith, TagAttribute and IsBlockElement.
 */
#include "core/store/page_tokens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace quillwen {
namespace {

// The tokens of `page` in one line: T text, E entity (with its code point),
// G tag, C comment, H hidden content, X a tag cut off at the end.
std::string Tokens(std::string_view page, PageReading reading) {
  std::string out;
  PageTokenizer tokens(page, reading);
  PageToken token;
  while (tokens.Next(token)) {
    // The letter is picked by the kind's enum value, so this string must list the kinds in the
    // same order as PageTokenKind, text first.
    static constexpr char kLetters[] = "TEGCHX";
    out += kLetters[static_cast<int>(token.kind)];
    out += '[';
    out.append(token.bytes);
    // Only entities carry a decoded code point; other kinds print their bytes alone.
    if (token.kind == PageTokenKind::kEntity) {
      char codePoint[16];
      // %04X pads to at least four hex digits, so 0x26 prints "=U+0026" and 0x4E00 prints
      // "=U+4E00". Sixteen bytes hold "=U+", eight hex digits and the terminator.
      std::snprintf(codePoint, sizeof codePoint, "=U+%04X", static_cast<unsigned>(token.codePoint));
      out += codePoint;
    }
    out += ']';
  }
  return out;
}

// One tokenizer case: label names the test instance, and tokens is the line Tokens must return for
// page under reading.
struct TokenCase {
  const char* label;
  PageReading reading;
  std::string page;
  std::string tokens;
};

// Short aliases keep the rows of the case table on one or two lines.
constexpr PageReading kStored = PageReading::kStored;
constexpr PageReading kShown = PageReading::kShown;

class PageTokensTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(PageTokensTest, ReadsTheTokens) {
  EXPECT_EQ(Tokens(GetParam().page, GetParam().reading), GetParam().tokens);
}

// Whatever the bytes, the tokens cover them all, in order, each byte once.
TEST_P(PageTokensTest, CoversEveryByteOnce) {
  const std::string& page = GetParam().page;
  PageTokenizer tokens(page, GetParam().reading);
  PageToken token;
  // The offset just past the last token seen, which is where the next token has to begin.
  size_t at = 0;
  while (tokens.Next(token)) {
    // A gap or an overlap between tokens would show here as a begin that differs from the last
    // end.
    EXPECT_EQ(token.begin, at);
    EXPECT_GT(token.end, token.begin);
    // The token's bytes must be the page's own slice, not a decoded or copied variant of it.
    EXPECT_EQ(token.bytes, std::string_view(page).substr(token.begin, token.end - token.begin));
    at = token.end;
  }
  // Reaching the page's size means no trailing bytes were left out of every token, including a tag
  // cut off at the end.
  EXPECT_EQ(at, page.size());
}

// The lambda names each instance after its label, which gtest requires to be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageTokensTest,
    ::testing::Values(
        TokenCase{"stored_tags_and_text", kStored, "ab<TD x>c</TD>", "T[ab]G[<TD x>]T[c]G[</TD>]"},
        // A tag ends at its first '>', quoted or not, in both readings: the
        // renderer ends it there.
        TokenCase{"stored_quoted_gt_ends_the_tag", kStored, "<a title=\"x>y\">z",
                  "G[<a title=\"x>]T[y\">z]"},
        TokenCase{"shown_quoted_gt_ends_the_tag", kShown, "<a title='x>y'>z",
                  "G[<a title='x>]T[y'>z]"},
        TokenCase{"stored_lt_inside_a_tag_is_part_of_it", kStored, "<a <b>c", "G[<a <b>]T[c]"},
        TokenCase{"stored_every_lt_opens_a_tag", kStored, "a < b > c", "T[a ]G[< b >]T[ c]"},
        TokenCase{"stored_knows_no_comments", kStored, "<!-- <TD> -->x", "G[<!-- <TD>]T[ -->x]"},
        TokenCase{"stored_decodes_no_entities", kStored, "&amp;&#20013;", "T[&amp;&#20013;]"},
        TokenCase{"stored_tag_cut_at_the_end", kStored, "a<b", "T[a]X[<b]"},
        TokenCase{"stored_lone_lt_at_the_end", kStored, "a<", "T[a]X[<]"},
        TokenCase{"stored_bytes_that_are_not_utf8", kStored, "\xff\xfe<b>\xe4",
                  "T[\xff\xfe]G[<b>]T[\xe4]"},
        TokenCase{"shown_lt_before_a_space_is_text", kShown, "a < b >c", "T[a < b >c]"},
        TokenCase{"shown_lone_lt_at_the_end_is_text", kShown, "a<", "T[a<]"},
        TokenCase{"shown_tag_cut_at_the_end", kShown, "a<b c", "T[a]X[<b c]"},
        TokenCase{"shown_declarations_are_tags", kShown, "<!DOCTYPE html><?xml?>x",
                  "G[<!DOCTYPE html>]G[<?xml?>]T[x]"},
        TokenCase{"shown_comment", kShown, "<!-- <b> -->x", "C[<!-- <b> -->]T[x]"},
        TokenCase{"shown_comment_never_closed", kShown, "x<!-- <b>", "T[x]C[<!-- <b>]"},
        TokenCase{"shown_entities", kShown, "&amp;&lt;&#x4E00;&#20013;&nbsp;",
                  "E[&amp;=U+0026]E[&lt;=U+003C]E[&#x4E00;=U+4E00]E[&#20013;=U+4E2D]"
                  "E[&nbsp;=U+00A0]"},
        TokenCase{"shown_number_that_is_no_character", kShown, "&#xD800;&#0;&#99999999;",
                  "E[&#xD800;=U+FFFD]E[&#0;=U+FFFD]E[&#99999999;=U+FFFD]"},
        TokenCase{"shown_unknown_or_open_entity_is_text", kShown, "&bogus;&amp a&",
                  "T[&]T[bogus;]T[&]T[amp a]T[&]"},
        TokenCase{"shown_entity_longer_than_any_known", kShown, "&#0000000000000065;",
                  "T[&]T[#0000000000000065;]"},
        TokenCase{"shown_script_hides_its_markup", kShown, "<script>if (a<b) x='</b>';</script>y",
                  "G[<script>]H[if (a<b) x='</b>';</script>]T[y]"},
        TokenCase{"shown_end_tag_in_any_case_with_space", kShown, "<STYLE>p{}</style >z",
                  "G[<STYLE>]H[p{}</style >]T[z]"},
        TokenCase{"shown_hidden_never_closed", kShown, "<style>never closed",
                  "G[<style>]H[never closed]"},
        TokenCase{"shown_title_is_hidden", kShown, "<title>t</TITLE>x",
                  "G[<title>]H[t</TITLE>]T[x]"},
        TokenCase{"shown_stray_end_tag_hides_nothing", kShown, "</script>x", "G[</script>]T[x]"},
        TokenCase{"shown_longer_name_is_not_hidden", kShown, "<scripts>x</scripts>",
                  "G[<scripts>]T[x]G[</scripts>]"},
        TokenCase{"shown_bytes_that_are_not_utf8", kShown, "\xc3(<b>\xe4\xb8",
                  "T[\xc3(]G[<b>]T[\xe4\xb8]"}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.label); });

// Names come out lowercased and at most ten letters long: an eleven-letter name, like a comment,
// gives an empty name. A '/' after the name ends it.
TEST(PageTagTest, NameAndEnd) {
  struct Case {
    const char* tag;
    const char* name;
    bool end;
  } const cases[] = {
      {"<TD width=1>", "td", false},
      {"</B>", "b", true},
      {"<h4>", "h4", false},
      {"<!-- x -->", "", false},
      {"<abcdefghij>", "abcdefghij", false},
      {"<abcdefghijk>", "", false},
      {"<br/>", "br", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TagName(c.tag), c.name) << c.tag;
    EXPECT_EQ(IsEndTag(c.tag), c.end) << c.tag;
  }
}

TEST(PageTagTest, OpensWith) {
  EXPECT_TRUE(TagOpensWith("<Td\tclass=l>", "<td"));
  EXPECT_TRUE(TagOpensWith("<TITLE lang=zh>", "<title"));
  EXPECT_TRUE(TagOpensWith("</title>", "</title"));
  // The prefix must be followed by something that ends the name, so a longer name such as "tdx"
  // does not match.
  EXPECT_FALSE(TagOpensWith("<tdx>", "<td"));
  EXPECT_FALSE(TagOpensWith("<td", "<td"));  // nothing after the name
  EXPECT_FALSE(TagOpensWith("<th>", "<td"));
}

TEST(PageTagTest, Attribute) {
  struct Case {
    const char* tag;
    std::optional<std::string> name;
  } const cases[] = {
      {"<a name=\"0001\">", "0001"},
      {"<a name='x y'>", "x y"},
      {"<a name=abc>", "abc"},
      {"<a id=1\nname=2 x>", "2"},
      {"<a xname=\"1\">", std::nullopt},
      {"<a name=\"open>", std::nullopt},
      {"<a>", std::nullopt},
      {"<a name=\"\">", ""},
  };
  // Absent, part of a longer attribute name, or with an unclosed quote, the attribute gives
  // nullopt. An empty quoted value gives an empty string, and a newline separates attributes like
  // a space.
  for (const Case& c : cases) EXPECT_EQ(TagAttribute(c.tag, "name"), c.name) << c.tag;
}

TEST(PageTagTest, BlockElements) {
  for (const char* name : {"p", "br", "h4", "td", "tr", "div", "li"})
    EXPECT_TRUE(IsBlockElement(name)) << name;
  // The match is case-sensitive, so "P" is not a block element, and neither is the empty name.
  for (const char* name : {"b", "font", "a", "span", "P", ""}) EXPECT_FALSE(IsBlockElement(name));
}

}  // namespace
}  // namespace quillwen
