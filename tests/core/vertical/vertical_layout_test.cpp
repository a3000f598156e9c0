#include "core/vertical/vertical_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace quillwen::vertical {
namespace {

// Every cell as long as its em, turned text and spaces half of it.
double FixedMeasure(std::u32string_view unit, GlyphForm form, double size) {
  if (unit == U" " || form == GlyphForm::kTurned) return size / 2;
  return size;
}

// Units of main text, or of an annotation where the text is written {…}.
VerticalDocument Document(std::vector<std::u32string> blocks, bool marginOnLeft = false,
                          std::vector<std::u32string> margin = {}) {
  VerticalDocument document;
  for (const std::u32string& block : blocks) {
    const size_t begin = document.units.size();
    bool annotation = false;
    for (const char32_t c : block) {
      if (c == U'{' || c == U'}') {
        annotation = c == U'{';
        continue;
      }
      TextUnit unit;
      unit.text = std::u32string(1, c);
      unit.role = annotation ? TextRole::kAnnotation : TextRole::kMain;
      unit.glyph = VerticalGlyphOf(unit.text);
      document.units.push_back(unit);
    }
    document.blocks.push_back({BlockKind::kParagraph, begin, document.units.size()});
  }
  document.marginLines = std::move(margin);
  document.marginOnLeft = marginOnLeft;
  return document;
}

// Em 10, five characters to a column, 6 between columns.
LayoutMetrics Metrics() {
  LayoutMetrics metrics;
  metrics.fontSize = 10;
  metrics.columnHeight = 50;
  metrics.columnGap = 0.6;
  metrics.marginScale = 1.0;
  metrics.annotationScale = 0.5;
  return metrics;
}

TEST(VerticalLayoutTest, ColumnsRunRightToLeftAndBlocksBeginColumns) {
  const VerticalDocument document = Document({U"一二三四五六七", U"八"});
  const VerticalLayout layout = LayOutVertically(document, Metrics(), FixedMeasure);
  ASSERT_EQ(layout.columns.size(), 3u);
  EXPECT_EQ(layout.width, 3 * 10 + 2 * 6);
  EXPECT_EQ(layout.height, 50);
  // The first column at the right edge, the next to its left.
  EXPECT_EQ(layout.columns[0].x, 32);
  EXPECT_EQ(layout.columns[1].x, 16);
  EXPECT_EQ(layout.columns[2].x, 0);
  EXPECT_EQ(layout.UnitCell(0), (LayoutRect{32, 0, 10, 10}));
  EXPECT_EQ(layout.UnitCell(4), (LayoutRect{32, 40, 10, 10}));
  EXPECT_EQ(layout.UnitCell(5), (LayoutRect{16, 0, 10, 10}));
  // The second block in a column of its own, though the column before has room.
  EXPECT_EQ(layout.UnitCell(7), (LayoutRect{0, 0, 10, 10}));
  EXPECT_EQ(layout.ColumnOfUnit(6), 1u);
}

TEST(VerticalLayoutTest, AnnotationsFillTwoLinesRightFirstAndRunOn) {
  // 甲乙, six annotation characters at em 5 (three rows of two), then 丙.
  {
    const VerticalDocument document = Document({U"甲乙{一二三四五六}丙"});
    const VerticalLayout layout = LayOutVertically(document, Metrics(), FixedMeasure);
    ASSERT_EQ(layout.columns.size(), 1u);
    EXPECT_EQ(layout.UnitCell(2), (LayoutRect{5, 20, 5, 5}));    // 一: right line, top
    EXPECT_EQ(layout.UnitCell(4), (LayoutRect{5, 30, 5, 5}));    // 三: right line, foot
    EXPECT_EQ(layout.UnitCell(5), (LayoutRect{0, 20, 5, 5}));    // 四: left line, top
    EXPECT_EQ(layout.UnitCell(8), (LayoutRect{0, 35, 10, 10}));  // 丙 after three rows
    EXPECT_EQ(layout.placed[layout.placedOfUnit[2]].size, 5);
  }
  // Four rows of room are left after 甲乙丙四: two rows here, the rest runs on.
  {
    const VerticalDocument document = Document({U"甲乙丙丁{一二三四五六七}戊"});
    const VerticalLayout layout = LayOutVertically(document, Metrics(), FixedMeasure);
    ASSERT_EQ(layout.columns.size(), 2u);
    const double second = layout.columns[1].x;
    EXPECT_EQ(layout.UnitCell(4), (LayoutRect{layout.columns[0].x + 5, 40, 5, 5}));  // 一
    EXPECT_EQ(layout.UnitCell(6), (LayoutRect{layout.columns[0].x, 40, 5, 5}));      // 三
    EXPECT_EQ(layout.UnitCell(7), (LayoutRect{layout.columns[0].x, 45, 5, 5}));      // 四
    // 五六 on the right, 七 on the left of the next column; 戊 after them.
    EXPECT_EQ(layout.UnitCell(8), (LayoutRect{second + 5, 0, 5, 5}));
    EXPECT_EQ(layout.UnitCell(9), (LayoutRect{second + 5, 5, 5, 5}));
    EXPECT_EQ(layout.UnitCell(10), (LayoutRect{second, 0, 5, 5}));
    EXPECT_EQ(layout.UnitCell(11), (LayoutRect{second, 10, 10, 10}));
    EXPECT_EQ(layout.columns[1].firstUnit, 8u);
  }
  // One character alone sits in the middle of the column.
  {
    const VerticalDocument document = Document({U"甲{注}乙"});
    const VerticalLayout layout = LayOutVertically(document, Metrics(), FixedMeasure);
    EXPECT_EQ(layout.UnitCell(1), (LayoutRect{2.5, 10, 5, 5}));
    EXPECT_EQ(layout.UnitCell(2), (LayoutRect{0, 15, 10, 10}));
  }
}

TEST(VerticalLayoutTest, SpacesTurnedTextAndTheMargin) {
  // A space never begins a column; turned letters take half a cell.
  const VerticalDocument document =
      Document({U"一二三四五 ab"}, /*marginOnLeft=*/false, {U"書名", U"3"});
  const VerticalLayout layout = LayOutVertically(document, Metrics(), FixedMeasure);
  ASSERT_EQ(layout.columns.size(), 2u);
  EXPECT_EQ(layout.placedOfUnit[5], VerticalLayout::kNotPlaced);
  EXPECT_EQ(layout.UnitCell(6).y, 0);
  EXPECT_EQ(layout.UnitCell(7), (LayoutRect{layout.columns[1].x, 5, 10, 5}));
  // The margin on the right: two narrow columns before the text.
  ASSERT_EQ(layout.margin.size(), 3u);
  EXPECT_EQ(layout.margin[0].text, U"書");
  EXPECT_EQ(layout.margin[0].cell.x, layout.width - 10);
  EXPECT_EQ(layout.margin[2].cell.x, layout.width - 26);
  EXPECT_EQ(layout.columns[0].x, layout.width - 42);

  // On the left of an odd page, after the text.
  const VerticalLayout odd =
      LayOutVertically(Document({U"一"}, true, {U"書"}), Metrics(), FixedMeasure);
  EXPECT_EQ(odd.margin[0].cell.x, 0);
  EXPECT_EQ(odd.columns[0].x, 16);
}

TEST(VerticalLayoutTest, CaretPlacesAndCellsAgree) {
  const VerticalDocument document = Document({U"一二三四五六七", U"甲{一二三}乙"});
  const VerticalLayout layout = LayOutVertically(document, Metrics(), FixedMeasure);
  for (size_t unit = 0; unit < document.units.size(); ++unit) {
    const LayoutRect cell = layout.UnitCell(unit);
    const double x = cell.x + cell.width / 2;
    EXPECT_EQ(layout.CaretAt(x, cell.y + 1), unit) << unit;
    EXPECT_EQ(layout.CaretAt(x, cell.y + cell.height - 1), unit + 1) << unit;
  }
  // Between two columns a point belongs to the nearer; below a column's foot it
  // stands after its last unit; left of everything, at the last column.
  const LayoutRect five = layout.UnitCell(4);
  EXPECT_EQ(layout.CaretAt(five.x - 1, 2), 0u);
  EXPECT_EQ(layout.CaretAt(five.x + 5, 500), 5u);
  EXPECT_EQ(layout.CaretAt(-100, 500), document.units.size());
  EXPECT_EQ(layout.CaretAt(layout.width + 100, -5), 0u);
  // A selection's cells in reading order.
  const std::vector<LayoutRect> cells = layout.RangeCells(3, 6);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[2], layout.UnitCell(5));
}

