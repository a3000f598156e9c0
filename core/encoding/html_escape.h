#pragma once

// Text placed into HTML. Stored pages only ever put text between tags, and
// their bytes are what the index positions and every reader count over, so
// they keep the three entities they have always had; the 字典 pane also puts
// text into quoted attribute values, where a bare quote would end the value.

#include <string>
#include <string_view>

namespace quillwen {

enum class HtmlPlace : bool {
  kText,       // between tags: &, < and > become entities
  kAttribute,  // also inside a "quoted" attribute value: " becomes &quot; too
};

inline void AppendHtmlEscaped(std::string& out, std::string_view text, HtmlPlace place) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        if (place == HtmlPlace::kAttribute) {
          out += "&quot;";
        } else {
          out.push_back(c);
        }
        break;
      default:
        out.push_back(c);
    }
  }
}

inline std::string HtmlEscaped(std::string_view text, HtmlPlace place) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlEscaped(out, text, place);
  return out;
}

}  // namespace quillwen
