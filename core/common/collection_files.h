#pragma once

// The files of a collection, all in its data folder, where B is the base name
// kCollectionBaseName ("Index"):
//
//   mvr.dir                  the catalogue (core/store/catalogue_format.h)
//   B-fl.h, B-fl.cnt         the volume store: page table and page texts
//                            (core/store/volume_store_format.h)
//   B-idx.h, B-idx.m         the index set of the whole text: header and postings
//                            (core/search/index_format.h); B_content-idx.* the set
//                            of the main text, B_desc-idx.* that of the annotations
//   B-pairs.qw               the pair index beside each index set, when built:
//                            also B_content-pairs.qw, B_desc-pairs.qw
//                            (core/search/pair_index_format.h)
//   yitizi.txt               the variant table (core/search/variant_table_format.h)
//   quillwen-manifest.txt    our builder's list of the files above, written last
//                            (core/store/collection_manifest.h)
//
// Beside the data folder, a builder holds ".<folder name>.build-lock" while it
// builds. The catalogue listing "mvr.txt" and the character dictionary
// "dictionary.qw" belong to the program, not to a collection.
//
// Every layer that opens, writes or checks these files takes their names from
// here, so that a name is spelled once.

#include <algorithm>
#include <string>
#include <vector>

namespace quillwen {

// The writers name files in 8-bit text, the reader in UTF-16.
inline constexpr char kCollectionBaseName[] = "Index";
inline constexpr char16_t kCollectionBaseNameWide[] = u"Index";
static_assert(std::ranges::equal(kCollectionBaseName, kCollectionBaseNameWide));

inline constexpr char kCatalogueFileName[] = "mvr.dir";

inline constexpr char kPageTableSuffix[] = "-fl.h";
inline constexpr char kContentSuffix[] = "-fl.cnt";

// An index set's files are its base name (B, B + kMainTextSetSuffix or
// B + kAnnotationSetSuffix) followed by these.
inline constexpr char kIndexHeaderSuffix[] = "-idx.h";
inline constexpr char kIndexPostingsSuffix[] = "-idx.m";
inline constexpr char kMainTextSetSuffix[] = "_content";
inline constexpr char kAnnotationSetSuffix[] = "_desc";
inline constexpr char kPairIndexSuffix[] = "-pairs.qw";

inline constexpr char kVariantTableFileName[] = "yitizi.txt";
inline constexpr char kManifestFileName[] = "quillwen-manifest.txt";

// ".<data folder's name>" + this, beside the data folder.
inline constexpr char kBuildLockSuffix[] = ".build-lock";

// The names of a collection's data files, as the builder writes them: every
// file above but the manifest, which lists them.
inline std::vector<std::string> CollectionDataFileNames() {
  const std::string base = kCollectionBaseName;
  std::vector<std::string> names = {kCatalogueFileName, base + kPageTableSuffix,
                                    base + kContentSuffix};
  for (const char* set : {"", kMainTextSetSuffix, kAnnotationSetSuffix}) {
    names.push_back(base + set + kIndexHeaderSuffix);
    names.push_back(base + set + kIndexPostingsSuffix);
    names.push_back(base + set + kPairIndexSuffix);
  }
  names.push_back(kVariantTableFileName);
  return names;
}

}  // namespace quillwen