TEST(VerticalLayoutTest, APageNumberOfTwoDigitsStandsSideBySideInOneCell) {
  const struct {
    std::u32string line;
    std::vector<std::u32string> cells;
    std::vector<GlyphForm> forms;
    double height;  // how far the line reaches down its column
  } cases[] = {
      {U"18", {U"18"}, {GlyphForm::kSideBySide}, 10},
      {U"7", {U"7"}, {GlyphForm::kSideBySide}, 10},
      {U"卷3", {U"卷", U"3"}, {GlyphForm::kUpright, GlyphForm::kSideBySide}, 20},
      {U"第12頁",
       {U"第", U"12", U"頁"},
       {GlyphForm::kUpright, GlyphForm::kSideBySide, GlyphForm::kUpright},
       30},
      // Three digits lie turned, one after another, as in the text.
      {U"123",
       {U"1", U"2", U"3"},
       {GlyphForm::kTurned, GlyphForm::kTurned, GlyphForm::kTurned},
       15},
  };
  for (const auto& c : cases) {
    const VerticalLayout layout =
        LayOutVertically(Document({U"一"}, false, {c.line}), Metrics(), FixedMeasure);
    std::vector<std::u32string> cells;
    std::vector<GlyphForm> forms;
    for (const PlacedMarginCharacter& m : layout.margin) {
      cells.push_back(m.text);
      forms.push_back(m.glyph.form);
    }
    EXPECT_EQ(cells, c.cells) << "case " << &c - cases;
    EXPECT_EQ(forms, c.forms) << "case " << &c - cases;
    ASSERT_FALSE(layout.margin.empty());
    EXPECT_EQ(layout.margin.back().cell.y + layout.margin.back().cell.height, c.height)
        << "case " << &c - cases;
  }
}

