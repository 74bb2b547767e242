#pragma once
// The template tool's window mode: a frame source over a live game window,
// named by its title or by its handle ("0x1A2B" or decimal). Only the
// Windows build has one (window_source_win.cpp); elsewhere this says why not.
#include <memory>
#include <string>

#include "engine/core/surface.h"

namespace orvo::template_tool {

// The source, or null with a message in error.
std::shared_ptr<engine::FrameSource> open_window_source(const std::string& title_or_handle, std::string& error);

}  // namespace orvo::template_tool
