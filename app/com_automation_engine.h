#pragma once
// The engine the program uses on Windows: one COM object of ProgID
// "dm.dmsoft", each operation called by name through IDispatch. The ids are
// resolved once when the object is created. An engine whose object could not
// be created answers empty texts and zeros.
#ifdef _WIN32
#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "runtime/automation_engine.h"

struct IDispatch;

namespace orvo {

class ComAutomationEngine final : public AutomationEngine {
 public:
  ComAutomationEngine();  // creates the object; stays empty on failure
  ~ComAutomationEngine() override;
  ComAutomationEngine(const ComAutomationEngine&) = delete;
  ComAutomationEngine& operator=(const ComAutomationEngine&) = delete;

  bool has_object() const { return dispatch_ != nullptr; }
  // Drops the object and creates a new one (after a registration).
  void recreate();

  enum Op { kVer, kSetPath, kSetDict, kBindWindowEx, kFindPicE, kFindStrE, kMoveTo, kLeftClick, kRightClick,
            kLeftDoubleClick, kWheelDown, kKeyPress, kKeyDown, kKeyUp, kSendString, kOpCount };

 protected:
  bool bound_window_alive() override;
  std::string ver() override;
  int set_path(const std::string& folder) override;
  int set_dict(int index, const std::string& file) override;
  int bind_window_ex(WindowHandle hwnd, const std::string& display, const std::string& mouse,
                     const std::string& keypad, const std::string& public_mode, int mode) override;
  std::string find_pic_e(int left, int top, int right, int bottom, const std::string& names,
                         const std::string& delta_color, double similarity, int direction) override;
  std::string find_str_e(int left, int top, int right, int bottom, const std::string& words,
                         const std::string& colors, double similarity) override;
  int move_to(int x, int y) override;
  int left_click() override;
  int right_click() override;
  int left_double_click() override;
  int wheel_down() override;
  int key_press(int vk) override;
  int key_down(int vk) override;
  int key_up(int vk) override;
  int send_string(WindowHandle hwnd, const std::string& text) override;

 private:
  struct Arg;
  struct Result;
  void call(Op op, std::initializer_list<Arg> args, Result& result);
  int call_int(Op op, std::initializer_list<Arg> args);
  std::string call_text(Op op, std::initializer_list<Arg> args);
  void release();

  IDispatch* dispatch_ = nullptr;
  std::array<long, kOpCount> ids_{};
  // The window of the last successful bind (0: none). The row's workers
  // share the engine, so it is read from several threads.
  std::atomic<WindowHandle> bound_window_{0};
};

}  // namespace orvo
#endif
