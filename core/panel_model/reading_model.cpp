/*
 * Keeps the reading position and turns reading commands into PanelUpdate changes for the toolbar,
 * the page view and the contents tree. Stored pages are looked up through the index, written to a
 * single temporary page file and named in the update. Result documents alternate between two
 * result files, and the hit commands jump to fragments of the last one written. m_nCurNode and
 * m_nCurPage feed the toolbar through ReportReading, and stored pages and hits enter the history
 * through Remember unless a replay is running.
 */
#include "core/panel_model/reading_model.h"

#include <algorithm>

#include "core/io/write_file.h"
#include "core/panel_model/decimal_text.h"

namespace quillwen {

ReadingModel::ReadingModel(const ContentsCatalogue& catalogue, const CIndex& index,
                           const std::filesystem::path& tempParent)
    : m_catalogue(catalogue),
      m_index(index),
      m_tempFolder(tempParent),
      m_strTempPage(m_tempFolder.Path() / kTempPageName),
      m_strTempResult1(m_tempFolder.Path() / kTempResult1Name),
      m_strTempResult2(m_tempFolder.Path() / kTempResult2Name) {}

bool ReadingModel::ReadStoredPage(int record, bool useFirstPage, int32_t page, std::string& html,
                                  int32_t* entryFound, DataFault* fault) const {
  const CatalogueRecord& volume = m_catalogue.Record(record);
  if (useFirstPage) page = volume.curFileName;
  // A damaged docID of 0 or less starts no scan (FindPage refuses a negative start).
  const int32_t start = static_cast<int32_t>(std::max<int64_t>(int64_t{volume.docID} - 1, -1));
  int32_t entry = 0;
  if (!m_index.FindPage(start, page, &entry)) return false;
  if (!m_index.ReadPageToShow(static_cast<uint32_t>(entry), html)) {
    // Only a page that was found but could not be read fills fault, from the file list's last
    // fault; a page that was not found leaves it untouched.
    if (fault != nullptr) *fault = m_index.FileList().LastFault();
    return false;
  }
  if (entryFound != nullptr) *entryFound = entry;
  return true;
}

bool ReadingModel::ShowPage(int record, bool useFirstPage, int32_t page, PanelUpdate& update) {
  std::string html;
  int32_t entry = 0;
  if (!ReadStoredPage(record, useFirstPage, page, html, &entry, nullptr)) return false;
  if (!io::WriteWholeFile(m_strTempPage, html)) return false;
  update.pageToShow = m_strTempPage.string();
  m_nShownEntry = entry;
  // A stored page takes the result page's place in the view, so a later ShowHit has to bring that
  // page back.
  m_bHitPageShown = false;
  return true;
}

void ReadingModel::ReportReading(bool volumeChanged, PanelUpdate& update) const {
  update.reading = ReadingUpdate{m_nCurNode, m_nCurPage, volumeChanged, Slider(), PageLabel()};
}

void ReadingModel::FinishStoredPage(bool volumeChanged, PanelUpdate& update) {
  ReportReading(volumeChanged, update);
  // When no page was named in the update, the toolbar is still refreshed but no visit is
  // remembered.
  if (!update.pageToShow) return;
  PageVisit visit;
  visit.record = m_nCurNode;
  visit.page = m_nCurPage;
  Remember(visit);
}

void ReadingModel::Remember(const PageVisit& visit) {
  if (!m_bReplaying) m_history.Visit(visit);
}

void ReadingModel::OpenVolume(int record, PanelUpdate& update) {
  m_nCurNode = record;
  // The page is set before the show, so the toolbar names the volume's first page even if that
  // page cannot be shown.
  m_nCurPage = m_catalogue.Record(record).curFileName;
  ShowPage(m_nCurNode, true, 0, update);
  FinishStoredPage(true, update);
}

void ReadingModel::StepPage(int delta, PanelUpdate& update) {
  m_nCurPage += delta;
  ShowPage(m_nCurNode, false, m_nCurPage, update);
  FinishStoredPage(false, update);
}

void ReadingModel::StepVolume(int direction, int selectedRecord, PanelUpdate& update) {
  const ReadingState state{&m_catalogue, m_nCurNode, m_nCurPage, m_nHitCount, m_nCurHit};
  const int record = direction > 0 ? NextVolumeRecord(state) : PreviousVolumeRecord(state);
  // Record 0 answers that there is no volume in that direction; only the message is set and the
  // reading stays where it was.
  if (record == 0) {
    update.message = direction > 0 ? kLastVolumeMessage : kFirstVolumeMessage;
    return;
  }
  OpenVolume(record, update);
  // The tree follows its own sibling order from the selected item. Where that
  // order has no answer (the end of a category, or nothing selected) the shown
  // volume's item is selected, so the tree never points away from the page.
  int target = 0;
  if (selectedRecord != 0) {
    target = direction > 0 ? m_catalogue.NextVolumeTreeTarget(selectedRecord)
                           : m_catalogue.PreviousVolumeTreeTarget(selectedRecord);
  }
  update.treeSelection = target != 0 ? target : m_nCurNode;
}

void ReadingModel::GoToSliderPage(int32_t page, PanelUpdate& update) {
  if (m_nCurNode == 0) return;
  ShowPage(m_nCurNode, false, page, update);
  m_nCurPage = page;
  FinishStoredPage(false, update);
}

void ReadingModel::OpenStoredPage(int record, int32_t page, PanelUpdate& update) {
  // Only a volume (an item without children) has pages of its own to read on in.
  if (m_catalogue.NodeOf(record) == nullptr || !m_catalogue.TreeChildren(record).empty() ||
      !ShowPage(record, false, page, update))
    return;
  // Compared before m_nCurNode changes, so the slider only takes a new range when another volume
  // opens.
  const bool volumeChanged = record != m_nCurNode;
  m_nCurNode = record;
  m_nCurPage = page;
  FinishStoredPage(volumeChanged, update);
  update.treeFollow = m_nCurNode;
}

bool ReadingModel::ShowResultDocument(int32_t entry, const std::string& document,
                                      const std::string& fragment, PanelUpdate& update) {
  // This document goes to the file not written last; the flag flips only after the write succeeds,
  // so a failed write leaves the alternation as it was.
  const std::filesystem::path& target = m_bFirstResultFile ? m_strTempResult1 : m_strTempResult2;
  if (document.empty() || !io::WriteWholeFile(target, document)) return false;
  update.pageToShow = target.string() + fragment;
  m_nShownEntry = entry;
  m_bFirstResultFile = !m_bFirstResultFile;
  m_strHitPage = target;
  m_bHitPageShown = true;
  m_nHitEntry = entry;
  return true;
}

void ReadingModel::MarkHits(const PageVisit& marks, int32_t hitCount) {
  m_hitMarks = marks;
  m_nHitCount = hitCount;
  m_nCurHit = marks.hit;
}

void ReadingModel::ShowHit(int32_t hit, PanelUpdate& update) {
  m_nCurHit = hit;
  // Hit 3 jumps to the hit page with #0003 appended, as HitFragment formats it.
  update.pageToShow = m_strHitPage.string() + HitFragment(m_nCurHit);
  // From a page read on to, the hit page comes back and the reading with it.
  if (!m_bHitPageShown) FollowPage(m_nHitEntry, update);
  m_bHitPageShown = true;
  m_nShownEntry = m_nHitEntry;
  m_hitMarks.hit = m_nCurHit;
  Remember(m_hitMarks);
}

void ReadingModel::FollowPage(int32_t entry, PanelUpdate& update) {
  const int record = m_catalogue.VolumeRecordOf(static_cast<uint32_t>(entry));
  if (record == 0) return;
  const CatalogueRecord& volume = m_catalogue.Record(record);
  // A volume's entries start at docID - 1 and its pages at curFileName: entry 9 of a volume with
  // docID 8 and curFileName 1 is page 3. The 64-bit arithmetic and the clamp keep damaged records
  // from overflowing.
  const int64_t page = int64_t{entry} + 1 - volume.docID + volume.curFileName;
  const bool volumeChanged = record != m_nCurNode;
  m_nCurNode = record;
  m_nCurPage = static_cast<int32_t>(std::clamp<int64_t>(page, INT32_MIN, INT32_MAX));
  ReportReading(volumeChanged, update);
  update.treeFollow = record;
}

void ReadingModel::LeaveResultPage(PanelUpdate& update) {
  // The old result's hit counts are cleared whether or not its page is in view.
  m_nHitCount = 0;
  m_nCurHit = 0;
  m_nHitEntry = -1;
  // With a stored page in view, the view, the history and the reading stay as they are.
  if (!m_bHitPageShown) return;
  m_bHitPageShown = false;
  m_nShownEntry = -1;
  m_history.Leave();
  update.pageToShow = kBlankPage;
  // Over the blank page the toolbar shows no volume and the page commands have
  // none to step in, as before the first page was shown.
  m_nCurNode = 0;
  m_nCurPage = 0;
  update.reading = ReadingUpdate{0, 0, true, Slider(), std::u16string()};
}

void ReadingModel::ForgetCollection(PanelUpdate& update) {
  // Record numbers and pages of the old catalogue mean nothing in the new one.
  m_nCurNode = 0;
  m_nCurPage = 0;
  m_nShownEntry = -1;
  m_bHitPageShown = false;
  m_history = PageHistory();
  update.pageToShow = kBlankPage;
  // With record 0, the toolbar gets that record's slider and label, and is told the volume
  // changed.
  ReportReading(true, update);
}

std::optional<std::vector<std::string>> ReadingModel::VolumeDocuments(
    int record, int first, int last, std::u16string* problem) const {
  const auto fail = [problem](std::u16string text) {
    if (problem != nullptr) *problem = std::move(text);
    return std::nullopt;
  };
  // A volume is an existing record with no tree children and at least one page; a record of 0 or
  // less is refused before the catalogue is asked.
  if (record <= 0 || m_catalogue.NodeOf(record) == nullptr ||
      !m_catalogue.TreeChildren(record).empty() || m_catalogue.Record(record).docNo <= 0)
    return fail(u"目録の" + DecimalText(record) + u"番は巻ではありません。");
  const CatalogueRecord& volume = m_catalogue.Record(record);
  const int firstPage = volume.curFileName;
  const int lastPage = firstPage + volume.docNo - 1;
  // Zero means the volume's own bound: with curFileName 5 and docNo 3, first 0 and last 0 give
  // pages 5 to 7, while first 8 is refused.
  const int from = first == 0 ? firstPage : first;
  const int to = last == 0 ? lastPage : last;
  if (from < firstPage || to > lastPage || from > to)
    return fail(u"この巻の頁は" + DecimalText(firstPage) + u"から" + DecimalText(lastPage) +
                u"までです。");
  std::vector<std::string> documents;
  for (int page = from; page <= to; ++page) {
    std::string html;
    // One unreadable page ends the request, and the pages read before it are dropped.
    if (!ReadStoredPage(record, false, page, html, nullptr, nullptr))
      return fail(DecimalText(page) + u"頁が読めません。");
    documents.push_back(std::move(html));
  }
  return documents;
}

}  // namespace quillwen
