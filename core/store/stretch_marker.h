#pragma once

// Marking a stretch of a page's searched text: a similar passage found by
// alignment is no term the hit marker could find again, so its place is marked
// by where it stands, characters counted as SearchedPageText counts them.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/store/page_renderer.h"

namespace quillwen {

// The result page of stored page `page` (the document RenderCell builds), with
// characters [start, start + length) of its searched text for `target` marked as
// hits are. The mark is cut where a tag stands inside the stretch, so that it
// never spans an element's boundary; each piece has the anchor "0000" before it. A stretch
// beyond the text is marked as far as the text goes; an empty one marks nothing.
std::string MarkStretch(std::string_view page, int pageNumber, HitScope target, size_t start,
                        size_t length);

}  // namespace quillwen