TEST(VerticalLayoutTest, NotesAreSetReadableInColumnsWideEnoughForTwoLines) {
  const struct {
    double scale;
    double minimum;
    double noteSize;
    double columnWidth;
  } cases[] = {
      {0.5, 0, 5, 10},  // two lines fill the column exactly
      {0.6, 0, 6, 12},
      {0.6, 7, 7, 14},  // the minimum wins over the share of a small em
      {0.3, 0, 3, 10},  // never narrower than the main text needs
  };
  for (const auto& c : cases) {
    LayoutMetrics metrics = Metrics();
    metrics.annotationScale = c.scale;
    metrics.minimumAnnotationSize = c.minimum;
    // A block with notes, one without.
    const VerticalDocument document = Document({U"甲{一二三四}乙", U"丙"});
    const VerticalLayout layout = LayOutVertically(document, metrics, FixedMeasure);
    ASSERT_EQ(layout.columns.size(), 2u) << "case " << &c - cases;
    const double x = layout.columns[0].x;
    EXPECT_EQ(layout.columns[0].width, c.columnWidth) << "case " << &c - cases;
    EXPECT_EQ(layout.columns[1].width, 10) << "case " << &c - cases;
    EXPECT_EQ(layout.placed[layout.placedOfUnit[1]].size, c.noteSize) << "case " << &c - cases;
    // 一二 on the right line, 三四 on the left, neither over the other.
    const double line = c.columnWidth / 2;
    EXPECT_EQ(layout.UnitCell(1), (LayoutRect{x + line, 10, line, c.noteSize}))
        << "case " << &c - cases;
    EXPECT_EQ(layout.UnitCell(3), (LayoutRect{x, 10, line, c.noteSize})) << "case " << &c - cases;
    EXPECT_EQ(layout.UnitCell(5), (LayoutRect{x, 10 + 2 * c.noteSize, c.columnWidth, 10}))
        << "case " << &c - cases;
  }
}

