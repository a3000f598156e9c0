/*
 * Shows a stored page as vertical columns read from right to left, scrolled only by the horizontal
 * bar. VerticalPageArea reads the page's bytes into document_, lays it out into layout_ for the
 * current point size and view height, and paints both with the selection and find matches held in
 * marks_; the selection is kept as unit indices, not as screen points. Any change to the document,
 * the point size or the view's height must go through Relayout before painting, scrolling to a
 * unit or hit-testing, since all of them read layout_ and the bar's range. VerticalBrowserControl
 * puts the area behind BrowserControl: it reads and decodes files, keeps the location text, sends
 * jumps within the shown file to ShowAnchor and printing to the area's PrintTo.
 */
#include "app/platform/vertical_browser_control.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStringDecoder>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/platform/page_location.h"
#include "app/platform/print_outcome.h"
#include "core/panel_model/page_view_steps.h"

using namespace quillwen::vertical;

namespace {

// The size is passed explicitly, so zero bytes inside the page are kept.
std::string Utf8Of(const QByteArray& bytes) { return std::string(bytes.constData(), bytes.size()); }

// The size is passed explicitly, so the text need not end in a zero.
QString ToQString(const std::u32string& text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

VerticalPageArea::VerticalPageArea(QWidget* parent)
    : QAbstractScrollArea(parent), pointSize_(quillwen::kStandardTextSize) {
  // Columns are fitted to the view's height, so nothing ever lies below the view.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Reading runs right to left: the start of the page is the bar's right end.
  horizontalScrollBar()->setInvertedAppearance(true);
  // The bar's own wheel and keys also move in reading direction.
  horizontalScrollBar()->setInvertedControls(true);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
}

// Four fifths of an em in pixels, at least 8: at 12 pt and 96 dpi an em is 16 px and the padding
// 12.8; at 6 pt it would be 6.4, so 8.
double VerticalPageArea::Padding() const {
  return std::max(8.0, pointSize_ * logicalDpiY() / 72.0 * 0.8);
}

// A 600 px view with 12.8 px padding gives columns 574.4 px high; a view lower than one em still
// gets one em.
double VerticalPageArea::ColumnHeight() const {
  const double em = pointSize_ * logicalDpiY() / 72.0;
  return std::max(em, viewport()->height() - 2 * Padding());
}

// Zero for an empty layout, so the bar's range collapses to nothing.
double VerticalPageArea::ContentWidth() const {
  return layout_.width > 0 ? layout_.width + 2 * Padding() : 0;
}

// Marks and selection index units of the old document, so they are reset before the new layout is
// made.
void VerticalPageArea::ShowPage(const QByteArray& bytes, const QString& currentAnchor,
                                std::optional<int> pageNumber) {
  currentAnchor_ = currentAnchor;
  document_ = ReadVerticalDocument(Utf8Of(bytes), pageNumber, currentAnchor.toStdString());
  marks_ = VerticalMarks();
  selectionAnchor_ = selectionEnd_ = 0;
  Relayout();
  // Zero is the page's start, its right end; the anchor's unit is scrolled to only after Relayout
  // has set the columns and the range.
  horizontalScrollBar()->setValue(0);
  if (const std::optional<size_t> unit = document_.AnchorUnit(currentAnchor.toStdString()))
    ScrollToUnit(*unit);
  viewport()->update();
}

void VerticalPageArea::ShowAnchor(const QString& anchor) {
  currentAnchor_ = anchor;
  // Only the marks change: the units keep their places in the layout.
  MarkCurrentHit(document_, anchor.toStdString());
  if (const std::optional<size_t> unit = document_.AnchorUnit(anchor.toStdString()))
    ScrollToUnit(*unit);
  viewport()->update();
}

// Content width follows the layout, so the bar's range is refreshed with it.
void VerticalPageArea::Relayout() {
  layout_ = LayOutVerticalPage(document_, pointSize_, ColumnHeight(), *this);
  UpdateScrollBar();
}

// Content 2000 px wide in an 800 px view gives a range of 0 to 1200, rounded up and never
// negative; a page step is nine tenths of the view (720), a single step 1.6 em (16 px em gives
// 26).
void VerticalPageArea::UpdateScrollBar() {
  QScrollBar* bar = horizontalScrollBar();
  const int view = viewport()->width();
  bar->setRange(0, std::max(0, static_cast<int>(std::ceil(ContentWidth() - view))));
  bar->setPageStep(std::max(1, view * 9 / 10));
  bar->setSingleStep(std::max(1, qRound(pointSize_ * logicalDpiY() / 72.0 * 1.6)));
}

// Bar value 0 puts the layout's right edge one padding inside the view's right edge: view 800,
// content 2000, padding 12.8 gives origin -1187.2, and layout x 1974.4 lands at 787.2. Raising the
// value moves the page right, showing later columns; a page narrower than the view stays against
// the right edge.
QPointF VerticalPageArea::ToViewport(double x, double y) const {
  const double origin =
      viewport()->width() - ContentWidth() + horizontalScrollBar()->value() + Padding();
  return QPointF(origin + x, Padding() + y);
}

// The inverse of ToViewport, used for hit-testing mouse positions.
QPointF VerticalPageArea::ToLayout(const QPointF& point) const {
  const QPointF origin = ToViewport(0, 0);
  return point - origin;
}

void VerticalPageArea::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QPointF origin = ToViewport(0, 0);
  painter.translate(origin);
  // The selection is copied into the marks at each paint, so a drag needs no other bookkeeping.
  marks_.selection = Selection();
  VerticalPaintOptions options;
  options.text = palette().color(QPalette::Text);
  options.highlight = palette().color(QPalette::Highlight);
  options.highlightedText = palette().color(QPalette::HighlightedText);
  // The view's rectangle in layout coordinates, so that only columns within it need drawing.
  const QRectF clip(-origin, QSizeF(viewport()->size()));
  PaintVerticalPage(painter, document_, layout_, marks_, clip, options);
}

void VerticalPageArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Columns as high as the view: the reader's place, counted from the start,
  // stays where it was.
  const int fromStart = horizontalScrollBar()->value();
  Relayout();
  horizontalScrollBar()->setValue(fromStart);
}

