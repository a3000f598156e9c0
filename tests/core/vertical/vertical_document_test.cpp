#include "core/vertical/vertical_document.h"

#include <gtest/gtest.h>

#include <string>

#include "core/store/hit_marker.h"

namespace quillwen::vertical {
namespace {

// A page as the store keeps it: a title and two cells; which cell is text
// follows the page number's parity.
std::string Page(std::string_view first, std::string_view second) {
  return "<html><head><title>t</title></head><body><table><tr><TD width=80>" + std::string(first) +
         "</TD><TD>" + std::string(second) + "</TD></tr></table></body></html>";
}

std::u32string Units(const VerticalDocument& document) {
  std::u32string text;
  for (const TextUnit& unit : document.units) text += unit.text + U"|";
  return text;
}

TEST(VerticalDocumentTest, BlocksRolesAndMargin) {
  const std::string cell =
      "<h4>關雎</h4><p>關關雎鳩，<font size=-1 color=\"#993366\">興也。</font>在河之洲。<br>"
      "窈窕淑女  &amp;\n君子好逑。</p><p></p>";
  const VerticalDocument even = ReadVerticalDocument(Page(cell, "詩經<br>國風<br>2"), 2);
  EXPECT_EQ(even.Text(0, even.units.size()),
            U"關雎\n關關雎鳩，興也。在河之洲。\n窈窕淑女 & 君子好逑。");
  ASSERT_EQ(even.blocks.size(), 3u);
  EXPECT_EQ(even.blocks[0], (TextBlock{BlockKind::kHeading, 0, 2}));
  EXPECT_EQ(even.blocks[1].kind, BlockKind::kParagraph);
  EXPECT_TRUE(even.units[0].bold);
  EXPECT_EQ(even.units[7].text, U"興");
  EXPECT_EQ(even.units[7].role, TextRole::kAnnotation);
  EXPECT_EQ(even.units[10].role, TextRole::kMain);
  // White space inside a line is one space; an entity is its character.
  EXPECT_TRUE(even.units[19].IsSpace());
  EXPECT_EQ(even.units[20].text, U"&");
  EXPECT_EQ(even.marginLines, (std::vector<std::u32string>{U"詩經", U"國風", U"2"}));
  EXPECT_FALSE(even.marginOnLeft);

  // An odd page: the text in the second cell, the margin on the left.
  const VerticalDocument odd = ReadVerticalDocument(Page("詩經<br>3", "<p>甲乙</p>"), 3);
  EXPECT_EQ(odd.Text(0, 2), U"甲乙");
  EXPECT_TRUE(odd.marginOnLeft);
  // Without a page number, the cell with more text is the text.
  const VerticalDocument guessed = ReadVerticalDocument(Page("詩經<br>3", "<p>甲乙丙丁</p>"));
  EXPECT_EQ(guessed.Text(0, 4), U"甲乙丙丁");
  EXPECT_EQ(guessed.marginLines, (std::vector<std::u32string>{U"詩經", U"3"}));
  EXPECT_TRUE(guessed.marginOnLeft);
}

TEST(VerticalDocumentTest, HitsAnchorsAndTheCurrentHit) {
  const std::string marked = std::string("<p>甲<a name=\"0000\"></a>") + std::string(HitOpen) +
                             "之</b>乙<a name=\"0001\"></a>" + std::string(HitOpen) +
                             "之</b><b>丙</b></p>";
  const VerticalDocument page = ReadVerticalDocument(Page(marked, "m"), 0, "0001");
  ASSERT_EQ(page.units.size(), 5u);
  EXPECT_EQ(page.units[1].mark, HitMark::kHit);
  EXPECT_EQ(page.units[2].mark, HitMark::kNone);
  EXPECT_EQ(page.units[3].mark, HitMark::kCurrentHit);
  // The page's own bold text is bold, not a hit.
  EXPECT_EQ(page.units[4].mark, HitMark::kNone);
  EXPECT_TRUE(page.units[4].bold);
  EXPECT_EQ(page.AnchorUnit("0000"), 1u);
  EXPECT_EQ(page.AnchorUnit("0001"), 3u);
  EXPECT_EQ(page.AnchorUnit("0002"), std::nullopt);
}

// The marks of a document's units in one line: '.' none, 'h' a hit, 'C' the
// current hit.
std::string Marks(const VerticalDocument& document) {
  std::string marks;
  for (const TextUnit& unit : document.units)
    marks += unit.mark == HitMark::kNone ? '.' : unit.mark == HitMark::kHit ? 'h' : 'C';
  return marks;
}

std::string Marker(std::string_view anchor, std::string_view inner) {
  return "<a name=\"" + std::string(anchor) + "\"></a>" + std::string(HitOpen) +
         std::string(inner) + "</b>";
}

// Moving the current hit on a document as read gives the marks a new reading
// with that anchor gives, and changes nothing else.
TEST(VerticalDocumentTest, MovingTheCurrentHitMarksWhatReadingAgainWould) {
  const struct {
    const char* label;
    std::string cell;
    const char* anchor;
    const char* marks;
  } cases[] = {
      {"second of two", "甲" + Marker("0000", "之") + "乙" + Marker("0001", "之"), "0001", ".h.C"},
      {"first of two", "甲" + Marker("0000", "之") + "乙" + Marker("0001", "之"), "0000", ".C.h"},
      {"none", "甲" + Marker("0000", "之") + "乙" + Marker("0001", "之"), "", ".h.h"},
      {"an anchor on no page", "甲" + Marker("0000", "之"), "0007", ".h"},
      // A stretch marked piece by piece carries the same anchor on every piece.
      {"every piece of a stretch", Marker("0000", "甲乙") + "<br>" + Marker("0000", "丙") + "丁",
       "0000", "CCC."},
      // The page's own bold text takes the anchor before it: the marker after
      // it is not the one the anchor names.
      {"own bold in between", "<a name=\"0001\"></a><b>甲</b>" + std::string(HitOpen) + "乙</b>",
       "0001", ".h"},
      {"two anchors before one marker", "<a name=\"0001\"></a>" + Marker("0002", "甲") + "乙",
       "0001", "C."},
      // One term's hit inside another's: the inner one alone, or all of it.
      {"inner of nested", Marker("0000", "甲" + Marker("0001", "乙") + "丙"), "0001", "hCh"},
      {"outer of nested", Marker("0000", "甲" + Marker("0001", "乙") + "丙"), "0000", "CCC"},
      {"marker left open", "甲<a name=\"0003\"></a>" + std::string(HitOpen) + "乙丙", "0003",
       ".CC"},
  };
  for (const auto& c : cases) {
    const std::string page = Page("<p>" + c.cell + "</p>", "m");
    const VerticalDocument reread = ReadVerticalDocument(page, 0, c.anchor);
    EXPECT_EQ(Marks(reread), c.marks) << c.label;
    for (const char* before : {"", "0000", "0001"}) {
      VerticalDocument moved = ReadVerticalDocument(page, 0, before);
      MarkCurrentHit(moved, c.anchor);
      EXPECT_EQ(moved.units, reread.units) << c.label << " from " << before;
      EXPECT_EQ(moved.blocks, reread.blocks) << c.label;
      EXPECT_EQ(moved.anchors, reread.anchors) << c.label;
      EXPECT_EQ(moved.hits, reread.hits) << c.label;
    }
  }
}

// Two digits share a cell only when they look alike; once grouped, the pair
// belongs to the hit its first digit stands in.
TEST(VerticalDocumentTest, ADigitPairFollowsItsFirstDigit) {
  const std::string page = Page("<p>" + Marker("0000", "1") + Marker("0001", "2") + "</p>", "m");
  EXPECT_EQ(Units(ReadVerticalDocument(page, 0, "0001")), U"1|2|");
  VerticalDocument grouped = ReadVerticalDocument(page, 0);
  ASSERT_EQ(Units(grouped), U"12|");
  MarkCurrentHit(grouped, "0001");
  EXPECT_EQ(Marks(grouped), "h");
  MarkCurrentHit(grouped, "0000");
  EXPECT_EQ(Marks(grouped), "C");
}

TEST(VerticalDocumentTest, DigitsAndForms) {
  const VerticalDocument page =
      ReadVerticalDocument(Page("<p>卷12，第3頁1234 ab「甲」</p>", "m"), 0);
  EXPECT_EQ(Units(page), U"卷|12|，|第|3|頁|1|2|3|4| |a|b|「|甲|」|");
  EXPECT_EQ(page.units[1].glyph.form, GlyphForm::kSideBySide);
  EXPECT_EQ(page.units[2].glyph, (VerticalGlyph{GlyphForm::kCorner, 0xFE10}));
  EXPECT_EQ(page.units[4].glyph.form, GlyphForm::kSideBySide);
  EXPECT_EQ(page.units[6].glyph.form, GlyphForm::kTurned);  // four digits lie turned
  EXPECT_EQ(page.units[11].glyph.form, GlyphForm::kTurned);
  EXPECT_EQ(page.units[13].glyph, (VerticalGlyph{GlyphForm::kTurned, 0xFE41}));
  EXPECT_EQ(page.units[14].glyph.form, GlyphForm::kUpright);
}

TEST(VerticalDocumentTest, FormsOfPunctuation) {
  const struct {
    char32_t character;
    VerticalGlyph glyph;
  } cases[] = {
      {U'。', {GlyphForm::kCorner, 0xFE12}},
      {U'、', {GlyphForm::kCorner, 0xFE11}},
      {U'：', {GlyphForm::kTurned, 0xFE13}},
      {U'；', {GlyphForm::kTurned, 0xFE14}},
      // Quotation marks as the corner brackets a vertical page prints for them.
      {U'“', {GlyphForm::kTurned, 0xFE41, U'「'}},
      {U'”', {GlyphForm::kTurned, 0xFE42, U'」'}},
      {U'‘', {GlyphForm::kTurned, 0xFE43, U'『'}},
      {U'’', {GlyphForm::kTurned, 0xFE44, U'』'}},
      {U'！', {GlyphForm::kCorner, 0xFE15}},
      {U'？', {GlyphForm::kCorner, 0xFE16}},
      {U'『', {GlyphForm::kTurned, 0xFE43}},
      {U'）', {GlyphForm::kTurned, 0xFE36}},
      {U'《', {GlyphForm::kTurned, 0xFE3D}},
      {U'〉', {GlyphForm::kTurned, 0xFE40}},
      {U'—', {GlyphForm::kTurned, 0xFE31}},
      {U'…', {GlyphForm::kTurned, 0xFE19}},
      {U'月', {GlyphForm::kUpright, 0}},
      {U'\u3000', {GlyphForm::kUpright, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VerticalGlyphOf(std::u32string(1, c.character)), c.glyph)
        << static_cast<uint32_t>(c.character);
  }
}

TEST(VerticalDocumentTest, CopiedTextKeepsThePagesOwnMarks) {
  const VerticalDocument page = ReadVerticalDocument(Page("<p>曰：“善；‘可’。”</p>", "m"), 0);
  ASSERT_EQ(page.units.size(), 10u);
  EXPECT_EQ(page.units[1].glyph.presentationForm, 0xFE13u);
  EXPECT_EQ(page.units[2].glyph.presentationForm, 0xFE41u);
  EXPECT_EQ(page.Text(0, page.units.size()), U"曰：“善；‘可’。”");
}

// A copy writes each note inside 〔 〕 as the sources do; Text, which the
// dictionary and searches are given, keeps the page's characters alone.
TEST(VerticalDocumentTest, CopiedTextBracketsEachNote) {
  const std::string note = "<font size=-1 color=\"#993366\">";
  const std::string hit = std::string("<a name=\"0000\"></a>") + std::string(HitOpen);
  const struct {
    const char* name;
    std::string cell;
    size_t from;
    size_t to;  // past the end: the whole page
    std::u32string copied;
    std::u32string text;
  } cases[] = {
      {"a note inside a line", "<p>琼雕刻" + note + "形容刻画。</font>，拟化工</p>", 0, 99,
       U"琼雕刻〔形容刻画。〕，拟化工", U"琼雕刻形容刻画。，拟化工"},
      {"two notes in a row stay two", "<p>甲" + note + "一</font>" + note + "二</font>乙</p>", 0,
       99, U"甲〔一〕〔二〕乙", U"甲一二乙"},
      {"a note across a paragraph break is bracketed on either side",
       "<p>甲" + note + "注</p><p>乙</font>丙</p>", 0, 99, U"甲〔注〕\n〔乙〕丙", U"甲注\n乙丙"},
      {"a hit inside a note stays in it", "<p>甲" + note + "注" + hit + "之</b>也</font>乙</p>", 0,
       99, U"甲〔注之也〕乙", U"甲注之也乙"},
      {"a stretch that cuts a note brackets its part", "<p>甲乙" + note + "注文</font>丙</p>", 1, 3,
       U"乙〔注〕", U"乙注"},
      {"a stretch inside a note", "<p>甲" + note + "注文也</font></p>", 2, 3, U"〔文〕", U"文"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const VerticalDocument page = ReadVerticalDocument(Page(c.cell, "論語<br>學而<br>2"), 2);
    EXPECT_EQ(page.CopiedText(c.from, c.to), c.copied);
    EXPECT_EQ(page.Text(c.from, c.to), c.text);
  }
}

TEST(VerticalDocumentTest, FindAndTextStayInReadingOrder) {
  const VerticalDocument page = ReadVerticalDocument(Page("<p>明月光</p><p>明月</p>", "m"), 0);
  EXPECT_EQ(page.Find(U"明月"), (std::vector<std::pair<size_t, size_t>>{{0, 2}, {3, 5}}));
  EXPECT_TRUE(page.Find(U"光明").empty());  // never across two blocks
  EXPECT_EQ(page.Text(1, 4), U"月光\n明");
}

// Damaged pages: tags left open, stray closing markers, invalid bytes, an
// anchor at the very end. Nothing is lost that can be shown.
TEST(VerticalDocumentTest, DamagedPagesAreReadAsFarAsTheyGo) {
  const std::string cases[] = {
      Page("<p>甲</b></b><font size=-1 color=\"#993366\">乙", "m"),
      Page("<p>甲\xff\xfe乙<a name=\"9\"></a>", "m"),
      Page("<p>甲<script>var x='<p>';</script>乙<", "m"),
      Page("<p>甲&#x110000;&bogus;乙", "m"),
  };
  for (const std::string& page : cases) {
    const VerticalDocument document = ReadVerticalDocument(page, 0);
    ASSERT_FALSE(document.units.empty()) << page;
    EXPECT_EQ(document.units.front().text, U"甲") << page;
    for (const TextAnchor& anchor : document.anchors) EXPECT_LE(anchor.unit, document.units.size());
  }
  EXPECT_EQ(ReadVerticalDocument(cases[3], 0).Text(0, 10), U"甲\uFFFD&bogus;乙");
}

}  // namespace
}  // namespace quillwen::vertical
