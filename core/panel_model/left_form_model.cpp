/*
 * LeftFormModel holds the left panel's state, from the data folder, catalogue and index to the
 * reading view, the keyword result and the similar places, and answers each front-end command with
 * a PanelUpdate. The index is opened under the collection's read lock with the build id recorded,
 * so InitialUpdate and ChooseTarget can tell a rebuild and load the catalogue and index of one
 * build. Most commands make an empty update and hand it to m_result or m_reading. ShowResultPage
 * is the shared path: render with marks, show, mark hits, let the result follow, remember the
 * visit. Hit row clicks, StepHit and back and forward all go through it.
 */
#include "core/panel_model/left_form_model.h"

#include <algorithm>

#include "core/panel_model/collection_checks.h"
#include "core/panel_model/decimal_text.h"
#include "core/panel_model/panel_layout.h"
#include "core/store/collection_lock.h"
#include "core/store/collection_manifest.h"

namespace quillwen {

std::u16string TooManyTermsMessage(int terms) {
  // Both counts are written in decimal: the limit kMaxQueryTerms first, then how many terms the
  // query had.
  return u"キーワードが多すぎます。一度に検索できるのは " + DecimalText(kMaxQueryTerms) +
         u" 語までです（" + DecimalText(terms) + u" 語ありました）。";
}

std::u16string DamagedIndexMessage(const std::filesystem::path& postingsFile) {
  return u"索引ファイル " + postingsFile.u16string() +
         u" が壊れています。見つかった頁だけを示しました。";
}

std::u16string DamagedPairIndexMessage(const std::filesystem::path& pairIndexFile) {
  return u"補助索引ファイル " + pairIndexFile.u16string() +
         u" が壊れているか、この索引のものではありません。使わずに検索しました（結果は変わりません"
         u"）。";
}

IndexScope ScopeOfTarget(SearchTarget target) {
  switch (target) {
    case SearchTarget::kMainText:
      return ScopeMainText;
    case SearchTarget::kAnnotations:
      return ScopeAnnotations;
    // kFullText and any other target search the full text.
    default:
      return ScopeFullText;
  }
}

HitScope HighlightScopeOfTarget(SearchTarget target) {
  // As in ScopeOfTarget, any target but main text or annotations highlights across the full text.
  switch (target) {
    case SearchTarget::kMainText:
      return HitScopeMainText;
    case SearchTarget::kAnnotations:
      return HitScopeAnnotations;
    default:
      return HitScopeFullText;
  }
}

LeftFormModel::LeftFormModel(const Environment& environment)
    : m_dataFolder(environment.dataFolder),
      m_messages(*environment.messages),
      m_listingPath(environment.listingPath),
      m_cacheFolder(UserCacheFolder()),
      m_index(environment.messages),
      m_reading(m_catalogue, m_index, environment.tempParent),
      m_result(m_catalogue, m_index) {
  // The index is opened in the body, once all members are made.
  OpenIndex();
}

void LeftFormModel::OpenIndex() {
  // Every file of one build: a builder moving a new build in waits, and so do we.
  const io::FileLock lock = LockCollectionForReading(m_dataFolder);
  // The build id is read under the lock, so it names the build whose files are opened below.
  m_buildId = ManifestBuildId(m_dataFolder);
  // Closed before opening, so a second open never holds two sets of files.
  m_index.Close();
  m_index.Open(m_dataFolder, kCollectionBaseNameWide, ScopeOfTarget(m_nSearchTarget));
  // Set whenever the opened pair index has a fault, so its notice can be given later.
  m_pairIndexAsideUntold = !m_index.PairIndexFault().problem.empty();
}

LeftFormModel::~LeftFormModel() { m_index.Close(); }

CatalogueLoadResult LeftFormModel::InitialUpdate() {
  // The result goes first: its rows name nodes of the catalogue loaded below.
  ForgetResult();
  const io::FileLock lock = LockCollectionForReading(m_dataFolder);
  // Rebuilt since the index was opened: open it again, so that the catalogue
  // and the index are of one build.
  if (ManifestBuildId(m_dataFolder) != m_buildId) {
    OpenIndex();
    // Counts from the old build would measure the new store wrongly, so they are dropped.
    m_result.ForgetBuild();
  }
  const CatalogueLoadResult result = m_catalogue.Load(m_dataFolder, m_messages, m_listingPath);
  // Checks run after the load, on the catalogue and the index files just opened.
  ReportCollectionChecks(m_dataFolder, m_catalogue, m_index.FileList(), m_messages);
  // The range starts on the whole collection, which a first search expects.
  m_strRange = kWholeCollectionLabel;
  return result;
}

void LeftFormModel::ForgetResult() {
  m_result.Forget();
  // Their entries are of the collection replaced.
  m_similar.Forget();
}

PanelUpdate LeftFormModel::SelectWholeCollection() {
  PanelUpdate update;
  m_nRangeNode = kWholeCollection;
  m_strRange = kWholeCollectionLabel;
  update.rangeLabel = m_strRange;
  return update;
}

PanelUpdate LeftFormModel::SelectTreeItem(int record) {
  PanelUpdate update;
  m_nRangeNode = record;
  m_strRange = m_catalogue.RangeLabel(record);
  update.rangeLabel = m_strRange;
  // Only a leaf with a catalogue node opens a volume; a branch or an unknown record just becomes
  // the range.
  if (!m_catalogue.TreeChildren(record).empty() || m_catalogue.NodeOf(record) == nullptr)
    return update;
  m_reading.OpenVolume(record, update);
  return update;
}

ReadingState LeftFormModel::Reading() const {
  ReadingState state{&m_catalogue, m_reading.CurNode(), m_reading.CurPage(), m_reading.HitCount(),
                     m_reading.CurHit()};
  // Without a result page of this search the hit commands start at its first row.
  state.resultRowBefore = m_result.HitPageRow() > 0;
  state.resultRowAfter =
      m_result.HitPageRow() + 1 < static_cast<int64_t>(m_result.SearchNodes().Count());
  // The hit commands step from similar place to similar place while the list
  // shows them, a place being one mark.
  if (m_similar.Shown()) {
    // Page hits are hidden while similar places are listed; the similar list answers before and
    // after.
    state.hitCount = 0;
    state.curHit = 0;
    state.resultRowBefore = m_similar.RowBefore();
    state.resultRowAfter = m_similar.RowAfter();
  }
  return state;
}

PanelUpdate LeftFormModel::ChooseTarget(SearchTarget target) {
  PanelUpdate update;
  m_nSearchTarget = target;
  const std::string openedBuild = m_buildId;
  // The index is reopened for the new target's scope; m_buildId then names what was opened.
  OpenIndex();
  // The new set is of the new build, the catalogue and the pages shown of the
  // old one: the whole collection is opened again, and the front end told.
  if (m_buildId != openedBuild) {
    // The ids match by now, so InitialUpdate only forgets the result and reloads the catalogue.
    InitialUpdate();
    m_nRangeNode = kWholeCollection;
    m_reading.ForgetCollection(update);
    update.catalogueReloaded = true;
    update.rangeLabel = m_strRange;
    update.message = kCollectionRebuiltMessage;
  }
  // Opening empties the index's result: a refused query finds nothing to list again.
  m_result.ForgetLastResult();
  m_result.SetHighlightScope(HighlightScopeOfTarget(target));
  return update;
}

PanelUpdate LeftFormModel::PreviousResultPage() {
  PanelUpdate update;
  m_result.PreviousPage(update);
  return update;
}

PanelUpdate LeftFormModel::NextResultPage() {
  PanelUpdate update;
  m_result.NextPage(update);
  return update;
}

PanelUpdate LeftFormModel::ApplyPageEdit(std::u16string_view text) {
  PanelUpdate update;
  m_result.ApplyPageEdit(text, update);
  return update;
}

PanelUpdate LeftFormModel::ChooseView(ResultView view) {
  PanelUpdate update;
  // Leaves the similar place rows first, so the view chosen replaces them in the list.
  LeaveSimilarRows(update);
  m_result.ChooseView(view, update);
  return update;
}

PanelUpdate LeftFormModel::OrderPageRows(PageRowOrder order) {
  PanelUpdate update;
  m_result.OrderPageRows(order, m_reading.HitEntry(), update);
  return update;
}

PanelUpdate LeftFormModel::OrderHitRows(HitRowOrder order) {
  PanelUpdate update;
  m_result.OrderHitRows(order, update);
  return update;
}

PanelUpdate LeftFormModel::SetContextChars(size_t chars) {
  PanelUpdate update;
  m_result.SetContextChars(chars, update);
  return update;
}

PanelUpdate LeftFormModel::NarrowResult(int record) {
  PanelUpdate update;
  m_result.Narrow(record, m_reading.HitEntry(), m_reading.HitMarks(), update);
  return update;
}

PanelUpdate LeftFormModel::WidenResult() {
  PanelUpdate update;
  m_result.Widen(m_reading.HitEntry(), m_reading.HitMarks(), update);
  return update;
}

PanelUpdate LeftFormModel::OrderDistribution(DistributionOrder order, DistributionMeasure measure) {
  PanelUpdate update;
  m_result.OrderDistribution(order, measure, update);
  return update;
}

bool LeftFormModel::AdoptPageCharacters(std::shared_ptr<const PageCharacterCounts> counts,
                                        PanelUpdate* update) {
  return m_result.AdoptPageCharacters(std::move(counts), update);
}

bool LeftFormModel::LoadPageCharactersNow() {
  // Counts already held are kept; only a missing set is loaded from the data or cache folder.
  if (HasPageCharacters()) return true;
  return AdoptPageCharacters(LoadPageCharacters(m_dataFolder, m_cacheFolder).counts);
}

void LeftFormModel::ForEachHitRow(const std::function<void(const HitRow&)>& sink) {
  m_result.ForEachHitRow(sink);
}

PanelUpdate LeftFormModel::ShowHitRow(size_t indexOnListPage) {
  const std::span<const HitRow> hits = m_result.ListHits();
  // An index past the shown list page gives an empty update.
  if (indexOnListPage >= hits.size()) return {};
  const HitRow& row = hits[indexOnListPage];
  PanelUpdate update;
  // A place the marker could not mark opens its page as a page row does.
  ShowResultPage(row.pageRow->page, m_result.KeyWords(), m_result.HighlightScope(),
                 m_result.Variants(), std::max(row.anchor, 0), update);
  return update;
}

PanelUpdate LeftFormModel::ShowResultRow(int32_t page) {
  PanelUpdate update;
  ShowResultPage(page, m_result.KeyWords(), m_result.HighlightScope(), m_result.Variants(), 0,
                 update);
  return update;
}

bool LeftFormModel::ShowResultPage(int32_t entry, const std::u16string& keywords, HitScope scope,
                                   bool variants, int32_t hit, PanelUpdate& update) {
  std::string document;
  const int anchors =
      m_index.RenderWithVariants(static_cast<uint32_t>(entry), document, keywords, scope, variants);
  // anchors 4 give last hit 3: hit -1 shows 3, hit 9 shows 3, hit 1 shows 1; a page of no anchors
  // shows hit 0.
  const int32_t lastHit = std::max(anchors - 1, 0);
  const int32_t shownHit = hit < 0 ? lastHit : std::min(hit, lastHit);
  // A page that does not render leaves the page view, and the hits, as they were.
  if (!m_reading.ShowResultDocument(entry, document, HitFragment(shownHit), update)) return false;
  PageVisit marks;
  marks.kind = PageVisit::Kind::kResultPage;
  marks.entry = entry;
  marks.hit = shownHit;
  marks.keywords = keywords;
  marks.scope = scope;
  marks.variants = variants;
  m_reading.MarkHits(marks, anchors);
  // The result follows before the reading view does, with the same marks stored in the visit
  // remembered last.
  m_result.FollowResultPage(entry, marks, shownHit, update);
  m_reading.FollowPage(entry, update);
  m_reading.Remember(marks);
  return true;
}

PanelUpdate LeftFormModel::StepPage(int delta) {
  PanelUpdate update;
  m_reading.StepPage(delta, update);
  return update;
}

PanelUpdate LeftFormModel::StepVolume(int direction, int selectedRecord) {
  PanelUpdate update;
  m_reading.StepVolume(direction, selectedRecord, update);
  return update;
}

PanelUpdate LeftFormModel::StepHit(int delta) {
  if (m_similar.Shown()) {
    const std::optional<size_t> row = m_similar.RowFrom(delta);
    return row ? ShowSimilarRow(*row) : PanelUpdate{};
  }
  PanelUpdate update;
  // CurHit 2 of 3 hits and delta +1 give 3, past the page: the next row's page opens at hit 0;
  // going back from hit 0 opens the previous row's page at its last hit.
  const int64_t hit = int64_t{m_reading.CurHit()} + delta;
  if (hit < 0 || hit >= m_reading.HitCount()) {
    // Past the page's hits: the neighbouring row's page, entered from its near end.
    if (const std::optional<uint32_t> page =
            m_result.PageOfRow(m_result.HitPageRow() + (delta > 0 ? 1 : -1))) {
      ShowResultPage(static_cast<int32_t>(*page), m_result.KeyWords(), m_result.HighlightScope(),
                     m_result.Variants(), delta > 0 ? 0 : -1, update);
    }
    return update;
  }
  m_reading.ShowHit(static_cast<int32_t>(hit), update);
  return update;
}

PanelUpdate LeftFormModel::GoToSliderPage(int32_t page) {
  PanelUpdate update;
  m_reading.GoToSliderPage(page, update);
  return update;
}

PanelUpdate LeftFormModel::OpenStoredPage(int record, int32_t page) {
  PanelUpdate update;
  m_reading.OpenStoredPage(record, page, update);
  return update;
}

PanelUpdate LeftFormModel::GoBack() { return ShowVisit(m_reading.Back()); }

PanelUpdate LeftFormModel::GoForward() { return ShowVisit(m_reading.Forward()); }

PanelUpdate LeftFormModel::ShowVisit(const std::optional<PageVisit>& visit) {
  PanelUpdate update;
  // No visit that way: nothing changes.
  if (!visit) return update;
  m_reading.BeginReplay();
  if (visit->kind == PageVisit::Kind::kStoredPage) {
    m_reading.OpenStoredPage(visit->record, visit->page, update);
  } else if (visit->kind == PageVisit::Kind::kSimilarPlace) {
    ShowSimilarPlace(*visit, update);
  } else {
    // A result page is replayed with its own words, scope and options; FollowResultPage finds no
    // row when they are not the current search's.
    ShowResultPage(visit->entry, visit->keywords, visit->scope, visit->variants, visit->hit,
                   update);
  }
  m_reading.EndReplay();
  return update;
}

}  // namespace quillwen
