/*
 * Finds the places where a passage aligns with the pages of an open index. FindSimilarPlaces fixes
 * the threshold and the passage keys, narrows the pages with SimilarCandidatePages for the
 * filtered method or takes every entry, reads each page's searched text through SearchedEntryText,
 * and hands it to AlignPage, which aligns the whole text or only the stretches CandidateWindows
 * leaves. Page keys come from PassageKeys with the same variant table as the passage keys, so
 * equal keys mean the same on both sides. The places of all pages gather in one vector that is
 * sorted once at the end.
 */
#include "core/similar/similar_passages.h"

#include <algorithm>

#include "core/similar/similar_candidates.h"
#include "core/store/page_number.h"
#include "core/store/searched_text.h"

namespace quillwen {

std::optional<std::u32string> SearchedEntryText(const CIndex& index, uint32_t entry,
                                                HitScope target, DataFault* fault) {
  PageEntry pageEntry;
  std::string page;
  // The entry record and the page bytes must both be read; whichever read fails, the file list's
  // last fault is what `fault` receives.
  if (!index.FileList().ReadEntry(entry, &pageEntry) || !index.ReadPage(entry, page)) {
    if (fault != nullptr) *fault = index.FileList().LastFault();
    return std::nullopt;
  }
  // An entry name that yields no page number gives SearchedPageText a page number of 0.
  const int pageNumber = PageNumberFromEntryName(pageEntry.name).value_or(0);
  return SearchedPageText(page, pageNumber, target);
}

namespace {

// The places of one page's text, by aligning the passage with it whole or only
// with the windows that can hold a place.
void AlignPage(uint32_t entry, std::u32string_view passage, std::span<const uint32_t> passageKeys,
               std::u32string_view text, std::span<const uint32_t> textKeys, int threshold,
               SimilarMethod method, std::vector<SimilarPlace>& places) {
  // AlignPassage counts textStart within the slice it is given, so each alignment is shifted back
  // by the slice's offset: a place at 5 in a window from 120 becomes 125 on the page.
  auto add = [&](size_t offset, size_t length) {
    for (LocalAlignment& alignment :
         AlignPassage(passageKeys, textKeys.subspan(offset, length), passage,
                      text.substr(offset, length), threshold)) {
      alignment.textStart += offset;
      // For example, a score of 15 on a 20-character passage gives a rowScore of 75.
      const int rowScore = SimilarRowScore(alignment.score, passage.size());
      places.push_back({entry, rowScore, std::move(alignment)});
    }
  };
  if (method == SimilarMethod::kExhaustive) {
    add(0, text.size());
    return;
  }
  // The windows are ascending and apart, so places found in different windows never overlap.
  for (const TextWindow& window : CandidateWindows(passageKeys, textKeys, threshold))
    add(window.from, window.to - window.from);
}

}  // namespace

std::vector<SimilarPlace> FindSimilarPlaces(const CIndex& index, const SimilarRequest& request,
                                            DataFault* unreadable) {
  std::vector<SimilarPlace> places;
  const size_t length = request.passage.size();
  // An empty passage, one longer than kMaxPassageChars, or a closed index yields an empty list.
  if (length == 0 || length > kMaxPassageChars || !index.IsOpen()) return places;
  // With no threshold given, a 30-character passage gets DefaultSimilarThreshold(30), the larger
  // of 8 and 15, that is 15.
  const int threshold = request.threshold > 0 ? request.threshold : DefaultSimilarThreshold(length);
  // A table the index set refuses, or none, counts variants as different, as
  // every other search of the set does.
  const bool variants =
      request.useVariants && !index.VariantTableRefused() && !index.VariantTableMissing();
  const VariantTable* table = variants ? &index.Variants() : nullptr;
  const std::vector<uint32_t> passageKeys = PassageKeys(request.passage, table);
  // Entries are passed on as uint32_t, so the count is capped at 2^32, where every number below it
  // still fits.
  const uint64_t entries =
      std::min<uint64_t>(index.FileList().EntryCount().value_or(0), uint64_t{UINT32_MAX} + 1);
  CandidatePages candidates;
  if (request.method == SimilarMethod::kFiltered) {
    candidates = SimilarCandidatePages(index, request.passage, passageKeys, variants, threshold);
  } else {
    candidates.everyPage = true;
  }
  DataFault fault;
  // `fault` is shared by every call; *unreadable is filled only while its problem is still empty,
  // so it keeps the first unreadable page's fault.
  auto alignEntry = [&](uint64_t entry) {
    const std::optional<std::u32string> text =
        SearchedEntryText(index, static_cast<uint32_t>(entry), request.target, &fault);
    if (!text && unreadable != nullptr && unreadable->problem.empty()) *unreadable = fault;
    // An unreadable page or an empty text has nothing to align and adds no places.
    if (!text || text->empty()) return;
    const std::vector<uint32_t> textKeys = PassageKeys(*text, table);
    AlignPage(static_cast<uint32_t>(entry), request.passage, passageKeys, *text, textKeys,
              threshold, request.method, places);
  };
  if (candidates.everyPage) {
    for (uint64_t entry = 0; entry < entries; ++entry) alignEntry(entry);
  } else {
    for (const uint32_t entry : candidates.pages) {
      // A candidate page beyond the entry count is passed over.
      if (entry < entries) alignEntry(entry);
    }
  }
  // Score descending, then page ascending, then start on the page; places on one page never
  // overlap, so their starts differ and the order is fully fixed.
  std::stable_sort(places.begin(), places.end(), [](const SimilarPlace& a, const SimilarPlace& b) {
    if (a.alignment.score != b.alignment.score) return a.alignment.score > b.alignment.score;
    if (a.entry != b.entry) return a.entry < b.entry;
    return a.alignment.textStart < b.alignment.textStart;
  });
  return places;
}

}  // namespace quillwen
