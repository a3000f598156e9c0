#pragma once

// The page the page view shows, as the window's caption and a copy's citation
// name it, and as an export to PDF writes it. It keeps nothing of its own: it
// reads the reading (the page shown and the marks it carries), the contents
// and the index.

#include <optional>
#include <string>
#include <vector>

#include "core/panel_model/contents_catalogue.h"
#include "core/panel_model/reading_model.h"
#include "core/panel_model/search_results.h"
#include "core/search/index.h"

namespace quillwen {

class ShownPage {
 public:
  ShownPage(const ContentsCatalogue& catalogue, const CIndex& index, const ReadingModel& reading);

  // Where the page shown stands (category, book, volume and page within the
  // volume); nothing before a page was shown or when no record covers it.
  std::optional<SearchNodeTag> Place() const;
  // The page number its page entry names (0 when the name has none, as the
  // result page's marks take it); nothing before a page was shown.
  std::optional<int> PageNumber() const;
  // The same as a citation: "出典：…", under the last of `headingsAbove`
  // headings above the cited text on the page, or with none, the last heading
  // of an earlier page of the volume.
  std::optional<std::u16string> Citation(int headingsAbove) const;
  // The product's name, then the category, the book, the volume and the page.
  std::u16string WindowCaption() const;
  // The page shown, or every page of its volume in order, as the page view
  // shows them; empty when no page is shown.
  std::vector<std::string> DocumentsToExport(bool wholeVolume) const;

 private:
  // The last heading on the pages of the shown volume before the shown page.
  std::u16string HeadingBefore() const;

  const ContentsCatalogue& m_catalogue;
  const CIndex& m_index;
  const ReadingModel& m_reading;
};

}  // namespace quillwen
