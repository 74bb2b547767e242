#pragma once
// The dm.dmsoft operations, independent of COM and of Windows. One Engine is
// one plugin object: the COM class wraps it, the simulator's in-process host
// drives it directly. Texts are UTF-8. Safe to call from several threads.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/change_search.h"
#include "engine/core/surface.h"

namespace orvo::engine {

inline constexpr const char* kVersion = "7.1941";

class Engine {
 public:
  Engine();
  ~Engine();

  // The unbound source/sink (the screen and real input on Windows). Bound
  // ones replace them for as long as the engine lives.
  void set_default_surface(std::shared_ptr<FrameSource> source, std::shared_ptr<InputSink> sink);
  void bind(std::shared_ptr<FrameSource> source, std::shared_ptr<InputSink> sink);

  // FindPicE answers from what changed since the same query's last call
  // (on by default; the answer is the same either way, only the cost
  // differs). Off: every call searches the whole capture.
  void set_change_aware_search(bool on);
  ChangeAwareSearch::Counts change_search_counts() const;
  std::size_t change_search_bytes() const;

  std::string Ver() const { return kVersion; }
  int SetPath(const std::string& folder);
  int SetDict(int index, const std::string& file);
  std::string FindPicE(int left, int top, int right, int bottom, const std::string& names,
                       const std::string& delta_color, double similarity, int direction);
  std::string FindStrE(int left, int top, int right, int bottom, const std::string& words,
                       const std::string& colors, double similarity);
  int MoveTo(int x, int y);
  int LeftClick();
  int RightClick();
  int LeftDoubleClick();
  int WheelDown();
  int KeyPress(int vk);
  int KeyDown(int vk);
  int KeyUp(int vk);
  int SendString(std::int64_t window, const std::string& text);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orvo::engine
