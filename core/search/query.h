#pragma once

// The text side of a query: checking the keyword text, splitting it into terms
// and normalising each term, once, into a value that the evaluation and the hit
// marker both read.
//
// A query is terms separated by U+0020. In a term "?" (U+003F) and "？" (U+FF1F)
// stand for one character of any kind and "*" (ASCII only) for a gap of 0 to 300
// further characters. A term that begins with "-" or "－" is excluded: the pages
// it occurs on are not found.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillwen {

// A normalised term, its closing "*" included, holds at most this many units: the
// length of the per-term tables less the terminator. Longer terms are refused:
// they match nowhere.
inline constexpr size_t kMaxNormalisedTermUnits = 299;

// The most characters a gap mark stands for.
inline constexpr uint32_t kMaxGap = 300;

// The positions left unused between two blocks of a page (paragraph, heading,
// annotation) in the index. Two looked-up characters of one term stand at most
// kMaxGap plus the term's query positions (fewer than kMaxNormalisedTermUnits)
// apart, so no term, "?" runs and gap marks included, can reach from one block
// into the next.
inline constexpr uint32_t kUnusedPositionsBetweenBlocks = kMaxGap + kMaxNormalisedTermUnits;

// How the terms of a query combine: "and" keeps the pages every term has, "or"
// the pages any term has, "near" the pages on which every term stands within a
// distance of an occurrence of the first (SearchRule::nearDistance).
enum class SearchMethod : int32_t { kAnd = 0, kOr = 1, kNear = 2 };

// How far apart, in positions between them, two terms of a near search may
// stand.
inline constexpr uint32_t kMinNearDistance = 1;
inline constexpr uint32_t kMaxNearDistance = 300;
inline constexpr uint32_t kDefaultNearDistance = 10;

// A method with what it needs: a near search its distance.
struct SearchRule {
  // Implicit: a bare method is a rule with the default distance.
  SearchRule(SearchMethod searchMethod = SearchMethod::kAnd,
             uint32_t distance = kDefaultNearDistance)
      : method(searchMethod), nearDistance(distance) {}
  SearchMethod method;
  uint32_t nearDistance;
  bool operator==(const SearchRule&) const = default;
};

// A checked query.
struct Query {
  // The terms in query order, each normalised (NormaliseTerm). A term may be
  // empty (it was only "*") or longer than kMaxNormalisedTermUnits; such a term
  // matches nowhere, which empties an "and" and leaves an "or" as it was.
  std::vector<std::u16string> terms;
  // The same terms as typed, for telling the user about one.
  std::vector<std::u16string> typedTerms;
  // The keyword text with every U+0020 written as U+3000: what the caller's
  // buffer holds after a search.
  std::u16string markText;
  // The typed terms as the search reads them, the characters the index does not
  // know left out, joined by U+3000: the text whose terms mark the hits of a
  // result page, so that 明月。 marks every 明月 it counted.
  std::u16string searchedText;
  // The characters left out of the terms (no identifier in the index), each
  // once, in query order; a surrogate pair is one character.
  std::vector<std::u16string> skipped;
  // The excluded terms (typed with a leading "-" or "－"), normalised and as
  // typed without that mark: no page on which one occurs is found. They are
  // neither counted nor marked.
  std::vector<std::u16string> excludedTerms;
  std::vector<std::u16string> typedExcludedTerms;

  bool operator==(const Query&) const = default;
};

// The keywords as typed, made ready for ParseQuery: every white-space character
// (tab, line break, U+3000 and Unicode's other spaces) separates terms as a
// space does, and U+FEFF, which pasted text carries unseen, is dropped.
std::u16string SeparateTermsBySpaces(std::u16string_view typed);

// The number of terms of `query`, excluded ones included: its runs of
// characters between separators (U+0020 and U+3000). 0, for a query of
// separators only, means that it is not evaluated. A character the index
// cannot hold, a Latin letter or a control character as much as "。", is no
// reason to refuse a query: the term is searched without it.
int CountTerms(std::u16string_view query);

// Whether `term` holds a character the index looks up: anything but "?", "？",
// "*" and the characters it does not know. A term without one matches nowhere.
bool LooksUpAnyCharacter(std::u16string_view term);

// What `typedTerm` excludes when it is written with a leading "-" or "－"
// (U+FF0D) and something after it; nothing when it is no excluded term.
std::optional<std::u16string_view> ExcludedTerm(std::u16string_view typedTerm);

// Whether a normalised term has a gap mark before its closing "*": a "*" the
// user typed between two of its characters.
bool HasGap(std::u16string_view normalisedTerm);

// Drops all leading "*", makes every run of "*" one "*" and, when anything is
// left, ends the term with "*".
std::u16string NormaliseTerm(std::u16string_view term);

// The query of `keywords`, nothing when they hold no term. Terms end at
// each U+0020; a U+3000 in `keywords` belongs to its term (the panel turns the
// U+3000 typed by the user into U+0020 before it parses).
std::optional<Query> ParseQuery(std::u16string_view keywords);

}  // namespace quillwen
