/*
 * Holds the rules page text is read by: which tag names start a block, which hide their contents,
 * where hidden content ends, and how an entity name decodes to one code point. The name checks
 * expect lowercase names.
 */
#include "core/store/html_text_rules.h"

#include <algorithm>
#include <iterator>

namespace quillwen {
namespace {

constexpr std::string_view kBlockTags[] = {
    "address", "article", "blockquote", "body",   "br",   "caption", "center", "dd",
    "div",     "dl",      "dt",         "footer", "h1",   "h2",      "h3",     "h4",
    "h5",      "h6",      "header",     "hr",     "html", "li",      "ol",     "p",
    "pre",     "section", "table",      "td",     "th",   "tr",      "ul"};
constexpr std::string_view kHiddenTags[] = {"script", "style", "title"};

template <size_t N>
bool IsOneOf(std::string_view name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Lowers ASCII letters only; every other byte is returned unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsBlockElement(std::string_view lowerName) { return IsOneOf(lowerName, kBlockTags); }
bool IsHiddenElement(std::string_view lowerName) { return IsOneOf(lowerName, kHiddenTags); }

// Hidden content ends just past the first "</" that is followed by the name in any case and then
// by '>', '/', white space or the end of the text, so "</scripts>" does not end a script. Without
// such a tag, or without its '>', the rest of the text is hidden.
size_t HiddenElementEnd(std::string_view text, size_t from, std::string_view lowerName) {
  const auto namedHere = [&](size_t at) {
    if (at + lowerName.size() > text.size()) return false;
    for (size_t k = 0; k < lowerName.size(); ++k) {
      if (Lower(text[at + k]) != lowerName[k]) return false;
    }
    const size_t end = at + lowerName.size();
    return end >= text.size() || text[end] == '>' || text[end] == '/' || text[end] == ' ' ||
           text[end] == '\t' || text[end] == '\n' || text[end] == '\r' || text[end] == '\f' ||
           text[end] == '\v';
  };
  for (size_t k = from; (k = text.find("</", k)) != std::string_view::npos; k += 2) {
    if (namedHere(k + 2)) {
      const size_t close = text.find('>', k + 2 + lowerName.size());
      return close == std::string_view::npos ? text.size() : close + 1;
    }
  }
  return text.size();
}

// `name` is what stands between '&' and ';'. "#65" and "#x41" both give 'A'; "#x", or a stray
// non-digit as in "#12a", gives nothing.
std::optional<char32_t> DecodeEntity(std::string_view name) {
  if (name == "amp") return U'&';
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "quot") return U'"';
  if (name == "apos") return U'\'';
  if (name == "nbsp") return char32_t{0xA0};
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  char32_t value = 0;
  for (const char c : digits) {
    int digit;
    if (IsDigit(c)) {
      digit = c - '0';
    } else if (hex && Lower(c) >= 'a' && Lower(c) <= 'f') {
      digit = Lower(c) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    // Saturates just past the last code point: the value is invalid either way.
    value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
  }
  // Zero, values above U+10FFFF and surrogates such as "#xD800" all give U+FFFD.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return U'\uFFFD';
  return value;
}

}  // namespace quillwen
