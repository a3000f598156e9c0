#include "core/store/hit_context.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "core/encoding/utf8.h"
#include "core/store/hit_marker.h"
#include "core/store/page_renderer.h"
#include "core/store/page_tokens.h"

namespace quillwen {
namespace {

constexpr std::string_view kAnchorPrefix = "<a name=\"";
constexpr std::string_view kAnchorTagEnd = "\">";
constexpr std::string_view kAnchorClose = "</a>";
constexpr size_t kNoRow = static_cast<size_t>(-1);
// The renderer's hits are as long as a term; only a damaged page (markers left
// open, or nested thousands deep) has longer ones, and showing each in full would
// make the rows grow with the square of the page.
constexpr size_t kLongestHit = 200;

bool IsAsciiSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool IsWhiteSpace(char32_t codePoint) {
  return codePoint == 0xA0 ||
         (codePoint < 0x80 && IsAsciiSpace(static_cast<unsigned char>(codePoint)));
}

struct Anchor {
  int number = 0;
  size_t end = 0;  // the position just after the anchor's "</a>"
};

// The anchor as AppendAnchor writes it, <a name="0012"></a>, when `tag` is its
// start tag; `tokens` then goes on after its "</a>". A number beyond int is not
// one the renderer can have placed.
std::optional<Anchor> TakeAnchor(const PageToken& tag, PageTokenizer& tokens) {
  const std::string_view bytes = tag.bytes;
  if (tag.kind != PageTokenKind::kTag || !bytes.starts_with(kAnchorPrefix) ||
      !bytes.ends_with(kAnchorTagEnd) ||
      bytes.size() <= kAnchorPrefix.size() + kAnchorTagEnd.size())
    return std::nullopt;
  long long value = 0;
  for (const char digit : bytes.substr(
           kAnchorPrefix.size(), bytes.size() - kAnchorPrefix.size() - kAnchorTagEnd.size())) {
    if (!IsAsciiDigit(static_cast<unsigned char>(digit))) return std::nullopt;
    value = value * 10 + (digit - '0');
    if (value > INT_MAX) return std::nullopt;
  }
  PageTokenizer ahead = tokens;
  PageToken close;
  if (!ahead.Next(close) || close.kind != PageTokenKind::kTag || close.bytes != kAnchorClose)
    return std::nullopt;
  tokens = ahead;
  return Anchor{static_cast<int>(value), close.end};
}

// The visible text of one cell as it grows, with the byte offset of every
// character so that contexts can be cut by characters in constant time each.
class VisibleBuilder {
 public:
  // With `sources`, each character other than white space also notes the bytes
  // of `html` it was read from.
  VisibleBuilder() = default;
  VisibleBuilder(std::string_view html, std::vector<SourceSpan>* sources)
      : base_(html.data()), sources_(sources) {}

  // One character whose bytes are taken as they are (valid or not); `bytes`
  // lie in the scanned text.
  void Put(std::string_view bytes) {
    starts_.push_back(text_.size());
    text_.append(bytes);
    lastIsSpace_ = false;
    NoteSource(bytes.data(), bytes.size());
  }

  // A character written otherwise in the text (an entity), `sourceLength` bytes
  // from `source`.
  void PutCodePoint(char32_t codePoint, const char* source, size_t sourceLength) {
    if (IsWhiteSpace(codePoint)) {
      Space();
      return;
    }
    starts_.push_back(text_.size());
    AppendUtf8(text_, codePoint);
    lastIsSpace_ = false;
    NoteSource(source, sourceLength);
  }

  // Written at once, where the run of white space begins, so that a run that
  // starts before a marker opens stays outside the hit. Never at the start.
  void Space() {
    if (starts_.empty() || lastIsSpace_) return;
    starts_.push_back(text_.size());
    text_.push_back(' ');
    lastIsSpace_ = true;
  }

  size_t Chars() const { return starts_.size(); }

  // Drops a space at the end and closes the offset table; nothing is put after.
  CellText Finish() {
    if (lastIsSpace_) {
      text_.pop_back();
      starts_.pop_back();
      lastIsSpace_ = false;
    }
    starts_.push_back(text_.size());
    return CellText(std::move(text_), std::move(starts_));
  }

