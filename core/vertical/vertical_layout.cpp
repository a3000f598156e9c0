#include "core/vertical/vertical_layout.h"

#include <algorithm>
#include <cmath>

namespace quillwen::vertical {
namespace {

// Columns are laid from the right, so a column's place is first known as the
// distance of its right edge from the layout's right edge; cells lie within
// their column. Both turn into positions from the left once the width is known.
struct BuildColumn {
  double fromRight = 0;
  double width = 0;
};

class Builder {
 public:
  Builder(const VerticalDocument& document, const LayoutMetrics& metrics,
          const GlyphMeasure& measure)
      : document_(document), metrics_(metrics), measure_(measure) {
    out_.unitCount = document.units.size();
    out_.placedOfUnit.assign(document.units.size(), VerticalLayout::kNotPlaced);
  }

  VerticalLayout Run() {
    if (!document_.marginOnLeft) PlaceMargin();
    for (const TextBlock& block : document_.blocks) PlaceBlock(block);
    if (document_.marginOnLeft) PlaceMargin();
    Finish();
    return std::move(out_);
  }

 private:
  double Height() const { return std::max(metrics_.columnHeight, 1.0); }

  size_t NewColumn(double width) {
    BuildColumn column;
    if (!built_.empty()) column.fromRight = built_.back().fromRight + built_.back().width + Gap();
    column.width = width;
    built_.push_back(column);
    y_ = 0;
    return built_.size() - 1;
  }
  double Gap() const { return metrics_.columnGap * metrics_.fontSize; }

  void NewTextColumn(double width, size_t firstUnit) {
    LayoutColumn column;
    column.width = width;
    column.begin = column.end = out_.placed.size();
    column.firstUnit = firstUnit;
    out_.columns.push_back(column);
    textColumnBuilt_.push_back(NewColumn(width));
  }

  void Place(size_t unit, LayoutRect cell, double size) {
    out_.placedOfUnit[unit] = out_.placed.size();
    out_.placed.push_back({unit, cell, size});
    out_.columns.back().end = out_.placed.size();
  }

  double Advance(size_t unit, double size) const {
    const TextUnit& u = document_.units[unit];
    return std::max(0.0, measure_(u.text, u.glyph.form, size));
  }

  void PlaceBlock(const TextBlock& block) {
    const double size = block.kind == BlockKind::kHeading
                            ? metrics_.fontSize * metrics_.headingScale
                            : metrics_.fontSize;
    // Every column of the block as wide as two lines of notes need, so that
    // its columns keep one pitch.
    const bool hasAnnotation =
        std::any_of(document_.units.begin() + static_cast<std::ptrdiff_t>(block.begin),
                    document_.units.begin() + static_cast<std::ptrdiff_t>(block.end),
                    [](const TextUnit& unit) { return unit.role == TextRole::kAnnotation; });
    NewTextColumn(hasAnnotation ? std::max(size, 2 * AnnotationSize(size)) : size, block.begin);
    for (size_t i = block.begin; i < block.end;) {
      if (document_.units[i].role == TextRole::kAnnotation) {
        size_t end = i;
        while (end < block.end && document_.units[end].role == TextRole::kAnnotation) ++end;
        PlaceAnnotation(i, end, block.end, size);
        i = end;
      } else {
        const size_t end = KeptTogether(i, block.end);
        if (y_ > 0 && y_ + Reach(i, end, size) > Height())
          NewTextColumn(out_.columns.back().width, i);
        for (; i < end; ++i) PlaceMain(i, size);
      }
    }
  }

  bool IsMain(size_t unit, size_t blockEnd) const {
    return unit < blockEnd && document_.units[unit].role == TextRole::kMain;
  }

  // The end of the main units from `unit` on that go into one column: opening
  // brackets with what they open, and a character with the closing marks after
  // it, so that the character moves to the next column with its marks rather
  // than the marks beginning a column alone.
  size_t KeptTogether(size_t unit, size_t blockEnd) const {
    const auto& units = document_.units;
    if (units[unit].IsSpace()) return unit + 1;
    size_t end = unit;
    while (NeverEndsColumn(units[end].text) && IsMain(end + 1, blockEnd) &&
           !units[end + 1].IsSpace())
      ++end;
    ++end;
    while (IsMain(end, blockEnd) && NeverBeginsColumn(units[end].text)) ++end;
    return end;
  }

  double Reach(size_t begin, size_t end, double size) const {
    double reach = 0;
    for (size_t i = begin; i < end; ++i) reach += Advance(i, size);
    return reach;
  }

  // Whether a stretch `advance` long still fits below y_; a column that holds
  // nothing yet takes anything, so that every unit finds a place.
  bool Fits(double advance) const { return y_ == 0 || y_ + advance <= Height(); }

  void PlaceMain(size_t unit, double size) {
    const bool space = document_.units[unit].IsSpace();
    if (space && y_ == 0) return;  // a column never begins with a space
    const double advance = Advance(unit, size);
    if (!Fits(advance)) {
      NewTextColumn(out_.columns.back().width, unit);
      if (space) return;
    }
    Place(unit, {0, y_, out_.columns.back().width, advance}, size);
    y_ += advance;
  }

