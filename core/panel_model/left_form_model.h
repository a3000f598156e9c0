#pragma once

// The navigation panel without its widgets: the contents catalogue, the search
// range and the index, with the commands the tree, the search tab, the result
// list and the main window's reading commands send. The state lives in three
// parts that each own theirs: the reading and its history (ReadingModel), the
// keyword search's result (KeywordResult) and the similar-passage search's
// rows (SimilarList); this class routes each command to them and gathers what
// they changed. Every command answers with a PanelUpdate, the part of what the
// panel shows that it changed; a front end paints that and never writes the
// state itself. The reader's panel and the command-line search tool both drive
// it, so a search shows the same rows whichever front end ran it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/common/message_sink.h"
#include "core/panel_model/citation.h"
#include "core/panel_model/contents_catalogue.h"
#include "core/panel_model/keyword_result.h"
#include "core/panel_model/panel_update.h"
#include "core/panel_model/reading_model.h"
#include "core/panel_model/search_notes.h"
#include "core/panel_model/shown_page.h"
#include "core/panel_model/similar_list.h"
#include "core/search/index.h"
#include "core/search/query.h"
#include "core/store/page_characters.h"

namespace quillwen {

inline constexpr char16_t kNoRangeMessage[] = u"検索範囲をまた指定していません。";
inline constexpr char16_t kNoKeywordsMessage[] = u"何かキーワードを入力して検索をして下さい。";
// A query of excluded terms alone: there is nothing to find pages by.
inline constexpr char16_t kOnlyExcludedTermsMessage[] = u"除外しない語を一つ以上入力して下さい。";
// A near search of a term with "*": how near a gap of up to 300 characters
// stands is no question with one answer.
inline constexpr char16_t kGapInNearTermMessage[] =
    u"近接検索の語には「*」を使えません（「?」は使えます）。";
inline constexpr char16_t kWholeCollectionLabel[] = u"全体";
// The most terms one search takes: each term walks its lists, so a line of a
// million terms would keep the reader busy for seconds.
inline constexpr int kMaxQueryTerms = 100;
std::u16string TooManyTermsMessage(int terms);

// After a search that met a damaged posting list in `postingsFile`: the rows
// lack whatever lay behind the damage.
std::u16string DamagedIndexMessage(const std::filesystem::path& postingsFile);
// The pair index beside the index set is damaged, or belongs to another set: a
// search reads the index set alone, so its result is whole.
std::u16string DamagedPairIndexMessage(const std::filesystem::path& pairIndexFile);

// Why `query` cannot be searched by `method`: it has excluded terms alone, or
// a near search has a term with a gap mark. Nothing when it can.
std::optional<SearchOutcome> RefusedQuery(const Query& query, SearchMethod method);

// The index scope a search target opens, and the part of a page its hits are
// marked in.
IndexScope ScopeOfTarget(SearchTarget target);
HitScope HighlightScopeOfTarget(SearchTarget target);

class LeftFormModel {
 public:
  struct Environment {
    std::filesystem::path dataFolder;  // catalogue, volume store, index sets, variants
    MessageSink* messages = nullptr;   // required: the catalogue's and the index's reports
    std::filesystem::path tempParent;  // empty: the user's temporary folder
    std::filesystem::path listingPath = kCatalogueListingFileName;
  };

  // Makes the page files' private folder and opens the full-text index set.
  explicit LeftFormModel(const Environment& environment);
  // Closes the index; the private folder goes with its files.
  ~LeftFormModel();
  LeftFormModel(const LeftFormModel&) = delete;
  LeftFormModel& operator=(const LeftFormModel&) = delete;

  // Loads the catalogue into the table, the graph and the tree shape; the range
  // label names the range record.
  CatalogueLoadResult InitialUpdate();

