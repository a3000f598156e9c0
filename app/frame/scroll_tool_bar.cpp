/*
 * Draws the page toolbar on a background picture. CXToolBar blends three button strips over that
 * background and cuts one icon per button from them, so SetBackground must come before
 * SetButtonImages. CSCrollToolBar::Create walks kToolbarLayout, giving each command the next image
 * in order and placing the slider and page label in their slots. The slider reports a page through
 * pageChosen only when a scroll ends. SetVolume and SetPosition block its signals, so the
 * program's own moves choose nothing.
 */
#include "app/frame/scroll_tool_bar.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

#include "app/frame/command_table.h"
#include "app/frame/toolbar_artwork.h"

CXToolBar::CXToolBar(QWidget* parent) : QToolBar(parent) {}

void CXToolBar::SetBackground(const QImage& picture) {
  m_background = picture.convertToFormat(QImage::Format_RGB888);
  update();
}

QImage CXToolBar::Blend(const QImage& strip, Rgb key) const {
  // Without a background, the strip is only converted and its key pixels stay as drawn.
  if (m_background.isNull()) return strip.convertToFormat(QImage::Format_RGB888);
  BottomUpBitmap pixels = ToBottomUpBitmap(strip);
  const BottomUpBitmap background = ToBottomUpBitmap(m_background);
  const QColor face = QApplication::palette().color(QPalette::Button);
  BlendKeyPixels(pixels, &background, kToolbarLayout,
                 ButtonImageGeometry{m_nImageCount, m_nImageWidth, m_nImageHeight}, key,
                 Rgb{static_cast<uint8_t>(face.red()), static_cast<uint8_t>(face.green()),
                     static_cast<uint8_t>(face.blue())});
  return ToImage(pixels);
}

void CXToolBar::SetButtonImages(int count, Rgb key, const QImage& normal, const QImage& disabled,
                                const QImage& hot) {
  // The count is set first because Blend reads it for all three strips.
  m_nImageCount = count;
  m_normal = Blend(normal, key);
  m_disabled = Blend(disabled, key);
  m_hot = Blend(hot, key);
}

const QImage& CXToolBar::BlendedStrip(QIcon::Mode mode) const {
  switch (mode) {
    case QIcon::Disabled:
      return m_disabled;
    case QIcon::Active:
      return m_hot;
    default:
      return m_normal;
  }
}

QIcon CXToolBar::ButtonIcon(int index) const {
  // Cell `index` starts at index × width: with 40-pixel images, image 3 covers x 120 to 159.
  if (index < 0 || index >= m_nImageCount) return {};
  const QRect cell(index * m_nImageWidth, 0, m_nImageWidth, m_nImageHeight);
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(m_normal.copy(cell)), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(m_disabled.copy(cell)), QIcon::Disabled);
  icon.addPixmap(QPixmap::fromImage(m_hot.copy(cell)), QIcon::Active);
  // The selected state reuses the normal image.
  icon.addPixmap(QPixmap::fromImage(m_normal.copy(cell)), QIcon::Selected);
  return icon;
}

void CXToolBar::paintEvent(QPaintEvent* event) {
  if (m_background.isNull()) {
    QToolBar::paintEvent(event);
    return;
  }
  QPainter painter(this);
  // A pixmap brush tiles the picture from the widget's top-left corner across the whole bar.
  painter.fillRect(rect(), QBrush(QPixmap::fromImage(m_background)));
}

void SetControlBackground(QWidget& control, const QImage& picture) {
  QPalette palette = control.palette();
  const QBrush brush(QPixmap::fromImage(picture));
  // The Window role paints the slider and the Base role paints the line edit's field, so both are
  // set; without auto-fill the Window brush would not be painted.
  palette.setBrush(QPalette::Window, brush);
  palette.setBrush(QPalette::Base, brush);
  control.setPalette(palette);
  control.setAutoFillBackground(true);
}

CXSliderCtrl::CXSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setObjectName(QStringLiteral("control%1").arg(kSliderControlId));
  setTickPosition(QSlider::TicksBelow);
  // One tick per page, and a click in the channel moves one page.
  setTickInterval(1);
  setPageStep(1);
  setFocusPolicy(Qt::StrongFocus);
}

QSize CXSliderCtrl::sizeHint() const { return {kSliderWidth, QSlider::sizeHint().height()}; }

