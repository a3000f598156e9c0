/*
 * Turns an HTML page into a plain widget with editable fields. LoadHtml scans the start tags in
 * order: the body tag sets the palette's colours and the starting margins, each input that is not
 * hidden becomes a QLineEdit, and each hidden input keeps its value as text. Every tag is kept in
 * m_elements in document order, so DocumentElements can report it later with a field's current
 * text, and Field and Fields look up the live line edits. A new load deletes the previous fields
 * first.
 */
#include "app/panel/html_ctrl.h"

#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>
#include <QStringDecoder>

#include "app/panel/html_form.h"
#include "app/platform/html_elements.h"

namespace {

// Removes "px" wherever it appears, trims and parses the rest: "16px" gives 16, while a missing
// value, "abc" or "-3" gives `fallback`.
int PixelValue(const std::optional<QString>& text, int fallback) {
  if (!text) return fallback;
  QString digits = *text;
  digits.remove(QStringLiteral("px"), Qt::CaseInsensitive);
  bool ok = false;
  const int value = digits.trimmed().toInt(&ok);
  return ok && value >= 0 ? value : fallback;
}

// The page names a Song face that Linux systems rarely have: keep it first and
// fall back to the Song faces that come with the CJK fonts.
QFont FieldFont(const QString& style, const QFont& base) {
  QFont font = base;
  QStringList families;
  if (const auto family = StyleProperty(style, QStringLiteral("font-family"))) {
    for (QString name : family->split(u',', Qt::SkipEmptyParts)) {
      name = name.trimmed();
      // Drops the first and last character of a quoted name, so 'SimSun' becomes SimSun.
      if (name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"'))
        name = name.mid(1, name.size() - 2);
      families << name;
    }
  }
  // The fallbacks go after the page's own faces, so a face the page names wins when it is
  // installed.
  families << QStringLiteral("Noto Serif CJK SC") << QStringLiteral("Noto Serif CJK TC")
           << QStringLiteral("Noto Sans CJK SC");
  font.setFamilies(families);
  font.setPixelSize(PixelValue(StyleProperty(style, QStringLiteral("font-size")), 14));
  return font;
}

}  // namespace

CHtmlCtrl::CHtmlCtrl(QWidget* parent) : QWidget(parent) {
  // The control takes clicks like any child control; it never activates a view.
  setFocusPolicy(Qt::NoFocus);
}

bool CHtmlCtrl::LoadFromResource(const QString& resourceName) {
  QFile file(resourceName);
  if (!file.open(QIODevice::ReadOnly)) {
    LoadHtml(QString());
    // LoadHtml has just set the flag to true, so it is cleared only after that call.
    m_hasDocument = false;
    return false;
  }
  const QByteArray bytes = file.readAll();
  // The encoding comes from the bytes themselves (a BOM or a charset declaration); when none is
  // found, UTF-8 is used.
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  LoadHtml(decoder(bytes));
  return true;
}

void CHtmlCtrl::LoadHtml(const QString& html) {
  // The fields are this widget's children, so they are deleted here; otherwise they would stay on
  // screen.
  for (Element& element : m_elements) delete element.field;
  m_elements.clear();
  m_hasDocument = true;

  QPalette page = palette();
  int x = 8;  // a browser's default body margins
  int y = 8;
  for (const HtmlStartTag& tag : ScanStartTags(html)) {
    Element element{tag.name, nullptr, {}};
    if (tag.name == u"body") {
      if (const auto colour = tag.Attribute(QStringLiteral("bgcolor"));
          colour && QColor::isValidColorName(*colour)) {
        page.setColor(QPalette::Window, QColor::fromString(*colour));
      }
      if (const auto colour = tag.Attribute(QStringLiteral("text"));
          colour && QColor::isValidColorName(*colour)) {
        page.setColor(QPalette::WindowText, QColor::fromString(*colour));
      }
      // An unparsable or negative margin keeps the default of 8.
      x = PixelValue(tag.Attribute(QStringLiteral("leftmargin")), x);
      y = PixelValue(tag.Attribute(QStringLiteral("topmargin")), y);
    } else if (tag.name == u"input") {
      const QString type =
          tag.Attribute(QStringLiteral("type")).value_or(QStringLiteral("text")).toLower();
      const QString value = tag.Attribute(QStringLiteral("value")).value_or(QString());
      if (type == u"hidden") {
        element.fixedValue = value;
      } else {
        const QString style = tag.Attribute(QStringLiteral("style")).value_or(QString());
        // Every type other than hidden becomes a line edit; for password, only the echo mode
        // changes.
        auto* field = new QLineEdit(this);
        field->setObjectName(tag.Attribute(QStringLiteral("name")).value_or(QString()));
        field->setFont(FieldFont(style, font()));
        field->setText(value);
        if (type == u"password") field->setEchoMode(QLineEdit::Password);
        // size counts average characters, as a browser sizes a text field.
        const int size = PixelValue(tag.Attribute(QStringLiteral("size")), 20);
        // With an average character width of 7 px and the default size of 20, the width is 7 × 20
        // + 8 = 148 px.
        const int width = QFontMetrics(field->font()).averageCharWidth() * size + 8;
        const int height =
            PixelValue(StyleProperty(style, QStringLiteral("height")), field->sizeHint().height());
        field->setGeometry(x, y, width, height);
        field->show();
        // Fields are placed side by side on one row, since y never advances.
        x += width;
        element.field = field;
      }
    }
    m_elements.push_back(element);
  }
  // The palette is applied once all tags are read, so a body tag counts wherever it appears.
  setPalette(page);
  setAutoFillBackground(true);
}

QVector<DocumentElement> CHtmlCtrl::DocumentElements() const {
  QVector<DocumentElement> elements;
  for (const Element& element : m_elements) {
    DocumentElement out;
    out.tagName = element.tagName;
    out.isInput = element.tagName == u"input";
    if (out.isInput)
      out.value = element.field != nullptr ? element.field->text() : element.fixedValue;
    elements.append(out);
  }
  return elements;
}

QLineEdit* CHtmlCtrl::Field(const QString& name) const {
  for (const Element& element : m_elements) {
    // The first field with the name wins; hidden inputs have no field, so they are never found.
    if (element.field != nullptr && element.field->objectName() == name) return element.field;
  }
  return nullptr;
}

QList<QLineEdit*> CHtmlCtrl::Fields() const {
  QList<QLineEdit*> fields;
  for (const Element& element : m_elements) {
    if (element.field != nullptr) fields.append(element.field);
  }
  return fields;
}
