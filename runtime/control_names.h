#pragma once
// The names of the control window's controls that the program reads, as
// constants: a misspelt name does not compile, where a misspelt text would
// silently read "" or an unticked box. The names are the window
// definition's own.
#include <string_view>

namespace orvo {

// A control's name; only the constants below make one.
class ControlName {
 public:
  explicit constexpr ControlName(std::string_view name) : name_(name) {}
  constexpr std::string_view name() const { return name_; }
  friend constexpr bool operator==(ControlName a, ControlName b) { return a.name_ == b.name_; }

 private:
  std::string_view name_;
};

namespace controls {

// Drop-down lists.
inline constexpr ControlName 组合框1{"组合框1"};    // 开始执行: the one-key command
inline constexpr ControlName 组合框2{"组合框2"};    // 段位: the arena step
inline constexpr ControlName 组合框3{"组合框3"};    // 枪王: the palace mode
inline constexpr ControlName 组合框4{"组合框4"};
inline constexpr ControlName 组合框5{"组合框5"};    // 起号: the new-character step
inline constexpr ControlName 组合框6{"组合框6"};    // the nation of new characters
inline constexpr ControlName 组合框7{"组合框7"};
inline constexpr ControlName 组合框8{"组合框8"};
inline constexpr ControlName 组合框9{"组合框9"};    // 功能: the routine task
inline constexpr ControlName 组合框10{"组合框10"};  // 按: the key
inline constexpr ControlName 组合框11{"组合框11"};  // 装改: the exchange
inline constexpr ControlName 组合框12{"组合框12"};  // 砸车: the strike
inline constexpr ControlName 组合框13{"组合框13"};
inline constexpr ControlName 组合框15{"组合框15"};  // 执行: the gourd

// Check boxes.
inline constexpr ControlName 选择框1{"选择框1"};  // tick all rows
inline constexpr ControlName 选择框2{"选择框2"};  // hide the accounts
inline constexpr ControlName 选择框3{"选择框3"};
inline constexpr ControlName 选择框4{"选择框4"};  // occupation variant
inline constexpr ControlName 选择框7{"选择框7"};  // one-key character creation

// Text boxes.
inline constexpr ControlName 编辑框1{"编辑框1"};    // the account file
inline constexpr ControlName 编辑框2{"编辑框2"};    // the game program
inline constexpr ControlName 编辑框3{"编辑框3"};
inline constexpr ControlName 编辑框4{"编辑框4"};
inline constexpr ControlName 编辑框5{"编辑框5"};
inline constexpr ControlName 编辑框6{"编辑框6"};
inline constexpr ControlName 编辑框7{"编辑框7"};
inline constexpr ControlName 编辑框28{"编辑框28"};  // the name stem of new characters

}  // namespace controls
}  // namespace orvo
