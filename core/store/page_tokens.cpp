/*
 * Splits a page into tokens for two readings: tags, text runs, entities, comments, hidden content
 * and a tag cut off at the end. kStored takes every '<' as a tag and leaves '&' and comments
 * alone, while kShown reads the page as a browser does. Next keeps its place in at_ between calls.
 * After an opening script, style or title tag it sets hiddenName_, so the following call returns
 * that element's whole content, up to and including its end tag, as one hidden token. Beside it
 * stand the tag helpers and the text rules declared in html_text_rules.h.
 */
#include "core/store/page_tokens.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quillwen {
namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";
// Tag names longer than this are none of the names looked for.
constexpr size_t kLongestTagName = 10;

// Compared whole and in lower case, as TagName gives names.
constexpr std::string_view kBlockTags[] = {
    "address", "article", "blockquote", "body",   "br",   "caption", "center", "dd",
    "div",     "dl",      "dt",         "footer", "h1",   "h2",      "h3",     "h4",
    "h5",      "h6",      "header",     "hr",     "html", "li",      "ol",     "p",
    "pre",     "section", "table",      "td",     "th",   "tr",      "ul"};
// Elements whose content the page never shows.
constexpr std::string_view kHiddenTags[] = {"script", "style", "title"};

// A linear search; the lists are short.
template <size_t N>
bool IsOneOf(std::string_view name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || IsDigit(c); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where the text goes on after the hidden element `lowerName` opened before
// `from`: past its end tag (the name in any letter case, then '>', '/' or
// white space), or at the end of `text` when it is never closed.
size_t HiddenElementEnd(std::string_view text, size_t from, std::string_view lowerName) {
  // The name matches in any letter case and must end at '>', '/', white space or the end of the
  // text, so "</scripts>" does not end a script.
  const auto namedHere = [&](size_t at) {
    if (at + lowerName.size() > text.size()) return false;
    for (size_t k = 0; k < lowerName.size(); ++k) {
      if (Lower(text[at + k]) != lowerName[k]) return false;
    }
    const size_t end = at + lowerName.size();
    return end >= text.size() || text[end] == '>' || text[end] == '/' || IsAsciiSpace(text[end]);
  };
  // Steps past each "</" that does not name the element, so an end tag such as "</b>" inside a
  // script is passed over.
  for (size_t k = from; (k = text.find("</", k)) != std::string_view::npos; k += 2) {
    if (namedHere(k + 2)) {
      // The returned end lies past the end tag, so the hidden token takes that tag in too.
      const size_t close = text.find('>', k + 2 + lowerName.size());
      return close == std::string_view::npos ? text.size() : close + 1;
    }
  }
  return text.size();
}

// The entity at `at` (a '&'): its code point and where it ends.
std::optional<std::pair<char32_t, size_t>> EntityAt(std::string_view page, size_t at) {
  // Looks at most kLongestEntity bytes past the '&'; for example, "&amp;" at 0 gives '&' and end
  // 5.
  const size_t limit = std::min(page.size(), at + 1 + kLongestEntity);
  for (size_t k = at + 1; k < limit; ++k) {
    const char c = page[k];
    if (c == ';') {
      if (const std::optional<char32_t> codePoint = DecodeEntity(page.substr(at + 1, k - at - 1)))
        return std::pair{*codePoint, k + 1};
      return std::nullopt;
    }
    // Only letters, digits and '#' may stand between '&' and ';'. Any other byte, a name
    // DecodeEntity does not know, or no ';' within reach leaves the '&' as text.
    if (!IsAsciiAlnum(c) && c != '#') return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool PageTokenizer::OpensTag(size_t at) const {
  // A stored page reads every '<' as the start of a tag.
  if (reading_ == PageReading::kStored) return true;
  // As a browser reads it: "<" before anything else, as in "a < b", is text.
  if (at + 1 >= page_.size()) return false;
  const char next = page_[at + 1];
  return IsAsciiAlpha(next) || next == '/' || next == '!' || next == '?';
}

PageToken PageTokenizer::Token(PageTokenKind kind, size_t end) {
  PageToken token;
  token.kind = kind;
  token.begin = at_;
  token.end = end;
  token.bytes = page_.substr(at_, end - at_);
  // Every path through Next ends its token past at_, so each call advances by at least one byte.
  at_ = end;
  return token;
}

bool PageTokenizer::Next(PageToken& token) {
  if (at_ >= page_.size()) return false;
  const bool shown = reading_ == PageReading::kShown;
  // Set by the previous call's opening tag and cleared here, so only one hidden token follows it.
  if (!hiddenName_.empty()) {
    const size_t end = HiddenElementEnd(page_, at_, hiddenName_);
    hiddenName_.clear();
    token = Token(PageTokenKind::kHidden, end);
    return true;
  }
  const char c = page_[at_];
  if (c == '<' && OpensTag(at_)) {
    // Comments are recognised only in the shown reading; a stored page reads "<!--" as an ordinary
    // tag up to the next '>'.
    if (shown && page_.substr(at_).starts_with(kCommentOpen)) {
      const size_t close = page_.find(kCommentClose, at_ + kCommentOpen.size());
      token = Token(PageTokenKind::kComment,
                    close == std::string_view::npos ? page_.size() : close + kCommentClose.size());
      return true;
    }
    const size_t close = page_.find('>', at_ + 1);
    if (close == std::string_view::npos) {
      // A '<' with no '>' after it takes the rest of the page as one cut tag.
      token = Token(PageTokenKind::kCutTag, page_.size());
      return true;
    }
    token = Token(PageTokenKind::kTag, close + 1);
    if (shown && !IsEndTag(token.bytes)) {
      std::string name = TagName(token.bytes);
      // Only opening tags of script, style and title hide what follows them.
      if (IsOneOf(name, kHiddenTags)) hiddenName_ = std::move(name);
    }
    return true;
  }
  if (shown && c == '&') {
    if (const auto entity = EntityAt(page_, at_)) {
      token = Token(PageTokenKind::kEntity, entity->second);
      token.codePoint = entity->first;
    } else {
      // A '&' that starts no entity becomes one byte of text, and the text after it is the next
      // token.
      token = Token(PageTokenKind::kText, at_ + 1);
    }
    return true;
  }
  size_t end = at_ + 1;
  while (end < page_.size()) {
    const char b = page_[end];
    // A text run stops before anything the branches above would read.
    if ((b == '<' && OpensTag(end)) || (shown && b == '&')) break;
    ++end;
  }
  token = Token(PageTokenKind::kText, end);
  return true;
}

bool IsEndTag(std::string_view tag) { return tag.size() > 1 && tag[1] == '/'; }

std::string TagName(std::string_view tag) {
  // Skips "</" for an end tag and "<" otherwise.
  size_t k = IsEndTag(tag) ? 2 : 1;
  const size_t nameStart = k;
  while (k < tag.size() && IsAsciiAlnum(tag[k])) ++k;
  // A name longer than kLongestTagName gives the empty string, which is in no list; "<TD width=1>"
  // gives "td".
  if (k - nameStart > kLongestTagName) return {};
  std::string name(tag.substr(nameStart, k - nameStart));
  std::transform(name.begin(), name.end(), name.begin(), Lower);
  return name;
}

bool TagOpensWith(std::string_view tag, std::string_view opening) {
  if (tag.size() <= opening.size()) return false;
  // `opening` is compared with the tag's bytes lowered, so it must itself be in lower case: "<TD>"
  // opens with "<td".
  if (!std::equal(opening.begin(), opening.end(), tag.begin(),
                  [](char o, char t) { return o == Lower(t); }))
    return false;
  const char after = tag[opening.size()];
  // The name must end right there, so neither "<tdx>" nor "<td/>" opens with "<td".
  return after == '>' || after == ' ' || after == '\t' || after == '\n' || after == '\r';
}

std::optional<std::string> TagAttribute(std::string_view tag, std::string_view name) {
  size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    // The name must follow white space, so "data-href" does not match "href"; the name and '='
    // must touch.
    const bool startsWord = at > 0 && IsAsciiSpace(tag[at - 1]);
    size_t k = at + name.size();
    // The search resumes after this occurrence whether or not it matches.
    at = k;
    if (!startsWord || k >= tag.size() || tag[k] != '=') continue;
    ++k;
    if (k < tag.size() && (tag[k] == '"' || tag[k] == '\'')) {
      const size_t close = tag.find(tag[k], k + 1);
      // An unclosed quote gives nothing.
      if (close == std::string_view::npos) return std::nullopt;
      return std::string(tag.substr(k + 1, close - k - 1));
    }
    size_t end = k;
    while (end < tag.size() && tag[end] != '>' && !IsAsciiSpace(tag[end])) ++end;
    return std::string(tag.substr(k, end - k));
  }
  return std::nullopt;
}

bool IsBlockElement(std::string_view lowerName) { return IsOneOf(lowerName, kBlockTags); }

std::optional<char32_t> DecodeEntity(std::string_view name) {
  // Names are matched case-sensitively.
  if (name == "amp") return U'&';
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "quot") return U'"';
  if (name == "apos") return U'\'';
  if (name == "nbsp") return char32_t{0xA0};
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  // Letters a to f count as digits only after "#x" or "#X"; "#x" with no digits gives nothing.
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
  // Zero, values past U+10FFFF and surrogates become U+FFFD; for example, "#xD800" gives U+FFFD.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return U'\uFFFD';
  return value;
}

}  // namespace quillwen
