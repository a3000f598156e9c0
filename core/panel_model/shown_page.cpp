// Where the page shown stands, in words: the window's caption and the citation
// a copy carries (see citation.h for how a place is written); and the pages an
// export to PDF writes, as the page view shows them.

#include "core/panel_model/shown_page.h"

#include <algorithm>
#include <cstdint>

#include "core/panel_model/citation.h"
#include "core/panel_model/panel_layout.h"
#include "core/panel_model/similar_list.h"
#include "core/store/page_number.h"

namespace quillwen {

ShownPage::ShownPage(const ContentsCatalogue& catalogue, const CIndex& index,
                     const ReadingModel& reading)
    : m_catalogue(catalogue), m_index(index), m_reading(reading) {}

std::optional<SearchNodeTag> ShownPage::Place() const {
  if (m_reading.ShownEntry() < 0) return std::nullopt;
  const PageLocator locator(*m_catalogue.Root());
  return locator.Locate(static_cast<uint32_t>(m_reading.ShownEntry()));
}

std::optional<int> ShownPage::PageNumber() const {
  const int64_t shown = m_reading.ShownEntry();
  PageEntry entry;
  if (shown < 0 || shown > UINT32_MAX ||
      !m_index.FileList().ReadEntry(static_cast<uint32_t>(shown), &entry))
    return std::nullopt;
  return PageNumberFromEntryName(entry.name).value_or(0);
}

std::u16string ShownPage::WindowCaption() const {
  std::u16string caption = kMainWindowCaption;
  const std::optional<SearchNodeTag> place = Place();
  if (!place) return caption;
  const std::u16string where = PlaceText(*place);
  if (!where.empty()) caption += u" - " + where;
  return caption;
}

std::optional<std::u16string> ShownPage::Citation(int headingsAbove) const {
  const std::optional<SearchNodeTag> place = Place();
  if (!place) return std::nullopt;
  std::string page;
  if (headingsAbove > 0 && m_index.ReadPage(static_cast<uint32_t>(m_reading.ShownEntry()), page)) {
    const std::vector<std::u16string> headings = HeadingsOf(page);
    if (!headings.empty())
      return CitationText(
          *place,
          headings[std::min<size_t>(headings.size(), static_cast<size_t>(headingsAbove)) - 1]);
  }
  return CitationText(*place, HeadingBefore());
}

std::u16string ShownPage::HeadingBefore() const {
  // A page that begins inside a poem stands under the last heading of an
  // earlier page of its volume; a volume without headings is not read through.
  constexpr int kPagesLookedBack = 32;
  const int64_t shown = m_reading.ShownEntry();
  const int record = m_catalogue.VolumeRecordOf(static_cast<uint32_t>(shown));
  if (record == 0) return {};
  const int64_t first = int64_t{m_catalogue.Record(record).docID} - 1;
  std::string page;
  for (int64_t entry = shown - 1;
       entry >= std::max<int64_t>(first, 0) && entry >= shown - kPagesLookedBack; --entry) {
    if (!m_index.ReadPage(static_cast<uint32_t>(entry), page)) return {};
    std::u16string heading = LastHeadingOf(page);
    if (!heading.empty()) return heading;
  }
  return {};
}

std::vector<std::string> ShownPage::DocumentsToExport(bool wholeVolume) const {
  std::vector<std::string> documents;
  const int64_t shown = m_reading.ShownEntry();
  if (shown < 0) return documents;
  int64_t first = shown;
  int64_t last = shown;
  if (wholeVolume) {
    if (const int record = m_catalogue.VolumeRecordOf(static_cast<uint32_t>(shown));
        record != 0 && m_catalogue.Record(record).docNo > 0) {
      const CatalogueRecord& volume = m_catalogue.Record(record);
      first = int64_t{volume.docID} - 1;
      last = first + volume.docNo - 1;
    }
  }
  const PageVisit& marks = m_reading.HitMarks();
  for (int64_t entry = std::max<int64_t>(first, 0); entry <= last; ++entry) {
    std::string document;
    if (marks.kind == PageVisit::Kind::kSimilarPlace && m_reading.HitPageShown()) {
      // The similar place is marked on its page; the volume's other pages are
      // as stored.
      document = entry == marks.entry ? SimilarPlaceDocument(m_index, marks) : std::string();
      if (document.empty()) m_index.ReadPageToShow(static_cast<uint32_t>(entry), document);
    } else if (m_reading.HitPageShown()) {
      // With the marks the page shown was rendered with: a page gone back to
      // may be of a search before the last.
      m_index.RenderWithVariants(static_cast<uint32_t>(entry), document, marks.keywords,
                                 marks.scope, marks.variants);
    } else {
      m_index.ReadPageToShow(static_cast<uint32_t>(entry), document);
    }
    // A page that cannot be read leaves a gap, not the rest of the volume.
    if (!document.empty()) documents.push_back(std::move(document));
  }
  return documents;
}

}  // namespace quillwen
