/*
 * Turns the tool's arguments, from the command line or from a single batch line, into
 * SearchOptions, checking every value and writing a message into error at the first failure.
 * ParseSearchOptions walks the arguments once, so a later option overrides an earlier one. With
 * batchLine set, it refuses the options that choose a mode, an output form or the collection.
 * ParseNumber is the range check that every numeric value goes through. SplitBatchLine breaks a
 * line of standard input into the words that ParseSearchOptions then takes.
 */
#include "tools/search/search_options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

#include "core/encoding/utf8.h"

namespace quillwen::tools {
namespace {

// Only the three exact lowercase names match; on a failure target is left as it was.
bool ParseTarget(const std::string& text, SearchTarget& target) {
  if (text == "full")
    target = SearchTarget::kFullText;
  else if (text == "main")
    target = SearchTarget::kMainText;
  else if (text == "annotations")
    target = SearchTarget::kAnnotations;
  else
    return false;
  return true;
}

// ENTRY:START:LENGTH, three numbers that fit 32 bits.
bool ParsePlace(const std::string& text, SearchOptions& options) {
  // The second colon is looked for after the first, so "5:10:3" gives first 1 and second 4, and
  // the fields "5", "10" and "3".
  const size_t first = text.find(':');
  // When there is no first colon, second becomes npos as well, so the one check below covers both
  // colons being missing.
  const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  int64_t entry = 0;
  int64_t start = 0;
  int64_t length = 0;
  // Any further colon stays in the last field and makes it fail, so "1:2:3:4" is refused because
  // "3:4" is not a whole number. LENGTH starts at 1 while ENTRY and START may be 0.
  if (!ParseNumber(text.substr(0, first), 0, UINT32_MAX, entry) ||
      !ParseNumber(text.substr(first + 1, second - first - 1), 0, UINT32_MAX, start) ||
      !ParseNumber(text.substr(second + 1), 1, UINT32_MAX, length))
    return false;
  // The options are written only after all three numbers have parsed, so a bad place leaves the
  // earlier values in place.
  options.similarEntry = static_cast<uint32_t>(entry);
  options.similarStart = static_cast<uint32_t>(start);
  options.similarLength = static_cast<uint32_t>(length);
  return true;
}

}  // namespace

// from_chars accepts a leading minus but no plus sign or white space, and the whole text must be
// consumed. So "", "12x", " 5" and "+5" all fail, as does a number outside int64_t. value is
// written only on success.
bool ParseNumber(const std::string& text, int64_t least, int64_t most, int64_t& value) {
  int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < least || number > most)
    return false;
  value = number;
  return true;
}

