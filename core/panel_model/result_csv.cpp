/*
 * Turns search results into UTF-8 CSV with CRLF record endings: header records, one record per
 * page row or hit row, and a distribution passed record by record to a caller's write function.
 * Every field goes through AppendField, which converts with kLenient and quotes only where needed.
 */
#include "core/panel_model/result_csv.h"

#include <span>
#include <vector>

#include "core/encoding/codeconverter.h"
#include "core/panel_model/decimal_text.h"

namespace quillwen {
namespace {

void AppendField(std::u16string_view field, std::string& out) {
  // A field is quoted only when it holds a comma, a double quote, CR or LF.
  const bool quoted = field.find_first_of(u",\"\r\n") != std::u16string_view::npos;
  if (!quoted) {
    Utf16ToUtf8Append(field, out, kLenient);
    return;
  }
  out.push_back('"');
  // Each double quote is written twice: a"b becomes "a""b".
  for (size_t start = 0;;) {
    const size_t quote = field.find(u'"', start);
    // On the last piece quote is npos, so the substring runs to the field's end.
    Utf16ToUtf8Append(field.substr(start, quote - start), out, kLenient);
    if (quote == std::u16string_view::npos) break;
    out.append("\"\"");
    start = quote + 1;
  }
  out.push_back('"');
}

}  // namespace

static std::string CsvRecordOfFields(std::span<const std::u16string> fields) {
  std::string record;
  bool first = true;
  for (const std::u16string& field : fields) {
    if (!first) record.push_back(',');
    AppendField(field, record);
    first = false;
  }
  record.append("\r\n");
  return record;
}

std::string CsvRecord(std::initializer_list<std::u16string_view> fields) {
  std::string record;
  bool first = true;
  for (const std::u16string_view field : fields) {
    if (!first) record.push_back(',');
    AppendField(field, record);
    first = false;
  }
  record.append("\r\n");
  return record;
}

std::string PageRowsCsvHeader() { return CsvRecord({u"類別", u"書名", u"巻", u"頁", u"箇所"}); }

std::string HitRowsCsvHeader() {
  return CsvRecord({u"類別", u"書名", u"巻", u"頁", u"左文脈", u"語", u"右文脈"});
}

std::string CsvRecordOf(const SearchNodeTag& row) {
  return CsvRecord(
      {row.category, row.book, row.volume, DecimalText(row.volumePage), DecimalText(row.count)});
}

std::string CsvRecordOf(const HitRow& row) {
  static const SearchNodeTag kNoPage;
  // A hit row without a page row still gets its four page fields, taken from a default-constructed
  // SearchNodeTag.
  const SearchNodeTag& page = row.pageRow != nullptr ? *row.pageRow : kNoPage;
  return CsvRecord({page.category, page.book, page.volume, DecimalText(page.volumePage), row.left,
                    row.hit, row.right});
}

void WriteDistributionCsv(const HitDistribution& distribution,
                          const std::function<void(std::string_view)>& write) {
  std::vector<std::u16string> fields = DistributionHeader();
  // Every distribution record, the header included, opens with kDistributionCsvTag.
  fields.insert(fields.begin(), kDistributionCsvTag);
  write(CsvRecordOfFields(fields));
  // Each record goes to write as soon as it is made, so the CSV is not gathered here.
  ForEachDistributionRow(distribution,
                         [&](const DistributionNode& node, const std::u16string& category) {
                           std::vector<std::u16string> row =
                               DistributionFields(node, category, distribution.charactersKnown);
                           row.insert(row.begin(), kDistributionCsvTag);
                           write(CsvRecordOfFields(row));
                         });
}

}  // namespace quillwen
