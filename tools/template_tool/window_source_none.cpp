#include "tools/template_tool/window_source.h"

namespace orvo::template_tool {

std::shared_ptr<engine::FrameSource> open_window_source(const std::string&, std::string& error) {
  error = "--window needs the Windows build of orvo-template; use --screenshot FILE.bmp here";
  return nullptr;
}

}  // namespace orvo::template_tool
