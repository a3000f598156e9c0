/*
 * Builds citation lines for copied text and reads the headings out of a stored page. PlaceText
 * joins the non-empty parts of a place with 「・」, CitationText puts 出典： in front, and CitedText
 * appends the citation on a line of its own. HeadingsOf finds each <h4 element with PageTokenizer
 * and turns its inner markup into plain text through HeadingText; LastHeadingOf keeps the last
 * heading found.
 */
#include "core/panel_model/citation.h"

#include <utility>

#include "core/encoding/codeconverter.h"
#include "core/panel_model/decimal_text.h"
#include "core/store/page_tokens.h"

namespace quillwen {

std::u16string PlaceText(const SearchNodeTag& place, std::u16string_view heading) {
  std::u16string text;
  // Empty parts are skipped, and the separator goes only between parts, so a place with only a
  // book and page 12 gives "book・12頁".
  const auto add = [&text](std::u16string_view part) {
    if (part.empty()) return;
    if (!text.empty()) text += u"・";
    text += part;
  };
  add(place.category);
  add(place.book);
  add(place.volume);
  add(heading);
  // A volume page of 0 is taken as no page and left out.
  if (place.volumePage != 0) add(DecimalText(place.volumePage) + u"頁");
  return text;
}

std::u16string CitationText(const SearchNodeTag& place, std::u16string_view heading) {
  return u"出典：" + PlaceText(place, heading);
}

std::u16string CitedText(std::u16string_view selection, std::u16string_view citation) {
  std::u16string text(selection);
  // A newline is added only when the selection does not already end in one; an empty selection
  // gives the citation alone.
  if (!text.empty() && text.back() != u'\n') text.push_back(u'\n');
  text.append(citation);
  return text;
}

namespace {

// The heading's own words: tags out, annotations (commentary on the title)
// out, the builder's three escapes read back, white space folded.
std::u16string HeadingText(std::string_view inner) {
  std::string text;
  bool space = false;
  int annotationDepth = 0;
  PageTokenizer tokens(inner, PageReading::kStored);
  PageToken token;
  while (tokens.Next(token)) {
    if (token.kind != PageTokenKind::kText) {
      // Every <font tag opens an annotation level and every </font closes one, and text at any
      // depth is dropped. A stray closing tag never takes the depth below zero.
      if (token.bytes.starts_with("<font")) ++annotationDepth;
      if (token.bytes.starts_with("</font") && annotationDepth > 0) --annotationDepth;
      continue;
    }
    const std::string_view run = token.bytes;
    for (size_t at = 0; at < run.size();) {
      std::string_view character = run.substr(at, 1);
      size_t width = 1;
      // Only &amp;, &lt; and &gt; are read back, and any other entity stays as written. Other
      // bytes pass through one at a time, so UTF-8 sequences are kept whole.
      for (const auto& [escape, plain] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}}) {
        if (run.substr(at).starts_with(escape)) {
          character = plain;
          width = std::string_view(escape).size();
        }
      }
      at += width;
      if (annotationDepth > 0) continue;
      // A run of white space becomes one space, written only when more text follows and never at
      // the start, so "  a \n b  " gives "a b".
      if (character == " " || character == "\n" || character == "\r" || character == "\t") {
        space = !text.empty();
        continue;
      }
      if (space) text.push_back(' ');
      space = false;
      text += character;
    }
  }
  return Utf8ToUtf16(text);
}

}  // namespace

std::vector<std::u16string> HeadingsOf(std::string_view page) {
  constexpr std::string_view kOpen = "<h4", kClose = "</h4>";
  std::vector<std::u16string> headings;
  PageTokenizer tokens(page, PageReading::kStored);
  PageToken token;
  size_t searchFrom = 0;  // past the end of the last heading
  while (tokens.Next(token)) {
    // Tokens before searchFrom lie inside the last heading, so an <h4 inside a heading does not
    // start a new one.
    if (token.begin < searchFrom || token.kind != PageTokenKind::kTag ||
        !token.bytes.starts_with(kOpen))
      continue;
    // A heading ends at the first </h4> after its opening tag. With none, it runs to the end of
    // the page and the scan stops.
    const size_t close = page.find(kClose, token.end);
    headings.push_back(HeadingText(page.substr(
        token.end, close == std::string_view::npos ? std::string_view::npos : close - token.end)));
    if (close == std::string_view::npos) break;
    searchFrom = close + 1;
  }
  return headings;
}

std::u16string LastHeadingOf(std::string_view page) {
  std::vector<std::u16string> headings = HeadingsOf(page);
  return headings.empty() ? std::u16string() : std::move(headings.back());
}

}  // namespace quillwen
