/*
 * Converts UTF-16 to UTF-8 and to UTF-32, and code points back to UTF-16. Both UTF-16 readers go
 * through DecodeOne, which joins surrogate pairs. In lenient mode DecodeOne passes a lone
 * surrogate through as a code point of its own value. In strict mode it stops there, without
 * consuming the unit. A high surrogate as the last unit always stops conversion, in either mode.
 */
#include "core/encoding/codeconverter.h"

#include "core/encoding/utf8.h"

namespace quillwen {
namespace {

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Reads one code point at `cursor`. On success sets `codePoint` and `units` (1 or 2)
// and returns kConversionOk; otherwise returns why nothing could be read.
ConversionResult DecodeOne(const char16_t* cursor, const char16_t* end, Lenient lenient,
                           char32_t& codePoint, int& units) {
  const char16_t unit = *cursor;
  units = 1;
  codePoint = unit;
  if (IsHighSurrogate(unit)) {
    if (cursor + 1 == end) return kSourceExhausted;
    const char16_t next = cursor[1];
    if (IsLowSurrogate(next)) {
      // Example: D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = U+1F600.
      codePoint = (static_cast<char32_t>(unit - 0xD800) << 10) + (next - 0xDC00) + 0x10000;
      units = 2;
    } else if (lenient == kStrict) {
      return kSourceIllegal;
    }
  } else if (IsLowSurrogate(unit) && lenient == kStrict) {
    return kSourceIllegal;
  }
  return kConversionOk;
}

}  // namespace

ConversionResult Utf16ToUtf8Append(std::u16string_view source, std::string& target,
                                   Lenient lenient) {
  // No UTF-16 unit needs more than 3 bytes, so this reservation covers the whole conversion.
  target.reserve(target.size() + 4 * source.size());
  const char16_t* cursor = source.data();
  const char16_t* const end = cursor + source.size();
  while (cursor != end) {
    char32_t codePoint;
    int units;
    const ConversionResult result = DecodeOne(cursor, end, lenient, codePoint, units);
    // What was appended before the failing unit stays in target.
    if (result != kConversionOk) return result;
    AppendUtf8(target, codePoint);
    cursor += units;
  }
  return kConversionOk;
}

ConversionResult Utf16ToUtf32(const char16_t** sourceCursor, const char16_t* sourceEnd,
                              char32_t** targetCursor, char32_t* targetEnd, Lenient lenient) {
  const char16_t* cursor = *sourceCursor;
  char32_t* out = *targetCursor;
  ConversionResult result = kConversionOk;
  while (cursor != sourceEnd) {
    char32_t codePoint;
    int units;
    result = DecodeOne(cursor, sourceEnd, lenient, codePoint, units);
    if (result != kConversionOk) break;
    // The decode runs before the room check, so a bad source unit is reported even when the target
    // is also full.
    if (out == targetEnd) {
      result = kTargetExhausted;
      break;
    }
    *out++ = codePoint;
    cursor += units;
  }
  *sourceCursor = cursor;
  *targetCursor = out;
  return result;
}

std::string ToUtf8(std::u16string_view source) {
  std::string bytes;
  Utf16ToUtf8Append(source, bytes, kLenient);
  return bytes;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    // Example: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF
    // = 0x200 gives DE00.
    out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

std::u16string EncodeUtf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char32_t cp : text) AppendUtf16(out, cp);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view source) {
  std::u16string out;
  out.reserve(source.size());
  for (size_t i = 0; i < source.size();) {
    const Utf8Char c = DecodeUtf8At(source, i);
    // A malformed byte advances by exactly one, so decoding resynchronises on the next byte.
    i += c.length;
    AppendUtf16(out, c.valid ? c.codePoint : U'\uFFFD');
  }
  return out;
}

}  // namespace quillwen
