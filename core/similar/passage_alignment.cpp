/*
 * Finds where a passage recurs in a text by local alignment, scoring +1 for a same key and -1 for
 * a different key or a gap. AlignPassage scores ranges of the text with BestScore, a one-column
 * pass, and queues the ranges whose best reaches the threshold. It traces the top range's
 * alignment with TraceAlignment, records it, and scores the text on either side again. Keys from
 * PassageKeys let variant characters compare equal, and MarkAlignment renders a traced alignment's
 * columns as bracketed text.
 */
#include "core/similar/passage_alignment.h"

#include <algorithm>
#include <queue>

#include "core/encoding/utf8.h"

namespace quillwen {
namespace {

// Group keys start above every code point, so a group key never equals a plain character's key.
constexpr uint32_t kGroupKeyBase = 0x110000;

struct BestCell {
  int score = 0;
  size_t textEnd = 0;  // one past the last text character of the alignment
};

// The best local alignment score over text [from, to) and where its earliest
// best cell ends, by one column of scores at a time.
BestCell BestScore(std::span<const uint32_t> passage, std::span<const uint32_t> text, size_t from,
                   size_t to, std::vector<int>& column) {
  const size_t rows = passage.size();
  column.assign(rows + 1, 0);
  BestCell best;
  for (size_t j = from; j < to; ++j) {
    int diagonal = 0;  // H(i - 1, j - 1)
    for (size_t i = 1; i <= rows; ++i) {
      // Here column[i] still holds column j - 1, while column[i - 1] already holds column j, the
      // cell above.
      const int left = column[i];  // H(i, j - 1)
      const int match = diagonal + (passage[i - 1] == text[j] ? 1 : -1);
      const int value = std::max({0, match, column[i - 1] - 1, left - 1});
      // The old column[i] is saved before it is overwritten, because it is the diagonal for the
      // next row.
      diagonal = left;
      column[i] = value;
      // Strictly greater keeps the first best cell in column order, so on a tie the earliest text
      // end wins. When no cell is positive, the result is score 0 with textEnd 0.
      if (value > best.score) best = {value, j + 1};
    }
  }
  return best;
}

// Traces the best alignment that ends at text character textEnd - 1 back to its
// start. An alignment of score S over a passage of m characters spans at most
// 2m − S text characters (each inserted one costs a point a same one must
// earn), so the table starts 2m characters before the end at most and still
// holds it whole.
LocalAlignment TraceAlignment(std::span<const uint32_t> passage, std::span<const uint32_t> text,
                              std::u32string_view passageChars, std::u32string_view textChars,
                              size_t from, size_t textEnd, int score) {
  const size_t rows = passage.size();
  // The window never starts before `from`, so the trace stays inside the candidate's range.
  const size_t start = std::max(from, textEnd > 2 * rows ? textEnd - 2 * rows : size_t{0});
  const size_t cols = textEnd - start;
  std::vector<int> table((rows + 1) * (cols + 1), 0);
  auto at = [&](size_t i, size_t j) -> int& { return table[i * (cols + 1) + j]; };
  size_t endRow = 0;
  for (size_t j = 1; j <= cols; ++j) {
    for (size_t i = 1; i <= rows; ++i) {
      const int match = at(i - 1, j - 1) + (passage[i - 1] == text[start + j - 1] ? 1 : -1);
      at(i, j) = std::max({0, match, at(i - 1, j) - 1, at(i, j - 1) - 1});
    }
  }
  // The smallest row in the last column that holds the score is where the aligned part of the
  // passage ends.
  for (size_t i = 1; i <= rows && endRow == 0; ++i) {
    if (at(i, cols) == score) endRow = i;
  }
  LocalAlignment place;
  place.score = score;
  size_t i = endRow;
  size_t j = cols;
  while (i > 0 && j > 0 && at(i, j) > 0) {
    const bool same = passage[i - 1] == text[start + j - 1];
    // Diagonal steps are preferred, then a passage character against nothing (page 0), then a text
    // character against nothing (passage 0). The trace stops at a zero cell, the alignment's
    // start.
    if (at(i, j) == at(i - 1, j - 1) + (same ? 1 : -1)) {
      place.columns.push_back({textChars[start + j - 1], passageChars[i - 1], same});
      --i;
      --j;
    } else if (at(i, j) == at(i - 1, j) - 1) {
      place.columns.push_back({0, passageChars[i - 1], false});
      --i;
    } else {
      place.columns.push_back({textChars[start + j - 1], 0, false});
      --j;
    }
  }
  std::reverse(place.columns.begin(), place.columns.end());
  // j and i now count the cells left before the start, which gives the text and passage offsets.
  place.textStart = start + j;
  place.textLength = textEnd - place.textStart;
  place.passageStart = i;
  place.passageLength = endRow - i;
  return place;
}

struct Candidate {
  BestCell best;
  size_t from = 0;
  size_t to = 0;
};

// Best score first; of equal ones, the earliest in the text.
struct WorseCandidate {
  bool operator()(const Candidate& a, const Candidate& b) const {
    if (a.best.score != b.best.score) return a.best.score < b.best.score;
    // The queue's top is its greatest element, so a lower score, or an equal score ending later,
    // ranks as worse.
    return a.best.textEnd > b.best.textEnd;
  }
};

}  // namespace

int DefaultSimilarThreshold(size_t passageChars) {
  // The threshold is half the passage, at least 8: a passage of 30 characters needs 15, one of 10
  // needs 8.
  return static_cast<int>(std::max<size_t>(8, passageChars / 2));
}

int SimilarRowScore(int score, size_t passageChars) {
  if (passageChars == 0) return 0;
  // The score as a percentage of the passage length, computed in 64 bits: 12 over 16 characters
  // gives 75. An empty passage gives 0.
  return static_cast<int>(100 * static_cast<int64_t>(score) / static_cast<int64_t>(passageChars));
}

std::vector<uint32_t> PassageKeys(std::u32string_view text, const VariantTable* variants) {
  std::vector<uint32_t> keys;
  keys.reserve(text.size());
  for (const char32_t c : text) {
    uint32_t key = static_cast<uint32_t>(c);
    if (variants != nullptr) {
      if (const std::optional<uint32_t> group = variants->FindVariantGroup(c))
        key = kGroupKeyBase + *group;
    }
    keys.push_back(key);
  }
  return keys;
}

std::vector<LocalAlignment> AlignPassage(std::span<const uint32_t> passage,
                                         std::span<const uint32_t> text,
                                         std::u32string_view passageChars,
                                         std::u32string_view textChars, int threshold) {
  std::vector<LocalAlignment> places;
  if (passage.empty() || passage.size() > kMaxPassageChars || text.empty()) return places;
  // With a threshold of at least 1, every queued candidate holds a real alignment with at least
  // one same key.
  threshold = std::max(threshold, 1);
  std::vector<int> column;
  std::priority_queue<Candidate, std::vector<Candidate>, WorseCandidate> queue;
  auto consider = [&](size_t from, size_t to) {
    if (to <= from) return;
    const BestCell best = BestScore(passage, text, from, to, column);
    if (best.score >= threshold) queue.push({best, from, to});
  };
  consider(0, text.size());
  while (!queue.empty()) {
    const Candidate next = queue.top();
    queue.pop();
    LocalAlignment place = TraceAlignment(passage, text, passageChars, textChars, next.from,
                                          next.best.textEnd, next.best.score);
    const size_t before = place.textStart;
    const size_t after = place.textStart + place.textLength;
    places.push_back(std::move(place));
    // Each side is scored afresh, so later alignments never overlap this one. Since a side's best
    // is at most this one's score, places come out in scores that never rise.
    consider(next.from, before);
    consider(after, next.to);
  }
  return places;
}

MarkedAlignment MarkAlignment(std::span<const AlignedColumn> columns) {
  // A gap column's missing character shows as a full-width hyphen.
  constexpr char32_t kLeftOut = U'－';
  MarkedAlignment marked;
  bool open = false;
  for (const AlignedColumn& column : columns) {
    // Runs of differing columns are bracketed at the same places in both strings. For example,
    // columns a/a, b/c, d/d give "a[b]d" and "a[c]d".
    if (!column.same && !open) {
      marked.page.push_back('[');
      marked.passage.push_back('[');
      open = true;
    } else if (column.same && open) {
      marked.page.push_back(']');
      marked.passage.push_back(']');
      open = false;
    }
    AppendUtf8(marked.page, column.page == 0 ? kLeftOut : column.page);
    AppendUtf8(marked.passage, column.passage == 0 ? kLeftOut : column.passage);
  }
  // A run still open at the end is closed here.
  if (open) {
    marked.page.push_back(']');
    marked.passage.push_back(']');
  }
  return marked;
}

}  // namespace quillwen
