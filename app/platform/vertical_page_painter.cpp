/*
 * Draws a vertical layout with Qt on the screen and on paper. LayOutVerticalPage turns points into
 * pixels by the device's logical dpi and lays the document out with a measure built on the reading
 * face. PaintVerticalPage draws the frame, the rule beside the margin, every placed unit meeting
 * the clip in its colours, and then the margin characters. PrintVerticalDocument lays the document
 * out again for the printer's paint rect, cuts its columns into sheets from the right, and paints
 * each sheet through PaintVerticalPage with no marks and no presentation forms. DrawGlyph serves
 * both units and margin characters and decides how each glyph stands in its cell.
 */
#include "app/platform/vertical_page_painter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "app/platform/text_browser_control.h"
#include "core/panel_model/page_view_steps.h"

using namespace quillwen::vertical;

namespace {

// The page's own colours: its hit markers (grey behind red), its annotations.
const QColor kHitBackground(0xD9, 0xD9, 0xD9);
const QColor kHitText(Qt::red);
const QColor kAnnotationText(0x99, 0x33, 0x66);
// The frame the horizontal page draws round its cells.
const QColor kFrame(0xFF, 0xCC, 0x66);

// What the reader has put on a unit. It is drawn over the page's own hit marks.
enum class Mark : unsigned char { kNone, kFind, kCurrentFind, kSelected };

QRectF ToRect(const LayoutRect& cell) { return QRectF(cell.x, cell.y, cell.width, cell.height); }

void DrawGlyph(QPainter& painter, const QString& text, const VerticalGlyph& glyph,
               const QRectF& cell, double size, bool presentationForms) {
  const QFontMetricsF metrics(painter.font());
  // The presentation form is drawn only when the options allow it, the glyph has one and the
  // current face holds it. Otherwise the glyph's form decides.
  if (presentationForms && glyph.presentationForm != 0 &&
      metrics.inFontUcs4(glyph.presentationForm)) {
    painter.drawText(cell, Qt::AlignCenter, QString::fromUcs4(&glyph.presentationForm, 1));
    return;
  }
  switch (glyph.form) {
    case GlyphForm::kUpright:
      painter.drawText(cell, Qt::AlignCenter, text);
      return;
    case GlyphForm::kCorner:
      // Set low at the left of a horizontal line, it stands high at the right
      // of a column.
      painter.drawText(cell.translated(size * 0.5, -size * 0.5), Qt::AlignCenter, text);
      return;
    case GlyphForm::kTurned: {
      painter.save();
      painter.translate(cell.center());
      // The painter turns clockwise about the cell's centre. The rect swaps width and height so
      // the turned text runs down the column: a cell 20 wide and 40 high gives (-20, -10, 40, 20).
      painter.rotate(90);
      painter.drawText(QRectF(-cell.height() / 2, -cell.width() / 2, cell.height(), cell.width()),
                       Qt::AlignCenter,
                       glyph.turnedAs != 0 ? QString::fromUcs4(&glyph.turnedAs, 1) : text);
      painter.restore();
      return;
    }
    case GlyphForm::kSideBySide: {
      // Text set side by side is squeezed sideways only, to the smaller of the cell's width and
      // the em. For example, 30 pixels of text with 20 of room are scaled by 2/3.
      const double width = metrics.horizontalAdvance(text);
      const double room = std::min(cell.width(), size);
      painter.save();
      painter.translate(cell.center());
      if (width > room && width > 0) painter.scale(room / width, 1.0);
      painter.drawText(QRectF(-width / 2, -cell.height() / 2, width, cell.height()),
                       Qt::AlignCenter, text);
      painter.restore();
      return;
    }
  }
}

}  // namespace

QFont VerticalReadingFont(double pixelSize, bool bold) {
  QFont font = PageReadingFont(quillwen::kStandardTextSize);
  // The size is rounded and kept at least 1, so a tiny or zero size still gives a usable font.
  font.setPixelSize(std::max(1, qRound(pixelSize)));
  font.setBold(bold);
  return font;
}

