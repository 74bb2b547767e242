#pragma once
// Every control of the control window: its name, kind, caption or items,
// geometry and tab page. Plain data, so the layout is checked natively and
// the Windows window is built from it in one loop.
#include <string>
#include <vector>

#include "runtime/control_names.h"

namespace orvo {

enum class ControlKind { list_view, check_box, button, drop_down, label, text_box, tab };

struct ControlSpec {
  int id;                       // WM_COMMAND / WM_NOTIFY id
  const char* name;             // "超级列表框1", "按钮_功能"
  ControlKind kind;
  const char* caption;          // button/label caption, initial text box text
  std::vector<std::string> items;  // drop-down items
  int left, top, width, height;    // client pixels, or tab-page pixels when page > 0
  int page = 0;                    // tab page 1..9; 0: on the window itself
  const char* tooltip = nullptr;
  bool none_selected = false;      // a drop-down list that shows no item at start
};

struct WindowSpec {
  const char* title;
  int left, top, width, height;  // outer rectangle on the screen
};

const WindowSpec& control_window_spec();
const std::vector<ControlSpec>& control_specs();
const ControlSpec* find_control(const std::string& name);
// The items a drop-down list offers; none for a name that is not a list.
std::vector<std::string> list_items(const ControlName& list);
const ControlSpec* find_control(int id);

// Roster columns: titles and widths in pixels.
struct ColumnSpec {
  const char* title;
  int width;
};
const std::vector<ColumnSpec>& roster_columns();

// Names of the inert menu's items.
const std::vector<std::string>& menu_items();

inline constexpr int kTabPages = 9;

}  // namespace orvo
