#pragma once

// What the pages' HTML means as text, shared by every reader of a page's
// visible text (the hit rows, the vertical page): which elements break a line,
// which hide their content, and what an entity stands for.

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillwen {

// Elements that start a new line on the page; `lowerName` in lower case.
bool IsBlockElement(std::string_view lowerName);
// Elements whose content the page never shows.
bool IsHiddenElement(std::string_view lowerName);
// Where the text goes on after the hidden element `lowerName` opened before
// `from`: past its closing tag (the name in any letter case, then '>', '/' or
// white space), or at the end of `text` when it is never closed.
size_t HiddenElementEnd(std::string_view text, size_t from, std::string_view lowerName);
// The code point an entity name (the part between '&' and ';') stands for:
// the five of XML, &nbsp; and numeric ones (U+FFFD for a number that is no
// Unicode scalar value); nothing for any other name.
std::optional<char32_t> DecodeEntity(std::string_view name);
// Longer than any entity DecodeEntity knows ("&#x0010FFFF;"), so that a stray
// '&' costs a bounded look-ahead.
inline constexpr size_t kLongestEntity = 16;

}  // namespace quillwen
