/*
 * Scans a source folder laid out as category/book/volume.txt into a SourceTree, checking the shape
 * of the tree and every name on the way. ScanSourceTree lists the root, ScanCategory lists each
 * category folder and ScanBook each book folder. Each level goes through ListFolder, which skips
 * names starting with '.' and sorts by CompareNatural, so digit runs order by value. NameOf checks
 * that a name is UTF-8, has no control character and fits a catalogue record, after DisplayName
 * strips a leading number and ".txt". The first failure stops the scan with one message in *error,
 * and the tree may then hold the categories accepted before it.
 */
#include "tools/builder/source_tree.h"

#include <algorithm>
#include <system_error>

#include "core/encoding/codeconverter.h"
#include "core/encoding/utf8.h"
#include "core/store/catalogue_format.h"

namespace quillwen::build {
namespace fs = std::filesystem;
namespace {

// ASCII digits only, so CompareNatural treats full-width digits as ordinary bytes.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One listed item of a folder; the two flags come from fs::status, which follows symbolic links,
// so a link to a folder counts as a folder.
struct Entry {
  std::string name;  // bytes as on disk
  fs::path path;
  bool isFolder = false;
  bool isRegularFile = false;  // after following a link
};

bool ListFolder(const fs::path& folder, std::vector<Entry>* entries, std::string* error) {
  entries->clear();
  std::error_code ec;
  // The loop stops at the first iteration error and leaves it in ec, so a folder that fails midway
  // is reported rather than returned as a partial list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    Entry entry{it->path().filename().string(), it->path(), false};
    // Empty names and hidden names with a leading '.' are left out at every level.
    if (entry.name.empty() || entry.name[0] == '.') continue;
    // A failed status is not an error here: its type is neither directory nor regular, so both
    // flags stay false, and a volume file in that state is refused later by ScanBook.
    std::error_code typeError;
    const fs::file_type type = fs::status(it->path(), typeError).type();
    entry.isFolder = type == fs::file_type::directory;
    entry.isRegularFile = type == fs::file_type::regular;
    entries->push_back(std::move(entry));
  }
  if (ec) {
    *error = folder.string() + ": cannot be read (" + ec.message() + ")";
    return false;
  }
  // Natural order puts "2 b" before "10 a", which fixes the order of categories, books and volumes
  // in the tree.
  std::sort(entries->begin(), entries->end(),
            [](const Entry& a, const Entry& b) { return CompareNatural(a.name, b.name) < 0; });
  return true;
}

// Control characters: C0, DEL, C1 and the Unicode line and paragraph
// separators. The catalogue's names end up in tab-separated, one-line listings
// (quillwen-search --tree, mvr.txt), which a line break or tab would split.
bool IsControlCharacter(char32_t c) {
  // The range below 0x20 takes in tab (0x09) and line feed (0x0A).
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// The path as a message can show it on one line: control characters as "U+000A".
std::string PrintablePath(const fs::path& path) {
  const std::string bytes = path.string();
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    // Invalid byte sequences are copied as they are; only a decoded control character is replaced,
    // by its CodePointLabel in brackets.
    const Utf8Char c = DecodeUtf8At(bytes, i);
    if (c.valid && IsControlCharacter(c.codePoint)) {
      out += "[" + CodePointLabel(c.codePoint) + "]";
    } else {
      out.append(bytes, i, c.length);
    }
    i += c.length;
  }
  return out;
}

// std::filesystem compares the extension exactly, so case matters; a folder named like a volume
// file is not one.
bool IsVolumeFile(const Entry& entry) {
  return !entry.isFolder && entry.path.extension() == kVolumeExtension;
}

// The shown name, checked against what a catalogue record holds.
bool NameOf(const Entry& entry, bool isVolumeFile, std::u32string* name, std::string* error) {
  std::u32string decoded;
  size_t badOffset = 0;
  // A name that does not decode is reported with the raw path, since PrintablePath needs decoded
  // text.
  if (!DecodeUtf8(entry.name, decoded, &badOffset)) {
    *error = entry.path.string() + ": the name is not UTF-8";
    return false;
  }
  const auto control = std::find_if(decoded.begin(), decoded.end(), IsControlCharacter);
  if (control != decoded.end()) {
    *error = PrintablePath(entry.path) + ": the name holds the control character " +
             CodePointLabel(*control) +
             "; shown names must keep to one line in the catalogue's tab-separated listings";
    return false;
  }
  *name = DisplayName(decoded, isVolumeFile);
  // Counted in UTF-16 units: a character above U+FFFF, such as U+20000, takes two.
  const size_t units = EncodeUtf16(*name).size();
  if (units >= kCatalogueNameUnits) {
    *error = entry.path.string() + ": the shown name has " + std::to_string(units) +
             " UTF-16 units; a catalogue name holds at most " +
             std::to_string(kCatalogueNameUnits - 1);
    return false;
  }
  return true;
}

// Fills one book from its folder: subfolders are an error, non-volume files are ignored, and each
// volume file becomes a SourceVolume in natural order.
bool ScanBook(const Entry& bookEntry, SourceBook* book, std::string* error) {
  std::vector<Entry> entries;
  if (!ListFolder(bookEntry.path, &entries, error)) return false;
  for (const Entry& entry : entries) {
    if (entry.isFolder) {
      *error = entry.path.string() + ": a book folder holds volume files (*.txt), not folders";
      return false;
    }
    if (!IsVolumeFile(entry)) continue;
    // Reading a named pipe would wait for a writer for ever; a device may never end.
    if (!entry.isRegularFile) {
      *error = entry.path.string() + ": not a regular file; volume files are read only as such";
      return false;
    }
    SourceVolume volume;
    // Passing true strips ".txt", so "01 序.txt" is shown as "序".
    if (!NameOf(entry, true, &volume.name, error)) return false;
    volume.file = entry.path;
    book->volumes.push_back(std::move(volume));
  }
  // A book with only non-volume files fails too.
  if (book->volumes.empty()) {
    *error = bookEntry.path.string() + ": the book holds no volume file (*.txt)";
    return false;
  }
  return true;
}

// Each subfolder of a category is a book; volume files directly here are an error and other files
// are ignored.
bool ScanCategory(const Entry& categoryEntry, SourceCategory* category, std::string* error) {
  std::vector<Entry> entries;
  if (!ListFolder(categoryEntry.path, &entries, error)) return false;
  for (const Entry& entry : entries) {
    if (IsVolumeFile(entry)) {
      *error = entry.path.string() +
               ": a volume file must lie in a book folder (category/book/volume.txt)";
      return false;
    }
    if (!entry.isFolder) continue;
    SourceBook book;
    book.folder = entry.path;
    // The book's own name is checked before its contents, so a bad folder name is reported before
    // any fault inside it.
    if (!NameOf(entry, false, &book.name, error) || !ScanBook(entry, &book, error)) return false;
    category->books.push_back(std::move(book));
  }
  if (category->books.empty()) {
    *error = categoryEntry.path.string() + ": the category holds no book folder";
    return false;
  }
  return true;
}

}  // namespace

