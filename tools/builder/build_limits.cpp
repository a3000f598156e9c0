/*
 * Each check compares one value from a build against one limit taken from the format headers it
 * includes. It returns true when the value fits and leaves *message alone. Otherwise it fills
 * *message with the value and the limit and returns false. CheckPositionList differs from the
 * single-value checks: it walks a page's positions in order, so both the size of each delta and
 * the encoded total are bounded.
 */
#include "tools/builder/build_limits.h"

#include "core/search/index_format.h"
#include "core/search/varnum.h"
#include "core/store/catalogue_format.h"

namespace quillwen::build {

// records arrives as size_t, so the limit is widened to size_t before the compare and nothing is
// narrowed.
bool CheckRecordCount(size_t records, std::string* message) {
  if (records <= static_cast<size_t>(kMaxCatalogueRecords)) return true;
  *message =
      "the collection needs " + std::to_string(records) +
      " catalogue records (one per category, book and volume); the catalogue holds at most " +
      std::to_string(kMaxCatalogueRecords);
  return false;
}

bool CheckVariantGroupCount(size_t groups, std::string* message) {
  if (groups <= kMaxVariantGroups) return true;
  *message = "the variant table has " + std::to_string(groups) +
             " groups; group identifiers 88065 + n below 100000 allow at most " +
             std::to_string(kMaxVariantGroups);
  return false;
}

bool CheckEntryIndex(uint64_t entryIndex, std::string* message) {
  // The value is passed as 64 bits, so an index past 32 bits is still compared and reported, not
  // cut short first.
  if (entryIndex <= kMaxVarNum) return true;
  *message = "page entry index " + std::to_string(entryIndex) +
             " exceeds 4,194,303, the largest page delta a posting list can hold (VarNum)";
  return false;
}

bool CheckPageNumber(uint64_t pageNumber, std::string* message) {
  if (pageNumber <= kMaxPageNumber) return true;
  *message = "page number " + std::to_string(pageNumber) +
             " exceeds 65535, the largest 16-bit page number (catalogue curFileName)";
  return false;
}

bool CheckEntryName(std::string_view name, uint32_t nameSize, std::string* message) {
  // The comparison is strict because the terminating NUL takes one byte of the field: with
  // nameSize 8, a name of at most 7 bytes fits.
  if (name.size() < nameSize) return true;
  *message = "entry name \"" + std::string(name) + "\" needs " + std::to_string(name.size() + 1) +
             " bytes with its NUL; the page table's name field holds " + std::to_string(nameSize);
  return false;
}

bool CheckPositionList(std::span<const uint32_t> positions, std::string* message) {
  // With an empty span the loop never runs, bytes stays 0, and the list is accepted.
  size_t bytes = 0;
  uint32_t previous = 0;
  for (uint32_t position : positions) {
    // The first delta is taken from 0, so the first position must itself fit a VarNum. The
    // subtraction is unsigned, so a position below its predecessor wraps to a large delta and is
    // refused here.
    const uint32_t delta = position - previous;
    if (delta > kMaxVarNum) {
      *message =
          "position " + std::to_string(position) +
          " needs a delta above 4,194,303, the largest VarNum (too many characters on one page)";
      return false;
    }
    // The encoded length of each delta is summed. The total is checked only after every delta has
    // passed, so a too-large delta is reported before a byte-count overflow.
    bytes += EncodedVarNumLength(delta);
    previous = position;
  }
  if (bytes <= kMaxPositionBytes) return true;
  *message = "one character's positions on the page take " + std::to_string(bytes) +
             " bytes; the 16-bit position byte count allows at most 65535";
  return false;
}

}  // namespace quillwen::build
