#include "tools/search/similar_search.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "core/encoding/codeconverter.h"
#include "core/encoding/utf8.h"
#include "core/panel_model/result_csv.h"
#include "core/panel_model/search_notes.h"
#include "core/panel_model/search_results.h"
#include "core/search/similar_passages.h"
#include "tools/search/json_writer.h"

namespace quillwen::tools {
namespace {

struct SimilarRow {
  SimilarPlace place;
  SearchNodeTag where;
  MarkedAlignment marked;
  bool itself = false;
};

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) AppendUtf8(out, c);
  return out;
}

// The passage as the pages' text is compared: white space left out.
std::u32string WithoutWhiteSpace(std::u32string_view text) {
  std::u32string out;
  for (const char32_t c : text) {
    if (c != U' ' && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\f' && c != U'\v' &&
        c != U'\u00A0')
      out.push_back(c);
  }
  return out;
}

std::string PlaceText(const SimilarPlace& place) {
  return std::to_string(place.entry) + ":" + std::to_string(place.alignment.textStart) + ":" +
         std::to_string(place.alignment.textLength);
}

void WriteText(const std::vector<SimilarRow>& rows, std::ostream& out) {
  out << "位置\t類別\t書名\t巻\t頁\t得点\t頁の本文\t探した本文\n";
  for (const SimilarRow& row : rows) {
    out << PlaceText(row.place) << (row.itself ? " 自" : "") << "\t" << ToUtf8(row.where.category)
        << "\t" << ToUtf8(row.where.book) << "\t" << ToUtf8(row.where.volume) << "\t"
        << row.where.volumePage << "\t" << row.place.rowScore << "\t" << row.marked.page << "\t"
        << row.marked.passage << "\n";
  }
}

void WriteJson(std::u32string_view passage, int threshold, const std::vector<SimilarRow>& rows,
               std::ostream& out) {
  JsonWriter json;
  json.BeginObject()
      .Key("passage")
      .String(Utf8(passage))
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
  out << kUtf8ByteOrderMark
      << CsvRecord({u"位置", u"類別", u"書名", u"巻", u"頁", u"得点", u"頁の本文", u"探した本文"});
  for (const SimilarRow& row : rows) {
    const std::u16string place = Utf8ToUtf16(PlaceText(row.place) + (row.itself ? " 自" : ""));
    const std::u16string page = Utf8ToUtf16(std::to_string(row.where.volumePage));
    const std::u16string score = Utf8ToUtf16(std::to_string(row.place.rowScore));
    const std::u16string pageText = Utf8ToUtf16(row.marked.page);
    const std::u16string passageText = Utf8ToUtf16(row.marked.passage);
    out << CsvRecord({place, row.where.category, row.where.book, row.where.volume, page, score,
                      pageText, passageText});
  }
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
  if (!index.IsOpen()) return SimilarRun::kMessage;  // the model has said why
  const HitScope scope = HighlightScopeOfTarget(options.target);

  SimilarRequest request;
  request.target = scope;
  request.useVariants = options.variants;
  if (options.similarAt) {
    const std::optional<std::u32string> text =
        SearchedEntryText(index, options.similarEntry, scope);
    if (!text) {
      error = "page entry " + std::to_string(options.similarEntry) + " cannot be read";
      return SimilarRun::kUsage;
    }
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
    DecodeUtf8(options.similarPassage, decoded, &at);  // checked when parsed
    request.passage = WithoutWhiteSpace(decoded);
  }
  if (request.passage.empty() || request.passage.size() > kMaxPassageChars) {
    error = "the passage must have 1 to " + std::to_string(kMaxPassageChars) +
            " characters besides white space, not " + std::to_string(request.passage.size());
    return SimilarRun::kUsage;
  }
  const size_t length = request.passage.size();
  if (options.minScore) {
    // The least alignment score whose row score reaches S.
    request.threshold = std::max<int>(
        1,
        static_cast<int>((int64_t{*options.minScore} * static_cast<int64_t>(length) + 99) / 100));
  }
  const int threshold = request.threshold > 0 ? request.threshold : DefaultSimilarThreshold(length);
  if (options.variants) {
    if (const std::u16string note = VariantTableNote(index); !note.empty())
      messages.ShowMessage(note);
  }

  std::vector<SimilarPlace> places = FindSimilarPlaces(index, request);
  // The place that overlaps the passage's own stretch of its page.
  auto isItself = [&](const SimilarPlace& place) {
    return options.similarAt && place.entry == options.similarEntry &&
           place.alignment.textStart < uint64_t{options.similarStart} + options.similarLength &&
           options.similarStart < place.alignment.textStart + place.alignment.textLength;
  };
  // The passage's own place leads, marked as itself.
  const auto itself = std::find_if(places.begin(), places.end(), isItself);
  const bool foundItself = itself != places.end();
  if (foundItself) std::rotate(places.begin(), itself, itself + 1);
  const PageLocator locator(*model.Catalogue().m_pRoot);
  std::vector<SimilarRow> rows;
  for (SimilarPlace& place : places) {
    if (rows.size() >= static_cast<size_t>(options.limit)) break;
    SimilarRow row;
    row.where = locator.Locate(place.entry).value_or(SearchNodeTag{});
    row.marked = MarkAlignment(place.alignment.columns);
    row.itself = foundItself && rows.empty();
    row.place = std::move(place);
    rows.push_back(std::move(row));
  }
  if (options.json)
    WriteJson(request.passage, threshold, rows, out);
  else if (options.csv)
    WriteCsv(rows, out);
  else
    WriteText(rows, out);
  return SimilarRun::kRan;
}

}  // namespace quillwen::tools