const char kSearchToolHelp[] =
    "Usage: quillwen-search [OPTIONS] KEYWORDS...\n"
    "  or:   quillwen-search [OPTIONS] --batch < searches.txt\n"
    "  or:   quillwen-search [OPTIONS] --render ENTRY KEYWORDS...\n"
    "  or:   quillwen-search [--data DIR] --show RECORD [PAGE]\n"
    "  or:   quillwen-search [--data DIR] --tree\n"
    "  or:   quillwen-search [OPTIONS] --char CHARACTERS\n"
    "  or:   quillwen-search [OPTIONS] --similar PASSAGE | --similar-at ENTRY:START:LENGTH\n"
    "\n"
    "Searches a Quillwen collection as the reader's search tab does and prints the\n"
    "summary line and the rows of one list page (category, book, volume, page within\n"
    "the volume, places), tab-separated.\n"
    "\n"
    "Options:\n"
    "  --data DIR           the collection's folder (default: see Collection below)\n"
    "  --and, --or          how the keywords combine (default: --and)\n"
    "  --near N             find the keywords within N characters (1 to 300) of the\n"
    "                       first one, in either order\n"
    "  --not TERM           leave out the pages TERM occurs on (repeatable); a\n"
    "                       keyword written -TERM or －TERM does the same\n"
    "  --target T           full, main or annotations (default: full)\n"
    "  --no-variants        count variant characters as different (default: as the same)\n"
    "  --range R            all, a record number or a contents path such as\n"
    "                       経部\\論語 (default: all, the whole collection)\n"
    "  --list-page N        which page of 100 rows to print (default: 1)\n"
    "  --sort S             the rows' order: reading (the collection's order), page\n"
    "                       (page within the volume) or places (most first); with\n"
    "                       --hits also left, hit or right (by that context)\n"
    "  --hits               one row per hit: entry, category, book, volume, page, the\n"
    "                       text before the hit, the hit, the text after it\n"
    "  --context N          characters of text on each side of a hit (default: 12)\n"
    "  --json               print the whole result as JSON\n"
    "  --csv                print the whole result as CSV, as the reader saves it\n"
    "  --facets             where the hits lie instead of the rows: per category and,\n"
    "                       under it, per book with hits: level, category, book, pages,\n"
    "                       places, characters of its text and places per 10,000\n"
    "                       characters, tab-separated (with --json as JSON; with --csv\n"
    "                       the rows followed by these as \"分布\" records)\n"
    "  --facet-order O      collection (default), or largest first by pages, places\n"
    "                       or density (places per 10,000 characters)\n"
    "  --batch              read one search per line from standard input (keywords,\n"
    "                       optionally preceded by --and/--or, --target, --no-variants,\n"
    "                       --variants, --range) and answer each with one line of JSON\n"
    "  --render ENTRY       write the result page of page entry ENTRY (0-based) with\n"
    "                       every hit marked and anchored to standard output\n"
    "  --show RECORD [PAGE] write a stored page of a volume (default: its first page)\n"
    "  --tree               print the contents tree with record numbers\n"
    "  --char CHARACTERS    the character dictionary's entry of each character (at\n"
    "                       most 20): code point, radical and strokes, readings,\n"
    "                       definition, the members of its variant group with their\n"
    "                       pages, and its pages and places in the whole collection\n"
    "                       (in the --target part; with --json as JSON)\n"
    "  --similar PASSAGE    the places where PASSAGE stands word for word or nearly,\n"
    "                       best first: place (ENTRY:START:LENGTH in the page's\n"
    "                       searched text, white space left out), category, book,\n"
    "                       volume, page, score (100 = the passage unchanged), the\n"
    "                       page's text and the passage aligned, each run of\n"
    "                       differing characters in [ ] and a left-out one as －\n"
    "                       (in the --target part; with --json or --csv)\n"
    "  --similar-at ENTRY:START:LENGTH\n"
    "                       the same for the passage of page entry ENTRY (0-based)\n"
    "                       that starts at character START of its searched text;\n"
    "                       its own place comes first, marked 自\n"
    "  --min-score S        list places that score S (0 to 100) or more (default:\n"
    "                       an alignment of half the passage, and of 8 at least)\n"
    "  --limit K            list K places at most (default: 100)\n"
    "  --help               show this text\n"
    "\n"
    "Collection:\n"
    "  Without --data the first of these folders that holds mvr.dir: this program's\n"
    "  folder, $QUILLWEN_DATA, $XDG_DATA_HOME/quillwen (default ~/.local/share/quillwen),\n"
    "  each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share) with /quillwen.\n"
    "  quillwen-build SOURCE ~/.local/share/quillwen builds one there.\n"
    "\n"
    "Exit status: 0 when the command ran (also with no rows), 1 when a message was\n"
    "shown (on standard error), 2 on a usage error.\n";

