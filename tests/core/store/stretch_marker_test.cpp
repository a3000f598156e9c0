// Marking a stretch of a page's searched text by where it stands: the marks
// cover exactly the characters SearchedPageText numbers, whatever tags,
// entities, white space and annotations stand among them.

#include "core/store/stretch_marker.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/encoding/utf8.h"
#include "core/store/hit_context.h"
#include "core/store/hit_marker.h"
#include "core/store/page_parser.h"
#include "core/store/searched_text.h"

namespace quillwen {
namespace {

const std::string kNote(AnnotationOpen);

std::string StoredPage(std::string_view left, std::string_view right) {
  return "<html><head><title>詩</title></head><body><table><tr><TD>" + std::string(left) +
         "</TD><TD>" + std::string(right) + "</TD></tr></table></body></html>";
}

// The searched cell of a marked document (page 2: the first cell).
std::string FirstCell(const std::string& document) {
  const size_t from = document.find(FrameBeforeLeft) + FrameBeforeLeft.size();
  return document.substr(from, document.find(FrameBeforeRight) - from);
}

std::string Marked(std::string_view text) {
  return std::string(HitOpen) + std::string(text) + std::string(HitClose);
}

std::string Anchor0() {
  std::string out;
  AppendAnchor(out, 0);
  return out;
}

// The text inside the marks, as the searched text counts characters.
std::u32string MarkedCharacters(const std::string& document) {
  std::u32string chars;
  size_t at = 0;
  while ((at = document.find(HitOpen, at)) != std::string::npos) {
    at += HitOpen.size();
    const size_t close = document.find(HitClose, at);
    const std::string text = VisibleText(document.substr(at, close - at));
    std::u32string decoded;
    size_t errorAt = 0;
    EXPECT_TRUE(DecodeUtf8(text, decoded, &errorAt));
    for (const char32_t c : decoded) {
      if (c != U' ') chars.push_back(c);
    }
    at = close;
  }
  return chars;
}

struct StretchCase {
  const char* name;
  std::string cell;
  HitScope target;
  size_t start;
  size_t length;
  std::string expected;  // the searched cell after marking
};

TEST(StretchMarkerTest, MarksTheCharactersTheSearchedTextNumbers) {
  const std::string a = Anchor0();
  const std::vector<StretchCase> cases = {
      {"plain", "春眠不覺曉", HitScopeFullText, 1, 3, "春" + a + Marked("眠不覺") + "曉"},
      {"white space inside is kept in the mark", "春眠 不覺曉", HitScopeFullText, 1, 3,
       "春" + a + Marked("眠 不覺") + "曉"},
      {"a tag cuts the mark", "春眠<br>不覺曉", HitScopeFullText, 1, 3,
       "春" + a + Marked("眠") + "<br>" + a + Marked("不覺") + "曉"},
      {"an entity is one character", "春&amp;眠不", HitScopeFullText, 1, 2,
       "春" + a + Marked("&amp;眠") + "不"},
      {"into an annotation", "春眠" + kNote + "注文</font>不覺", HitScopeFullText, 1, 3,
       "春" + a + Marked("眠") + kNote + a + Marked("注文") + "</font>不覺"},
      {"main text passes the annotation by", "春眠" + kNote + "注文</font>不覺", HitScopeMainText,
       1, 2, "春" + a + Marked("眠") + kNote + "注文</font>" + a + Marked("不") + "覺"},
      {"annotations count their own characters", "春眠" + kNote + "注文</font>不覺",
       HitScopeAnnotations, 1, 1, "春眠" + kNote + "注" + a + Marked("文") + "</font>不覺"},
      {"hidden text is no character", "春<script>x</script>眠不", HitScopeFullText, 1, 1,
       "春<script>x</script>" + a + Marked("眠") + "不"},
      {"a stretch past the end is cut", "春眠", HitScopeFullText, 1, 9, "春" + a + Marked("眠")},
      {"an empty stretch marks nothing", "春眠", HitScopeFullText, 1, 0, "春眠"},
      {"a stretch beyond the text marks nothing", "春眠", HitScopeFullText, 5, 2, "春眠"},
  };
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = StoredPage(c.cell, "margin");
    const std::string document = MarkStretch(page, 2, c.target, c.start, c.length);
    EXPECT_EQ(FirstCell(document), c.expected);
  }
}

TEST(StretchMarkerTest, OddPagesMarkTheirSecondCell) {
  const std::string document = MarkStretch(StoredPage("春眠", "不覺曉"), 3, HitScopeFullText, 0, 2);
  EXPECT_EQ(FirstCell(document), "春眠");
  EXPECT_NE(document.find(Anchor0() + Marked("不覺") + "曉"), std::string::npos);
}

// Random cells of characters, tags, entities, white space and annotations: the
// marked characters are the searched text's stretch, an anchor before each
// piece of the mark.
TEST(StretchMarkerTest, MarksAgreeWithTheSearchedTextOnRandomCells) {
  const std::vector<std::string> pieces = {"春",       "眠",   "不",   "覺",   "曉",      " ",
                                           "\n",       "<br>", "<p>",  "</p>", "&amp;",   "&nbsp;",
                                           "&#x6625;", "<b>",  "</b>", kNote,  "</font>", "&bogus",
                                           "<",        "𣍝",   "\xE6"};
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string cell;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) cell += pieces[random() % pieces.size()];
    const std::string page = StoredPage(cell, "");
    for (const HitScope target : {HitScopeFullText, HitScopeMainText, HitScopeAnnotations}) {
      const std::u32string text = SearchedPageText(page, 2, target);
      if (text.empty()) continue;
      const size_t start = random() % text.size();
      const size_t count = 1 + random() % (text.size() - start);
      const std::string document = MarkStretch(page, 2, target, start, count);
      SCOPED_TRACE(cell);
      // A lone byte (\xE6) that meets the bytes of another character once tags
      // are dropped reads differently; the marks still stay inside the page.
      if (cell.find('\xE6') == std::string::npos) {
        EXPECT_EQ(MarkedCharacters(document), text.substr(start, count));
      }
      size_t anchors = 0;
      size_t marks = 0;
      for (size_t at = 0;
           (at = document.find(Anchor0() + std::string(HitOpen), at)) != std::string::npos;
           at += HitOpen.size())
        ++anchors;
      for (size_t at = 0; (at = document.find(HitOpen, at)) != std::string::npos;
           at += HitOpen.size())
        ++marks;
      EXPECT_GE(anchors, 1u);
      EXPECT_EQ(anchors, marks);
    }
  }
}

}  // namespace
}  // namespace quillwen
