/*
 * Exports pages to PDF without a window. It locates the collection, builds a panel model on a
 * scratch folder whose reports go to the error stream, and asks the model for the documents of the
 * requested pages. It then writes those documents as one PDF. Each failure writes a message and
 * returns 1.
 */
#include "app/frame/pdf_export_command.h"

#include <QDir>
#include <QTemporaryDir>

#include "app/platform/page_pdf.h"
#include "app/platform/qt_text.h"
#include "core/common/message_sink.h"
#include "core/io/path.h"
#include "core/panel_model/left_form_model.h"
#include "core/panel_model/page_view_steps.h"
#include "core/store/collection_location.h"

namespace {

// The catalogue's and the index's reports, on the error stream.
class StreamSink : public quillwen::MessageSink {
 public:
  explicit StreamSink(QTextStream& out) : out_(out) {}
  void ShowMessage(std::u16string_view text) override {
    out_ << QString::fromStdU16String(std::u16string(text)) << '\n';
  }

 private:
  QTextStream& out_;
};

}  // namespace

int ExportPdfFromCommandLine(const PdfExportRequest& request, const QString& dataFolder,
                             QTextStream& errors) {
  const quillwen::CollectionLocation location =
      quillwen::LocateCollection(ToPath(dataFolder), quillwen::io::ExecutableFolder());
  // Nothing to open: the folder that was looked in is printed, so the user sees where the search
  // ended.
  if (!location.found) {
    errors << "no collection found: " << ToQString(location.folder) << '\n';
    return 1;
  }
  // The model's temporary files go under this folder, which QTemporaryDir removes when the
  // function returns.
  QTemporaryDir scratch;
  StreamSink sink(errors);
  // No listing path is given, so the model runs without one.
  quillwen::LeftFormModel model({.dataFolder = location.folder,
                                 .messages = &sink,
                                 .tempParent = ToPath(scratch.path()),
                                 .listingPath = std::filesystem::path()});
  model.InitialUpdate();
  std::u16string problem;
  const std::optional<std::vector<std::string>> documents =
      model.VolumeDocuments(request.record, request.firstPage, request.lastPage, &problem);
  if (!documents) {
    errors << QString::fromStdU16String(problem) << '\n';
    return 1;
  }
  std::vector<QByteArray> bytes;
  // Each document's bytes are copied unchanged; the size is cast to qsizetype, which QByteArray's
  // constructor takes.
  for (const std::string& document : *documents)
    bytes.emplace_back(document.data(), static_cast<qsizetype>(document.size()));
  QString reason;
  if (!WritePagesPdf(request.output, bytes, request.vertical, quillwen::kStandardTextSize,
                     &reason)) {
    errors << ToQString(kExportPdfFailedMessage) << '\n' << reason << '\n';
    return 1;
  }
  // Success only once WritePagesPdf reports the file written.
  return 0;
}