  double AnnotationSize(double columnSize) const {
    return std::max(columnSize * metrics_.annotationScale, metrics_.minimumAnnotationSize);
  }

  // The end of the closing marks of main text from `unit` on, in its block.
  size_t MarksAfter(size_t unit, size_t blockEnd) const {
    while (IsMain(unit, blockEnd) && NeverBeginsColumn(document_.units[unit].text)) ++unit;
    return unit;
  }

  // Whether `count` units of a note from `first` (the note ending at `end`),
  // `rightCount` of them in the right line, make two lines and a column that a
  // typesetter would set: neither line nor the next column begins with a
  // closing mark, and none ends with an opening bracket.
  bool BreaksWell(size_t first, size_t count, size_t rightCount, size_t end) const {
    const auto& units = document_.units;
    const size_t right = first + rightCount;
    const size_t past = first + count;
    const auto breaksBefore = [&](size_t unit) {
      return !NeverBeginsColumn(units[unit].text) && !NeverEndsColumn(units[unit - 1].text);
    };
    if (right < past && !breaksBefore(right)) return false;
    return past >= end || breaksBefore(past);
  }

  // Units [begin, end) of one annotation, as 割注.
  void PlaceAnnotation(size_t begin, size_t end, size_t blockEnd, double columnSize) {
    const double size = AnnotationSize(columnSize);
    if (end - begin == 1) {
      const double advance = Advance(begin, size);
      const double marks = Reach(end, MarksAfter(end, blockEnd), columnSize);
      if (!Fits(advance) || (y_ > 0 && y_ + advance + marks > Height()))
        NewTextColumn(out_.columns.back().width, begin);
      const double width = out_.columns.back().width;
      Place(begin, {(width - size) / 2, y_, size, advance}, size);
      y_ += advance;
      return;
    }
    // before[i]: how far units begin.. begin + i - 1 reach, one after another.
    std::vector<double> before(end - begin + 1, 0.0);
    for (size_t i = begin; i < end; ++i)
      before[i - begin + 1] = before[i - begin] + Advance(i, size);
    const auto adv = [&](size_t i) { return before[i - begin + 1] - before[i - begin]; };
    // The closing marks of the main text right after the note stand in the
    // column the note ends in.
    const double marksAfter = Reach(end, MarksAfter(end, blockEnd), columnSize);
    for (size_t next = begin; next < end;) {
      const size_t first = next - begin;
      // The most units whose two lines fit below y_ and break as a typesetter
      // breaks lines, the right line the longer by one when their number is
      // odd where that breaks well, else a line longer or shorter by one.
      struct Split {
        size_t count = 0;
        size_t right = 0;  // units in the right line
        double rightHeight = 0;
        double leftHeight = 0;
      };
      Split chosen;
      Split most;  // the most that fit, however they break
      for (size_t k = 1; first + k <= end - begin; ++k) {
        const size_t even = (k + 1) / 2;
        bool fits = false;
        // The even split first, then a right line one unit longer or shorter,
        // and last the whole stretch in the right line, the left one empty.
        const size_t longer = even + 1 < k ? even + 1 : 0;
        for (const size_t right : {even, longer, even - 1, k}) {
          if (right == 0) continue;
          const double r = before[first + right] - before[first];
          const double l = before[first + k] - before[first + right];
          if (y_ + std::max(r, l) > Height()) continue;
          if (!fits) most = {k, right, r, l};
          fits = true;
          const bool last = first + k == end - begin;
          if (!BreaksWell(next, k, right, end) ||
              (last && y_ + std::max(r, l) + marksAfter > Height()))
            continue;
          chosen = {k, right, r, l};
          break;
        }
        if (!fits) break;
      }
      if (chosen.count == 0) {
        // A fresh column gives the rules another chance; one that already
        // starts here takes what fits, ill broken or not.
        if (y_ > 0) {
          NewTextColumn(out_.columns.back().width, next);
          continue;
        }
        // A column too short for one unit still takes it.
        chosen = most.count > 0 ? most : Split{1, 1, adv(next), 0};
      }
      const size_t fit = chosen.count;
      const double rightHeight = chosen.rightHeight;
      const double leftHeight = chosen.leftHeight;
      const double width = out_.columns.back().width;
      const double lineWidth = width / 2;
      const size_t right = chosen.right;
      double y = y_;
      for (size_t i = next; i < next + right; ++i) {
        Place(i, {lineWidth, y, lineWidth, adv(i)}, size);
        y += adv(i);
      }
      y = y_;
      for (size_t i = next + right; i < next + fit; ++i) {
        Place(i, {0, y, lineWidth, adv(i)}, size);
        y += adv(i);
      }
      y_ += std::max(rightHeight, leftHeight);
      next += fit;
      if (next < end) NewTextColumn(width, next);
    }
  }