  // --- Commands ---
  // The tree's selection moved to record `record`: the search range follows; a
  // volume (an item without children) also shows its first page.
  PanelUpdate SelectTreeItem(int record);
  // The "全体" button: the whole collection becomes the search range.
  PanelUpdate SelectWholeCollection();
  // The search command: checks the request, searches and lists the first list page.
  PanelUpdate Search(const SearchRequest& request);
  // "全体で探す": the last search that ran, again over the whole collection,
  // which becomes the range. Without one, only the range changes.
  PanelUpdate SearchWholeCollection();
  // A search target was chosen: reopens the index on its set and records where
  // result pages mark their hits.
  PanelUpdate ChooseTarget(SearchTarget target);
  // The paging row: one list page back or on, or the page typed into its edit.
  PanelUpdate PreviousResultPage();
  PanelUpdate NextResultPage();
  PanelUpdate ApplyPageEdit(std::u16string_view text);
  // The radio buttons "頁" and "文脈": page rows or hit rows, from list page 1.
  PanelUpdate ChooseView(ResultView view);
  // The distribution view: a category or book of the result chosen, the rows,
  // hit rows, CSV and hit commands keep to its pages, without searching again;
  // the range of the next search stays. A node the result covers whole (its
  // range or above) widens instead; one outside the result changes nothing.
  PanelUpdate NarrowResult(int record);
  // "全体に戻す": the whole result again.
  PanelUpdate WidenResult();
  // The distribution's order and the measure its bars are drawn to.
  PanelUpdate OrderDistribution(DistributionOrder order, DistributionMeasure measure);
  // The page character counts, counted elsewhere (LoadPageCharacters, which may
  // run on another thread): the distribution gains its characters. Counts of
  // another build (a store of another size) are refused: false.
  bool AdoptPageCharacters(std::shared_ptr<const PageCharacterCounts> counts,
                           PanelUpdate* update = nullptr);
  // Loads (or counts and caches) them here and now.
  bool LoadPageCharactersNow();
  // A header click: the whole result in that order, from list page 1.
  PanelUpdate OrderPageRows(PageRowOrder order);
  PanelUpdate OrderHitRows(HitRowOrder order);
  // How many characters of context hit rows show on each side.
  PanelUpdate SetContextChars(size_t chars);
  // A result row was chosen: renders its index page `page` with every hit marked
  // into the next result file and shows it at its first hit. Nothing changes when
  // the page cannot be rendered or written.
  PanelUpdate ShowResultRow(int32_t page);
  // A hit row of the list page shown was chosen: its page as ShowResultRow shows
  // it, at that hit's anchor.
  PanelUpdate ShowHitRow(size_t indexOnListPage);
  // "類似箇所を探す": the places of the collection where the selection stands
  // word for word or nearly, best first, replace the list until a view of the
  // keyword search is chosen or the next search. The selection's own place
  // leads, marked as itself, when the page shown holds it.
  PanelUpdate FindSimilar(const SimilarSearchRequest& request);
  // A row of the similar-passage search: its page with the similar stretch
  // marked, shown there. Nothing changes when the page cannot be read.
  PanelUpdate ShowSimilarRow(size_t index);
  // Previous (-1) or next (+1) page of the volume shown.
  PanelUpdate StepPage(int delta);
  // Previous (-1) or next (+1) volume by the record scan: shows its first page, or
  // the message that there is none. `selectedRecord` is the tree's selection (0:
  // none), from which the tree's own sibling order leads.
  PanelUpdate StepVolume(int direction, int selectedRecord);
  // Previous (-1) or next (+1) hit of the result page shown; past its first or
  // last hit, the neighbouring result row's page at its last or first hit.
  // While the list shows similar places, the previous or next of them.
  PanelUpdate StepHit(int delta);
  // The slider was let go at page `page` of the volume shown.
  PanelUpdate GoToSliderPage(int32_t page);
  // Shows page `page` (as the slider counts it) of volume `record` as a stored
  // page: the reading, the toolbar and the contents tree follow; the search
  // range stays. Nothing changes when the page cannot be shown.
  PanelUpdate OpenStoredPage(int record, int32_t page);
  // The page shown before (after) the one shown, as a browser goes back and
  // forward: a stored page, or a result page with the marks and the hit it had.
  PanelUpdate GoBack();
  PanelUpdate GoForward();

