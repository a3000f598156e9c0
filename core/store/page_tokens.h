#pragma once

// A stored page: one complete HTML document in UTF-8 (not checked: any bytes
// may stand anywhere), unscrambled from the volume store. What the program
// reads of it:
//
//   <title>TITLE</title> ... <TD ...>CELL 1</TD> ... <TD ...>CELL 2</TD>
//
// - The title, and two table cells after it. The tags "<title", "</title>",
//   "<TD" and "</TD>" are matched byte for byte, upper-case TD; a page written
//   "<td>" has empty cells. Everything else of the page (its head, style, body
//   attributes, further cells) is never shown by the program's own views.
// - One cell holds the page's text (the first on an even page number, the
//   second on an odd one), the other the margin: book, volume and page lines.
// - In the text cell an annotation (割注) is the stretch from a tag that
//   begins with AnnotationOpen up to the next tag that begins with "</font>";
//   annotations do not nest. <p>, <br> and <h4> headings break the text.
// - A result page is the same title and two cells rebuilt into a fixed frame
//   (page_renderer.h), each hit wrapped in HitOpen ... "</b>" with an anchor
//   <a name="0012"></a> before it (hit_marker.h).
//
// Two readings of the same bytes, one tokenizer for both:
//
// - kStored, as the renderer takes a page apart: every '<' opens a tag that
//   runs to the next '>' (a '<' inside it is part of it), and all else is text.
//   Nothing is decoded, so a page rebuilt from its tokens keeps every byte.
// - kShown, as a reader sees the page (the hit rows, the characters counted,
//   the vertical page): a '<' opens a tag only before a letter, '/', '!' or
//   '?' ("a < b" is text); "<!--" opens a comment that runs to "-->"; the
//   content of <script>, <style> and <title> is hidden up to its end tag (the
//   name in any letter case); "&name;" is an entity when DecodeEntity knows the
//   name (at most kLongestEntity bytes), and else the '&' is text.
//
// In both, a tag ends at the first '>' after its '<', quoted or not: that is
// where the renderer ends it, and every reader must agree with the renderer on
// where a tag stands. A tag, comment or hidden content that the bytes end
// inside runs to the end and shows nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillwen {

enum class PageReading : unsigned char { kStored, kShown };

enum class PageTokenKind : unsigned char {
  kText,     // bytes that stand as text, as they are (invalid UTF-8 included)
  kEntity,   // an entity the page writes a character with (kShown only)
  kTag,      // "<" ... ">"
  kComment,  // "<!--" ... "-->", or to the end when never closed (kShown only)
  kHidden,   // the content of a hidden element and its end tag (kShown only)
  kCutTag,   // a tag the bytes end inside, "<" up to the end
};

struct PageToken {
  PageTokenKind kind = PageTokenKind::kText;
  size_t begin = 0;  // bytes [begin, end) of the page
  size_t end = 0;
  std::string_view bytes;
  char32_t codePoint = 0;  // of a kEntity
};

// Reads a page's tokens in order, every byte in exactly one token. A value:
// copy it to look ahead.
class PageTokenizer {
 public:
  PageTokenizer(std::string_view page, PageReading reading) : page_(page), reading_(reading) {}

  // The next token; false at the end of the page.
  bool Next(PageToken& token);

 private:
  bool OpensTag(size_t at) const;
  PageToken Token(PageTokenKind kind, size_t end);

  std::string_view page_;
  PageReading reading_;
  size_t at_ = 0;
  std::string hiddenName_;  // lower case; the hidden element just opened
};

// Of a kTag token's bytes: whether it is an end tag ("</...").
bool IsEndTag(std::string_view tag);
// The tag's name: the letters and digits after "<" or "</", in lower case;
// empty when longer than any name a reader looks for.
std::string TagName(std::string_view tag);
// Whether the tag begins with `opening` ("<td", "</title"; lower case) in any
// letter case, followed by '>' or white space: "<TD\tclass=l>" is a td, "<tdx>"
// is not.
bool TagOpensWith(std::string_view tag, std::string_view opening);
// The value of attribute `name` in the tag (<a name="0001">), quoted or not;
// nothing when the tag has none or its quote is never closed.
std::optional<std::string> TagAttribute(std::string_view tag, std::string_view name);

// Elements that start a new line on the page; `lowerName` in lower case.
bool IsBlockElement(std::string_view lowerName);
// The code point an entity name (the part between '&' and ';') stands for:
// the five of XML, &nbsp; and numeric ones (U+FFFD for a number that is no
// Unicode scalar value); nothing for any other name.
std::optional<char32_t> DecodeEntity(std::string_view name);
// Longer than any entity DecodeEntity knows ("&#x0010FFFF;"), so that a stray
// '&' costs a bounded look-ahead.
inline constexpr size_t kLongestEntity = 16;

}  // namespace quillwen
