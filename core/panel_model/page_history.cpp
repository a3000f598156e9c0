/*
 * Keeps a browser-style list of visits with a cursor, holding at most kCapacity. Leave marks the
 * current visit as not shown, so the next Back returns it without moving and the next Visit
 * appends even for the same page.
 */
#include "core/panel_model/page_history.h"

#include <utility>

namespace quillwen {

bool PageVisit::SamePage(const PageVisit& other) const {
  if (kind != other.kind) return false;
  if (kind == Kind::kStoredPage) return record == other.record && page == other.page;
  if (kind == Kind::kSimilarPlace)
    return entry == other.entry && scope == other.scope && stretchStart == other.stretchStart &&
           stretchLength == other.stretchLength;
  return entry == other.entry && keywords == other.keywords && scope == other.scope &&
         variants == other.variants;
}

void PageHistory::Visit(const PageVisit& visit) {
  const bool left = std::exchange(left_, false);
  // The same page shown again replaces the current visit in place and keeps the forward visits,
  // unless the view had left it.
  if (!left && !visits_.empty() && visits_[current_].SamePage(visit)) {
    visits_[current_] = visit;
    return;
  }
  if (!visits_.empty()) visits_.resize(current_ + 1);
  visits_.push_back(visit);
  // Past kCapacity the oldest visit is dropped; current_ is then set to the last index.
  if (visits_.size() > kCapacity) visits_.erase(visits_.begin());
  current_ = visits_.size() - 1;
}

void PageHistory::SetCurrentHit(int32_t hit) {
  if (!visits_.empty()) visits_[current_].hit = hit;
}

void PageHistory::Leave() { left_ = !visits_.empty(); }

std::optional<PageVisit> PageHistory::Back() {
  if (!CanGoBack()) return std::nullopt;
  // After Leave, Back shows the current visit again rather than the one before it.
  if (!std::exchange(left_, false)) --current_;
  return visits_[current_];
}

std::optional<PageVisit> PageHistory::Forward() {
  if (!CanGoForward()) return std::nullopt;
  left_ = false;
  return visits_[++current_];
}

}  // namespace quillwen
