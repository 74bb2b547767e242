#pragma once
// What scripts read from the control window: the tick of a check box, the
// selected item of a drop-down list, the text of a text box, by the
// control's name ("选择框7", "组合框6", "编辑框28"). The window keeps this
// up to date on its own thread; workers read it from theirs, so reads never
// touch a window handle.
#include <map>
#include <mutex>
#include <string>

namespace orvo {

class ControlValues {
 public:
  bool is_checked(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = checks_.find(name);
    return it != checks_.end() && it->second;
  }
  // The selected item's text, "" when nothing is selected.
  std::string text(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = texts_.find(name);
    return it == texts_.end() ? std::string() : it->second;
  }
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