GlyphMeasure VerticalFontMeasure() {
  return [](std::u32string_view unit, GlyphForm form, double size) -> double {
    // Upright characters are an em square each; turned text reaches down the
    // column as far as it is wide.
    if (form != GlyphForm::kTurned) return size;
    const QFontMetricsF metrics(VerticalReadingFont(size));
    const VerticalGlyph glyph = VerticalGlyphOf(unit);
    // A turned glyph with a substitute is measured by that substitute, because DrawGlyph draws the
    // substitute in its place.
    if (glyph.turnedAs != 0)
      return metrics.horizontalAdvance(QString::fromUcs4(&glyph.turnedAs, 1));
    return metrics.horizontalAdvance(
        QString::fromUcs4(unit.data(), static_cast<qsizetype>(unit.size())));
  };
}

VerticalLayout LayOutVerticalPage(const VerticalDocument& document, int pointSize,
                                  double columnHeight, const QPaintDevice& device) {
  LayoutMetrics metrics;
  // Points become pixels at the device's dpi: 12 points at 96 dpi are 16 pixels.
  metrics.fontSize = pointSize * device.logicalDpiY() / 72.0;
  metrics.columnHeight = columnHeight;
  // 11 pixels on a screen of 96 dpi at the standard size, and as much more or
  // less as the reader zooms or the device is finer.
  metrics.minimumAnnotationSize =
      11.0 * pointSize / quillwen::kStandardTextSize * device.logicalDpiY() / 96.0;
  return LayOutVertically(document, metrics, VerticalFontMeasure());
}

