#pragma once
// The two sides of the control window: the Windows window reports what the
// user did through WindowEvents, and the handlers reach back through
// WindowAccess. Both are plain interfaces so the handlers are tested natively.
#include <optional>
#include <string>

#include "runtime/account_row.h"
#include "ui/hot_key.h"

namespace orvo {

class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void on_window_created() = 0;
  virtual void on_window_destroying() = 0;
  // A button or check box was clicked (check boxes after their tick changed).
  virtual void on_click(const std::string& control) = 0;
  // The user clicked a roster row outside its check box.
  virtual void on_roster_row(AccountRow row) = 0;
};

class WindowAccess {
 public:
  virtual ~WindowAccess() = default;
  virtual std::string text_of(const std::string& control) = 0;
  virtual void set_text_of(const std::string& control, const std::string& text) = 0;
  // An open-file dialog; nothing when the user cancels it.
  virtual std::optional<std::string> choose_file(const std::string& filter, const std::string& initial_folder) = 0;
  // A message box with an information icon; returns when it is dismissed.
  virtual void show_message(const std::string& text) = 0;
  // Ends the program (the window is destroyed, so the settings are saved).
  virtual void close() = 0;
  // Registers the global key that presses 全部停止 (reported as a click on
  // it) for as long as the window lives.
  virtual HotKeyRegistration register_stop_hot_key(const HotKey&) { return HotKeyRegistration::unsupported; }
};

}  // namespace orvo
