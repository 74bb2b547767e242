#pragma once
// A button's script reads the item chosen in its drop-down list and runs
// that item's row of a table; the lookup is the same for every such table.
#include <ranges>
#include <string_view>

namespace orvo {

// The row of table whose text is chosen, or nullptr when no row is (an item
// the script has no steps for, or an empty list): the caller does nothing.
template <std::ranges::range Table>
const std::ranges::range_value_t<Table>* find_option(const Table& table, std::string_view chosen) {
  for (const auto& option : table)
    if (option.text == chosen) return &option;
  return nullptr;
}

}  // namespace orvo
