/*
 * Turns similar-passage search output into rows and text. It strips white space from a passage,
 * turns a percentage score into an alignment threshold, and builds rows named by one PageLocator
 * over the root, with the passage's own place moved to the front. It also writes the place text,
 * the CSV records and the summary and selection messages. The CSV record reuses SimilarPlaceText
 * as its first column.
 */
#include "core/panel_model/similar_results.h"

#include <algorithm>

#include "core/encoding/codeconverter.h"
#include "core/panel_model/result_csv.h"

namespace quillwen {

std::u32string WithoutWhiteSpace(std::u32string_view text) {
  std::u32string out;
  for (const char32_t c : text) {
    // Besides ASCII white space, the no-break space and the Unicode line and paragraph separators
    // are dropped, so a selection across paragraphs compares as one unbroken run.
    if (c != U' ' && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\f' && c != U'\v' &&
        c != U'\u00A0' && c != U'\u2029' && c != U'\u2028')
      out.push_back(c);
  }
  return out;
}

int ThresholdForRowScore(int minScore, size_t passageChars) {
  // The ceiling of minScore percent of the passage length: minScore 70 with 23 characters gives
  // (1610 + 99) / 100 = 17; the clamp keeps a zero or negative minScore at 1.
  const int64_t least =
      (int64_t{minScore} * static_cast<int64_t>(passageChars) + 99) / 100;  // rounded up
  return static_cast<int>(std::clamp<int64_t>(least, 1, INT32_MAX));
}

std::vector<SimilarRow> MakeSimilarRows(std::vector<SimilarPlace> places,
                                        const ContentsNodeTag& root, size_t limit,
                                        const std::function<bool(const SimilarPlace&)>& isItself) {
  const auto itself = std::find_if(places.begin(), places.end(), isItself);
  const bool foundItself = itself != places.end();
  // Rotating one element to the front moves only the matched place; the rest keep their best-first
  // order, e.g. A B C D with C as itself become C A B D.
  if (foundItself) std::rotate(places.begin(), itself, itself + 1);
  const PageLocator locator(root);
  std::vector<SimilarRow> rows;
  rows.reserve(std::min(limit, places.size()));
  for (SimilarPlace& place : places) {
    // The limit is checked before each row is built, so at most `limit` rows come out, and a limit
    // of 0 gives none.
    if (rows.size() >= limit) break;
    SimilarRow row;
    // A place no node covers gets an empty tag: empty names and volumePage 0.
    row.where = locator.Locate(place.entry).value_or(SearchNodeTag{});
    row.marked = MarkAlignment(place.alignment.columns);
    // Only the first row can be marked, and only when some place matched, since the rotation put
    // it there.
    row.itself = foundItself && rows.empty();
    row.place = std::move(place);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string SimilarPlaceText(const SimilarRow& row) {
  return std::to_string(row.place.entry) + ":" + std::to_string(row.place.alignment.textStart) +
         ":" + std::to_string(row.place.alignment.textLength) + (row.itself ? " 自" : "");
}

std::string SimilarRowsCsvHeader() {
  return CsvRecord({u"位置", u"類別", u"書名", u"巻", u"頁", u"得点", u"頁の本文", u"探した本文"});
}

std::string CsvRecordOf(const SimilarRow& row) {
  const std::u16string place = Utf8ToUtf16(SimilarPlaceText(row));
  const std::u16string page = Utf8ToUtf16(std::to_string(row.where.volumePage));
  const std::u16string score = Utf8ToUtf16(std::to_string(row.place.rowScore));
  const std::u16string pageText = Utf8ToUtf16(row.marked.page);
  const std::u16string passageText = Utf8ToUtf16(row.marked.passage);
  return CsvRecord({place, row.where.category, row.where.book, row.where.volume, page, score,
                    pageText, passageText});
}

std::u16string SimilarSummaryText(size_t places, size_t listed) {
  std::u16string text =
      u"類似箇所は全部で " + Utf8ToUtf16(std::to_string(places)) + u" 箇所でした。";
  // The count of shown places is added only when the row limit cut the list.
  if (listed < places)
    text += u"（得点の高い " + Utf8ToUtf16(std::to_string(listed)) + u" 箇所を表示）";
  return text;
}

std::u16string SimilarSelectionMessage(size_t chars) {
  return u"類似箇所を探すには、" + Utf8ToUtf16(std::to_string(kMinSimilarSelection)) + u"字から" +
         Utf8ToUtf16(std::to_string(kMaxSimilarSelection)) + u"字までの本文を選んで下さい（" +
         Utf8ToUtf16(std::to_string(chars)) + u"字が選ばれています）。";
}

}  // namespace quillwen
