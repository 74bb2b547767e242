#pragma once
// What scripts read from the control window: the tick of a check box, the
// selected item of a drop-down list, the text of a text box, by the
// control's name (runtime/control_names.h). The window keeps this
// up to date on its own thread; workers read it from theirs, so reads never
// touch a window handle.
#include <map>
#include <mutex>
#include <string>

#include "runtime/control_names.h"

namespace orvo {

class ControlValues {
 public:
  bool is_checked(ControlName control) const {
    std::lock_guard lock(mutex_);
    auto it = checks_.find(std::string(control.name()));
    return it != checks_.end() && it->second;
  }
  // The selected item's text, "" when nothing is selected.
  std::string text(ControlName control) const {
    std::lock_guard lock(mutex_);
    auto it = texts_.find(std::string(control.name()));
    return it == texts_.end() ? std::string() : it->second;
  }
  void set_checked(ControlName control, bool checked) { set_checked(std::string(control.name()), checked); }
  void set_text(ControlName control, const std::string& text) { set_text(std::string(control.name()), text); }
  // By a name from the window's layout (the window keeps every control).
  void set_checked(const std::string& name, bool checked) {
    std::lock_guard lock(mutex_);
    checks_[name] = checked;
  }
  void set_text(const std::string& name, const std::string& text) {
    std::lock_guard lock(mutex_);
    texts_[name] = text;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, bool> checks_;
  std::map<std::string, std::string> texts_;
};

}  // namespace orvo
