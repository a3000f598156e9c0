// quillwen-search: the reader's search tab on the command line.

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/dictionary/character_dictionary.h"
#include "core/encoding/codeconverter.h"
#include "core/io/path.h"
#include "core/panel_model/character_pane.h"
#include "core/panel_model/character_pane_text.h"
#include "core/panel_model/decimal_text.h"
#include "core/panel_model/search_notes.h"
#include "core/search/query.h"
#include "core/store/collection_location.h"
#include "tools/search/character_json.h"
#include "tools/search/json_writer.h"
#include "tools/search/search_session.h"
#include "tools/search/similar_search.h"

namespace {

using quillwen::SearchOutcome;
using namespace quillwen::tools;

// The exit statuses the help text promises: the command ran, a message was shown on standard
// error, or the arguments were wrong.
constexpr int kExitRan = 0;
constexpr int kExitMessage = 1;
constexpr int kExitUsage = 2;

// Writes the error and a pointer to --help on standard error and yields the usage status, so each
// caller can return the result directly.
int Usage(const std::string& error) {
  std::cerr << "quillwen-search: " << error << "\nTry 'quillwen-search --help'.\n";
  return kExitUsage;
}

// Answers each line of standard input with exactly one output line. Each line starts from the
// command line's options with the keywords cleared, because ParseSearchOptions appends words
// rather than replacing them. A failed parse or run gives {"error":...}, a search that did not run
// gives {"message":...}, and the loop goes on to the next line either way.
int RunBatch(SearchSession& session, const SearchOptions& defaults, StreamMessageSink& messages) {
  std::string line;
  while (std::getline(std::cin, line)) {
    SearchOptions options = defaults;
    options.words.clear();
    std::string error;
    const std::vector<std::string> words = SplitBatchLine(line);
    SearchOutcome outcome = SearchOutcome::kRan;
    // Comparing the message count before and after the run shows whether this line's search showed
    // a message of its own; if it showed none, the answer for a search that did not run falls back
    // to "no keywords".
    const int before = messages.Count();
    if (!ParseSearchOptions(words, true, options, error) || !session.Run(options, outcome, error)) {
      std::cout << JsonWriter().BeginObject().Key("error").String(error).EndObject().Text() << "\n";
    } else if (outcome != SearchOutcome::kRan) {
      const std::string message = messages.Count() > before ? messages.Last() : "no keywords";
      std::cout << JsonWriter().BeginObject().Key("message").String(message).EndObject().Text()
                << "\n";
    } else {
      std::cout << BatchJson(session.Model(), session.LastSearchTime());
    }
    // Flushed after every answer, so whoever writes the searches can read each answer before
    // sending the next line.
    std::cout.flush();
  }
  // A message shown for any line of the batch, not just the last, makes the status 1.
  return messages.Count() > 0 ? kExitMessage : kExitRan;
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0], the program's own name, is left out of the arguments.
  const std::vector<std::string> args(argv + 1, argv + argc);
  SearchOptions options;
  std::string error;
  // batchLine is false here, so the options that choose a mode, an output form or the collection
  // are accepted.
  if (!ParseSearchOptions(args, false, options, error)) return Usage(error);
  if (options.mode == ToolMode::kHelp) {
    std::cout << kSearchToolHelp;
    return kExitRan;
  }
  const quillwen::CollectionLocation location =
      quillwen::LocateCollection(options.dataFolder, quillwen::io::ExecutableFolder());
  if (!location.found) {
    using quillwen::ProcessEnvironment;
    std::cerr << "quillwen-search: no collection (mvr.dir) in any of these folders:\n"
              << quillwen::SearchedPlacesText(location, ProcessEnvironment) << "Build one with\n  "
              << quillwen::BuildCollectionCommand(location, ProcessEnvironment)
              << "\nor name its folder with --data DIR.\n";
    return kExitMessage;
  }
  // From here on the folder where the collection was found replaces whatever --data named, and the
  // session opens that folder.
  options.dataFolder = location.folder;

  StreamMessageSink messages(std::cerr);
  SearchSession session(options.dataFolder, messages);
  quillwen::LeftFormModel& model = session.Model();

