#pragma once

// What the panel's commands take and what they answer: the requests a search
// tab or a command line sends, and the part of the panel a command changed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/panel_model/hit_distribution.h"
#include "core/panel_model/hit_list.h"
#include "core/panel_model/reading_rules.h"
#include "core/panel_model/result_paging.h"
#include "core/panel_model/search_results.h"
#include "core/panel_model/similar_results.h"
#include "core/search/query.h"

namespace quillwen {

// The page view's empty document.
inline constexpr char kBlankPage[] = "about:blank";

// The search range of the whole collection: every page a top-level record covers.
inline constexpr int kWholeCollection = -1;

// The ways the result list shows a search: a row per page, a row per hit with
// the text around it, or where the hits lie (HitDistribution).
enum class ResultView : int32_t { kPages = 0, kHits = 1, kDistribution = 2 };

// The part of a page a search reads: the radio buttons "全文", "正文", "注釈".
enum class SearchTarget : int32_t { kFullText = 0, kMainText = 1, kAnnotations = 2 };

// How a search command ended.
enum class SearchOutcome {
  kRan,                // rows, paging and summary replaced
  kNoInputValue,       // the keyword field reported no value: ended silently
  kNoRange,            // "検索範囲をまた指定していません。"
  kNoKeywords,         // "何かキーワードを入力して検索をして下さい。"
  kTooManyTerms,       // more than kMaxQueryTerms terms (TooManyTermsMessage)
  kOnlyExcludedTerms,  // kOnlyExcludedTermsMessage
  kGapInNearTerm,      // kGapInNearTermMessage
};

// Everything a search command needs, read from the search tab's controls (or a
// command line) at once.
struct SearchRequest {
  // The keyword field's value as typed; nothing when the field reports none.
  std::optional<std::u16string> keywords;
  SearchMethod method = SearchMethod::kAnd;
  // How far apart the terms of a near search may stand (kMinNearDistance to
  // kMaxNearDistance; others are brought into that range).
  uint32_t nearDistance = kDefaultNearDistance;
  SearchTarget target = SearchTarget::kFullText;
  bool variants = true;
  // The record whose pages are searched, or kWholeCollection; nothing: the range
  // the tree selection (or the "全体" button) set.
  std::optional<int> range;
};

// A similar-passage search from the page view: the selected text, and the
// search tab's target and variant option.
struct SimilarSearchRequest {
  std::u16string selection;
  SearchTarget target = SearchTarget::kFullText;
  bool variants = true;
};

// Where the reading stands after a command that showed a stored page: what the
// page toolbar shows.
struct ReadingUpdate {
  int32_t record = 0;          // the volume shown (m_nCurNode)
  int32_t page = 0;            // its page shown (m_nCurPage)
  bool volumeChanged = false;  // the slider takes the new volume's range
  SliderRange slider;          // the volume's pages
  std::u16string pageLabel;    // the page label's text
};

// What a command changed. Parts left empty are unchanged.
struct PanelUpdate {
  // A sentence to show the user in a message box; after a search that ran, what
  // the summary does not tell (one line each).
  std::optional<std::u16string> message;
  // A document for the page view: a local file's path, optionally with "#" and
  // an anchor name; or kBlankPage.
  std::optional<std::string> pageToShow;
  std::optional<ReadingUpdate> reading;
  // The record the contents tree must select (after a volume step).
  std::optional<int> treeSelection;
  // The record of the volume shown, which the contents tree marks as its current
  // item without choosing it: the search range stays as it is.
  std::optional<int> treeFollow;
  // The index page of the result row whose page is shown: the list marks that row
  // where it stands on the list page shown.
  std::optional<int32_t> listSelection;
  std::optional<std::u16string> rangeLabel;
  std::optional<std::u16string> summary;
  // The rows of the current list page, in the view shown; valid until the next
  // command. A command that changes the list gives one of the two.
  std::optional<std::span<const SearchNodeTag>> rows;
  std::optional<std::span<const HitRow>> hitRows;
  // The rows of a similar-passage search (all of them: the list has one page),
  // and the one whose place is shown.
  std::optional<std::span<const SimilarRow>> similarRows;
  std::optional<size_t> similarSelection;
  // Where the hits of the whole result lie, in the order chosen: given in the
  // distribution view, valid until the next command.
  const HitDistribution* distribution = nullptr;
  std::optional<PagerState> pager;
  // Search only: how it ended.
  std::optional<SearchOutcome> outcome;
  // The collection was rebuilt and opened again: the contents tree is built anew
  // from the catalogue, and nothing of the old one is shown.
  bool catalogueReloaded = false;
};

}  // namespace quillwen
