#pragma once

// The searched text of a stored page as a list of hits reads it: the cell a
// result page marks, its main-text and annotation items as the target covers
// them, tags dropped and each run of white space one space (see VisibleText),
// annotation text running straight on from the main text.

#include <string>
#include <string_view>

#include "core/store/page_renderer.h"

namespace quillwen {

// The characters of that text: a code point each, and each byte of an invalid
// UTF-8 sequence as a character of its own (its byte value), as VisibleText
// passes it on. White space is left out: a line break of one copy is no
// difference from another that runs on.
std::u32string SearchedPageText(std::string_view page, int pageNumber, HitScope target);

}  // namespace quillwen