// The deltas are not needed: ToViewport reads the bar's value, so a repaint is all a scroll takes.
void VerticalPageArea::scrollContentsBy(int, int) { viewport()->update(); }

// Left and Down read on (towards the left), Right and Up go back; keys not handled here go to the
// base class unaccepted.
void VerticalPageArea::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = horizontalScrollBar();
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    case Qt::Key_Right:
    case Qt::Key_Up:
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Space:
      // With Shift, Space goes back, as in the horizontal page.
      bar->triggerAction(event->modifiers() & Qt::ShiftModifier
                             ? QAbstractSlider::SliderPageStepSub
                             : QAbstractSlider::SliderPageStepAdd);
      break;
    case Qt::Key_PageDown:
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    case Qt::Key_PageUp:
      bar->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case Qt::Key_Home:
      ScrollToStart();
      break;
    case Qt::Key_End:
      ScrollToEnd();
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

void VerticalPageArea::wheelEvent(QWheelEvent* event) {
  // Turning the wheel towards the reader reads on, to the left.
  const QPoint delta = event->angleDelta();
  // A horizontal wheel or touchpad gives only x.
  const int steps = delta.y() != 0 ? delta.y() : delta.x();
  QScrollBar* bar = horizontalScrollBar();
  // One notch of 120 moves three single steps: at a step of 26, 120*26/40 = 78 px; a positive y
  // goes back towards the start.
  bar->setValue(bar->value() - steps * bar->singleStep() / 40);
  event->accept();
}

// Other buttons keep the base behaviour; Shift keeps the old anchor and extends the selection from
// it.
void VerticalPageArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const QPointF at = ToLayout(event->position());
  const size_t caret = layout_.CaretAt(at.x(), at.y());
  if (!(event->modifiers() & Qt::ShiftModifier)) selectionAnchor_ = caret;
  selectionEnd_ = caret;
  selecting_ = true;
  setFocus(Qt::MouseFocusReason);
  viewport()->update();
}

