/*
 * Renders page files into one PDF through a single QPrinter and QPainter. WritePagesPdf opens the
 * painter on a high-resolution PDF printer and hands each document either to the vertical painter
 * or to PrintHorizontalDocument. Both share a firstSheet flag, so every sheet after the very first
 * starts a new PDF page, across documents too. The result comes from FinishPrinting, which reads
 * the printer's state and rewrites the finished file's character maps.
 */
#include "app/platform/page_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStringDecoder>
#include <QTextDocument>

#include "app/platform/print_outcome.h"
#include "app/platform/text_browser_control.h"
#include "app/platform/vertical_page_painter.h"

namespace {

// Takes the encoding the HTML declares or its byte order mark shows, and falls back to UTF-8 when
// the decoder found is not valid.
QString Decode(const QByteArray& bytes) {
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  return decoder(bytes);
}

// One page laid out as the horizontal view lays it out, at the screen's
// resolution, and drawn scaled to the printer's, sheet by sheet.
void PrintHorizontalDocument(QPainter& painter, QPrinter& printer, const QByteArray& bytes,
                             int pointSize, bool& firstSheet) {
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double screenDpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
  // Layout happens in screen pixels and the painter scales up: at 1200 printer dpi and a 96 dpi
  // screen the scale is 12.5, so a paint rectangle 9000 pixels wide lays out at 720.
  const double scale = printer.resolution() / screenDpi;
  QTextDocument document;
  document.setDefaultFont(PageReadingFont(pointSize));
  document.setPageSize(QSizeF(page.width() / scale, page.height() / scale));
  document.setHtml(Decode(bytes));
  FitPageDocument(document);
  // The sheet size is read after FitPageDocument, so the slicing below uses the page size the
  // document ends with.
  const QSizeF sheet = document.pageSize();
  for (int i = 0; i < document.pageCount(); ++i) {
    if (!firstSheet) printer.newPage();
    firstSheet = false;
    painter.save();
    painter.scale(scale, scale);
    // Sheet i is the band of the laid-out document from i to i+1 page heights: with 1000-unit
    // pages, sheet 2 shifts up by 2000 and clips to 2000..3000.
    painter.translate(0, -i * sheet.height());
    const QRectF clip(0, i * sheet.height(), sheet.width(), sheet.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    painter.setClipRect(clip);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
  }
}

}  // namespace

bool WritePagesPdf(const QString& file, const std::vector<QByteArray>& documents, bool vertical,
                   int pointSize, QString* reason) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  KeepPrintMargins(printer);
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (!FinishPrinting(printer, reason) || reason == nullptr) return false;
    *reason = QStringLiteral("ファイル「%1」に書き込めません。").arg(file);
    return false;
  }
  bool firstSheet = true;
  for (const QByteArray& bytes : documents) {
    if (vertical) {
      const QString text = Decode(bytes);
      PrintVerticalDocument(painter, printer,
                            quillwen::vertical::ReadVerticalDocument(text.toStdString()), pointSize,
                            firstSheet);
    } else {
      PrintHorizontalDocument(painter, printer, bytes, pointSize, firstSheet);
    }
  }
  // The painter ends before FinishPrinting, so the PDF is complete on disk when its maps are read
  // back and rewritten.
  painter.end();
  return FinishPrinting(printer, reason);
}
