#pragma once

// The reading: the volume and page the page toolbar shows, the files the page
// view shows pages from, the marks and hits of the result page shown, and the
// pages shown before, for going back and forward. Stored pages are read here;
// result pages are rendered by whoever knows their marks and handed in whole.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/io/private_temp_folder.h"
#include "core/panel_model/contents_catalogue.h"
#include "core/panel_model/page_history.h"
#include "core/panel_model/panel_update.h"
#include "core/panel_model/reading_rules.h"
#include "core/search/index.h"

namespace quillwen {

inline constexpr char kTempPageName[] = "windows.html";
inline constexpr char kTempResult1Name[] = "windows1.html";
inline constexpr char kTempResult2Name[] = "windows2.html";
inline constexpr char kFirstHitFragment[] = "#0000";

class ReadingModel {
 public:
  // The page files are made inside a private folder under `tempParent` (empty:
  // the user's temporary folder), which goes with them.
  ReadingModel(const ContentsCatalogue& catalogue, const CIndex& index,
               const std::filesystem::path& tempParent);
  ReadingModel(const ReadingModel&) = delete;
  ReadingModel& operator=(const ReadingModel&) = delete;

  int32_t CurNode() const { return m_nCurNode; }
  int32_t CurPage() const { return m_nCurPage; }
  int32_t HitCount() const { return m_nHitCount; }
  int32_t CurHit() const { return m_nCurHit; }
  // The index page in the page view; -1 for none.
  int64_t ShownEntry() const { return m_nShownEntry; }
  // The page view shows the result page the hit commands step through.
  bool HitPageShown() const { return m_bHitPageShown; }
  // That page's index page (-1 before one was shown) and the marks it was
  // shown with.
  int32_t HitEntry() const { return m_nHitEntry; }
  const PageVisit& HitMarks() const { return m_hitMarks; }
  bool CanGoBack() const { return m_history.CanGoBack(); }
  bool CanGoForward() const { return m_history.CanGoForward(); }
  const std::filesystem::path& TempPage() const { return m_strTempPage; }
  const std::filesystem::path& TempResult1() const { return m_strTempResult1; }
  const std::filesystem::path& TempResult2() const { return m_strTempResult2; }
  const std::filesystem::path& HitPage() const { return m_strHitPage; }
  SliderRange Slider() const { return VolumeSliderRange(m_catalogue.Record(m_nCurNode)); }
  std::u16string PageLabel() const { return PageLabelText(m_nCurPage, Slider().maximum); }

  // Page `page` of volume `record` (its first page when useFirstPage) as
  // stored, and its entry. False when it cannot be found or read; `fault`, when
  // given, then says why a page that was found could not be read.
  bool ReadStoredPage(int record, bool useFirstPage, int32_t page, std::string& html,
                      int32_t* entry, DataFault* fault) const;

  // Pages `first` to `last` (page numbers within the volume; 0 for its first,
  // or its last) of volume `record`, as stored. Nothing, with the reason in
  // words, when the record is no volume or a page cannot be read.
  std::optional<std::vector<std::string>> VolumeDocuments(int record, int first, int last,
                                                          std::u16string* problem) const;

  // Volume `record` becomes the volume shown, at its first page.
  void OpenVolume(int record, PanelUpdate& update);
  // The previous (-1) or next (+1) page of the volume shown.
  void StepPage(int delta, PanelUpdate& update);
  // The previous (-1) or next (+1) volume by the record scan, or the message
  // that there is none; the tree selects by its own sibling order from
  // `selectedRecord` (0: none).
  void StepVolume(int direction, int selectedRecord, PanelUpdate& update);
  // Page `page` of the volume shown, as the slider counts it.
  void GoToSliderPage(int32_t page, PanelUpdate& update);
  // Page `page` of volume `record`; nothing changes when it is no volume or
  // the page cannot be shown.
  void OpenStoredPage(int record, int32_t page, PanelUpdate& update);

  // Writes `document` into the next result file and shows it at `fragment`, as
  // the page of index page `entry`; false, and nothing changed, when it cannot
  // be written.
  bool ShowResultDocument(int32_t entry, const std::string& document, const std::string& fragment,
                          PanelUpdate& update);
  // The result page just shown has `hitCount` marks and shows `marks.hit`.
  void MarkHits(const PageVisit& marks, int32_t hitCount);
  // Hit `hit` of the result page last shown, which comes back into view (the
  // reading with it) when a stored page was read on to.
  void ShowHit(int32_t hit, PanelUpdate& update);
  // The volume that holds index page `entry` becomes the volume shown, at that
  // page: the toolbar and the contents tree follow.
  void FollowPage(int32_t entry, PanelUpdate& update);
  void Remember(const PageVisit& visit);
  // The page before (after) the one shown, which the caller shows between
  // BeginReplay and EndReplay so that the history keeps its place.
  std::optional<PageVisit> Back() { return m_history.Back(); }
  std::optional<PageVisit> Forward() { return m_history.Forward(); }
  void BeginReplay() { m_bReplaying = true; }
  void EndReplay() { m_bReplaying = false; }

  // A new search starts: its hit commands begin on its first hit.
  void ResetCurHit() { m_nCurHit = 0; }
  // A new search replaced the result: the hits of the old one are gone, and a
  // result page of it in view gives way to the blank page.
  void LeaveResultPage(PanelUpdate& update);
  // The collection was opened again: nothing of the old one is shown or kept.
  void ForgetCollection(PanelUpdate& update);

 private:
  // Writes one stored page of volume `record` to the page file and names it in
  // `update`. Keeps m_nCurNode and m_nCurPage. A page that cannot be found or
  // read or written shows nothing: the page view keeps its page.
  bool ShowPage(int record, bool useFirstPage, int32_t page, PanelUpdate& update);
  // The toolbar's part of `update` after a page of the volume shown.
  void ReportReading(bool volumeChanged, PanelUpdate& update) const;
  // ReportReading, and a stored page shown goes into the history.
  void FinishStoredPage(bool volumeChanged, PanelUpdate& update);

  const ContentsCatalogue& m_catalogue;
  const CIndex& m_index;
  io::PrivateTempFolder m_tempFolder;

  int32_t m_nCurNode = 0;
  int32_t m_nCurPage = 0;
  std::filesystem::path m_strTempPage;
  std::filesystem::path m_strTempResult1;
  std::filesystem::path m_strTempResult2;
  bool m_bFirstResultFile = true;
  int64_t m_nShownEntry = -1;  // the index page in the page view, -1 for none

  // The result page the hit commands step through (m_strHitPage): its index
  // page, its marks and how many there are, and the one shown.
  std::filesystem::path m_strHitPage;
  int32_t m_nHitEntry = -1;
  PageVisit m_hitMarks;
  int32_t m_nHitCount = 0;
  int32_t m_nCurHit = 0;
  bool m_bHitPageShown = false;  // the page view shows m_strHitPage

  PageHistory m_history;
  bool m_bReplaying = false;  // showing a visit of the history, which it keeps
};

}  // namespace quillwen
