#include "core/similar/similar_candidates.h"

#include <algorithm>
#include <unordered_map>

#include "core/encoding/codeconverter.h"
#include "core/search/term_matcher.h"

namespace quillwen {
namespace {

std::u16string Utf16Of(char32_t c) {
  std::u16string units;
  AppendUtf16(units, c);
  return units;
}

// Characters a term reads as marks rather than text; the index holds no list
// for them as characters.
bool IsQueryMark(char32_t c) { return c == U'*' || c == U'?' || c == U'？'; }

}  // namespace

// Why leaving a page out loses nothing: every aligned pair of an alignment
// that counts +1 joins a distinct passage character with a distinct page
// character of the same key, so an alignment of score S has at least S such
// pairs, and of any one key at most min(count in the passage, count on the
// page). A page whose sum of those minimums cannot reach the threshold holds no
// such alignment. The page counts come from the index: a single-character term
// has as many places on a page as the character (or its variant group, which
// collects every member) occurs there. A passage character the index holds no
// list of (a mark, one without an identifier) may match on any page, so each
// such character lowers the sum a page must reach by one; when that leaves
// nothing to reach, or a list turns out damaged, every page stays.
CandidatePages SimilarCandidatePages(const CIndex& index, std::u32string_view passage,
                                     std::span<const uint32_t> passageKeys, bool useVariants,
                                     int threshold) {
  CandidatePages candidates;
  std::unordered_map<uint32_t, std::pair<char32_t, uint32_t>> byKey;  // one character, count
  for (size_t i = 0; i < passage.size() && i < passageKeys.size(); ++i) {
    auto [slot, fresh] = byKey.try_emplace(passageKeys[i], passage[i], 0);
    ++slot->second.second;
  }
  const uint64_t entries = index.FileList().EntryCount().value_or(0);
  const IndexTables tables = index.Tables();
  const VariantTable* variants = useVariants ? &index.Variants() : nullptr;
  int64_t needed = threshold;
  std::vector<uint32_t> bound(static_cast<size_t>(entries), 0);
  for (const auto& [key, sample] : byKey) {
    const auto [character, count] = sample;
    if (IsQueryMark(character)) {
      needed -= count;
      continue;
    }
    const TermPlan plan = PlanTerm(Utf16Of(character) + u"*", variants);
    if (plan.lookups.empty()) {
      needed -= count;
      continue;
    }
    if (!AllListsThere(plan, tables)) continue;  // it stands on no page
    const TermMatch match = MatchTerm(plan, tables);
    if (match.damagedList || match.damagedPairList) {
      candidates.everyPage = true;
      return candidates;
    }
    for (size_t k = 0; k < match.pages.size(); ++k) {
      const uint32_t page = match.pages[k];
      if (page < bound.size()) bound[page] += std::min(count, match.placeCounts[k]);
    }
  }
  if (needed <= 0) {
    candidates.everyPage = true;
    return candidates;
  }
  for (uint32_t page = 0; page < bound.size(); ++page) {
    if (bound[page] >= needed) candidates.pages.push_back(page);
  }
  return candidates;
}

// Why the windows hold every alignment of score S >= threshold T: with M pairs
// of the same key, X different ones and G characters inserted or left out,
// S = M − X − G, so G <= M − T <= m − T for a passage of m characters. Along the
// alignment the diagonal (page position − passage position) moves only at a gap
// and by one, so its M same pairs lie on at most G + 1 neighbouring diagonals:
// some band of m − T + 1 diagonals holds at least T pairs of equal keys (the
// count below takes every such pair in the band, so it is never less). The
// alignment begins and ends with a same pair, so its page characters lie
// between the band's first diagonal and its last plus m: the window of a band
// that reaches T, merged with the windows it overlaps.
std::vector<TextWindow> CandidateWindows(std::span<const uint32_t> passage,
                                         std::span<const uint32_t> text, int threshold) {
  std::vector<TextWindow> windows;
  const size_t m = passage.size();
  const size_t n = text.size();
  if (m == 0 || n == 0) return windows;
  const size_t need = static_cast<size_t>(std::max(threshold, 1));
  if (need > m) return windows;
  const size_t width = m - need + 1;  // diagonals in a band
  std::unordered_map<uint32_t, std::vector<uint32_t>> positions;
  for (size_t i = 0; i < m; ++i) positions[passage[i]].push_back(static_cast<uint32_t>(i));
  // Diagonal d = j − i + (m − 1), from 0 to n + m − 2.
  const size_t diagonals = n + m - 1;
  std::vector<uint32_t> pairs(diagonals, 0);
  for (size_t j = 0; j < n; ++j) {
    const auto found = positions.find(text[j]);
    if (found == positions.end()) continue;
    for (const uint32_t i : found->second) ++pairs[j + m - 1 - i];
  }
  size_t sum = 0;
  for (size_t d = 0; d < diagonals; ++d) {
    sum += pairs[d];
    if (d >= width) sum -= pairs[d - width];
    if (sum < need) continue;
    // The band of diagonals [first, d]; its page characters [first − (m − 1), d + 1).
    const size_t first = d + 1 >= width ? d + 1 - width : 0;
    const size_t from = first >= m - 1 ? first - (m - 1) : 0;
    const size_t to = std::min(n, d + 1);
    if (!windows.empty() && from <= windows.back().to) {
      windows.back().to = std::max(windows.back().to, to);
    } else {
      windows.push_back({from, to});
    }
  }
  return windows;
}

}  // namespace quillwen
