/*
 * Encodes code points as UTF-8, labels them for messages, and decodes UTF-8 strictly. DecodeUtf8At
 * reads one sequence and checks its lead byte, length, continuation bytes and range. DecodeUtf8
 * walks a whole string with it and stops at the first failure.
 */
#include "core/encoding/utf8.h"

#include <cstdio>

namespace quillwen {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // Example: U+4E00 becomes E4 B8 80.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

std::string Utf8Of(char32_t codePoint) {
  std::string out;
  AppendUtf8(out, codePoint);
  return out;
}

std::string CodePointLabel(char32_t codePoint) {
  char buffer[16];
  // %04X pads to at least four digits; U+1F600 prints all five.
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(codePoint));
  return buffer;
}

Utf8Char DecodeUtf8At(std::string_view bytes, size_t offset) {
  Utf8Char c;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // Requires offset < bytes.size(); the lead byte is read before any length check.
  const unsigned char lead = p[offset];
  if (lead < 0x80) return {lead, 1, true};
  size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte (0x80–0xBF) or 0xF8 and above cannot start a sequence.
    return c;
  }
  // A sequence cut off by the end of bytes is rejected without reading past the end.
  if (length > bytes.size() - offset) return c;
  for (size_t k = 1; k < length; ++k) {
    if ((p[offset + k] & 0xC0) != 0x80) return c;
    cp = (cp << 6) | (p[offset + k] & 0x3F);
  }
  // The minimum rejects overlong forms; for example, C0 80 decodes to 0, below 0x80.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return c;
  return {cp, length, true};
}

bool DecodeUtf8(std::string_view bytes, std::u32string& out, size_t* errorOffset) {
  out.clear();
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const Utf8Char c = DecodeUtf8At(bytes, i);
    if (!c.valid) {
      *errorOffset = i;
      return false;
    }
    out.push_back(c.codePoint);
    i += c.length;
  }
  return true;
}

}  // namespace quillwen