// Only a drag begun by a left press extends the selection; each move past an edge scrolls one
// single step.
void VerticalPageArea::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_) return;
  // Dragged past either end of the view, the page follows.
  QScrollBar* bar = horizontalScrollBar();
  if (event->position().x() < 0) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (event->position().x() > viewport()->width())
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  const QPointF at = ToLayout(event->position());
  selectionEnd_ = layout_.CaretAt(at.x(), at.y());
  viewport()->update();
}

void VerticalPageArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) selecting_ = false;
}

// The selection is left as it was when no unit lies under the pointer; selecting_ is cleared so a
// later move does not stretch it.
void VerticalPageArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  // The character clicked, the one the dictionary is asked about.
  if (const std::optional<size_t> unit = UnitAt(event->position())) {
    Select(*unit, *unit + 1);
    selecting_ = false;
  }
  event->accept();
}

// The half-open range of units, ordered because a drag backwards leaves the anchor after the end;
// empty when both are equal.
std::pair<size_t, size_t> VerticalPageArea::Selection() const {
  return {std::min(selectionAnchor_, selectionEnd_), std::max(selectionAnchor_, selectionEnd_)};
}

// Both ends are clamped to the unit count; they may come in either order.
void VerticalPageArea::Select(size_t from, size_t to) {
  selectionAnchor_ = std::min(from, document_.units.size());
  selectionEnd_ = std::min(to, document_.units.size());
  viewport()->update();
}

QString VerticalPageArea::SelectedText() const {
  const auto [from, to] = Selection();
  return ToQString(document_.Text(from, to));
}

QString VerticalPageArea::SelectedTextToCopy() const {
  const auto [from, to] = Selection();
  return ToQString(document_.CopiedText(from, to));
}

// The first placed cell holding the point wins; padding and gaps between cells give nothing.
std::optional<size_t> VerticalPageArea::UnitAt(const QPointF& point) const {
  const QPointF at = ToLayout(point);
  for (const PlacedUnit& placed : layout_.placed) {
    if (placed.cell.Contains(at.x(), at.y())) return placed.unit;
  }
  return std::nullopt;
}

QString VerticalPageArea::UnitTextAt(const QPointF& point) const {
  const std::optional<size_t> unit = UnitAt(point);
  // Empty when no unit lies under the point.
  return unit ? ToQString(document_.units[*unit].text) : QString();
}

// Blocks are taken in order of their start: a heading that begins exactly at the selection's start
// counts, the first block beginning after it ends the count.
int VerticalPageArea::HeadingsAboveSelection() const {
  const size_t start = Selection().first;
  int headings = 0;
  for (const TextBlock& block : document_.blocks) {
    if (block.begin > start) break;
    if (block.kind == BlockKind::kHeading) ++headings;
  }
  return headings;
}

// The bar's minimum is the page's start, at its right end.
void VerticalPageArea::ScrollToStart() {
  horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
}

void VerticalPageArea::ScrollToEnd() {
  horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
}

bool VerticalPageArea::IsAtEnd() const {
  const QScrollBar* bar = horizontalScrollBar();
  return bar->value() >= bar->maximum();
}

bool VerticalPageArea::IsAtStart() const {
  const QScrollBar* bar = horizontalScrollBar();
  return bar->value() <= bar->minimum();
}

// A column whose middle is already in view is left alone; otherwise its middle is centred: middle
// at -300 in an 800 px view adds 700 to the value, bringing it to 400. setValue keeps the value
// within the range.
void VerticalPageArea::ScrollToUnit(size_t unit) {
  if (layout_.columns.empty()) return;
  const LayoutColumn& column = layout_.columns[layout_.ColumnOfUnit(unit)];
  const double middle = ToViewport(column.x + column.width / 2, 0).x();
  if (middle >= 0 && middle < viewport()->width()) return;  // in view already
  QScrollBar* bar = horizontalScrollBar();
  bar->setValue(bar->value() + qRound(viewport()->width() / 2.0 - middle));
}

