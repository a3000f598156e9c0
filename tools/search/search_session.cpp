/*
 * Opens one collection through a LeftFormModel, runs each search through the model's search
 * command, and turns the model's answer into text or JSON. Run converts SearchOptions into a
 * SearchRequest. It first sends the model the view, the context width and the row orders, but only
 * those that differ from what the model already holds. Then it times the search itself and passes
 * any message on to the sink. The writers below only read the model's current result, so they give
 * the answer of the last Run. StreamMessageSink echoes messages to a stream and counts them.
 */
#include "tools/search/search_session.h"

#include <charconv>
#include <ostream>

#include "core/encoding/codeconverter.h"
#include "tools/search/json_writer.h"

namespace quillwen::tools {
namespace {

std::string Utf8(std::u16string_view text) { return ToUtf8(text); }

// Depth-first walk from `item`. Each child gets one tab per level of depth, its record number and
// its name, and then its own children follow one level deeper, so a child's subtree comes straight
// after its line.
void AppendTreeLines(const ContentsCatalogue& catalogue, int item, int depth, std::string& out) {
  for (const int child : catalogue.TreeChildren(item)) {
    out.append(static_cast<size_t>(depth), '\t');
    out += std::to_string(child) + "\t" + Utf8(catalogue.Record(child).name) + "\n";
    AppendTreeLines(catalogue, child, depth + 1, out);
  }
}

// One hit row as a line: entry, category, book, volume, page, left, hit, right.
std::string HitLine(const HitRow& row) {
  // The first five fields come from the page row the hit points to. The three context strings
  // belong to the hit itself.
  const SearchNodeTag& page = *row.pageRow;
  return std::to_string(page.page) + "\t" + Utf8(page.category) + "\t" + Utf8(page.book) + "\t" +
         Utf8(page.volume) + "\t" + std::to_string(page.volumePage) + "\t" + Utf8(row.left) + "\t" +
         Utf8(row.hit) + "\t" + Utf8(row.right) + "\n";
}

}  // namespace

void StreamMessageSink::ShowMessage(std::u16string_view text) {
  // The UTF-8 copy is kept for Last(), and count_ lets the caller tell afterwards whether any
  // message arrived.
  last_ = Utf8(text);
  out_ << last_ << "\n";
  ++count_;
}

// Going through ShowMessage means a fault counts as one message, and the fault's own text lands on
// the line after it.
void StreamMessageSink::ShowFault(std::u16string_view text, const DataFault& fault) {
  ShowMessage(text);
  out_ << fault.Text() << "\n";
}

SearchSession::SearchSession(const std::filesystem::path& dataFolder, MessageSink& messages)
    : messages_(messages),
      model_({.dataFolder = dataFolder,
              .messages = &messages,
              .tempParent = {},
              .listingPath = std::filesystem::path()}) {
  // The model is brought up to date here, so a session is ready for Run as soon as it is built.
  model_.InitialUpdate();
}

int SearchSession::ResolveRange(const std::string& text) const {
  if (text == "all") return kWholeCollection;
  const ContentsCatalogue& catalogue = model_.Catalogue();
  int number = 0;
  // The whole text must parse as an int. "12x" fails the end check and is tried as a path instead.
  // With NodeCount() 10, "7" gives 7, while "0", "10" or "-3" give 0, the value that means no such
  // record.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc() && end == text.data() + text.size()) {
    return number >= 1 && number < catalogue.NodeCount() ? number : 0;
  }
  // Slashes become backslashes, so "経部/論語" matches the label "経部\論語". The scan is linear over
  // records 1 to NodeCount()-1, and the first record whose label matches wins.
  std::u16string path = Utf8ToUtf16(text);
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  for (int record = 1; record < catalogue.NodeCount(); ++record) {
    if (catalogue.RangeLabel(record) == path) return record;
  }
  return 0;
}