CXEdit::CXEdit(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("control%1").arg(kPageLabelControlId));
  setReadOnly(true);
  setFrame(false);
  setFocusPolicy(Qt::NoFocus);
}

QSize CXEdit::sizeHint() const {
  return {std::max(kPageLabelWidth, minimumSizeHint().width()), QLineEdit::sizeHint().height()};
}

QSize CXEdit::minimumSizeHint() const {
  const QMargins margins = textMargins() + contentsMargins();
  // The line edit's own margins around its text, and a little more.
  constexpr int kTextPadding = 8;
  // The width of the widest four-digit label plus the text and content margins, so "1234/1234"
  // fits.
  return {fontMetrics().horizontalAdvance(QStringLiteral("0000/0000")) + margins.left() +
              margins.right() + kTextPadding,
          QLineEdit::minimumSizeHint().height()};
}

CSCrollToolBar::CSCrollToolBar(QWidget* parent) : CXToolBar(parent) {}

void CSCrollToolBar::Create(const std::function<QAction*(int id)>& action) {
  setIconSize(QSize(kButtonImageSize, kButtonImageSize));
  SetBackground(ToolbarPicture(kToolbarBackgroundId));
  SetButtonImages(kButtonImageCount, kKeyColour, ToolbarPicture(kNormalStripId),
                  ToolbarPicture(kDisabledStripId), ToolbarPicture(kHotStripId));
  // Only real command buttons advance the image index, so separators, the two slots and ids
  // without an action take no image.
  int image = 0;
  for (const int id : kToolbarLayout) {
    if (id == kSeparator) {
      addSeparator();
    } else if (id == ID_SLIDER_SLOT) {
      // The slider gives way first when the window is narrow, so that it and
      // the page label stay in the row rather than in the overflow menu.
      m_wndSlider.setMinimumWidth(kSliderMinimumWidth);
      m_wndSlider.setMaximumWidth(kSliderWidth);
      m_wndSlider.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
      m_wndSlider.SetBackground(Background());
      // An empty range until SetVolume gives the volume's pages.
      m_wndSlider.setRange(0, 0);
      addWidget(&m_wndSlider);
    } else if (id == ID_PAGE_LABEL_SLOT) {
      m_wndPageLabel.setMaximumWidth(
          std::max(kPageLabelWidth, m_wndPageLabel.minimumSizeHint().width()));
      m_wndPageLabel.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
      m_wndPageLabel.SetBackground(Background());
      addWidget(&m_wndPageLabel);
    } else if (QAction* command = action(id); command != nullptr) {
      command->setIcon(ButtonIcon(image++));
      addAction(command);
      // Only a tool button gets its name and auto-raise.
      if (auto* button = qobject_cast<QToolButton*>(widgetForAction(command))) {
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setAutoRaise(true);
      }
    }
  }

  // Dragging moves only the thumb; the page follows when the scroll ends.
  connect(&m_wndSlider, &QSlider::sliderPressed, this,
          [this] { m_wndSlider.setCursor(kSliderCursor); });
  connect(&m_wndSlider, &QSlider::sliderReleased, this, [this] {
    m_wndSlider.unsetCursor();
    OnEndScroll();
  });
  connect(&m_wndSlider, &QSlider::valueChanged, this, [this] {
    // Moves made while dragging are ignored, because the release ends that scroll. Clicks in the
    // channel and keys end a scroll at once.
    if (!m_wndSlider.isSliderDown()) OnEndScroll();
  });
}

void CSCrollToolBar::SetVolume(quillwen::SliderRange range, int position) {
  // Blocks valueChanged, which setRange can also fire when it clamps the value, so no page is
  // chosen here.
  const QSignalBlocker quiet(&m_wndSlider);
  m_wndSlider.setRange(range.minimum, range.maximum);
  m_wndSlider.setValue(position);
}

void CSCrollToolBar::SetPosition(int position) {
  const QSignalBlocker quiet(&m_wndSlider);
  m_wndSlider.setValue(position);
}

void CSCrollToolBar::SetPageLabel(const QString& text) { m_wndPageLabel.setText(text); }

// The page is the slider's value at the moment the scroll ends.
void CSCrollToolBar::OnEndScroll() { emit pageChosen(m_wndSlider.value()); }
