#pragma once
// The search catalogue as data: one text the program carries, so that its
// start-up check needs no run of the scripts (that takes half a minute of
// processor time on a busy machine, and runs every script inside the
// program). The text is made from the scripts by `orvo-template catalogue
// --explore` (tools/update-search-catalogue.sh) and a test keeps the copy
// the program carries equal to what the scripts search now.
//
// One line per fact, tab-separated, in this order:
//   feature <TAB> NAME                     the features, in the window's order
//   entry <TAB> template|word <TAB> NAME   a template or word; what follows is its
//   used-by <TAB> FEATURE                    a feature that searches it
//   search <TAB> L,T,R,B <TAB> NAMES <TAB> COLOUR <TAB> SIMILARITY <TAB> DIRECTION
//                                            one search that names it
#include <optional>
#include <string>
#include <string_view>

#include "accounts/catalogue/search_catalogue.h"

namespace orvo {

std::string catalogue_data(const SearchCatalogue& catalogue);

// nullopt and a reason ("line 12: …") when the text is not such data.
std::optional<SearchCatalogue> parse_catalogue_data(std::string_view text, std::string* error = nullptr);

}  // namespace orvo
