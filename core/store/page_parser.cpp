#include "core/store/page_parser.h"

#include <iterator>

#include "core/store/page_tokens.h"

namespace quillwen {
namespace {

// Sections of a page as the parser walks it:
//   0 before the title, 1 in the title, 2 after it, 3 in the first cell,
//   4 between the cells, 5 in the second cell, 6 after it.
enum Section { kBeforeTitle, kTitle, kAfterTitle, kCell1, kBetween, kCell2, kAfterCells };

std::string* TextOf(ParsedPage& nodes, int section) {
  switch (section) {
    case kTitle:
      return &nodes[0].text;
    case kCell1:
      return &nodes[1].text;
    case kCell2:
      return &nodes[2].text;
    default:
      return nullptr;
  }
}

}  // namespace

bool LooksLikeStoredPage(std::string_view page) {
  // A title, then its end, then two cells, in that order.
  constexpr std::string_view kInOrder[] = {"<title", "</title", "<td", "<td"};
  size_t found = 0;
  PageTokenizer tokens(page, PageReading::kStored);
  PageToken token;
  while (found < std::size(kInOrder) && tokens.Next(token)) {
    if (token.kind != PageTokenKind::kText && TagOpensWith(token.bytes, kInOrder[found])) ++found;
  }
  return found == std::size(kInOrder);
}

ParsedPage ParsePage(std::string_view page) {
  ParsedPage nodes;
  int section = kBeforeTitle;
  PageTokenizer tokens(page, PageReading::kStored);
  PageToken token;
  while (tokens.Next(token)) {
    std::string* text = TextOf(nodes, section);
    if (token.kind == PageTokenKind::kText) {
      if (text != nullptr) text->append(token.bytes);
      continue;
    }
    if (token.kind != PageTokenKind::kTag) continue;  // a tag still open at the end is dropped
    const std::string_view tag = token.bytes;
    if (tag.starts_with("<title") && section == kBeforeTitle) {
      section = kTitle;
    } else if (tag.starts_with("<TD")) {
      if (section == kAfterTitle)
        section = kCell1;
      else if (section == kBetween)
        section = kCell2;
    } else if (tag.starts_with("</title>")) {
      section = kAfterTitle;
    } else if (tag.starts_with("</TD>")) {
      if (section == kCell1)
        section = kBetween;
      else if (section == kCell2)
        section = kAfterCells;
    } else if (text != nullptr) {
      text->append(tag);
    }
  }
  return nodes;
}

std::vector<FilterItem> SplitAnnotations(std::string_view cell) {
  std::vector<FilterItem> items(1);
  items.back().text.reserve(cell.size());
  PageTokenizer tokens(cell, PageReading::kStored);
  PageToken token;
  while (tokens.Next(token)) {
    if (token.kind == PageTokenKind::kText) {
      items.back().text.append(token.bytes);
      continue;
    }
    if (token.kind != PageTokenKind::kTag) continue;  // a tag still open at the end is dropped
    const std::string_view tag = token.bytes;
    if (tag.starts_with(AnnotationOpen)) {
      items.push_back({{}, FilterItemKind::kAnnotation});
    } else if (items.back().kind == FilterItemKind::kAnnotation &&
               tag.starts_with(AnnotationClose)) {
      items.push_back({{}, FilterItemKind::kMainText});
    } else {
      items.back().text.append(tag);
    }
  }
  return items;
}

}  // namespace quillwen