// Each column's units in reading order, annotations written {…}.
std::vector<std::u32string> ColumnTexts(const VerticalDocument& document,
                                        const VerticalLayout& layout) {
  std::vector<std::u32string> texts;
  for (const LayoutColumn& column : layout.columns) {
    std::u32string text;
    bool annotation = false;
    for (size_t p = column.begin; p < column.end; ++p) {
      const TextUnit& unit = document.units[layout.placed[p].unit];
      const bool isAnnotation = unit.role == TextRole::kAnnotation;
      if (isAnnotation != annotation) text += isAnnotation ? U'{' : U'}';
      annotation = isAnnotation;
      text += unit.text;
    }
    if (annotation) text += U'}';
    texts.push_back(text);
  }
  return texts;
}

TEST(VerticalLayoutTest, NoColumnBeginsWithAClosingMarkOrEndsWithAnOpeningBracket) {
  // Five characters to a column, a turned bracket half of one.
  const struct {
    std::u32string text;
    std::vector<std::u32string> columns;
  } cases[] = {
      {U"一二三四五六七八九十", {U"一二三四五", U"六七八九十"}},
      // The character before the mark goes over with it.
      {U"一二三四五。六", {U"一二三四", U"五。六"}},
      {U"一二三四五，拟化工", {U"一二三四", U"五，拟化工"}},
      {U"一二三四五：子游", {U"一二三四", U"五：子游"}},
      {U"一二三四五；", {U"一二三四", U"五；"}},
      {U"一二三四五！？", {U"一二三四", U"五！？"}},
      // Two closing marks go with the character before them.
      {U"一二三四五」。六", {U"一二三四", U"五」。六"}},
      {U"一二三四。」", {U"一二三", U"四。」"}},
      {U"一二三四五）", {U"一二三四", U"五）"}},
      // A mark that fits stays where it is.
      {U"一二三四。五六", {U"一二三四。", U"五六"}},
      // An opening bracket goes over with what it opens.
      {U"一二三四「五」六", {U"一二三四", U"「五」六"}},
      {U"一二三「『四』」", {U"一二三", U"「『四』」"}},
      {U"一二三四「「五", {U"一二三四", U"「「五"}},
      // Brackets are half as tall as a character here: these fit as they stand.
      {U"一二三四』》", {U"一二三四』》"}},
      {U"一二三「四」五", {U"一二三「四」", U"五"}},
      // Two-line notes still run on across columns, and the text after them too.
      {U"一二三四{注文注文注文}五。", {U"一二三四{注文注文}", U"{注文}五。"}},
      {U"一二三{注文注文}四。", {U"一二三{注文注文}", U"四。"}},
  };
  for (const auto& c : cases) {
    const VerticalDocument document = Document({c.text});
    const VerticalLayout layout = LayOutVertically(document, Metrics(), FixedMeasure);
    EXPECT_EQ(ColumnTexts(document, layout), c.columns) << "case " << &c - cases;
  }
}

