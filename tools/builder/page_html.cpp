/*
 * Renders a laid-out page into the stored HTML form. RenderTextCell writes each block as a
 * paragraph or heading, escapes its runs, turns newlines into line breaks and wraps annotation
 * runs in the annotation tags. RenderStoredPage puts that cell and a margin cell of book, volume
 * and page number inside a fixed head and a one-row table, and the page number's parity picks the
 * cell order. EntryName builds the page table name of a page.
 */
#include "tools/builder/page_html.h"

#include <cstdio>

#include "core/encoding/html_escape.h"
#include "core/encoding/utf8.h"

namespace quillwen::build {
namespace {

constexpr char kHead[] =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
    "<style>td{vertical-align:top;padding:0 1em}.m{width:5em;color:#8a7f6e;font-size:small}"
    "</style><title>";
constexpr char kBeforeTable[] = "</title></head><body><table width=\"100%\"><tr>";
constexpr char kTail[] = "</tr></table></body></html>";

// Stored pages put text only between tags.
void AppendEscaped(std::string& out, std::string_view text) {
  AppendHtmlEscaped(out, text, HtmlPlace::kText);
}

void AppendRun(std::string& out, const TextRun& run) {
  std::string utf8;
  // Three bytes per code point is only a first guess; four-byte characters just make the string
  // grow.
  utf8.reserve(run.text.size() * 3);
  for (char32_t c : run.text) {
    // Escapes the text gathered so far before adding the tag, so the break tag is never escaped
    // itself.
    if (c == U'\n') {
      AppendEscaped(out, utf8);
      out += "<br>";
      utf8.clear();
    } else {
      AppendUtf8(utf8, c);
    }
  }
  AppendEscaped(out, utf8);
}

void AppendMargin(std::string& out, const PageLabels& labels, uint32_t pageNumber) {
  AppendEscaped(out, labels.book);
  out += "<br>";
  AppendEscaped(out, labels.volume);
  out += "<br>";
  out += std::to_string(pageNumber);
}

}  // namespace

std::string RenderTextCell(const LaidOutPage& page) {
  std::string out;
  for (const TextBlock& block : page.blocks) {
    const bool heading = block.kind == BlockKind::kHeading;
    out += heading ? "<h4>" : "<p>";
    for (const TextRun& run : block.runs) {
      if (run.annotation) out += kAnnotationOpenTag;
      AppendRun(out, run);
      if (run.annotation) out += kAnnotationCloseTag;
    }
    out += heading ? "</h4>" : "</p>";
  }
  return out;
}

std::string RenderStoredPage(const LaidOutPage& page, const PageLabels& labels,
                             uint32_t pageNumber) {
  std::string out = kHead;
  AppendEscaped(out, labels.book);
  out += ' ';
  AppendEscaped(out, labels.volume);
  out += ' ';
  out += std::to_string(pageNumber);
  out += kBeforeTable;
  const std::string text = "<TD>" + RenderTextCell(page) + "</TD>";
  std::string margin = "<TD class=\"m\">";
  AppendMargin(margin, labels, pageNumber);
  margin += "</TD>";
  // Even page numbers put the text cell first and odd ones the margin first; for example page 4
  // gives text then margin, page 5 margin then text.
  if (pageNumber % 2 == 0) {
    out += text;
    out += margin;
  } else {
    out += margin;
    out += text;
  }
  out += kTail;
  return out;
}

std::string EntryName(uint32_t volumeNumber, uint32_t pageNumber) {
  char buffer[48];
  // The volume is padded to at least five digits and the format holds one backslash; volume 12,
  // page 7 gives V00012\7.htm.
  std::snprintf(buffer, sizeof buffer, "V%05u\\%u.htm", static_cast<unsigned>(volumeNumber),
                static_cast<unsigned>(pageNumber));
  return buffer;
}

}  // namespace quillwen::build
