/*
 * Finds the passages in the collection that resemble a given passage, and writes the rows as text,
 * JSON or CSV. The passage is either a stretch of one page entry's searched text (--similar-at) or
 * the given UTF-8 text with its white space removed, and its length is checked either way. The
 * session's model provides the index, opened on the chosen target, and the contents catalogue that
 * places each row. A variant-table note, if any, goes out before the search, and unreadable pages
 * are reported after the rows.
 */
#include "tools/search/similar_search.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "core/encoding/codeconverter.h"
#include "core/encoding/utf8.h"
#include "core/panel_model/result_csv.h"
#include "core/panel_model/search_notes.h"
#include "core/panel_model/search_results.h"
#include "core/panel_model/similar_results.h"
#include "core/similar/similar_passages.h"
#include "tools/search/json_writer.h"

namespace quillwen::tools {
namespace {

void WriteText(const std::vector<SimilarRow>& rows, std::ostream& out) {
  out << "位置\t類別\t書名\t巻\t頁\t得点\t頁の本文\t探した本文\n";
  // One row per place: the place, the category, book, volume and page, the row score, and then the
  // page text and the passage as they are marked.
  for (const SimilarRow& row : rows) {
    out << SimilarPlaceText(row) << "\t" << ToUtf8(row.where.category) << "\t"
        << ToUtf8(row.where.book) << "\t" << ToUtf8(row.where.volume) << "\t"
        << row.where.volumePage << "\t" << row.place.rowScore << "\t" << row.marked.page << "\t"
        << row.marked.passage << "\n";
  }
}

// The threshold written here is the one actually applied, which is the default for this length
// when no --min-score was given.
void WriteJson(std::u32string_view passage, int threshold, const std::vector<SimilarRow>& rows,
               std::ostream& out) {
  JsonWriter json;
  json.BeginObject()
      .Key("passage")
      .String(EncodeUtf8(passage))
      .Key("threshold")
      .Number(int64_t{threshold})
      .Key("rows")
      .BeginArray();
  for (const SimilarRow& row : rows) {
    json.BeginObject()
        .Key("entry")
        .Number(int64_t{row.place.entry})
        .Key("start")
        .Number(static_cast<int64_t>(row.place.alignment.textStart))
        .Key("length")
        .Number(static_cast<int64_t>(row.place.alignment.textLength))
        .Key("itself")
        .Bool(row.itself)
        .Key("category")
        .String(ToUtf8(row.where.category))
        .Key("book")
        .String(ToUtf8(row.where.book))
        .Key("volume")
        .String(ToUtf8(row.where.volume))
        .Key("volumePage")
        .Number(int64_t{row.where.volumePage})
        .Key("score")
        .Number(int64_t{row.place.rowScore})
        .Key("alignmentScore")
        .Number(int64_t{row.place.alignment.score})
        .Key("page")
        .String(row.marked.page)
        .Key("passage")
        .String(row.marked.passage)
        .EndObject();
  }
  json.EndArray().EndObject();
  out << json.Text() << "\n";
}

void WriteCsv(const std::vector<SimilarRow>& rows, std::ostream& out) {
  // The byte order mark comes first so readers recognise the file as UTF-8, and then the header.
  out << kUtf8ByteOrderMark << SimilarRowsCsvHeader();
  for (const SimilarRow& row : rows) out << CsvRecordOf(row);
}

}  // namespace

SimilarRun RunSimilarSearch(SearchSession& session, const SearchOptions& options,
                            MessageSink& messages, std::ostream& out, std::string& error) {
  if (options.json && options.csv) {
    error = "--json and --csv exclude each other";
    return SimilarRun::kUsage;
  }
  session.ChooseTarget(options.target);
  LeftFormModel& model = session.Model();
  const CIndex& index = model.Index();
  // A closed index ends the run with nothing written to `out`.
  if (!index.IsOpen()) return SimilarRun::kMessage;  // the model has said why
  const HitScope scope = HighlightScopeOfTarget(options.target);

  SimilarRequest request;
  request.target = scope;
  request.useVariants = options.variants;
  if (options.similarAt) {
    DataFault fault;
    const std::optional<std::u32string> text =
        SearchedEntryText(index, options.similarEntry, scope, &fault);
    if (!text) {
      // An entry past the table is a wrong argument; one in it that cannot be
      // read is damaged data, which the fault names.
      const bool inTable = options.similarEntry < index.FileList().EntryCount().value_or(0);
      error = "page entry " + std::to_string(options.similarEntry) + " cannot be read";
      if (!inTable) return SimilarRun::kUsage;
      if (!fault.problem.empty()) error += "\n" + fault.Text();
      return SimilarRun::kUnreadable;
    }
    // The sum is made in 64 bits, so two large 32-bit values cannot wrap. Start 10 with length 5
    // on a 12-character text gives end 15 > 12, which is refused.
    const uint64_t end = uint64_t{options.similarStart} + options.similarLength;
    if (end > text->size()) {
      error = "--similar-at " + std::to_string(options.similarStart) + "+" +
              std::to_string(options.similarLength) + " runs past the " +
              std::to_string(text->size()) + " characters of page entry " +
              std::to_string(options.similarEntry) + "'s searched text";
      return SimilarRun::kUsage;
    }
    request.passage = text->substr(options.similarStart, options.similarLength);
  } else {
    std::u32string decoded;
    size_t at = 0;
    // The position of any bad byte is not looked at here.
    DecodeUtf8(options.similarPassage, decoded, &at);  // checked when parsed
    request.passage = WithoutWhiteSpace(decoded);
  }
  // The length is checked after white space is removed, so a passage of only blanks has length 0
  // and is refused.
  if (request.passage.empty() || request.passage.size() > kMaxPassageChars) {
    error = "the passage must have 1 to " + std::to_string(kMaxPassageChars) +
            " characters besides white space, not " + std::to_string(request.passage.size());
    return SimilarRun::kUsage;
  }
  const size_t length = request.passage.size();
  // The threshold depends on the passage length as well as on the score asked for.
  if (options.minScore) request.threshold = ThresholdForRowScore(*options.minScore, length);
  const int threshold = request.threshold > 0 ? request.threshold : DefaultSimilarThreshold(length);
  if (options.variants) {
    if (const std::u16string note = VariantTableNote(index); !note.empty())
      messages.ShowMessage(note);
  }

  // The place that overlaps the passage's own stretch of its page.
  auto isItself = [&](const SimilarPlace& place) {
    // The two stretches are half-open, and they overlap when each one starts before the other
    // ends. Passage 10+5 and place 12+4 give 12 < 15 and 10 < 16, so the place is marked itself.
    // In --similar passage mode no place is ever marked itself.
    return options.similarAt && place.entry == options.similarEntry &&
           place.alignment.textStart < uint64_t{options.similarStart} + options.similarLength &&
           options.similarStart < place.alignment.textStart + place.alignment.textLength;
  };
  DataFault unreadable;
  const std::vector<SimilarRow> rows =
      MakeSimilarRows(FindSimilarPlaces(index, request, &unreadable), *model.Catalogue().Root(),
                      static_cast<size_t>(options.limit), isItself);
  if (options.json)
    WriteJson(request.passage, threshold, rows, out);
  else if (options.csv)
    WriteCsv(rows, out);
  else
    WriteText(rows, out);
  // Reported after the rows, so `out` holds only the formatted answer and the note goes to
  // `messages`.
  if (!unreadable.problem.empty()) messages.ShowMessage(SimilarPagesUnreadableMessage(unreadable));
  return SimilarRun::kRan;
}

}  // namespace quillwen::tools