  // --- Reading the state ---
  const ContentsCatalogue& Catalogue() const { return m_catalogue; }
  const CIndex& Index() const { return m_index; }
  ReadingState Reading() const;
  bool CanGoBack() const { return m_reading.CanGoBack(); }
  bool CanGoForward() const { return m_reading.CanGoForward(); }
  int32_t CurNode() const { return m_reading.CurNode(); }
  int32_t CurPage() const { return m_reading.CurPage(); }
  int32_t HitCount() const { return m_reading.HitCount(); }
  int32_t CurHit() const { return m_reading.CurHit(); }
  // The range record, or kWholeCollection.
  int RangeNode() const { return m_nRangeNode; }
  const std::u16string& RangeLabel() const { return m_strRange; }
  const std::u16string& KeyWords() const { return m_result.KeyWords(); }
  SearchMethod Method() const { return m_result.Method(); }
  uint32_t NearDistance() const { return m_result.NearDistance(); }
  SearchTarget Target() const { return m_nSearchTarget; }
  bool Variants() const { return m_result.Variants(); }
  HitScope HighlightScope() const { return m_result.HighlightScope(); }
  const std::u16string& Summary() const { return m_result.Summary(); }
  // The last search that ran, as it was asked for; nothing before one.
  const std::optional<SearchRequest>& LastSearch() const { return m_lastSearch; }
  // After a search of part of the collection that found few pages there: what
  // the whole collection holds, when that is more. Nothing otherwise, and
  // nothing while the list shows another search's rows or a narrowed result.
  std::optional<HitTotals> WholeCollectionHits() const {
    return m_similar.Shown() ? std::nullopt : m_result.WholeCollectionHits();
  }
  // The rows of the last search: their pages and places, each row made when
  // asked for; valid until the next search.
  const ResultRows& SearchNodes() const { return m_result.SearchNodes(); }
  // Row `i` of the page rows in the order chosen.
  SearchNodeTag OrderedRow(size_t i) const { return m_result.OrderedRow(i); }
  ResultView View() const { return m_result.View(); }
  // The list shows the rows of a similar-passage search, not the keyword
  // search's view.
  bool ShowsSimilarRows() const { return m_similar.Shown(); }
  std::span<const SimilarRow> SimilarRows() const { return m_similar.Rows(); }
  // The row whose place was shown last; -1 for none.
  int64_t CurrentSimilarRow() const { return m_similar.CurrentRow(); }
  // The record the shown result is narrowed to; 0 when it is whole.
  int NarrowedRecord() const { return m_result.NarrowedRecord(); }
  bool Narrowed() const { return m_result.Narrowed(); }
  // Where the hits of the last search lie, the whole result whether narrowed or
  // not, in the order chosen; made when first asked for.
  const HitDistribution& Distribution() { return m_result.Distribution(); }
  bool HasPageCharacters() const { return m_result.HasPageCharacters(); }
  const std::filesystem::path& DataFolder() const { return m_dataFolder; }
  // Where the pages' character counts are kept (page_characters.h): the user's
  // cache folder unless set; empty: counted each time, kept nowhere.
  const std::filesystem::path& CharacterCacheFolder() const { return m_cacheFolder; }
  void SetCharacterCacheFolder(const std::filesystem::path& folder) { m_cacheFolder = folder; }
  PageRowOrder PageOrder() const { return m_result.PageOrder(); }
  HitRowOrder HitOrder() const { return m_result.HitOrder(); }
  uint64_t HitRowCount() const { return m_result.HitRowCount(); }
  size_t ContextChars() const { return m_result.ContextChars(); }
  std::span<const HitRow> ListHits() const { return m_result.ListHits(); }
  int64_t Places() const { return m_result.Places(); }
  const ResultPaging& Paging() const { return m_result.Paging(); }
  // The page rows of the current list page, in the order chosen.
  std::span<const SearchNodeTag> ListRows() const { return m_result.ListRows(); }
  PagerState Pager() const { return m_result.Pager(); }
  std::u16string PageLabel() const { return m_reading.PageLabel(); }
  SliderRange Slider() const { return m_reading.Slider(); }
  // The page files.
  const std::filesystem::path& TempPage() const { return m_reading.TempPage(); }
  const std::filesystem::path& TempResult1() const { return m_reading.TempResult1(); }
  const std::filesystem::path& TempResult2() const { return m_reading.TempResult2(); }
  const std::filesystem::path& HitPage() const { return m_reading.HitPage(); }

  // The stored page that ShowPage shows: page `page` of volume `record` (its first
  // page when useFirstPage), and its entry. False when it cannot be found or read;
  // `fault`, when given, then says why a page that was found could not be read.
  bool ReadStoredPage(int record, bool useFirstPage, int32_t page, std::string& html,
                      int32_t* entry = nullptr, DataFault* fault = nullptr) const {
    return m_reading.ReadStoredPage(record, useFirstPage, page, html, entry, fault);
  }

  // The result as the list shows it, every row of the view shown in the order
  // chosen, as CSV records (header first), handed to `write` a piece at a time.
  void WriteResultCsv(const std::function<void(std::string_view)>& write);
  // The same into `file`, through a temporary file beside it that replaces it
  // only when everything was written. False with `error` set otherwise; no
  // half-written file is left under either name.
  bool SaveResultCsv(const std::filesystem::path& file, std::string& error);
  // The first fault met reading a page for the hit rows since the last call:
  // their text is missing where it was met.
  std::optional<DataFault> TakeRenderFault() { return m_result.TakeRenderFault(); }

  // The hit rows of the whole result in the order chosen, one at a time.
  void ForEachHitRow(const std::function<void(const HitRow&)>& sink);