 private:
  void NoteSource(const char* source, size_t length) {
    if (sources_ == nullptr) return;
    const size_t begin = static_cast<size_t>(source - base_);
    sources_->push_back({begin, begin + length});
  }

  std::string text_;
  std::vector<size_t> starts_;
  bool lastIsSpace_ = false;
  const char* base_ = nullptr;
  std::vector<SourceSpan>* sources_ = nullptr;
};

// A hit found in a cell, in characters of the cell's visible text.
struct HitSpan {
  int anchor = 0;
  size_t start = 0;
  size_t end = 0;
  bool closed = false;
};

// One pass over one cell: the visible text, and the hits when `hits` is given.
class CellScanner {
 public:
  CellScanner(std::string_view cell, VisibleBuilder& out, std::vector<HitSpan>* hits)
      : tokens_(cell, PageReading::kShown), out_(out), hits_(hits) {}

  void Run() {
    PageToken token;
    while (tokens_.Next(token)) {
      switch (token.kind) {
        case PageTokenKind::kText:
          Text(token.bytes);
          break;
        case PageTokenKind::kEntity:
          out_.PutCodePoint(token.codePoint, token.bytes.data(), token.bytes.size());
          break;
        case PageTokenKind::kTag:
          Tag(token);
          break;
        default:  // comments, hidden content and a tag cut off add nothing
          break;
      }
    }
  }

 private:
  void Text(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (IsAsciiSpace(static_cast<unsigned char>(bytes[i]))) {
        out_.Space();
        ++i;
        continue;
      }
      const Utf8Char ch = DecodeUtf8At(bytes, i);
      if (ch.valid && IsWhiteSpace(ch.codePoint)) {
        out_.Space();
      } else {
        out_.Put(bytes.substr(i, ch.length));
      }
      i += ch.length;
    }
  }

  void Tag(const PageToken& tag) {
    if (const std::optional<Anchor> anchor = TakeAnchor(tag, tokens_)) {
      pendingAnchor_ = anchor->number;
      pendingAnchorEnd_ = anchor->end;
      return;
    }
    if (tag.bytes == HitOpen) {
      OpenMarker(tag);
      return;
    }
    const std::string name = TagName(tag.bytes);
    if (name == "b") {
      if (IsEndTag(tag.bytes)) {
        CloseBold();
      } else {
        openBold_.push_back(kNoRow);
      }
    } else if (IsBlockElement(name)) {
      out_.Space();
    }
  }

  // The marker `tag`: its anchor stands right before it, or for the marker of a
  // '?' gap right after its opening tag. An anchor after the opening tag that a
  // marker follows at once is that marker's, not this one's (a later term's hit
  // at the very start of this one).
  void OpenMarker(const PageToken& tag) {
    std::optional<int> anchor;
    if (pendingAnchorEnd_ == tag.begin) {
      anchor = pendingAnchor_;
    } else {
      PageTokenizer ahead = tokens_;
      PageToken inner;
      if (ahead.Next(inner)) {
        if (const std::optional<Anchor> innerAnchor = TakeAnchor(inner, ahead)) {
          PageTokenizer after = ahead;
          PageToken next;
          if (!after.Next(next) || next.kind != PageTokenKind::kTag || next.bytes != HitOpen) {
            anchor = innerAnchor->number;
            tokens_ = ahead;
          }
        }
      }
    }
    size_t row = kNoRow;
    if (hits_ != nullptr && anchor) {
      row = hits_->size();
      hits_->push_back({*anchor, out_.Chars(), 0, false});
    }
    openBold_.push_back(row);
  }

  // Markers and the page's own bold text share the closing tag, so every <b> is
  // tracked and each "</b>" closes the innermost one still open.
  void CloseBold() {
    if (openBold_.empty()) return;  // a stray "</b>"
    const size_t row = openBold_.back();
    openBold_.pop_back();
    if (row != kNoRow) {
      (*hits_)[row].end = out_.Chars();
      (*hits_)[row].closed = true;
    }
  }

