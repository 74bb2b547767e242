#pragma once
// orvo-template: runs a template or word search exactly as the scripts do
// (same engine, same arguments) on a saved screenshot or a live window, says
// how close each template came, and cuts new templates and dictionary
// entries out of the screen. Usage text in usage() and docs/engine.md.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/args.h"
#include "engine/core/surface.h"
#include "engine/core/template.h"

namespace orvo::template_tool {

// How the tool opens a window (replaced in tests).
using WindowOpener = std::function<std::shared_ptr<engine::FrameSource>(const std::string&, std::string&)>;

// Runs one command (args without the program name, UTF-8). Returns the
// process exit code: 0 done (a search ran, whether or not it found
// anything), 1 the command failed (a file could not be read or written),
// 2 the command line was wrong.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const WindowOpener& open_window);

std::string usage();

// The best any position of area reaches for one template: the most opaque
// pixels within tolerance, and the first position (rows from the top, each
// from the left) that reaches it. matches = -1 when the template does not
// fit in the area.
struct NearMiss {
  int matches = -1, total = 0, x = -1, y = -1;
};
NearMiss best_position(const engine::Image& area, const engine::Template& t, engine::Rgb delta);

// A frame source over a saved screenshot.
class ScreenshotSource : public engine::FrameSource {
 public:
  explicit ScreenshotSource(engine::Image image) : image_(std::move(image)) {}
  bool size(int& width, int& height) override;
  bool capture(const engine::Rect& rect, engine::Image& out) override;

 private:
  engine::Image image_;
};

}  // namespace orvo::template_tool