// Value 600 of 1200 is half way; if the new layout's maximum is 1800, the value becomes 900.
void VerticalPageArea::SetTextSize(int pointSize) {
  if (pointSize <= 0 || pointSize == pointSize_) return;
  // The place read, as a share of the page, stays in view.
  QScrollBar* bar = horizontalScrollBar();
  const double along = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
  pointSize_ = pointSize;
  Relayout();
  bar->setValue(qRound(along * bar->maximum()));
  viewport()->update();
}

int VerticalPageArea::FindAll(const QString& text) {
  marks_.findMatches.clear();
  marks_.currentFind = -1;
  // The needle is taken in UTF-32, as the units hold their text; an empty text only clears the
  // matches.
  if (!text.isEmpty()) {
    const QList<uint> codes = text.toUcs4();
    const std::u32string needle(codes.begin(), codes.end());
    marks_.findMatches = document_.Find(needle);
  }
  viewport()->update();
  return static_cast<int>(marks_.findMatches.size());
}

void VerticalPageArea::ShowFindMatch(int index) {
  if (index < 0 || static_cast<size_t>(index) >= marks_.findMatches.size()) return;
  marks_.currentFind = index;
  // The match's first unit is brought into view.
  ScrollToUnit(marks_.findMatches[static_cast<size_t>(index)].first);
  viewport()->update();
}

void VerticalPageArea::ClearFind() {
  marks_.findMatches.clear();
  marks_.currentFind = -1;
  viewport()->update();
}

// Drawn from document_ at the view's point size, not from the screen's layout_.
bool VerticalPageArea::PrintTo(QPrinter& printer, QString* reason) const {
  if (!PrinterIsReady(printer, reason)) return false;
  QPainter painter;
  // When the painter cannot start, the printer's own reason is asked for first; a fixed message
  // stands in when it gives none, and the result is false either way.
  if (!painter.begin(&printer)) {
    FinishPrinting(printer, reason);
    if (reason != nullptr && reason->isEmpty())
      *reason = QStringLiteral("プリンターが印刷を受け付けませんでした。");
    return false;
  }
  bool firstSheet = true;
  PrintVerticalDocument(painter, printer, document_, pointSize_, firstSheet);
  painter.end();
  return FinishPrinting(printer, reason);
}

// The area belongs to the parent widget, which deletes it; the default destructor leaves it alone.
VerticalBrowserControl::VerticalBrowserControl(QWidget* parent)
    : area_(new VerticalPageArea(parent)) {}

VerticalBrowserControl::~VerticalBrowserControl() = default;

QWidget* VerticalBrowserControl::Widget() { return area_; }

void VerticalBrowserControl::Navigate(const QString& location) {
  // The empty page goes through ShowPage too, so marks, selection and layout are reset with it.
  if (location == QLatin1String(kBlankLocation)) {
    location_ = kBlankLocation;
    currentFile_.clear();
    source_.clear();
    area_->ShowPage(QByteArray(), QString(), std::nullopt);
    if (onDocumentShown_) onDocumentShown_();
    return;
  }
  const PageLocation parsed = ParsePageLocation(location);
  location_ = parsed.location;
  // A jump within the page shown keeps the page, as a browser does.
  if (!parsed.anchor.isEmpty() && parsed.path == currentFile_) {
    area_->ShowAnchor(parsed.anchor);
    return;
  }
  // The page number is asked for when the page is shown; with no source set there is none.
  Show(ReadPageFile(parsed.path), parsed.path, parsed.anchor,
       pageNumberOf_ ? pageNumberOf_() : std::nullopt);
}

void VerticalBrowserControl::LoadFromResource(const QString& resourceName) {
  // The program's own documents are no stored pages.
  Show(ReadPageFile(resourceName), resourceName, QString(), std::nullopt);
  // A resource name such as ":/help.html" becomes "qrc:/help.html".
  location_ = QUrl(QStringLiteral("qrc") + resourceName).toString();
}

