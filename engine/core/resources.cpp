#include "engine/core/resources.h"

#include "core/paths.h"
#include "engine/core/args.h"

namespace orvo::engine {

std::string resource_path(const std::string& folder, std::string_view name) {
  std::string relative = normalize_resource_name(name);
  if (relative.empty()) return {};
#ifdef _WIN32
  for (char& c : relative) {
    if (c == '/') c = '\\';
  }
#endif
  return join_path(folder, relative);
}

}  // namespace orvo::engine
