#pragma once
// Proof that the generated assets cannot be confused: with our own engine,
// no template is found anywhere but at its own place on a sheet of every
// template and word over the client's background, at the loosest searches
// the scripts make ("505050" at 0.8, and "000000" at 0.3); no word is found
// but at its own place at 0.8; and every template and word is found where
// it is drawn at the usual "000000" / 0.9.
#include <string>
#include <vector>

#include "simulator/art.h"

namespace orvo::sim {

// Problems found, one line each; empty when the assets pass.
std::vector<std::string> self_check(const std::string& assets_folder, const std::vector<TemplateName>& templates,
                                    const std::vector<WordName>& words);

}  // namespace orvo::sim