void VerticalBrowserControl::Show(const QByteArray& bytes, const QString& file,
                                  const QString& anchor, std::optional<int> pageNumber) {
  currentFile_ = file;
  // The encoding is taken from the page's own marks, UTF-8 when they name none.
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  source_ = decoder(bytes);
  // The vertical reading takes the page's bytes as UTF-8, as they are stored.
  area_->ShowPage(source_.toUtf8(), anchor, pageNumber);
  if (onDocumentShown_) onDocumentShown_();
}

// The vertical view scans no elements: the list is always empty.
QVector<DocumentElement> VerticalBrowserControl::DocumentElements() const { return {}; }

QString VerticalBrowserControl::SelectedText() const { return area_->SelectedText(); }

QString VerticalBrowserControl::SelectedTextToCopy() const { return area_->SelectedTextToCopy(); }

QString VerticalBrowserControl::CharacterAt(const QPoint& globalPosition) const {
  // The unit under the global point; empty off the text.
  return area_->UnitTextAt(area_->viewport()->mapFromGlobal(globalPosition));
}

int VerticalBrowserControl::HeadingsAboveSelection() const {
  return area_->HeadingsAboveSelection();
}

void VerticalBrowserControl::Execute(BrowserCommand command, BrowserCommandOption option,
                                     const std::optional<QString>& /*argument*/) {
  switch (command) {
    case BrowserCommand::kCopy:
      // Only plain text goes to the clipboard, and nothing when the selection copies to an empty
      // string.
      if (QClipboard* clipboard = QGuiApplication::clipboard();
          clipboard != nullptr && !SelectedTextToCopy().isEmpty())
        clipboard->setText(SelectedTextToCopy(), QClipboard::Clipboard);
      break;
    case BrowserCommand::kSelectAll:
      // From the first unit to one past the last.
      area_->Select(0, area_->Document().units.size());
      break;
    case BrowserCommand::kPrint:
    case BrowserCommand::kPageSetup:
    case BrowserCommand::kPrintPreview:
      RunPrintCommand(*this, command, option, area_);
      break;
  }
}

bool VerticalBrowserControl::QueryCommandEnabled(BrowserCommandQuery query) const {
  // Copy is the only command that can be enabled, and only while the selection holds at least one
  // unit.
  if (query != BrowserCommandQuery::kCopy) return false;  // the pages are read-only
  const auto [from, to] = area_->Selection();
  return from < to;
}

void VerticalBrowserControl::SetDocumentShownHandler(std::function<void()> handler) {
  onDocumentShown_ = std::move(handler);
}

void VerticalBrowserControl::SetPageNumberSource(std::function<std::optional<int>()> source) {
  pageNumberOf_ = std::move(source);
}

void VerticalBrowserControl::ScrollToStart() { area_->ScrollToStart(); }
void VerticalBrowserControl::ScrollToEnd() { area_->ScrollToEnd(); }
bool VerticalBrowserControl::IsAtEnd() const { return area_->IsAtEnd(); }
bool VerticalBrowserControl::IsAtStart() const { return area_->IsAtStart(); }
int VerticalBrowserControl::TextSize() const { return area_->TextSize(); }
void VerticalBrowserControl::SetTextSize(int pointSize) { area_->SetTextSize(pointSize); }
int VerticalBrowserControl::FindAll(const QString& text) { return area_->FindAll(text); }
void VerticalBrowserControl::ShowFindMatch(int index) { area_->ShowFindMatch(index); }
void VerticalBrowserControl::ClearFind() { area_->ClearFind(); }

QPrinter& VerticalBrowserControl::Printer() {
  // Made once and kept, so page settings carry from one print command to the next; the margins are
  // widened only when it is made.
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The columns are drawn right up to the margins: the printer's own
    // border would cut off the first and the last. A page setup may change it.
    KeepPrintMargins(*printer_);
  }
  return *printer_;
}

bool VerticalBrowserControl::PrintTo(QPrinter& printer, QString* reason) {
  return area_->PrintTo(printer, reason);
}
