#pragma once

// The volume store: a page table B + "-fl.h" and a content file B + "-fl.cnt".
//
// Page table, little-endian:
//   offset 0     4 bytes  headerValue  signed 32-bit, shown by the page label
//   offset 4     4 bytes  nameSize S   unsigned 32-bit, 1 to 260
//   offset 8   260 bytes  reserved
//   then entry i at 268 + i * (S + 8), up to the end of the file:
//     S bytes  entryName  8-bit text, NUL-terminated within the field; the page
//                         number stands between the first '\' and the next '.'
//     4 bytes  endOffset  offset in the content file just past the page
//     4 bytes  length     bytes of the page's text
//
// Content file: the page texts, every byte XORed with 0xC6. A page occupies
// [endOffset - length, endOffset); pages may lie in any order, with unused bytes
// between them, and may share bytes: only each entry says where its page is.

#include <cstddef>
#include <cstdint>

// B, kPageTableSuffix and kContentSuffix
#include "core/common/collection_files.h"

namespace quillwen {

inline constexpr size_t kPageTableHeaderSize = 268;
inline constexpr size_t kPageTableReservedSize = 260;
inline constexpr uint32_t kDefaultNameSize = 100;
inline constexpr uint32_t kMaxNameSize = 260;
inline constexpr size_t kPageEntryTrailerSize = 8;  // endOffset + length
inline constexpr unsigned char kScrambleValue = 0xC6;
inline constexpr size_t kMaxPageNumberText = 11;

// XORs every byte with the scramble value; applying it twice restores the bytes.
inline void Unscramble(char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(bytes[i] ^ kScrambleValue);
}

}  // namespace quillwen
