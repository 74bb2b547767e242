#pragma once
// Where the engine finds a template or dictionary named by a script.
#include <string>
#include <string_view>

namespace orvo::engine {

// The file a name refers to under folder (UTF-8): the name normalised as
// normalize_resource_name says, with the platform's separators. "" when the
// name names nothing (empty, or separators only).
std::string resource_path(const std::string& folder, std::string_view name);

}  // namespace orvo::engine
