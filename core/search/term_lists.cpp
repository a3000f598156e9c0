// Where each lookup's list lies, in the index set or in its pair index, and
// what the lists tell of a term before it is matched.

#include "core/search/term_matching.h"

namespace quillwen {
namespace term_matching {

// Identifier lookups have a list when their first-block entry is not kNoBlock. Pair lookups,
// absent pairs included, only need a pair index, so callers reject kAbsentPair themselves.
bool HasList(const TermLookup& lookup, const IndexTables& tables) {
  if (lookup.kind == LookupKind::kIdentifier) return tables.firstBlock[lookup.id] != kNoBlock;
  return tables.pairs != nullptr;
}

LookupList ListOf(const TermLookup& lookup, const IndexTables& tables) {
  if (lookup.kind == LookupKind::kPair) {
    return {&tables.pairs->Source(),  lookup.pairList.block,        lookup.pairList.offset,
            lookup.pairList.lastPage, &tables.pairs->Directories(), lookup.pairList.entry};
  }
  // Identifier lists start at offset 0 of their first block and keep their directory in the set's
  // cache under the identifier. Pair lists start at the block and offset the pair index gives.
  return {&tables.postings,           tables.firstBlock[lookup.id], 0,
          tables.lastPage[lookup.id], tables.directories,           lookup.id};
}

// The list's cache hands back the directory kept under its key, built from the list's blocks as
// the arguments describe them.
std::shared_ptr<const BlockDirectory> Directory(const LookupList& list) {
  return list.directories->Get(list.key, *list.source, list.firstBlock, list.lastPage,
                               list.firstOffset);
}

}  // namespace term_matching

using term_matching::Directory;
using term_matching::HasList;
using term_matching::ListOf;

std::shared_ptr<const BlockDirectory> LookupDirectory(const TermLookup& lookup,
                                                      const IndexTables& tables) {
  return Directory(ListOf(lookup, tables));
}

bool AllListsThere(const TermPlan& plan, const IndexTables& tables) {
  // Without first-block tables no lookup can be checked, so no list counts as there.
  if (tables.firstBlock == nullptr) return false;
  for (const TermLookup& lookup : plan.lookups) {
    if (!HasList(lookup, tables) || lookup.kind == LookupKind::kAbsentPair) return false;
  }
  return true;
}

uint32_t TermPageBound(const TermPlan& plan, const IndexTables& tables) {
  if (tables.firstBlock == nullptr || plan.lookups.empty() ||
      plan.lookups.size() > term_matching::kMaxCursors)
    return 0;
  for (const TermLookup& lookup : plan.lookups) {
    if (!HasList(lookup, tables) || lookup.kind == LookupKind::kAbsentPair) return 0;
  }
  if (tables.directories == nullptr) return UINT32_MAX;
  // The fewest pages any one list has: a page must be in every list to match, so a term with lists
  // of 40 and 900 pages matches at most 40.
  uint32_t bound = UINT32_MAX;
  for (const TermLookup& lookup : plan.lookups)
    bound = std::min(bound, Directory(ListOf(lookup, tables))->pageCount);
  return bound;
}

}  // namespace quillwen