  // Each mode returns early on a usage or read error; a mode that breaks out of the switch gets
  // its status from the message count at the end.
  switch (options.mode) {
    case ToolMode::kTree:
      std::cout << TreeText(model.Catalogue());
      break;
    case ToolMode::kShow: {
      if (options.words.empty() || options.words.size() > 2)
        return Usage("--show takes RECORD [PAGE]");
      // ResolveRange gives zero or less when no volume matches the word.
      const int record = session.ResolveRange(options.words[0]);
      if (record <= 0) return Usage("no volume is named " + options.words[0]);
      int64_t page = 0;
      // PAGE is optional. The flag passed to ReadStoredPage is true exactly when PAGE was left
      // out, and the page number then stays 0.
      if (options.words.size() == 2 && !ParseNumber(options.words[1], INT32_MIN, INT32_MAX, page))
        return Usage("PAGE must be a number from " + std::to_string(INT32_MIN) + " to " +
                     std::to_string(INT32_MAX) + ", not " + options.words[1]);
      std::string html;
      quillwen::DataFault fault;
      if (!model.ReadStoredPage(record, options.words.size() == 1, static_cast<int32_t>(page), html,
                                nullptr, &fault)) {
        std::cerr << "quillwen-search: the page cannot be found or read\n";
        // A failure with no problem recorded in the fault prints only the general line.
        if (!fault.problem.empty()) std::cerr << fault.Text() << "\n";
        return kExitMessage;
      }
      std::cout << html;
      break;
    }
    case ToolMode::kRender: {
      if (options.words.size() < 2) return Usage("--render takes ENTRY KEYWORDS...");
      int64_t entry = 0;
      // ENTRY is held to the 32-bit unsigned range, so the cast for RenderWithVariants is exact.
      if (!ParseNumber(options.words[0], 0, UINT32_MAX, entry))
        return Usage("ENTRY must be a number from 0 to " + std::to_string(UINT32_MAX) + ", not " +
                     options.words[0]);
      std::string keywords;
      // The keywords are joined with single spaces, so the words "a" and "b" become "a b".
      for (size_t i = 1; i < options.words.size(); ++i)
        keywords += (i > 1 ? " " : "") + options.words[i];
      session.ChooseTarget(options.target);
      // Marked as the reader marks a result page: the terms as the search reads them.
      std::u16string marked = quillwen::Utf8ToUtf16(keywords);
      // When the keywords do not parse as a query, the raw text is marked instead.
      if (const std::optional<quillwen::Query> query = quillwen::ParseQuery(marked))
        marked = query->searchedText;
      std::string document;
      // The fault is cleared before rendering, so the LastFault read below can only come from this
      // render.
      model.Index().FileList().ForgetFault();
      model.Index().RenderWithVariants(static_cast<uint32_t>(entry), document, marked,
                                       quillwen::HighlightScopeOfTarget(options.target),
                                       options.variants);
      if (const std::u16string note =
              options.variants ? quillwen::VariantTableNote(model.Index()) : u"";
          !note.empty())
        messages.ShowMessage(note);
      if (document.empty()) {
        std::cerr << "quillwen-search: page entry " << entry << " cannot be rendered\n";
        // A page of the table that cannot be read is damaged data: say where.
        const quillwen::CFileList& pages = model.Index().FileList();
        // Fault text is printed only for an entry inside the table, and only when the table
        // reported a problem. An unknown entry count counts as 0, so no fault text is printed
        // then.
        if (static_cast<uint64_t>(entry) < pages.EntryCount().value_or(0) &&
            !pages.LastFault().problem.empty())
          std::cerr << pages.LastFault().Text() << "\n";
        return kExitMessage;
      }
      std::cout << document;
      break;
    }
    case ToolMode::kCharacter: {
      if (options.words.empty()) return Usage("--char takes CHARACTERS");
      std::string characters;
      // Words are joined with nothing between them, so --char 仁 義 and --char 仁義 look up the same
      // characters.
      for (const std::string& word : options.words) characters += word;
      session.ChooseTarget(options.target);
      const quillwen::CharacterPaneModel pane(
          quillwen::CharacterDictionaryPlaces(quillwen::io::ExecutableFolder()));
      const quillwen::CharacterLookup lookup =
          pane.LookUp(quillwen::Utf8ToUtf16(characters), model);
      // An empty lookup here is reported as white space only, as the usage message says.
      if (lookup.cards.empty()) return Usage("--char takes CHARACTERS, not white space");
      // The dictionary problem goes both into the printed output (the JSON form carries it as
      // dictionaryProblem) and, below, onto standard error as a message.
      const std::u16string problem = pane.DictionaryProblem();
      std::cout << (options.json ? CharacterJson(lookup, problem)
                                 : quillwen::CharacterPaneText(lookup));
      if (!problem.empty()) messages.ShowMessage(problem);
      // Counts from a damaged list are told as a search of the character tells them.
      if (const std::u16string notes = quillwen::CharacterLookupNotes(lookup, model.Index());
          !notes.empty())
        messages.ShowMessage(notes);
      break;
    }
    case ToolMode::kBatch:
      return RunBatch(session, options, messages);
    case ToolMode::kSimilar: {
      // The passage arrives as the value of --similar, so any word left over is a usage error.
      if (!options.words.empty()) return Usage("--similar takes no keywords besides its passage");
      const SimilarRun run = RunSimilarSearch(session, options, messages, std::cout, error);
      if (run == SimilarRun::kUsage) return Usage(error);
      if (run == SimilarRun::kUnreadable) {
        std::cerr << "quillwen-search: " << error << "\n";
        return kExitMessage;
      }
      if (run == SimilarRun::kMessage) return kExitMessage;
      break;
    }
    default: {
      // left, hit and right need --hits; page and places refuse it; reading is accepted with or
      // without it.
      const bool hitOrder = options.sort == SortChoice::kLeft || options.sort == SortChoice::kHit ||
                            options.sort == SortChoice::kRight;
      const bool pageOrder =
          options.sort == SortChoice::kPage || options.sort == SortChoice::kPlaces;
      if ((hitOrder && !options.hits) || (pageOrder && options.hits))
        return Usage(options.hits ? "--hits sorts by reading, left, hit or right"
                                  : "left, hit and right sort --hits only");
      if (options.json && options.csv) return Usage("--json and --csv exclude each other");
      if (options.facets && options.hits) return Usage("--facets and --hits exclude each other");
      SearchOutcome outcome;
      if (!session.Run(options, outcome, error)) return Usage(error);
      // A search that did not run prints nothing on standard output and exits with status 1.
      if (outcome != SearchOutcome::kRan) return kExitMessage;
      // A failure to count the page characters is only warned about; the distribution is still
      // ordered and printed.
      if (options.facets) {
        // Counted once per collection and kept in the user's cache folder.
        if (!model.LoadPageCharactersNow())
          std::cerr << "quillwen-search: the pages' characters cannot be counted\n";
        model.OrderDistribution(options.facetOrder, options.facetMeasure);
      }
      if (options.csv) {
        model.WriteResultCsv([](std::string_view bytes) { std::cout << bytes; });
      } else if (options.json) {
        if (options.facets)
          std::cout << FacetsJson(model);
        else if (options.hits)
          WriteHitsJson(model, std::cout);
        else
          std::cout << ResultJson(model);
      } else {
        // Only the plain text rows are paged. CSV and JSON print the whole result, and list page 1
        // is already the one shown, so it needs no turning.
        if (options.listPage > 1) {
          const quillwen::PanelUpdate turned =
              model.ApplyPageEdit(quillwen::DecimalText(options.listPage));
          if (turned.message) messages.ShowMessage(*turned.message);
        }
        std::cout << (options.facets ? FacetsText(model)
                      : options.hits ? HitsText(model)
                                     : ResultText(model, options.listPage));
      }
      // The whole result's rows, or another list page's, read pages the search did not.
      if (const std::optional<quillwen::DataFault> fault = model.TakeRenderFault())
        messages.ShowMessage(quillwen::PagesUnreadableMessage(*fault));
      break;
    }
  }
  // Any message shown during the run, including the warnings after the output was printed, makes
  // the status 1.
  return messages.Count() > 0 ? kExitMessage : kExitRan;
}
