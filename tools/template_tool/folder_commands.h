#pragma once
// orvo-template's commands about the whole template folder rather than one
// search: the catalogue of every search the scripts make, and the check of
// a template folder against it.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "accounts/catalogue/search_catalogue.h"

namespace orvo::template_tool {

// Runs "catalogue" or "check FOLDER [--dict zk.txt]"; nullopt when args name
// another command. Exit codes: 0 done (check: nothing wrong), 1 check found
// something wrong, 2 the command line was wrong.
// catalogue gives the scripts' searches (tests pass one they made once).
std::optional<int> run_folder_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                      const std::function<SearchCatalogue()>& catalogue = nullptr);

std::string folder_usage();

}  // namespace orvo::template_tool
