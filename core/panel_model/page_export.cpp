// The pages an export to PDF writes: what the page view shows, for the page
// shown or its whole volume, and a volume's stored pages for the command line.

#include <algorithm>

#include "core/panel_model/decimal_text.h"
#include "core/panel_model/left_form_model.h"

namespace quillwen {

std::vector<std::string> LeftFormModel::DocumentsToExport(bool wholeVolume) const {
  std::vector<std::string> documents;
  if (m_nShownEntry < 0) return documents;
  int64_t first = m_nShownEntry;
  int64_t last = m_nShownEntry;
  if (wholeVolume) {
    if (const int record = m_catalogue.VolumeRecordOf(static_cast<uint32_t>(m_nShownEntry));
        record != 0 && m_catalogue.Record(record).docNo > 0) {
      const CatalogueRecord& volume = m_catalogue.Record(record);
      first = int64_t{volume.docID} - 1;
      last = first + volume.docNo - 1;
    }
  }
  for (int64_t entry = std::max<int64_t>(first, 0); entry <= last; ++entry) {
    std::string document;
    if (m_bHitPageShown && m_hitMarks.kind == PageVisit::Kind::kSimilarPlace) {
      // The similar place is marked on its page; the volume's other pages are
      // as stored.
      document = entry == m_hitMarks.entry ? SimilarPlaceDocument(m_hitMarks) : std::string();
      if (document.empty()) m_index.ReadPageToShow(static_cast<uint32_t>(entry), document);
    } else if (m_bHitPageShown) {
      m_index.RenderWithVariants(static_cast<uint32_t>(entry), document, m_strKeyWords,
                                 m_nHighlightScope, m_bVariants);
    } else {
      m_index.ReadPageToShow(static_cast<uint32_t>(entry), document);
    }
    // A page that cannot be read leaves a gap, not the rest of the volume.
    if (!document.empty()) documents.push_back(std::move(document));
  }
  return documents;
}

std::optional<std::vector<std::string>> LeftFormModel::VolumeDocuments(
    int record, int first, int last, std::u16string* problem) const {
  const auto fail = [problem](std::u16string text) {
    if (problem != nullptr) *problem = std::move(text);
    return std::nullopt;
  };
  if (record <= 0 || m_catalogue.NodeOf(record) == nullptr ||
      !m_catalogue.TreeChildren(record).empty() || m_catalogue.Record(record).docNo <= 0)
    return fail(u"目録の" + DecimalText(record) + u"番は巻ではありません。");
  const CatalogueRecord& volume = m_catalogue.Record(record);
  const int firstPage = volume.curFileName;
  const int lastPage = firstPage + volume.docNo - 1;
  const int from = first == 0 ? firstPage : first;
  const int to = last == 0 ? lastPage : last;
  if (from < firstPage || to > lastPage || from > to)
    return fail(u"この巻の頁は" + DecimalText(firstPage) + u"から" + DecimalText(lastPage) +
                u"までです。");
  std::vector<std::string> documents;
  for (int page = from; page <= to; ++page) {
    std::string html;
    if (!ReadStoredPage(record, false, page, html))
      return fail(DecimalText(page) + u"頁が読めません。");
    documents.push_back(std::move(html));
  }
  return documents;
}

}  // namespace quillwen
