#pragma once
// BindWindowEx: which mode words we accept and what binding does.
#include <cstdint>
#include <string>

#include "engine/core/engine.h"

namespace orvo::engine::win {

struct BindModes {
  std::string display, mouse, keypad, public_mode;
  int mode = 0;
};

// True when every word is one we implement (case-insensitive):
//   display  "gdi2" or "gdi"      both capture the client area (see docs)
//   mouse    "windows", or any "|"-joined set of the dx.mouse.* words the
//            one-key login passes; all of them mean posted client messages
//   keypad   "windows"
//   public   "dx.public.active.api", or empty
//   mode     0
bool known_bind_modes(const BindModes& modes);

// 1 when handle is a live window and the modes are known; the engine then
// captures that window and posts input to it. 0 otherwise, and the engine
// keeps whatever binding it had.
int bind_window_ex(Engine& engine, std::int64_t handle, const BindModes& modes);

}  // namespace orvo::engine::win