bool SearchSession::Run(const SearchOptions& options, SearchOutcome& outcome, std::string& error) {
  // Every search names its range, so that batch lines do not inherit each other's.
  int record = kWholeCollection;
  if (options.range) {
    record = ResolveRange(*options.range);
    // An unknown range stops the run before the model is touched, so the previous result stays in
    // place.
    if (record == 0) {
      error = "no contents entry is named " + *options.range;
      return false;
    }
  }
  SearchRequest request;
  request.method = options.method;
  request.nearDistance = options.nearDistance;
  request.target = options.target;
  request.variants = options.variants;
  request.range = record;
  // Words are joined by single spaces, and each excluded term is appended with a leading "-".
  // Words {"a","b"} with excluded {"c"} give "a b -c". With no words, excluded {"c"} gives just
  // "-c".
  std::string keywords;
  for (const std::string& word : options.words) {
    if (!keywords.empty()) keywords += ' ';
    keywords += word;
  }
  for (const std::string& term : options.excluded)
    keywords += (keywords.empty() ? "-" : " -") + term;
  request.keywords = Utf8ToUtf16(keywords);
  // The view, order and context first, so that the search lists its rows once.
  const ResultView view = options.hits     ? ResultView::kHits
                          : options.facets ? ResultView::kDistribution
                                           : ResultView::kPages;
  if (view != model_.View()) model_.ChooseView(view);
  if (options.contextChars != model_.ContextChars()) model_.SetContextChars(options.contextChars);
  // Reordering works on the last result: only a change of order is sent.
  PageRowOrder pageOrder = model_.PageOrder();
  HitRowOrder hitOrder = model_.HitOrder();
  switch (options.sort) {
    case SortChoice::kReading:
      pageOrder = PageRowOrder::kReading;
      hitOrder = HitRowOrder::kReading;
      break;
    case SortChoice::kPage:
      pageOrder = PageRowOrder::kVolumePage;
      break;
    case SortChoice::kPlaces:
      pageOrder = PageRowOrder::kPlaces;
      break;
    case SortChoice::kLeft:
      hitOrder = HitRowOrder::kLeftContext;
      break;
    case SortChoice::kHit:
      hitOrder = HitRowOrder::kHit;
      break;
    case SortChoice::kRight:
      hitOrder = HitRowOrder::kRightContext;
      break;
  }
  if (pageOrder != model_.PageOrder()) model_.OrderPageRows(pageOrder);
  if (hitOrder != model_.HitOrder()) model_.OrderHitRows(hitOrder);
  // The timing covers the search call alone, not the view or order changes above it, nor any
  // writing afterwards.
  const auto start = std::chrono::steady_clock::now();
  const PanelUpdate update = model_.Search(request);
  lastSearchTime_ = std::chrono::steady_clock::now() - start;
  if (update.message) messages_.ShowMessage(*update.message);
  // An update that carries no outcome is reported as kRan.
  outcome = update.outcome.value_or(SearchOutcome::kRan);
  return true;
}

// The model is told of a target only when it differs from the one it has.
void SearchSession::ChooseTarget(SearchTarget target) {
  if (target != model_.Target()) model_.ChooseTarget(target);
}

std::string ResultText(const LeftFormModel& model, int64_t listPage) {
  std::string out = Utf8(model.Summary()) + "\n類別\t書名\t巻\t頁\t箇所\n";
  // listPage counts from 1, so list page 3 starts at row 2 × kRowsPerResultPage. A page past the
  // last row gives only the summary and the header.
  const size_t first = static_cast<size_t>(listPage - 1) * kRowsPerResultPage;
  for (size_t i = first; i < model.SearchNodes().Count() && i < first + kRowsPerResultPage; ++i) {
    const SearchNodeTag row = model.OrderedRow(i);
    out += Utf8(row.category) + "\t" + Utf8(row.book) + "\t" + Utf8(row.volume) + "\t" +
           std::to_string(row.volumePage) + "\t" + std::to_string(row.count) + "\n";
  }
  return out;
}

std::string HitsText(const LeftFormModel& model) {
  std::string out = Utf8(model.Summary()) + "\n項目\t類別\t書名\t巻\t頁\t左文脈\t語\t右文脈\n";
  for (const HitRow& row : model.ListHits()) out += HitLine(row);
  return out;
}

// The header fields and the opening of "rows" stay buffered in the writer until the first
// TakeText. Each row is then taken out as soon as it is written, so only one row's text is held at
// a time.
void WriteHitsJson(LeftFormModel& model, std::ostream& out) {
  JsonWriter json;
  json.BeginObject()
      .Key("summary")
      .String(Utf8(model.Summary()))
      .Key("pages")
      .Number(static_cast<int64_t>(model.SearchNodes().Count()))
      .Key("hits")
      .Number(static_cast<int64_t>(model.HitRowCount()))
      .Key("rows")
      .BeginArray();
  // Streamed row by row: the hits of a common character run to many megabytes.
  model.ForEachHitRow([&](const HitRow& row) {
    json.BeginObject()
        .Key("entry")
        .Number(int64_t{row.pageRow->page})
        .Key("category")
        .String(Utf8(row.pageRow->category))
        .Key("book")
        .String(Utf8(row.pageRow->book))
        .Key("volume")
        .String(Utf8(row.pageRow->volume))
        .Key("volumePage")
        .Number(int64_t{row.pageRow->volumePage})
        .Key("anchor")
        .Number(int64_t{row.anchor})
        .Key("left")
        .String(Utf8(row.left))
        .Key("hit")
        .String(Utf8(row.hit))
        .Key("right")
        .String(Utf8(row.right))
        .EndObject();
    out << json.TakeText();
  });
  json.EndArray().EndObject();
  // This final take carries the closing bracket and brace, or the whole document when there are no
  // rows.
  out << json.TakeText() << "\n";
}

