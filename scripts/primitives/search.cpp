#include "scripts/primitives/search.h"

#include <cstddef>
#include <vector>

#include "core/text.h"

namespace orvo {
namespace {

// Optional sign, then at least one digit, then nothing; within int range.
bool is_integer(std::string_view text) {
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size() || text.size() - i > 9) return false;  // 9 digits cannot overflow an int
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

Hit read_hit(std::string_view result) {
  if (result == NOT_FOUND) return {};
  std::vector<std::string> parts = split(result, "|");
  if (parts.size() != 3) return {};
  for (const std::string& part : parts) {
    if (!is_integer(part)) return {};
  }
  Hit hit{true, to_int(parts[0]), to_int(parts[1]), to_int(parts[2])};
  if (hit.index < 0) return {};
  return hit;
}

Hit find_image(AutomationEngine& engine, Rect area, std::string_view templates, std::string_view delta,
               double similarity, int direction) {
  return read_hit(engine.FindPicE(area.left, area.top, area.right, area.bottom, std::string(templates),
                                  std::string(delta), similarity, direction));
}

Hit find_text(AutomationEngine& engine, Rect area, std::string_view words, std::string_view colors,
              double similarity) {
  return read_hit(engine.FindStrE(area.left, area.top, area.right, area.bottom, std::string(words),
                                  std::string(colors), similarity));
}

}  // namespace orvo
