/*
 * Groups characters that are variants of one another with a union-find held in parent_.
 * ReadUnihanVariants and ReadOpenCcCharacters each read a file line by line and Relate every pair
 * they accept, so links from both sources join: A~B in one file and B~C in the other put A, B and
 * C in one group. Finish must run after all reads; it turns the union-find into groups_, each with
 * at least two members in ascending order, and groupOf_, a table indexed by code point holding a
 * group index or -1.
 */
#include "tools/builder/variant_table_builder.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "core/encoding/utf8.h"
#include "core/io/read_only_file.h"

namespace quillwen::build {
namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Reads "U+XXXX" (4 to 6 hex digits) at the start of `text`.
bool ParseCodePointLabel(std::string_view text, char32_t* out) {
  // Six is the shortest label: "U+" and four digits.
  if (text.size() < 6 || text[0] != 'U' || text[1] != '+') return false;
  char32_t value = 0;
  size_t digits = 0;
  // A seventh digit is read so that an over-long label such as "U+1234567" fails instead of
  // passing as its first six; seven nibbles fit in char32_t.
  for (size_t i = 2; i < text.size() && digits < 7; ++i, ++digits) {
    const char c = text[i];
    int nibble = -1;
    if (c >= '0' && c <= '9') nibble = c - '0';
    if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
    // Parsing stops at the first non-hex character, so text after the digits is ignored.
    if (nibble < 0) break;
    value = value * 16 + static_cast<char32_t>(nibble);
  }
  // "U+110000" has six digits but lies past the last code point, so it fails.
  if (digits < 4 || digits > 6 || value > kMaxCodePoint) return false;
  *out = value;
  return true;
}

// Empty parts are kept: "a\t\tb" gives three parts, and text ending in the separator gives an
// empty last part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

template <typename LineHandler>
bool ForEachLine(const std::filesystem::path& file, std::string* error, LineHandler handle) {
  std::string bytes;
  DataFault fault;
  if (!io::ReadWholeFile(file, bytes, &fault)) {
    *error = file.string() + ": cannot be read (" + fault.problem + ")";
    return false;
  }
  size_t lineNumber = 0;
  for (std::string_view line : Split(bytes, '\n')) {
    ++lineNumber;
    // Lines ending in CRLF are read like LF lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string problem;
    if (!handle(line, &problem)) {
      *error = file.string() + ":" + std::to_string(lineNumber) + ": " + problem;
      return false;
    }
  }
  return true;
}

}  // namespace

// A code point seen for the first time becomes its own root, so every code point passed here joins
// parent_.
char32_t VariantTableBuilder::Root(char32_t c) {
  parent_.try_emplace(c, c);
  char32_t root = c;
  while (parent_[root] != root) root = parent_[root];
  while (parent_[c] != root) {  // path compression
    const char32_t next = parent_[c];
    parent_[c] = root;
    c = next;
  }
  return root;
}

void VariantTableBuilder::Relate(char32_t a, char32_t b) {
  const char32_t ra = Root(a);
  const char32_t rb = Root(b);
  // The smaller root wins, so each set's root is its smallest code point; Finish relies on this.
  if (ra != rb) parent_[std::max(ra, rb)] = std::min(ra, rb);
}

bool VariantTableBuilder::ReadUnihanVariants(const std::filesystem::path& file,
                                             bool withSemanticVariants, std::string* error) {
  return ForEachLine(file, error, [&](std::string_view line, std::string* problem) {
    // Blank lines and '#' comment lines are skipped.
    if (line.empty() || line[0] == '#') return true;
    const std::vector<std::string_view> fields = Split(line, '\t');
    char32_t from = 0;
    if (fields.size() != 3 || !ParseCodePointLabel(fields[0], &from)) {
      *problem = "expected \"U+XXXX<TAB>field<TAB>values\"";
      return false;
    }
    const std::string_view field = fields[1];
    const bool wanted = field == "kTraditionalVariant" || field == "kSimplifiedVariant" ||
                        field == "kZVariant" ||
                        (withSemanticVariants && field == "kSemanticVariant");
    if (!wanted) return true;
    for (std::string_view value : Split(fields[2], ' ')) {
      if (value.empty()) continue;
      char32_t to = 0;
      if (!ParseCodePointLabel(value, &to)) {
        std::string message(value);
        message += " is not a code point";
        *problem = std::move(message);
        return false;
      }
      // A self-reference is skipped and adds nothing to parent_.
      if (to != from) Relate(from, to);
    }
    return true;
  });
}

bool VariantTableBuilder::ReadOpenCcCharacters(const std::filesystem::path& file,
                                               std::string* error) {
  return ForEachLine(file, error, [&](std::string_view line, std::string* problem) {
    if (line.empty()) return true;
    const std::vector<std::string_view> fields = Split(line, '\t');
    std::u32string from;
    size_t badOffset = 0;
    // An empty first field decodes to nothing and is then skipped as a phrase below.
    if (fields.size() != 2 || !DecodeUtf8(fields[0], from, &badOffset)) {
      *problem = "expected UTF-8 \"from<TAB>to [to ...]\"";
      return false;
    }
    // Only single characters are related; multi-character keys, and values below, are left out.
    if (from.size() != 1) return true;  // a phrase
    for (std::string_view value : Split(fields[1], ' ')) {
      std::u32string to;
      if (!DecodeUtf8(value, to, &badOffset)) {
        *problem = "the text is not UTF-8";
        return false;
      }
      if (to.size() == 1 && to[0] != from[0]) Relate(from[0], to[0]);
    }
    return true;
  });
}

// Members are collected in ascending order, so each group's vector is sorted; Root also compresses
// paths as it goes. Group indices follow the groups' smallest members, and single-member sets get
// no group.
void VariantTableBuilder::Finish() {
  std::map<char32_t, std::vector<char32_t>> byRoot;
  std::vector<char32_t> members;
  members.reserve(parent_.size());
  for (const auto& entry : parent_) members.push_back(entry.first);
  std::sort(members.begin(), members.end());
  for (char32_t c : members) byRoot[Root(c)].push_back(c);
  // Roots are the smallest member (Relate keeps the smaller root), so the map's
  // order is the order of the groups' smallest members.
  groups_.clear();
  // One int32_t per code point, 0x110000 entries or about 4.5 MB; -1 marks a code point with no
  // group.
  groupOf_.assign(kMaxCodePoint + 1, -1);
  for (auto& [root, group] : byRoot) {
    if (group.size() < 2) continue;
    for (char32_t c : group) groupOf_[c] = static_cast<int32_t>(groups_.size());
    groups_.push_back(std::move(group));
  }
}

}  // namespace quillwen::build