  PageTokenizer tokens_;
  VisibleBuilder& out_;
  std::vector<HitSpan>* hits_;
  std::vector<size_t> openBold_;  // the hit row of each open <b>, kNoRow if none
  int pendingAnchor_ = 0;
  size_t pendingAnchorEnd_ = std::string_view::npos;
};

// The two cells of a result page. The frame literals cannot stand inside the
// title or the first cell (the page parser drops the <TD> tags they contain), so
// their first occurrences are the frame's own; the second cell may hold the tail's
// bytes, so it runs up to the tail at the document's end.
std::vector<std::string_view> Cells(std::string_view document) {
  if (document.size() < FrameHead.size() + FrameTail.size() || !document.starts_with(FrameHead) ||
      !document.ends_with(FrameTail)) {
    return {document};
  }
  const std::string_view body =
      document.substr(FrameHead.size(), document.size() - FrameHead.size() - FrameTail.size());
  const size_t beforeLeft = body.find(FrameBeforeLeft);
  if (beforeLeft == std::string_view::npos) return {document};
  const size_t leftStart = beforeLeft + FrameBeforeLeft.size();
  const size_t beforeRight = body.find(FrameBeforeRight, leftStart);
  if (beforeRight == std::string_view::npos) return {document};
  return {body.substr(leftStart, beforeRight - leftStart),
          body.substr(beforeRight + FrameBeforeRight.size())};
}

void AppendHits(std::string_view cell, size_t contextChars, PageHits& page) {
  VisibleBuilder builder;
  std::vector<HitSpan> hits;
  CellScanner(cell, builder, &hits).Run();
  const size_t cellIndex = page.cells.size();
  const CellText& text = page.cells.emplace_back(builder.Finish());
  const size_t chars = text.Chars();

  for (const HitSpan& span : hits) {
    // A marker left open, and a hit that ended on the dropped final space, end
    // with the text.
    size_t start = std::min(span.start, chars);
    size_t end = span.closed ? std::min(span.end, chars) : chars;
    // A space at an edge of the hit separates it from its context: give it to
    // the context, so that the hit never starts or ends with a space.
    if (start < end && text.IsSpace(start)) ++start;
    if (start < end && text.IsSpace(end - 1)) --end;

    size_t shownEnd = std::min(end, start + kLongestHit);
    if (shownEnd < end && shownEnd > start && text.IsSpace(shownEnd - 1)) --shownEnd;

    page.hits.push_back({{span.anchor, text.Before(start, contextChars),
                          text.Slice(start, shownEnd), text.After(end, contextChars)},
                         cellIndex,
                         start,
                         end});
  }
}

}  // namespace

std::string CellText::Before(size_t start, size_t chars) const {
  size_t from = start - std::min(start, chars);
  if (from < start && IsSpace(from)) ++from;
  return Slice(from, start);
}

std::string CellText::After(size_t end, size_t chars) const {
  size_t to = end + std::min(Chars() - end, chars);
  if (to > end && IsSpace(to - 1)) --to;
  return Slice(end, to);
}

PageHits ReadPageHits(std::string_view document, size_t contextChars) {
  PageHits page;
  for (const std::string_view cell : Cells(document)) AppendHits(cell, contextChars, page);
  return page;
}

std::vector<HitInContext> HitsInContext(std::string_view document, size_t contextChars) {
  PageHits page = ReadPageHits(document, contextChars);
  std::vector<HitInContext> rows;
  rows.reserve(page.hits.size());
  for (PlacedHit& hit : page.hits) rows.push_back(std::move(hit.row));
  return rows;
}

std::string VisibleText(std::string_view html) {
  VisibleBuilder text;
  CellScanner(html, text, nullptr).Run();
  return text.Finish().Whole();
}

std::vector<SourceSpan> VisibleCharacterSources(std::string_view html) {
  std::vector<SourceSpan> sources;
  VisibleBuilder text(html, &sources);
  CellScanner(html, text, nullptr).Run();
  return sources;
}

}  // namespace quillwen