// Every failing branch returns false at once with error set, so options may already hold the
// changes made by earlier arguments.
bool ParseSearchOptions(std::span<const std::string> args, bool batchLine, SearchOptions& options,
                        std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as this option's value and moves i past it; when an option such as
    // --near comes last, error reads "--near needs a value".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // error is set only when the option is refused, so the accepting path leaves it untouched.
    auto commandLineOnly = [&] {
      if (batchLine) error = arg + " is not taken on a batch line";
      return !batchLine;
    };
    std::string text;
    // Everything after "--" becomes a keyword, even words that begin with "--".
    if (arg == "--") {
      options.words.insert(options.words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           args.end());
      break;
    } else if (arg == "--and") {
      options.method = SearchMethod::kAnd;
    } else if (arg == "--or") {
      options.method = SearchMethod::kOr;
    } else if (arg == "--near") {
      if (!value(text)) return false;
      int64_t distance = 0;
      if (!ParseNumber(text, kMinNearDistance, kMaxNearDistance, distance)) {
        error = "--near takes a number from " + std::to_string(kMinNearDistance) + " to " +
                std::to_string(kMaxNearDistance) + ", not " + text;
        return false;
      }
      // --near replaces --and or --or as the method, and a later --and or --or replaces it in
      // turn; the distance stays stored but the method no longer is near.
      options.method = SearchMethod::kNear;
      options.nearDistance = static_cast<uint32_t>(distance);
    } else if (arg == "--not") {
      if (!value(text)) return false;
      // A term that is empty, or that begins with the mark itself, is no term
      // to take out.
      if (text.empty() || text[0] == '-' || text.find(' ') != std::string::npos) {
        // A term that holds a space would be two terms, so it is refused as well.
        error = "--not takes one term, not \"" + text + "\"";
        return false;
      }
      options.excluded.push_back(text);
    } else if (arg == "--variants") {
      // Of --variants and --no-variants, whichever comes last wins.
      options.variants = true;
    } else if (arg == "--no-variants") {
      options.variants = false;
    } else if (arg == "--target") {
      if (!value(text)) return false;
      if (!ParseTarget(text, options.target)) {
        error = "--target takes full, main or annotations, not " + text;
        return false;
      }
    } else if (arg == "--range") {
      if (!value(text)) return false;
      // The range is kept as written; it is not checked here.
      options.range = text;
    } else if (arg == "--sort") {
      if (!value(text)) return false;
      // Sort names must match exactly, and the last --sort given wins.
      static const std::pair<const char*, SortChoice> kSorts[] = {
          {"reading", SortChoice::kReading}, {"page", SortChoice::kPage},
          {"places", SortChoice::kPlaces},   {"left", SortChoice::kLeft},
          {"hit", SortChoice::kHit},         {"right", SortChoice::kRight}};
      const auto* found = std::find_if(std::begin(kSorts), std::end(kSorts),
                                       [&](const auto& sort) { return text == sort.first; });
      if (found == std::end(kSorts)) {
        error = "--sort takes reading, page, places, left, hit or right, not " + text;
        return false;
      }
      options.sort = found->second;
    } else if (arg == "--facet-order") {
      if (!value(text)) return false;
      // "collection" changes only the order and leaves the stored measure as it was. A measure
      // name sets both the order and the measure.
      if (text == "collection") {
        options.facetOrder = DistributionOrder::kCollection;
      } else {
        // The order is switched before the name is checked, but a bad name returns false, so the
        // caller never acts on that half-set state.
        options.facetOrder = DistributionOrder::kMeasure;
        if (text == "pages")
          options.facetMeasure = DistributionMeasure::kPages;
        else if (text == "places")
          options.facetMeasure = DistributionMeasure::kPlaces;
        else if (text == "density")
          options.facetMeasure = DistributionMeasure::kPerTenThousand;
        else {
          error = "--facet-order takes collection, pages, places or density, not " + text;
          return false;
        }
      }
    } else if (arg == "--context") {
      if (!value(text)) return false;
      int64_t chars = 0;
      // A context of 0 is allowed and leaves no text beside a hit.
      if (!ParseNumber(text, 0, 1000, chars)) {
        error = "--context takes a number from 0 to 1000, not " + text;
        return false;
      }
      options.contextChars = static_cast<size_t>(chars);
    } else if (arg == "--list-page") {
      if (!value(text)) return false;
      // The list page is parsed straight into the options, which on a failure keep their earlier
      // value.
      if (!ParseNumber(text, 1, kMaxListPage, options.listPage)) {
        error = "--list-page takes a number from 1 to " + std::to_string(kMaxListPage) + ", not " +
                text;
        return false;
      }
    } else if (arg == "--min-score") {
      if (!value(text)) return false;
      int64_t score = 0;
      if (!ParseNumber(text, 0, 100, score)) {
        error = "--min-score takes a number from 0 to 100, not " + text;
        return false;
      }
      options.minScore = static_cast<int>(score);
    } else if (arg == "--limit") {
      if (!value(text)) return false;
      // Like the list page, the limit is parsed directly into its field.
      if (!ParseNumber(text, 1, INT32_MAX, options.limit)) {
        error = "--limit takes a number from 1 to " + std::to_string(INT32_MAX) + ", not " + text;
        return false;
      }
    } else if (arg == "--similar" || arg == "--similar-at") {
      // The batch check comes before the value is taken, so on a batch line the error names the
      // option, not a missing value.
      if (!commandLineOnly() || !value(text)) return false;
      options.mode = ToolMode::kSimilar;
      options.similarAt = arg == "--similar-at";
      if (!options.similarAt) {
        std::u32string decoded;
        size_t at = 0;
        // at is the 0-based index of the first bad byte and is reported 1-based, so a bad byte at
        // index 3 is reported as byte 4.
        if (!DecodeUtf8(text, decoded, &at)) {
          error = "--similar takes UTF-8 text (byte " + std::to_string(at + 1) + " is not)";
          return false;
        }
        options.similarPassage = text;
      } else if (!ParsePlace(text, options)) {
        error =
            "--similar-at takes ENTRY:START:LENGTH, three numbers (LENGTH at least 1), not " + text;
        return false;
      }
    } else if (arg == "--data" || arg == "--json" || arg == "--csv" || arg == "--hits" ||
               arg == "--facets" || arg == "--batch" || arg == "--render" || arg == "--show" ||
               arg == "--tree" || arg == "--char" || arg == "--help") {
      // Every option in this group selects a mode, an output form or the collection, and a batch
      // line may set none of them.
      if (!commandLineOnly()) return false;
      if (arg == "--data") {
        if (!value(text)) return false;
        // An empty name would leave the folder to be looked for, and another
        // collection would be searched without a word.
        if (text.empty()) {
          error = "--data needs a folder";
          return false;
        }
        options.dataFolder = text;
      } else if (arg == "--json") {
        options.json = true;
      } else if (arg == "--csv") {
        options.csv = true;
      } else if (arg == "--hits") {
        options.hits = true;
      } else if (arg == "--facets") {
        options.facets = true;
      } else {
        // The mode options override each other, so the last one given decides. --json, --csv,
        // --hits and --facets are separate flags that main checks against each other.
        options.mode = arg == "--batch"    ? ToolMode::kBatch
                       : arg == "--render" ? ToolMode::kRender
                       : arg == "--show"   ? ToolMode::kShow
                       : arg == "--tree"   ? ToolMode::kTree
                       : arg == "--char"   ? ToolMode::kCharacter
                                           : ToolMode::kHelp;
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      // Only arguments that start with two dashes can be unknown options. A word with a single
      // dash, such as -TERM, stays a keyword, which the help text describes as an exclusion.
      error = "unknown option " + arg;
      return false;
    } else {
      options.words.push_back(arg);
    }
  }
  // A keyword that is not text would be searched as replacement characters and
  // find nothing without a word.
  for (size_t k = 0; k < options.words.size(); ++k) {
    std::u32string decoded;
    size_t at = 0;
    if (!DecodeUtf8(options.words[k], decoded, &at)) {
      error = "keyword " + std::to_string(k + 1) + " is not UTF-8 text (byte " +
              std::to_string(at + 1) + ")";
      return false;
    }
  }
  return true;
}

// Splits on spaces, tabs and carriage returns, so a line that ends in CR LF loses its CR. There is
// no quoting, so no word can hold a space. Runs of separators give no empty words: "--or  a\tb\r"
// becomes "--or", "a" and "b".
std::vector<std::string> SplitBatchLine(const std::string& line) {
  std::vector<std::string> words;
  size_t start = 0;
  // i runs up to line.size() itself, so the last word is added without a separator after it.
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      if (i > start) words.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return words;
}

}  // namespace quillwen::tools
