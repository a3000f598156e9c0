/*
 * Answers wildcard and near queries by scanning the pages' texts in memory. SegmentsOf turns a
 * term into segments of (place, character) pairs, StandsAt checks one segment at one offset, and
 * MatchesIn decides whether all segments fit in one block in order; Pages tries each block cut at
 * kBlockBorder. NearPages takes single-segment terms and compares, per block from BlocksOf, the
 * occurrences Starts finds, using LengthOf for their ends. Both return pages in ascending order.
 */
#include "bench/compare/plain_scan.h"

#include <algorithm>
#include <utility>

#include "bench/compare/indexed_text.h"
#include "core/search/character_id.h"
#include "core/search/code_points.h"
#include "core/search/query.h"

namespace quillwen::bench {
namespace {

// A term's segments: (place in the term, character); "?" only advances the place.
using Segment = std::vector<std::pair<int64_t, char32_t>>;

// Example: "a?b*c" gives {(0,a),(2,b)} and {(3,c)}: "?" takes place 1, "*" starts a segment
// without taking a place, and characters with a negative CharacterId are dropped without one.
std::vector<Segment> SegmentsOf(std::u16string_view term) {
  std::vector<Segment> segments(1);
  int64_t q = 0;
  for (const char32_t c : ToCodePoints(NormaliseTerm(term))) {
    if (c == U'*') {
      segments.emplace_back();
    } else if (c == U'?' || c == U'\uFF1F') {
      ++q;
    } else if (CharacterId(c) >= 0) {
      segments.back().emplace_back(q++, c);
    }
  }
  // A leading, trailing or doubled "*" leaves empty segments; a term of only "?" leaves none,
  // which Pages answers with no pages.
  std::erase_if(segments, [](const Segment& segment) { return segment.empty(); });
  return segments;
}

// Whether `segment` stands in `block` at offset d (block position less place
// in the term).
bool StandsAt(const Segment& segment, std::u32string_view block, int64_t d) {
  for (const auto& [place, c] : segment) {
    const int64_t at = d + place;
    if (at < 0 || at >= static_cast<int64_t>(block.size()) || block[at] != c) return false;
  }
  return true;
}

// Whether every segment stands in `block` in order. `feasible[s]` is scratch:
// the offsets from which segments s onwards can stand, ascending.
bool MatchesIn(const std::vector<Segment>& segments, std::u32string_view block,
               std::vector<std::vector<int64_t>>& feasible) {
  // Segments go last first, so each keeps only offsets from which the next segment's kept offsets
  // are reachable.
  for (size_t s = segments.size(); s-- > 0;) {
    feasible[s].clear();
    const auto [firstPlace, firstCharacter] = segments[s].front();
    for (int64_t p = 0; p < static_cast<int64_t>(block.size()); ++p) {
      if (block[p] != firstCharacter) continue;
      // Offsets rise with p, which keeps feasible[s] sorted for lower_bound.
      const int64_t d = p - firstPlace;
      if (!StandsAt(segments[s], block, d)) continue;
      if (s + 1 < segments.size()) {
        // Places run on across "*", so the gap equals the difference of offsets: for "a?b*c" in
        // "axbyyc", a gives d = 0 and c gives d = 2, two characters between; the nearest offset
        // not below d decides, as later ones only widen the gap.
        const auto next = std::lower_bound(feasible[s + 1].begin(), feasible[s + 1].end(), d);
        if (next == feasible[s + 1].end() || *next - d > kMaxGap) continue;
      }
      feasible[s].push_back(d);
    }
    if (feasible[s].empty()) return false;
  }
  return true;
}

// Where a term of one segment stands in `block`: the first position of each
// occurrence (which a leading "?" may put before the block).
std::vector<int64_t> Starts(const Segment& segment, std::u32string_view block) {
  std::vector<int64_t> starts;
  const auto [firstPlace, firstCharacter] = segment.front();
  for (int64_t p = 0; p < static_cast<int64_t>(block.size()); ++p) {
    if (block[p] == firstCharacter && StandsAt(segment, block, p - firstPlace))
      starts.push_back(p - firstPlace);
  }
  return starts;
}

// The positions a term takes, its "?" included.
int64_t LengthOf(std::u16string_view term) {
  int64_t length = 0;
  for (const char32_t c : ToCodePoints(term)) {
    if (c == U'?' || c == U'\uFF1F' || CharacterId(c) >= 0) ++length;
  }
  return length;
}

}  // namespace

std::vector<uint32_t> PlainScan::NearPages(const std::vector<std::u16string>& terms,
                                           uint32_t distance) const {
  std::vector<uint32_t> found;
  std::vector<Segment> segments;
  std::vector<int64_t> lengths;
  for (const std::u16string& term : terms) {
    const std::vector<Segment> ofTerm = SegmentsOf(term);
    // A term with a "*", or without indexed characters, makes the whole near query find no pages.
    if (ofTerm.size() != 1) return found;
    segments.push_back(ofTerm.front());
    lengths.push_back(LengthOf(term));
  }
  if (segments.empty()) return found;
  const auto d = static_cast<int64_t>(distance);
  for (uint32_t page = 0; page < pages_.size(); ++page) {
    bool near = false;
    for (const std::u32string_view block : BlocksOf(pages_[page])) {
      std::vector<std::vector<int64_t>> starts;
      for (const Segment& segment : segments) starts.push_back(Starts(segment, block));
      // With a single term, any occurrence makes the page match.
      for (const int64_t first : starts[0]) {
        const int64_t last = first + lengths[0] - 1;
        near = true;
        for (size_t t = 1; t < segments.size() && near; ++t) {
          near = std::any_of(starts[t].begin(), starts[t].end(), [&](int64_t other) {
            const int64_t otherLast = other + lengths[t] - 1;
            // Example: a two-character term at 3 ends at 4; another starting at 8 leaves 3
            // positions between, near for a distance of 3 or more.
            return (other > last && other - last - 1 <= d) ||
                   (first > otherLast && first - otherLast - 1 <= d);
          });
        }
        if (near) break;
      }
      if (near) break;
    }
    if (near) found.push_back(page);
  }
  return found;
}

std::vector<uint32_t> PlainScan::Pages(std::u16string_view term) const {
  std::vector<uint32_t> found;
  const std::vector<Segment> segments = SegmentsOf(term);
  if (segments.empty()) return found;
  // Scratch lists allocated once and reused for every block.
  std::vector<std::vector<int64_t>> feasible(segments.size());
  for (uint32_t page = 0; page < pages_.size(); ++page) {
    const std::u32string_view text = pages_[page];
    for (size_t from = 0; from < text.size();) {
      const size_t border = std::min(text.find(kBlockBorder, from), text.size());
      if (MatchesIn(segments, text.substr(from, border - from), feasible)) {
        found.push_back(page);
        break;
      }
      // Skips the border character; an empty block never matches.
      from = border + 1;
    }
  }
  return found;
}

}  // namespace quillwen::bench