// One record per category, per book and per volume: 1 category with 2 books of 3 volumes each
// gives 1 + 2 + 6 = 9.
size_t SourceTree::RecordCount() const {
  size_t count = categories.size();
  for (const SourceCategory& category : categories) {
    count += category.books.size();
    for (const SourceBook& book : category.books) count += book.volumes.size();
  }
  return count;
}

size_t SourceTree::VolumeCount() const {
  size_t count = 0;
  for (const SourceCategory& category : categories) {
    for (const SourceBook& book : category.books) count += book.volumes.size();
  }
  return count;
}

// Compares byte by byte, but runs of ASCII digits compare as numbers; returns negative, zero or
// positive.
int CompareNatural(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      size_t iEnd = i;
      size_t jEnd = j;
      while (iEnd < a.size() && IsDigit(a[iEnd])) ++iEnd;
      while (jEnd < b.size() && IsDigit(b[jEnd])) ++jEnd;
      // Compare by value: skip leading zeros, then the longer run is larger.
      size_t iStart = i;
      size_t jStart = j;
      while (iStart + 1 < iEnd && a[iStart] == '0') ++iStart;
      while (jStart + 1 < jEnd && b[jStart] == '0') ++jStart;
      const size_t iLength = iEnd - iStart;
      const size_t jLength = jEnd - jStart;
      // A longer value is larger: "9" against "10" gives lengths 1 and 2, so -1.
      if (iLength != jLength) return iLength < jLength ? -1 : 1;
      // With equal lengths, comparing the digit text orders by value.
      const int digits = a.substr(iStart, iLength).compare(b.substr(jStart, jLength));
      if (digits != 0) return digits;
      // Equal values: fewer leading zeros first, so the order is total.
      if (iEnd - i != jEnd - j) return (iEnd - i) < (jEnd - j) ? -1 : 1;
      i = iEnd;
      j = jEnd;
      continue;
    }
    // Unsigned bytes make UTF-8 lead bytes (0x80 and up) sort after ASCII.
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // A proper prefix sorts first: "ab" before "abc".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// Drops ".txt" from a volume name, then a leading digit run followed by spaces: "03 序.txt" becomes
// "序". "2024" (no space) and "12  " (nothing after the spaces) are kept whole, and ".txt" alone
// keeps its extension.
std::u32string DisplayName(std::u32string_view name, bool isVolumeFile) {
  const std::u32string_view extension = U".txt";
  if (isVolumeFile && name.size() > extension.size() && name.ends_with(extension)) {
    name.remove_suffix(extension.size());
  }
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= U'0' && name[digits] <= U'9') ++digits;
  size_t rest = digits;
  while (rest < name.size() && name[rest] == U' ') ++rest;
  if (digits > 0 && rest > digits && rest < name.size()) name.remove_prefix(rest);
  return std::u32string(name);
}

// Clears the tree first, then checks the root; an is_directory error counts as no folder.
bool ScanSourceTree(const fs::path& root, SourceTree* tree, std::string* error) {
  tree->categories.clear();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    *error = root.string() + ": no such source folder";
    return false;
  }
  std::vector<Entry> entries;
  if (!ListFolder(root, &entries, error)) return false;
  for (const Entry& entry : entries) {
    if (IsVolumeFile(entry)) {
      *error = entry.path.string() +
               ": a volume file must lie in a book folder (category/book/volume.txt)";
      return false;
    }
    if (!entry.isFolder) continue;
    SourceCategory category;
    category.folder = entry.path;
    if (!NameOf(entry, false, &category.name, error) || !ScanCategory(entry, &category, error)) {
      return false;
    }
    tree->categories.push_back(std::move(category));
  }
  if (tree->categories.empty()) {
    *error = root.string() + ": the source folder holds no category folder";
    return false;
  }
  return true;
}

}  // namespace quillwen::build
