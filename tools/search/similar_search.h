#pragma once

// quillwen-search --similar and --similar-at: the similar passages of a passage
// in the collection, written as text, JSON or CSV.

#include <iosfwd>
#include <string>

#include "core/common/message_sink.h"
#include "tools/search/search_options.h"
#include "tools/search/search_session.h"

namespace quillwen::tools {

enum class SimilarRun {
  kRan,         // the rows (perhaps none) were written
  kUsage,       // `error` says what is wrong with the passage or its place
  kMessage,     // a message went to `messages`
  kUnreadable,  // `error` names the page of --similar-at and why it cannot be read
};

// Runs the search `options` asks for (mode kSimilar) on the session's
// collection, in its --target part and with its variant option, and writes the
// rows to `out`. Pages that could not be read are told to `messages` after the
// rows.
SimilarRun RunSimilarSearch(SearchSession& session, const SearchOptions& options,
                            MessageSink& messages, std::ostream& out, std::string& error);

}  // namespace quillwen::tools
