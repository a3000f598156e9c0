#pragma once

// Writing pages to a PDF: the command line's --export-pdf, which needs no
// window, and the file menu's "PDFに書き出す…" for the page shown or its volume.

#include <QString>
#include <QTextStream>

#include "app/frame/command_line.h"

inline constexpr char16_t kExportPdfCaption[] = u"PDFに書き出す";
inline constexpr char16_t kExportPdfFilter[] = u"PDF (*.pdf)";
inline constexpr char16_t kExportPdfFailedMessage[] = u"PDFに書き出せませんでした。";
// The status bar once the file is written, before its path.
inline constexpr char16_t kPdfExportedMessage[] = u"PDFに書き出しました：";

// Writes the pages `request` names from the collection in `dataFolder` (empty:
// looked for as the reader looks for it). The exit status: 0 when the file was
// written, 1 with a message on `errors` otherwise.
int ExportPdfFromCommandLine(const PdfExportRequest& request, const QString& dataFolder,
                             QTextStream& errors);
