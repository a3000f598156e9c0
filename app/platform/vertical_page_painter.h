#pragma once

// Drawing a vertical page with Qt: the fonts and measures the layout is made
// with, and the painting of its columns, margin and marks, on the screen and on
// paper alike.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <optional>
#include <utility>
#include <vector>

#include "core/vertical/vertical_layout.h"

class QPainter;
class QPaintDevice;
class QPrinter;

// The reading face at a pixel size, as the horizontal page's.
QFont VerticalReadingFont(double pixelSize, bool bold = false);

// A measure for the layout from the reading face.
quillwen::vertical::GlyphMeasure VerticalFontMeasure();

// The layout of `document` for a column `columnHeight` pixels high, its text at
// `pointSize` points on `device` (whose resolution turns points into pixels).
quillwen::vertical::VerticalLayout LayOutVerticalPage(
    const quillwen::vertical::VerticalDocument& document, int pointSize, double columnHeight,
    const QPaintDevice& device);

// What is drawn over the page's own marks: units [first, second).
struct VerticalMarks {
  std::vector<std::pair<size_t, size_t>> findMatches;
  int currentFind = -1;
  std::pair<size_t, size_t> selection{0, 0};
};

struct VerticalPaintOptions {
  // Draw the vertical presentation forms where the face has them; on paper the
  // characters themselves are drawn turned or moved instead, so that a PDF's
  // text reads as the page's.
  bool presentationForms = true;
  QColor text = Qt::black;
  QColor highlight = QColor(0x33, 0x66, 0xcc);
  QColor highlightedText = Qt::white;
};

// Paints the units and margin characters of `layout` that meet `clip` (in
// layout coordinates) at the painter's present transform.
void PaintVerticalPage(QPainter& painter, const quillwen::vertical::VerticalDocument& document,
                       const quillwen::vertical::VerticalLayout& layout, const VerticalMarks& marks,
                       const QRectF& clip, const VerticalPaintOptions& options);

// Prints `document` through `painter`, begun on `printer`: columns from the
// right, as many to a sheet as fit its width; the characters themselves are
// drawn, so that the PDF's text reads as the page's. A new sheet comes first
// unless `firstSheet`, which is false afterwards.
void PrintVerticalDocument(QPainter& painter, QPrinter& printer,
                           const quillwen::vertical::VerticalDocument& document, int pointSize,
                           bool& firstSheet);