  void PlaceMargin() {
    const double size = metrics_.fontSize * metrics_.marginScale;
    for (const std::u32string& line : document_.marginLines) {
      if (line.empty()) continue;
      size_t column = NewColumn(size);
      for (size_t i = 0; i < line.size();) {
        size_t run = i;
        while (run < line.size() && IsAsciiDigit(line[run])) ++run;
        // A page number of one or two digits shares a cell; a longer one lies
        // turned digit by digit.
        const size_t digits = run - i;
        const size_t end = digits > 2 ? run : i + (digits == 2 ? 2 : 1);
        for (; i < end; i += digits == 2 ? 2 : 1) {
          std::u32string text = line.substr(i, digits == 2 ? 2 : 1);
          const VerticalGlyph glyph =
              digits > 2 ? VerticalGlyph{GlyphForm::kTurned, 0} : VerticalGlyphOf(text);
          const double advance = std::max(0.0, measure_(text, glyph.form, size));
          if (!Fits(advance)) column = NewColumn(size);
          margin_.push_back({std::move(text), glyph, {0, y_, size, advance}, size});
          marginColumn_.push_back(column);
          y_ += advance;
        }
      }
    }
  }

  void Finish() {
    double width = 0;
    double height = 0;
    if (!built_.empty()) width = built_.back().fromRight + built_.back().width;
    const auto left = [&](size_t column) {
      return width - built_[column].fromRight - built_[column].width;
    };
    for (size_t c = 0; c < out_.columns.size(); ++c) {
      LayoutColumn& column = out_.columns[c];
      column.x = left(textColumnBuilt_[c]);
      for (size_t p = column.begin; p < column.end; ++p) {
        LayoutRect& cell = out_.placed[p].cell;
        cell.x += column.x;
        height = std::max(height, cell.y + cell.height);
      }
    }
    for (size_t m = 0; m < margin_.size(); ++m) {
      margin_[m].cell.x += left(marginColumn_[m]);
      height = std::max(height, margin_[m].cell.y + margin_[m].cell.height);
    }
    out_.margin = std::move(margin_);
    out_.width = width;
    out_.height = height;
  }

  const VerticalDocument& document_;
  const LayoutMetrics& metrics_;
  const GlyphMeasure& measure_;
  VerticalLayout out_;
  std::vector<BuildColumn> built_;
  std::vector<size_t> textColumnBuilt_;  // per text column, its built column
  std::vector<PlacedMarginCharacter> margin_;
  std::vector<size_t> marginColumn_;  // per margin character, its built column
  double y_ = 0;
};

double Distance(const LayoutRect& cell, double x, double y) {
  const double dx = x < cell.x                 ? cell.x - x
                    : x >= cell.x + cell.width ? x - (cell.x + cell.width)
                                               : 0;
  const double dy = y < cell.y                  ? cell.y - y
                    : y >= cell.y + cell.height ? y - (cell.y + cell.height)
                                                : 0;
  return dx + dy;
}

}  // namespace

VerticalLayout LayOutVertically(const VerticalDocument& document, const LayoutMetrics& metrics,
                                const GlyphMeasure& measure) {
  return Builder(document, metrics, measure).Run();
}

size_t VerticalLayout::CaretAt(double x, double y) const {
  if (columns.empty()) return 0;
  // The nearest column across.
  size_t best = 0;
  double bestDistance = INFINITY;
  for (size_t c = 0; c < columns.size(); ++c) {
    const LayoutColumn& column = columns[c];
    const double d = x < column.x                   ? column.x - x
                     : x >= column.x + column.width ? x - (column.x + column.width)
                                                    : 0;
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  const LayoutColumn& column = columns[best];
  if (column.begin == column.end) return column.firstUnit;
  const double across = std::clamp(x, column.x, column.x + column.width - 0.001);
  size_t nearest = column.begin;
  double nearestDistance = INFINITY;
  for (size_t p = column.begin; p < column.end; ++p) {
    const double d = Distance(placed[p].cell, across, y);
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = p;
    }
  }
  const PlacedUnit& unit = placed[nearest];
  return unit.unit + (y >= unit.cell.y + unit.cell.height / 2 ? 1 : 0);
}

LayoutRect VerticalLayout::UnitCell(size_t unit) const {
  if (unit >= placedOfUnit.size() || placedOfUnit[unit] == kNotPlaced) return {};
  return placed[placedOfUnit[unit]].cell;
}

std::vector<LayoutRect> VerticalLayout::RangeCells(size_t from, size_t to) const {
  std::vector<LayoutRect> cells;
  for (size_t unit = from; unit < std::min(to, placedOfUnit.size()); ++unit) {
    if (placedOfUnit[unit] != kNotPlaced) cells.push_back(placed[placedOfUnit[unit]].cell);
  }
  return cells;
}

size_t VerticalLayout::ColumnOfUnit(size_t unit) const {
  for (size_t c = 0; c < columns.size(); ++c) {
    const LayoutColumn& column = columns[c];
    const size_t last = column.end > column.begin ? placed[column.end - 1].unit : column.firstUnit;
    if (unit <= last || c + 1 == columns.size()) return c;
    if (c + 1 < columns.size() && unit < columns[c + 1].firstUnit) return c;
  }
  return 0;
}

}  // namespace quillwen::vertical
