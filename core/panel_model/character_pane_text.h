#pragma once

// The 字典 pane's cards as the reader shows them (a small HTML document for
// its text browser, with links) and as quillwen-search prints them (lines of
// label and value), from the same labels.

#include <optional>
#include <string>
#include <string_view>

#include "core/panel_model/character_pane.h"

namespace quillwen {

// What a link of the pane's document asks for: to search the collection for
// the character, or to look up another one (a member of its variant group).
enum class PaneLinkKind { kSearch, kLookUp };
struct PaneLink {
  PaneLinkKind kind = PaneLinkKind::kLookUp;
  char32_t codePoint = 0;
  bool operator==(const PaneLink&) const = default;
};

// "qwsearch:660E" and "qwchar:660E": the links the document holds.
std::string PaneLinkTarget(const PaneLink& link);
// The link of a clicked address; nothing for any other address.
std::optional<PaneLink> ParsePaneLink(std::string_view target);

// The label and the value of each reading the entry has, in the pane's order
// (音読み, 訓読み, ピンイン, ...); the definition is not among them.
std::vector<std::pair<std::u16string, std::string>> ReadingRows(const CharacterEntry& entry);

// "日（72）＋4画", or "纟（120 簡体）＋3画" for a radical in its simplified form.
std::string RadicalText(const CharacterCard& card);

// "全文で 12 頁、34 箇所".
std::u16string OccurrenceText(const OccurrenceCount& count, SearchTarget target);

// The pane's document: `notice` first (a missing dictionary, characters left
// out), then one card after another.
std::string CharacterPaneHtml(const CharacterLookup& lookup, std::u16string_view notice);

// The cards as text: per card a line with the character and its code point,
// then a line of label, tab and value per field shown, and an empty line.
std::string CharacterPaneText(const CharacterLookup& lookup);

}  // namespace quillwen
