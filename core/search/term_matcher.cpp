// Planning a term: what each of its characters looks up, and at which query
// position. Matching the plan has files of its own, one for each step
// (term_matching.h).

#include "core/search/term_matcher.h"

#include <optional>

#include "core/search/character_id.h"
#include "core/search/code_points.h"
#include "core/search/variants.h"

namespace quillwen {

TermPlan PlanTerm(std::u16string_view normalisedTerm, const VariantTable* variants) {
  TermPlan plan;
  uint32_t segment = 0;
  for (const char32_t c : ToCodePoints(normalisedTerm)) {
    if (c == U'*') {
      ++segment;
    } else if (c == U'?' || c == U'\uFF1F') {
      ++plan.queryPositions;
    } else if (const int32_t id = CharacterId(c); id >= 0) {
      TermLookup lookup{static_cast<uint32_t>(id), plan.queryPositions, segment};
      if (variants != nullptr) {
        if (const std::optional<uint32_t> group = variants->FindVariantGroup(c)) lookup.id = *group;
      }
      plan.lookups.push_back(lookup);
      ++plan.queryPositions;
    }
  }
  return plan;
}

}  // namespace quillwen