// Each column's units in reading order, a note written {right line|left line},
// a one-character note set in the middle {…}.
std::vector<std::u32string> ColumnLines(const VerticalDocument& document,
                                        const VerticalLayout& layout) {
  std::vector<std::u32string> texts;
  for (const LayoutColumn& column : layout.columns) {
    std::u32string text;
    std::u32string right;
    std::u32string left;
    bool inNote = false;
    const auto closeNote = [&] {
      if (inNote) text += U"{" + right + U"|" + left + U"}";
      inNote = false;
      right.clear();
      left.clear();
    };
    for (size_t p = column.begin; p < column.end; ++p) {
      const PlacedUnit& placed = layout.placed[p];
      const TextUnit& unit = document.units[placed.unit];
      if (unit.role != TextRole::kAnnotation) {
        closeNote();
        text += unit.text;
      } else if (placed.cell.x == column.x + column.width / 2) {
        inNote = true;
        right += unit.text;
      } else if (placed.cell.x == column.x) {
        inNote = true;
        left += unit.text;
      } else {
        closeNote();
        text += U"{" + unit.text + U"}";
      }
    }
    closeNote();
    texts.push_back(text);
  }
  return texts;
}

// Inside a note the lines keep the same rules as the columns: neither line,
// nor the column a note runs on into, begins with a closing mark or ends with
// an opening bracket; and a closing mark right after a note stands in the
// column the note ends in, part of the note going over with it if need be.
TEST(VerticalLayoutTest, TheLinesOfANoteBreakAsColumnsDo) {
  // Five characters to a column, ten rows of a note's two lines.
  const struct {
    const char* name;
    std::u32string text;
    std::vector<std::u32string> columns;
  } cases[] = {
      {"lines as even as they break", U"甲{一二三四五六}", {U"甲{一二三|四五六}"}},
      {"the left line would begin with a comma", U"甲{子游曰，甚善}", {U"甲{子游曰，|甚善}"}},
      {"the left line would begin with a closing bracket",
       U"甲{甲「乙」丙丁}",
       {U"甲{甲「乙」|丙丁}"}},
      {"the right line would end with an opening bracket", U"甲{甲乙「丙丁}", {U"甲{甲乙「丙|丁}"}},
      {"the next column would begin with a full stop",
       U"一二三四{注文注文。也}",
       {U"一二三四{注文|注}", U"{文。|也}"}},
      {"a comma after the note would begin a column",
       U"一二三四{注文注文}，拟",
       {U"一二三四{注文|注}", U"{文|}，拟"}},
      {"a full stop after a one-character note would begin a column",
       U"一二三四{注}。",
       {U"一二三四", U"{注}。"}},
      {"two units whose second is a full stop stand in one line", U"甲{怒。}", {U"甲{怒。|}"}},
      {"a mark after a note that fits stays", U"一二三{注文注文}，", {U"一二三{注文|注文}，"}},
  };
  for (const auto& c : cases) {
    const VerticalDocument document = Document({c.text});
    const VerticalLayout layout = LayOutVertically(document, Metrics(), FixedMeasure);
    EXPECT_EQ(ColumnLines(document, layout), c.columns) << c.name;
    for (size_t unit = 0; unit < document.units.size(); ++unit)
      EXPECT_NE(layout.placedOfUnit[unit], VerticalLayout::kNotPlaced) << c.name;
  }
}

TEST(VerticalLayoutTest, ColumnsShorterThanACharacterStillTakeOneEach) {
  LayoutMetrics metrics = Metrics();
  metrics.columnHeight = 3;
  const VerticalDocument document = Document({U"一二{注釋}"});
  const VerticalLayout layout = LayOutVertically(document, metrics, FixedMeasure);
  EXPECT_EQ(layout.columns.size(), 4u);
  for (size_t unit = 0; unit < document.units.size(); ++unit)
    EXPECT_NE(layout.placedOfUnit[unit], VerticalLayout::kNotPlaced);
  EXPECT_TRUE(LayOutVertically(VerticalDocument{}, metrics, FixedMeasure).columns.empty());
}

}  // namespace
}  // namespace quillwen::vertical
