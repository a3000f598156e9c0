// Vertical reading beside the horizontal page, on a page of 1,500 characters
// with a note every few words: reading the page and laying it out in columns
// with the reading face's measures, showing it (laid out and painted once),
// and the horizontal page view shown the same way; then a volume of 60 such
// pages written to a PDF either way.
//
// Run on the offscreen platform (set here when no platform is named), with the
// fonts `make setup` installs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <string>

#include "app/platform/page_pdf.h"
#include "app/platform/text_browser_control.h"
#include "app/platform/vertical_browser_control.h"
#include "app/platform/vertical_page_painter.h"
#include "bench/support/bench_folder.h"
#include "core/panel_model/page_view_steps.h"
#include "core/vertical/vertical_layout.h"

namespace {

// A result page of `characters` characters of text, a third of them in notes.
QByteArray AnnotatedPage(int characters) {
  static const char16_t kLine[] =
      u"天地玄黃宇宙洪荒日月盈昃辰宿列張寒來暑往秋收冬藏閏餘成歲律呂調陽";
  const QString line = QString::fromUtf16(kLine);
  QString text = QStringLiteral("<h4>千字文</h4><p>");
  int written = 0;
  for (int i = 0; written < characters; ++i) {
    const QString main = line.mid(i % 20, 8);
    const QString note = line.mid((i * 7) % 24, 4);
    text += main + QStringLiteral("，<font size=-1 color=\"#993366\">") + note +
            QStringLiteral("</font>");
    written += static_cast<int>(main.size() + note.size() + 1);
    if (i % 6 == 5) text += QStringLiteral("<br>");
  }
  text += QStringLiteral("</p>");
  return (QStringLiteral("<html><head><title>千字文 1 2</title></head><body><TABLE><tr><TD "
                         "width=80>") +
          text +
          QStringLiteral("</TD><TD width=450>千字文<br>卷一<br>2</TD></tr></table></body></html>"))
      .toUtf8();
}

const QByteArray& Page() {
  static const QByteArray page = AnnotatedPage(1500);
  return page;
}

const quillwen::bench::BenchFolder& Folder() {
  static const quillwen::bench::BenchFolder folder;
  return folder;
}

QString PageFile() {
  static const QString file = [] {
    const QString path = QString::fromStdString((Folder() / "page.html").string());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) out.write(Page());
    return path;
  }();
  return file;
}

void BM_VerticalLayout(benchmark::State& state) {
  QImage device(800, 600, QImage::Format_RGB32);
  size_t columns = 0;
  for (auto _ : state) {
    const auto document = quillwen::vertical::ReadVerticalDocument(Page().toStdString());
    const auto layout = LayOutVerticalPage(document, quillwen::kStandardTextSize, 560, device);
    columns = layout.columns.size();
    benchmark::DoNotOptimize(layout.placed.data());
  }
  state.counters["columns"] = static_cast<double>(columns);
}
BENCHMARK(BM_VerticalLayout)->Unit(benchmark::kMillisecond);

// A page view shown: the file read, laid out and painted once into an image of
// the view's size.
template <typename Control>
void BM_Show(benchmark::State& state) {
  QWidget host;
  host.resize(800, 600);
  Control control(&host);
  control.Widget()->setGeometry(0, 0, 800, 600);
  QImage image(800, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    control.Navigate(QStringLiteral("about:blank"));
    control.Navigate(PageFile());
    control.Widget()->render(&image);
  }
}
BENCHMARK_TEMPLATE(BM_Show, VerticalBrowserControl)
    ->Name("BM_Show/vertical")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Show, TextBrowserControl)
    ->Name("BM_Show/horizontal")
    ->Unit(benchmark::kMillisecond);

void BM_ExportVolume(benchmark::State& state, bool vertical) {
  const std::vector<QByteArray> pages(60, Page());
  const QString pdf = QString::fromStdString((Folder() / "volume.pdf").string());
  for (auto _ : state) {
    QString reason;
    if (!WritePagesPdf(pdf, pages, vertical, quillwen::kStandardTextSize, &reason)) {
      state.SkipWithError(reason.toStdString().c_str());
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(QFile(pdf).size());
}
BENCHMARK_CAPTURE(BM_ExportVolume, vertical_60_pages, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ExportVolume, horizontal_60_pages, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
