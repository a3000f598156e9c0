// A page of arbitrary bytes through the vertical reading of it: the document,
// its layout in a short column, the caret and the cells of every unit, a copy
// and a find.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/vertical/vertical_layout.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillwen::vertical;
  quillwen::fuzz::FuzzInput input(data, size);
  const uint32_t options = input.Number();
  const std::string current(input.Field());
  const std::string page(input.Rest());
  const VerticalDocument document = ReadVerticalDocument(
      page, options & 1 ? std::optional<int>(static_cast<int>(options >> 9)) : std::nullopt,
      current);
  LayoutMetrics metrics;
  metrics.fontSize = 10;
  metrics.columnHeight = static_cast<double>(options >> 1 & 0xFF);
  const VerticalLayout layout =
      LayOutVertically(document, metrics, [](std::u32string_view unit, GlyphForm form, double em) {
        return (form == GlyphForm::kTurned ? em / 2 : em) * static_cast<double>(unit.size());
      });
  for (size_t unit = 0; unit < document.units.size(); ++unit) {
    const LayoutRect cell = layout.UnitCell(unit);
    (void)layout.CaretAt(cell.x, cell.y);
    (void)layout.ColumnOfUnit(unit);
  }
  (void)layout.RangeCells(0, document.units.size() + 1);
  (void)document.Text(0, document.units.size() + 1);
  if (!document.units.empty()) (void)document.Find(document.units.front().text);
  return 0;
}