void PaintVerticalPage(QPainter& painter, const VerticalDocument& document,
                       const VerticalLayout& layout, const VerticalMarks& marks, const QRectF& clip,
                       const VerticalPaintOptions& options) {
  // Each unit has one mark. Ranges are cut at the unit count and applied as find, current find,
  // then selection, so a later mark wins over an earlier one.
  std::vector<Mark> marked(document.units.size(), Mark::kNone);
  const auto markRange = [&](std::pair<size_t, size_t> range, Mark mark) {
    for (size_t u = range.first; u < std::min(range.second, marked.size()); ++u) marked[u] = mark;
  };
  for (const auto& match : marks.findMatches) markRange(match, Mark::kFind);
  // A currentFind of -1, or any index outside the matches, marks nothing as current.
  if (marks.currentFind >= 0 && static_cast<size_t>(marks.currentFind) < marks.findMatches.size())
    markRange(marks.findMatches[static_cast<size_t>(marks.currentFind)], Mark::kCurrentFind);
  markRange(marks.selection, Mark::kSelected);

  // The frame round the page and the line between the margin and the text.
  if (layout.width > 0) {
    // The padding is 0.4 of the first column's width, for example 12 for a column 30 wide, or 4
    // when there are no columns.
    const double pad = layout.columns.empty() ? 4 : layout.columns.front().width * 0.4;
    painter.setPen(QPen(kFrame, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(-pad, -pad, layout.width + 2 * pad, layout.height + 2 * pad));
    if (!layout.margin.empty() && !layout.columns.empty()) {
      const bool onLeft = document.marginOnLeft;
      // The edge starts at the page side the margin is on. It moves to the margin cells' innermost
      // edge, and the rule stands one pad further toward the text.
      double edge = onLeft ? 0 : layout.width;
      for (const PlacedMarginCharacter& c : layout.margin) {
        edge = onLeft ? std::max(edge, c.cell.x + c.cell.width) : std::min(edge, c.cell.x);
      }
      const double x = onLeft ? edge + pad : edge - pad;
      painter.drawLine(QPointF(x, -pad), QPointF(x, layout.height + pad));
    }
  }

  for (const PlacedUnit& placed : layout.placed) {
    const QRectF cell = ToRect(placed.cell);
    // A cell outside the clip is skipped whole, background included.
    if (!cell.intersects(clip)) continue;
    const TextUnit& unit = document.units[placed.unit];
    const Mark mark = marked[placed.unit];
    QColor background;
    QColor text = unit.role == TextRole::kAnnotation ? kAnnotationText : options.text;
    // The page's own hits colour the unit first. A find match then changes only the background and
    // keeps the hit's red text. The current find and the selection replace both colours.
    if (unit.mark == HitMark::kHit) {
      background = kHitBackground;
      text = kHitText;
    } else if (unit.mark == HitMark::kCurrentHit) {
      background = QColor(QLatin1String(kCurrentHitBackground));
      text = kHitText;
    }
    if (mark == Mark::kFind) background = QColor(QLatin1String(kFindMatchBackground));
    if (mark == Mark::kCurrentFind) {
      background = QColor(QLatin1String(kCurrentFindBackground));
      text = Qt::white;
    }
    if (mark == Mark::kSelected) {
      background = options.highlight;
      text = options.highlightedText;
    }
    // A default QColor is invalid, so an unmarked unit gets no fill.
    if (background.isValid()) painter.fillRect(cell, background);
    painter.setFont(VerticalReadingFont(placed.size, unit.bold));
    painter.setPen(text);
    DrawGlyph(painter,
              QString::fromUcs4(unit.text.data(), static_cast<qsizetype>(unit.text.size())),
              unit.glyph, cell, placed.size, options.presentationForms);
  }
  // Margin characters are drawn in the plain text colour and never carry marks.
  painter.setPen(options.text);
  for (const PlacedMarginCharacter& c : layout.margin) {
    const QRectF cell = ToRect(c.cell);
    if (!cell.intersects(clip)) continue;
    painter.setFont(VerticalReadingFont(c.size));
    DrawGlyph(painter, QString::fromUcs4(c.text.data(), static_cast<qsizetype>(c.text.size())),
              c.glyph, cell, c.size, options.presentationForms);
  }
}

namespace {

// The sideways extents of every column, text and margin, right to left.
std::vector<std::pair<double, double>> ColumnSpans(const VerticalLayout& layout) {
  std::vector<std::pair<double, double>> spans;
  for (const LayoutColumn& column : layout.columns) spans.emplace_back(column.x, column.width);
  for (const PlacedMarginCharacter& c : layout.margin) {
    const std::pair<double, double> span(c.cell.x, c.cell.width);
    // A margin span is added only when no span has exactly the same x and width, so a margin in a
    // text column's place is not counted twice.
    if (std::find(spans.begin(), spans.end(), span) == spans.end()) spans.push_back(span);
  }
  // Spans are sorted by x, largest first, so the sheets run right to left.
  std::sort(spans.begin(), spans.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  return spans;
}

}  // namespace

void PrintVerticalDocument(QPainter& painter, QPrinter& printer, const VerticalDocument& document,
                           int pointSize, bool& firstSheet) {
  // The paint rect is in printer pixels. The layout is made for its height with the printer as
  // device, so the printer's dpi sets the sizes.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const VerticalLayout layout = LayOutVerticalPage(document, pointSize, page.height(), printer);
  VerticalPaintOptions options;
  options.presentationForms = false;
  // Columns from the right, as many to a sheet as fit its width.
  const std::vector<std::pair<double, double>> spans = ColumnSpans(layout);
  for (size_t s = 0; s < spans.size();) {
    const double right = spans[s].first + spans[s].second;
    size_t end = s + 1;
    while (end < spans.size() && right - spans[end].first <= page.width()) ++end;
    // `firstSheet` is shared by reference, so several documents printed in turn start a new sheet
    // each without a blank one at the front.
    if (!firstSheet) printer.newPage();
    firstSheet = false;
    painter.save();
    // The translation puts `right` at the sheet's right edge, and the clip covers layout x from
    // right minus the page width up to right.
    painter.translate(page.width() - right, 0);
    const QRectF clip(right - page.width(), 0, page.width(), page.height());
    painter.setClipRect(clip);
    // Neither the selection nor the find marks go on paper.
    PaintVerticalPage(painter, document, layout, VerticalMarks(), clip.adjusted(0, 0, -0.5, 0),
                      options);
    painter.restore();
    s = end;
  }
}
