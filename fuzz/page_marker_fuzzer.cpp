// A stored page and a term of arbitrary bytes through the page's tokenizer in
// both readings (its tokens must cover every byte once, in order), the page
// parser and the hit marker, in every target and both cells; and a stretch of
// the page's searched text marked where it stands.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/store/page_parser.h"
#include "core/store/page_renderer.h"
#include "core/store/page_tokens.h"
#include "core/store/searched_text.h"
#include "core/store/stretch_marker.h"
#include "fuzz/fuzz_input.h"

namespace {

void CheckTokens(std::string_view page, quillwen::PageReading reading) {
  quillwen::PageTokenizer tokens(page, reading);
  quillwen::PageToken token;
  size_t at = 0;
  while (tokens.Next(token)) {
    if (token.begin != at || token.end <= token.begin || token.end > page.size() ||
        token.bytes.data() != page.data() + token.begin)
      __builtin_trap();
    if (token.kind == quillwen::PageTokenKind::kTag) {
      (void)quillwen::TagName(token.bytes);
      (void)quillwen::TagAttribute(token.bytes, "name");
    }
    at = token.end;
  }
  if (at != page.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillwen::fuzz::FuzzInput input(data, size);
  const uint32_t options = input.Number();
  const std::string term(input.Field());
  const std::string page(input.Rest());
  CheckTokens(page, quillwen::PageReading::kStored);
  CheckTokens(page, quillwen::PageReading::kShown);
  (void)quillwen::ParsePage(page);
  (void)quillwen::LooksLikeStoredPage(page);
  int anchors = 0;
  const auto scope = static_cast<quillwen::HitScope>(options / 2 % 3);
  (void)quillwen::RenderCell(page, term, static_cast<int>(options & 1), scope, anchors);
  const int pageNumber = static_cast<int>(options & 1);
  const size_t chars = quillwen::SearchedPageText(page, pageNumber, scope).size();
  // A stretch inside the text, or running past it.
  const size_t start = chars == 0 ? 0 : (options >> 8) % (chars + 2);
  const size_t length = options >> 20;
  (void)quillwen::MarkStretch(page, pageNumber, scope, start, length);
  return 0;
}
