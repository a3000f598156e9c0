#pragma once

// The character dictionary "dictionary.qw": what the 字典 pane shows of a
// character, taken from Unicode's Unihan database when the program is built.
// It is ours, not the collection's: installed with the program, found beside
// the reader or in its shared files, and a reader without it still runs.
//
// Little-endian throughout:
//   offset 0     8 bytes  magic "QWDICT01"
//   offset 8     u32      version, 1
//   offset 12    u32      n, the number of entries
//   offset 16    u32      t, the size of the text area
//   offset 20    u32      reserved, 0
//   offset 24    214 x 8  radicals 1 to 214, each two code points: the unified
//                         ideograph of the Kangxi radical, and that of its
//                         simplified form (0 when it has none)
//   offset 1736  n x 16   entries, strictly ascending by code point:
//                           u32 code point, at most U+10FFFF
//                           u8  radical number, 1 to 214; 0 when unknown
//                           u8  flags: bit 0 the radical in its simplified form
//                           i8  strokes besides the radical (may be negative)
//                           u8  total strokes, 0 when unknown
//                           u32 where the entry's text begins in the text area
//                           u32 its length
//   text area    t bytes  the entries' texts, then nothing: the file ends here
//
// An entry's text is kDictionaryFieldCount fields of UTF-8 in DictionaryField
// order, separated by one kDictionaryFieldSeparator (0x1F) each, so it holds
// exactly kDictionaryFieldCount - 1 of them. A field may be empty; within a
// field several readings are separated by a space. Japanese readings are kana
// already: on readings in katakana, kun readings in hiragana.

#include <cstddef>
#include <cstdint>

namespace quillwen {

inline constexpr char kCharacterDictionaryFileName[] = "dictionary.qw";
inline constexpr char kCharacterDictionaryMagic[] = "QWDICT01";
inline constexpr uint32_t kCharacterDictionaryVersion = 1;

inline constexpr size_t kDictionaryHeaderSize = 24;
inline constexpr uint32_t kRadicalCount = 214;
inline constexpr size_t kDictionaryRadicalsOffset = kDictionaryHeaderSize;
inline constexpr size_t kDictionaryEntriesOffset = kDictionaryRadicalsOffset + kRadicalCount * 8;
inline constexpr size_t kDictionaryEntrySize = 16;
inline constexpr uint8_t kSimplifiedRadicalFlag = 1;
inline constexpr char kDictionaryFieldSeparator = '\x1F';

// The fields of an entry's text, in the order they are stored.
enum class DictionaryField : size_t {
  kJapaneseOn = 0,  // 音読み, katakana
  kJapaneseKun,     // 訓読み, hiragana
  kMandarin,        // pinyin with tone marks
  kCantonese,       // Jyutping
  kHangul,          // Korean
  kVietnamese,
  kTang,        // the Middle Chinese (Tang) reconstruction
  kDefinition,  // English
};
inline constexpr size_t kDictionaryFieldCount = 8;

}  // namespace quillwen