// Every row is written in the model's current order, not just one list page. "listPages" tells how
// many list pages the reader would show.
std::string ResultJson(const LeftFormModel& model) {
  JsonWriter json;
  json.BeginObject()
      .Key("summary")
      .String(Utf8(model.Summary()))
      .Key("pages")
      .Number(static_cast<int64_t>(model.SearchNodes().Count()))
      .Key("places")
      .Number(model.Places())
      .Key("listPages")
      .Number(int64_t{model.Paging().ResultPages()})
      .Key("rows")
      .BeginArray();
  for (size_t i = 0; i < model.SearchNodes().Count(); ++i) {
    const SearchNodeTag row = model.OrderedRow(i);
    json.BeginObject()
        .Key("category")
        .String(Utf8(row.category))
        .Key("book")
        .String(Utf8(row.book))
        .Key("volume")
        .String(Utf8(row.volume))
        .Key("volumePage")
        .Number(int64_t{row.volumePage})
        .Key("entry")
        .Number(int64_t{row.page})
        .Key("places")
        .Number(int64_t{row.count})
        .EndObject();
  }
  json.EndArray().EndObject();
  return json.Text() + "\n";
}

// Only numbers are written. The rows come from SearchNodes in stored order through PageAt and
// PlacesAt, not through OrderedRow, so --sort does not change this output. Each value goes through
// int32_t before it is widened. "seconds" is the given duration as a fractional number.
std::string BatchJson(const LeftFormModel& model, std::chrono::nanoseconds searchTime) {
  JsonWriter json;
  json.BeginObject()
      .Key("keywords")
      .String(Utf8(model.KeyWords()))
      .Key("pages")
      .Number(static_cast<int64_t>(model.SearchNodes().Count()))
      .Key("places")
      .Number(model.Places())
      .Key("rows")
      .BeginArray();
  // Numbers only: no row needs its names made.
  const ResultRows& rows = model.SearchNodes();
  for (size_t i = 0; i < rows.Count(); ++i) {
    json.BeginArray()
        .Number(int64_t{static_cast<int32_t>(rows.PageAt(i))})
        .Number(int64_t{static_cast<int32_t>(rows.PlacesAt(i))})
        .EndArray();
  }
  json.EndArray()
      .Key("seconds")
      .Number(std::chrono::duration<double>(searchTime).count())
      .EndObject();
  return json.Text() + "\n";
}

std::string FacetsText(LeftFormModel& model) {
  std::string out = Utf8(model.Summary()) + "\n";
  // Joins one row's fields with tabs, with no tab before the first field, and ends the line.
  auto line = [&out](const std::vector<std::u16string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) out += (i > 0 ? "\t" : "") + Utf8(fields[i]);
    out += "\n";
  };
  line(DistributionHeader());
  const HitDistribution& distribution = model.Distribution();
  ForEachDistributionRow(distribution,
                         [&](const DistributionNode& node, const std::u16string& category) {
                           line(DistributionFields(node, category, distribution.charactersKnown));
                         });
  return out;
}

namespace {

// Only level-1 nodes get a "books" array, filled by recursing into their children. A book's own
// children are never written, so the JSON is two levels deep.
void WriteNodeJson(const DistributionNode& node, JsonWriter& json) {
  json.BeginObject()
      .Key("record")
      .Number(int64_t{node.record})
      .Key("name")
      .String(Utf8(node.name))
      .Key("pages")
      .Number(node.pages)
      .Key("places")
      .Number(node.places)
      .Key("characters")
      .Number(node.characters)
      .Key("perTenThousand")
      .Number(node.PerTenThousand());
  if (node.level == 1) {
    json.Key("books").BeginArray();
    for (const DistributionNode& book : node.children) WriteNodeJson(book, json);
    json.EndArray();
  }
  json.EndObject();
}

}  // namespace

std::string FacetsJson(LeftFormModel& model) {
  const HitDistribution& distribution = model.Distribution();
  JsonWriter json;
  json.BeginObject()
      .Key("summary")
      .String(Utf8(model.Summary()))
      .Key("pages")
      .Number(distribution.pages)
      .Key("places")
      .Number(distribution.places)
      .Key("characters")
      .Number(distribution.characters)
      .Key("categories")
      .BeginArray();
  for (const DistributionNode& category : distribution.categories) WriteNodeJson(category, json);
  json.EndArray().EndObject();
  return json.Text() + "\n";
}

// The walk starts at record 0 with depth 0. The root itself is not printed, and its children
// appear without indentation.
std::string TreeText(const ContentsCatalogue& catalogue) {
  std::string out;
  AppendTreeLines(catalogue, 0, 0, out);
  return out;
}

}  // namespace quillwen::tools
