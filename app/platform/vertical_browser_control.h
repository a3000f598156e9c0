#pragma once

// The browser control for vertical reading: it reads the same page files as
// the text browser and shows them top to bottom in columns that run right to
// left, annotations as two-line 割注, hits marked and the current hit in its own
// colour. The page scrolls sideways, and the reader's commands (copy, select
// all, find, text size, print) work as in the horizontal page, the selected
// text in reading order.

#include <QAbstractScrollArea>
#include <memory>
#include <optional>

#include "app/platform/browser_control.h"
#include "app/platform/vertical_page_painter.h"
#include "core/vertical/vertical_document.h"
#include "core/vertical/vertical_layout.h"

// The widget: the page, its layout and the reader's marks on it.
class VerticalPageArea : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit VerticalPageArea(QWidget* parent);

  // Shows the page in `bytes` (empty: nothing), the hit after anchor
  // `currentAnchor` current and in view. Its text cell is the one `pageNumber`
  // names; without one, the cell with more text.
  void ShowPage(const QByteArray& bytes, const QString& currentAnchor,
                std::optional<int> pageNumber = std::nullopt);
  // Makes the hit after `anchor` current and brings it into view; the page
  // shown and its layout stay as they are.
  void ShowAnchor(const QString& anchor);

  const quillwen::vertical::VerticalDocument& Document() const { return document_; }
  const quillwen::vertical::VerticalLayout& Layout() const { return layout_; }
  // Where layout point (x, y) stands in the viewport, and back.
  QPointF ToViewport(double x, double y) const;
  QPointF ToLayout(const QPointF& viewportPoint) const;

  std::pair<size_t, size_t> Selection() const;
  void Select(size_t from, size_t to);
  QString SelectedText() const;
  QString SelectedTextToCopy() const;
  // The text of the unit under viewport point `point`; empty where none stands.
  QString UnitTextAt(const QPointF& point) const;
  int HeadingsAboveSelection() const;

  void ScrollToStart();
  void ScrollToEnd();
  bool IsAtEnd() const;
  bool IsAtStart() const;
  // Brings unit `unit`'s column into view, in the middle where it can.
  void ScrollToUnit(size_t unit);

  int TextSize() const { return pointSize_; }
  void SetTextSize(int pointSize);

  int FindAll(const QString& text);
  void ShowFindMatch(int index);
  void ClearFind();

  bool PrintTo(QPrinter& printer, QString* reason) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void Relayout();
  double Padding() const;
  double ColumnHeight() const;
  double ContentWidth() const;
  void UpdateScrollBar();
  // The unit under viewport point `point`; nothing where none stands.
  std::optional<size_t> UnitAt(const QPointF& point) const;

  QString currentAnchor_;
  quillwen::vertical::VerticalDocument document_;
  quillwen::vertical::VerticalLayout layout_;
  VerticalMarks marks_;
  size_t selectionAnchor_ = 0;
  size_t selectionEnd_ = 0;
  bool selecting_ = false;
  int pointSize_;
};

class VerticalBrowserControl : public BrowserControl {
 public:
  explicit VerticalBrowserControl(QWidget* parent);
  ~VerticalBrowserControl() override;
  VerticalBrowserControl(const VerticalBrowserControl&) = delete;
  VerticalBrowserControl& operator=(const VerticalBrowserControl&) = delete;

  QWidget* Widget() override;
  void Navigate(const QString& location) override;
  void LoadFromResource(const QString& resourceName) override;
  QString CurrentLocation() const override { return location_; }
  QVector<DocumentElement> DocumentElements() const override;
  QString SelectedText() const override;
  QString SelectedTextToCopy() const override;
  QString CharacterAt(const QPoint& globalPosition) const override;
  int HeadingsAboveSelection() const override;
  void Execute(BrowserCommand command, BrowserCommandOption option,
               const std::optional<QString>& argument = std::nullopt) override;
  bool QueryCommandEnabled(BrowserCommandQuery query) const override;
  void SetDocumentShownHandler(std::function<void()> handler) override;
  void SetPageNumberSource(std::function<std::optional<int>()> source) override;
  void ScrollToStart() override;
  void ScrollToEnd() override;
  bool IsAtEnd() const override;
  bool IsAtStart() const override;
  int TextSize() const override;
  void SetTextSize(int pointSize) override;
  int FindAll(const QString& text) override;
  void ShowFindMatch(int index) override;
  void ClearFind() override;
  QPrinter& Printer() override;
  bool PrintTo(QPrinter& printer, QString* reason) override;

  VerticalPageArea* Area() const { return area_; }

 private:
  void Show(const QByteArray& bytes, const QString& file, const QString& anchor,
            std::optional<int> pageNumber);

  VerticalPageArea* area_;  // owned by the parent widget
  std::unique_ptr<QPrinter> printer_;
  std::function<void()> onDocumentShown_;
  std::function<std::optional<int>()> pageNumberOf_;
  QString location_ = kBlankLocation;
  QString currentFile_;
  QString source_;
};