  // Where the page shown in the page view stands (category, book, volume and
  // page within the volume); nothing before a page was shown or when no record
  // covers it.
  std::optional<SearchNodeTag> ShownPlace() const { return m_shownPage.Place(); }
  // The page number of the page shown, as its page entry names it (0 when the
  // name has none, as the result page's marks take it): its parity says which
  // cell holds the text. Nothing before a page was shown.
  std::optional<int> ShownPageNumber() const { return m_shownPage.PageNumber(); }
  // The same as a citation: "出典：…", with the heading the cited text stands
  // under: with `headingsAbove` headings above it on the page (as the page view
  // counts them), the last of those; with none, the last heading of an earlier
  // page of the volume.
  std::optional<std::u16string> CitationOfShownPage(int headingsAbove = 0) const {
    return m_shownPage.Citation(headingsAbove);
  }

  // The documents an export to PDF writes, as the page view shows them: the
  // page shown, or every page of its volume in order. A result page carries
  // the marks it was shown with (each page of the volume rendered with the
  // same marks); pages from the contents are as stored. Empty when no page is
  // shown.
  std::vector<std::string> DocumentsToExport(bool wholeVolume) const {
    return m_shownPage.DocumentsToExport(wholeVolume);
  }
  // Pages `first` to `last` (page numbers within the volume; 0 for its first,
  // or its last) of volume `record`, as stored. Nothing, with the reason in
  // words, when the record is no volume or a page cannot be read.
  std::optional<std::vector<std::string>> VolumeDocuments(int record, int first, int last,
                                                          std::u16string* problem) const {
    return m_reading.VolumeDocuments(record, first, last, problem);
  }
  // The main window's caption: the product's name, then the category, the book,
  // the volume and the page shown.
  std::u16string WindowCaption() const { return m_shownPage.WindowCaption(); }

 private:
  // Opens the index set of the search target, and notes the build it is of.
  void OpenIndex();
  // The search's steps: the options of `request` become the fields; the range
  // node searched (null when there is none); typed keywords, then their query,
  // refused with the reason told (true); the search of `query`, answering what
  // the user is to be told of its terms; the new result listed, and the hits of
  // the one replaced forgotten; and what the index has to tell of the search.
  void TakeSearchOptions(const SearchRequest& request, PanelUpdate& update);
  const ContentsNodeTag* SearchRangeNode() const;
  bool RefuseKeywords(const std::u16string& typed, PanelUpdate& update) const;
  bool RefuseQuery(const Query& query, PanelUpdate& update) const;
  std::u16string RunQuery(const Query& query, std::u16string& summaryNote);
  void ListNewResult(const ContentsNodeTag* range, const std::u16string& summaryNote,
                     PanelUpdate& update);
  std::u16string IndexNotes();
  void FailSearch(std::u16string_view message, SearchOutcome outcome, PanelUpdate& update) const;
  // Renders index page `entry` with the marks of `keywords` into the next result
  // file and shows it at hit `hit` (-1: its last hit); the reading follows it
  // into its volume. False, and nothing changed, when it cannot be rendered or
  // written.
  bool ShowResultPage(int32_t entry, const std::u16string& keywords, HitScope scope, bool variants,
                      int32_t hit, PanelUpdate& update);
  bool ShowSimilarPlace(const PageVisit& visit, PanelUpdate& update);
  PanelUpdate ShowVisit(const std::optional<PageVisit>& visit);
  // The list no longer shows similar places: the keyword search's summary
  // comes back.
  void LeaveSimilarRows(PanelUpdate& update);
  // No result: its rows name nodes of a catalogue about to be replaced.
  void ForgetResult();

  std::filesystem::path m_dataFolder;
  MessageSink& m_messages;
  std::filesystem::path m_listingPath;
  std::filesystem::path m_cacheFolder;

  // The contents: m_NodeItem, m_nNodeCount and m_pRoot.
  ContentsCatalogue m_catalogue;
  CIndex m_index;
  // The build identifier of the collection's manifest when the index was last
  // opened; empty for a collection without one.
  std::string m_buildId;
  // The pair index beside the open set is there but set aside, and no search
  // has said so yet.
  bool m_pairIndexAsideUntold = false;
  SearchTarget m_nSearchTarget = SearchTarget::kFullText;
  int32_t m_nRangeNode = kWholeCollection;
  std::u16string m_strRange;
  // The last search that ran, for "全体で探す".
  std::optional<SearchRequest> m_lastSearch;

  // Declared after the catalogue and the index, which they read.
  ReadingModel m_reading;
  KeywordResult m_result;
  SimilarList m_similar;
  ShownPage m_shownPage{m_catalogue, m_index, m_reading};
};

}  // namespace quillwen
