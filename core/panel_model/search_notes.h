#pragma once

// What a search tells the user about its query beyond the counts: characters it
// left out, and terms that can find nothing, so that no 0 goes unexplained.

#include <string>

#include "core/search/index.h"
#include "core/search/query.h"

namespace quillwen {

// After a search with the check box ticked, when the index set's variant table
// was set aside (CIndex::VariantTableRefused).
inline constexpr char16_t kVariantTableRefusedMessage[] =
    u"異体字表 yitizi.txt がこの索引のものではないため、異体字を区別して検索しました。";
// The same when the variant table cannot be read (CIndex::VariantTableMissing).
inline constexpr char16_t kVariantTableMissingMessage[] =
    u"異体字表 yitizi.txt を読めないため、異体字を区別して検索しました。";

// "「。」は索引にない文字なので除いて検索しました。" naming every character the
// search left out; empty when it left none out.
std::u16string SkippedCharactersNote(const Query& query);

// One line for each term that can find nothing: one with no character the index
// looks up (only "*", "?" or left-out characters), or one longer than a term can
// be. Empty when every term can be searched.
std::u16string UnsearchableTermsMessage(const Query& query);

// After a search with the variant check box ticked that counted variants as
// different characters: the variant table was refused or is missing. The
// sentence, then the file and what is wrong with it. Empty when variants counted.
std::u16string VariantTableNote(const CIndex& index);

// After hit rows whose page could not be read for their text: the sentence,
// then the file and what is wrong with it.
std::u16string PagesUnreadableMessage(const DataFault& fault);
// Said under a list of similar passages when some page could not be read: the
// list may lack its places.
std::u16string SimilarPagesUnreadableMessage(const DataFault& fault);

}  // namespace quillwen
