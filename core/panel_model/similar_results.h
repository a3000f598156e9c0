#pragma once

// The rows of a search for similar passages as the result list, its CSV and the
// command-line tool show them: each place named by category, book, volume and
// page, its score, and the two texts aligned with their differences marked.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/panel_model/contents_node.h"
#include "core/panel_model/search_results.h"
#include "core/similar/similar_passages.h"

namespace quillwen {

// The passages the reader looks for: a sentence or two up to a stanza.
inline constexpr size_t kMinSimilarSelection = 10;
inline constexpr size_t kMaxSimilarSelection = 300;
// The reader lists the best places only; a short formula stands in thousands.
inline constexpr size_t kSimilarRowLimit = 1000;

struct SimilarRow {
  SimilarPlace place;
  SearchNodeTag where;
  MarkedAlignment marked;
  bool itself = false;  // the passage's own place
};

// The passage as pages' text is compared: white space left out.
std::u32string WithoutWhiteSpace(std::u32string_view text);

// The least alignment score whose row score reaches `minScore` for a passage of
// `passageChars` characters (at least 1).
int ThresholdForRowScore(int minScore, size_t passageChars);

// The rows of `places` (best first, as FindSimilarPlaces lists them), at most
// `limit`, named by the contents under `root`. The first place `isItself`
// accepts leads, marked as the passage's own.
std::vector<SimilarRow> MakeSimilarRows(std::vector<SimilarPlace> places,
                                        const ContentsNodeTag& root, size_t limit,
                                        const std::function<bool(const SimilarPlace&)>& isItself);

// "ENTRY:START:LENGTH", with " 自" after the passage's own place.
std::string SimilarPlaceText(const SimilarRow& row);

// The CSV header and one row's record (result_csv.h).
std::string SimilarRowsCsvHeader();
std::string CsvRecordOf(const SimilarRow& row);

// The summary line after a search for similar passages: how many places, and how
// many of them the list shows when it shows the best only.
std::u16string SimilarSummaryText(size_t places, size_t listed);
// Said for a selection of too few or too many characters.
std::u16string SimilarSelectionMessage(size_t chars);

}  // namespace quillwen
