#pragma once

// Vertical text laid into columns: top to bottom, columns right to left, each
// block beginning a column of its own; annotations set as two half-size lines
// side by side inside the column (割注), the right line filled first, running
// on into the next column when long, the columns of a block with notes wide
// enough for both lines; a one-character annotation centred; no
// column beginning with a closing mark or ending with an opening bracket (the
// character before the mark goes over with it), and no line of a note either
// (its lines then differ by more than one unit, it stands in one line, or part
// of it goes on to the next column); a closing mark right after a note in the column the note
// ends in; the
// margin lines as narrow columns at the page's outer edge. Positions are in
// pixels from the top left of the whole layout, whose width grows with the
// columns; the view scrolls it right to left.
//
// The layout knows no font: a measure says how far each unit reaches down the
// column at a size, so that it is tested with a fixed measure and drawn with
// the font's.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/vertical/vertical_document.h"

namespace quillwen::vertical {

struct LayoutMetrics {
  double fontSize = 18;          // the main text's em, in pixels
  double columnHeight = 600;     // from the top of a column to its foot
  double headingScale = 1.3;     // a heading's em, in main ems
  double annotationScale = 0.6;  // an annotation line's em, in main ems
  // Never smaller than this, in pixels: a note set at a fixed share of a small
  // em is too small to read.
  double minimumAnnotationSize = 0;
  double marginScale = 0.8;  // the margin lines' em
  double columnGap = 0.6;    // between two columns, in main ems
};

// How far `unit` reaches down the column drawn at em `size` in `form`.
using GlyphMeasure = std::function<double(std::u32string_view unit, GlyphForm form, double size)>;

struct LayoutRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool Contains(double px, double py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool operator==(const LayoutRect&) const = default;
};

// One unit where it stands: its cell (the column's width, or a line's within a
// 割注), and the em it is drawn at.
struct PlacedUnit {
  size_t unit = 0;
  LayoutRect cell;
  double size = 0;
};

// A margin line's characters, each in its cell: one character, or a number of
// one or two digits standing side by side in one cell as in the text.
struct PlacedMarginCharacter {
  std::u32string text;
  VerticalGlyph glyph;
  LayoutRect cell;
  double size = 0;
};

struct LayoutColumn {
  double x = 0;
  double width = 0;
  size_t begin = 0;  // its placed units, [begin, end) of VerticalLayout::placed
  size_t end = 0;
  size_t firstUnit = 0;  // the document's unit it begins with (for an empty column too)
};

struct VerticalLayout {
  double width = 0;
  double height = 0;
  std::vector<LayoutColumn> columns;  // in reading order: right to left
  std::vector<PlacedUnit> placed;     // in reading order
  std::vector<PlacedMarginCharacter> margin;
  size_t unitCount = 0;

  // The caret place nearest to (x, y): the unit before which it stands, from 0
  // to unitCount. A point on the upper half of a unit stands before it, on its
  // lower half after it; a point between columns belongs to the nearer one.
  size_t CaretAt(double x, double y) const;
  // The cell of `unit`; empty when it is not placed (a space at a column's head).
  LayoutRect UnitCell(size_t unit) const;
  // The cells of units [from, to), for drawing a selection or marks.
  std::vector<LayoutRect> RangeCells(size_t from, size_t to) const;
  // The column that holds `unit`, or the nearest one after it.
  size_t ColumnOfUnit(size_t unit) const;

  std::vector<size_t> placedOfUnit;  // per unit, its index in `placed`, or kNotPlaced
  static constexpr size_t kNotPlaced = static_cast<size_t>(-1);
};

VerticalLayout LayOutVertically(const VerticalDocument& document, const LayoutMetrics& metrics,
                                const GlyphMeasure& measure);

}  // namespace quillwen::vertical
