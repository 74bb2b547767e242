#include "engine/core/engine.h"

#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "engine/core/args.h"
#include "engine/core/dictionary.h"
#include "engine/core/log.h"
#include "engine/core/pic_matcher.h"
#include "engine/core/resources.h"
#include "engine/core/template_cache.h"
#include "engine/core/word_matcher.h"

namespace orvo::engine {
namespace {

using TemplateList = std::vector<TemplateCache::Handle>;

// Scripts search a few dozen fixed lists; more than this means lists are
// being made up on the fly, and the memo starts over.
constexpr size_t kMaxRememberedLists = 256;

// UTF-8 to code points; a byte that does not start a valid sequence becomes
// U+FFFD, as the GBK decoder does with bytes it cannot read.
std::u32string utf8_to_utf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0, min = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    bool ok = i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += cp;
    i += extra + 1;
  }
  return out;
}

// Capture buffers, kept between calls and shared by every engine of the
// process: 200 engines each keeping a whole-window buffer would hold 800 MB,
// while only as many buffers are in use as searches run at the same time.
// Taken and given back without a lock; a caller beyond the pool's slots
// gets a buffer of its own for that call.
class ImagePool {
 public:
  std::unique_ptr<Image> take() {
    for (auto& slot : slots_) {
      if (Image* image = slot.exchange(nullptr, std::memory_order_acquire)) return std::unique_ptr<Image>(image);
    }
    return std::make_unique<Image>();
  }
  void give(std::unique_ptr<Image> image) {
    for (auto& slot : slots_) {
      Image* expected = nullptr;
      if (slot.compare_exchange_strong(expected, image.get(), std::memory_order_release)) {
        image.release();
        return;
      }
    }
  }
  ~ImagePool() {
    for (auto& slot : slots_) delete slot.exchange(nullptr);
  }

 private:
  std::array<std::atomic<Image*>, 8> slots_{};
};

class ImageLease {
 public:
  ImageLease() : image_(pool().take()) {}
  ~ImageLease() { pool().give(std::move(image_)); }
  ImageLease(const ImageLease&) = delete;
  ImageLease& operator=(const ImageLease&) = delete;
  Image& operator*() { return *image_; }

 private:
  static ImagePool& pool() {
    static ImagePool p;
    return p;
  }
  std::unique_ptr<Image> image_;
};

bool folder_exists(const std::string& utf8) {
  std::error_code ec;
  return std::filesystem::is_directory(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())), ec);
}

}  // namespace

struct Engine::State {
  std::mutex mutex;  // guards the fields below; never held while matching
  std::string folder;
  std::shared_ptr<const Dictionary> dictionary;
  std::shared_ptr<FrameSource> default_source, bound_source;
  std::shared_ptr<InputSink> default_sink, bound_sink;
  std::unordered_map<std::string, std::shared_ptr<const TemplateList>> lists;
  // Off until it is switched on: in the steady loops it saves about a
  // tenth of the search's processor time for about 2 MB of kept pixels per
  // row (docs/engine.md); not yet worth the memory at 200 rows.
  bool change_aware = false;
  // For the current source only: binding another window starts afresh.
  std::shared_ptr<ChangeAwareSearch> change_search;

  std::shared_ptr<FrameSource> source() {
    std::lock_guard lock(mutex);
    return bound_source ? bound_source : default_source;
  }
  std::shared_ptr<ChangeAwareSearch> memo() {
    std::lock_guard lock(mutex);
    if (!change_aware) return nullptr;
    if (!change_search) change_search = std::make_shared<ChangeAwareSearch>();
    return change_search;
  }
  std::shared_ptr<InputSink> sink() {
    std::lock_guard lock(mutex);
    return bound_sink ? bound_sink : default_sink;
  }

  std::shared_ptr<const TemplateList> templates(const std::string& names) {
    std::lock_guard lock(mutex);
    if (const auto it = lists.find(names); it != lists.end()) return it->second;
    auto list = std::make_shared<TemplateList>();
    for (const std::string& name : split(names, "|")) {
      const std::string path = resource_path(folder, name);
      if (path.empty() && name.find("..") != std::string::npos) {
        log_once("outside:" + name, "template \"" + name + "\" leaves the template folder; it never matches");
      }
      list->push_back(path.empty() ? nullptr : TemplateCache::shared().slot(path));
    }
    if (lists.size() >= kMaxRememberedLists) lists.clear();
    lists.emplace(names, list);
    return list;
  }

};

namespace {

// Captures area into image; false (and logged) when the source failed or
// gave something other than what was asked for.
bool capture_area(FrameSource& source, const Rect& area, Image& image) {
  if (!source.capture(area, image)) return false;
  if (image.width != area.width() || image.height != area.height() ||
      image.pixels.size() != static_cast<size_t>(area.width()) * area.height()) {
    log_once("capture-size", "capture returned an image of the wrong size; searches find nothing");
    return false;
  }
  return true;
}

}  // namespace

Engine::Engine() : state_(std::make_unique<State>()) {}
Engine::~Engine() = default;

void Engine::set_default_surface(std::shared_ptr<FrameSource> source, std::shared_ptr<InputSink> sink) {
  std::lock_guard lock(state_->mutex);
  state_->default_source = std::move(source);
  state_->default_sink = std::move(sink);
  state_->change_search.reset();
}

void Engine::bind(std::shared_ptr<FrameSource> source, std::shared_ptr<InputSink> sink) {
  std::lock_guard lock(state_->mutex);
  state_->bound_source = std::move(source);
  state_->bound_sink = std::move(sink);
  state_->change_search.reset();
}

void Engine::set_change_aware_search(bool on) {
  std::lock_guard lock(state_->mutex);
  state_->change_aware = on;
  if (!on) state_->change_search.reset();
}

ChangeAwareSearch::Counts Engine::change_search_counts() const {
  std::lock_guard lock(state_->mutex);
  return state_->change_search ? state_->change_search->counts() : ChangeAwareSearch::Counts{};
}

std::size_t Engine::change_search_bytes() const {
  std::lock_guard lock(state_->mutex);
  return state_->change_search ? state_->change_search->bytes() : 0;
}

int Engine::SetPath(const std::string& folder) {
  std::lock_guard lock(state_->mutex);
  state_->folder = folder;
  state_->lists.clear();
  return folder_exists(folder) ? 1 : 0;
}

int Engine::SetDict(int index, const std::string& file) {
  try {
    if (index != 0) {
      log_once("dict-index", "SetDict: only dictionary 0 is used; index " + std::to_string(index) + " ignored");
      return 0;
    }
    std::string folder;
    {
      std::lock_guard lock(state_->mutex);
      folder = state_->folder;
    }
    const std::string path = resource_path(folder, file);
    std::shared_ptr<const Dictionary> dict;
    int result = 0;
    const std::optional<std::string> bytes = path.empty() ? std::nullopt : read_file(path);
    if (!bytes) {
      log_line("SetDict: cannot read dictionary \"" + path + "\"; word searches find nothing");
      dict = std::make_shared<const Dictionary>();
    } else {
      DictionaryReport report;
      dict = std::make_shared<const Dictionary>(Dictionary::parse(gbk_to_utf8(*bytes), &report));
      if (report.malformed) {
        log_line("SetDict: " + path + ": " + std::to_string(report.malformed) +
                 " malformed line(s) skipped, first at line " +
                 std::to_string(report.first_malformed_line) + " (" + report.first_problem + ")");
      }
      result = 1;
    }
    std::lock_guard lock(state_->mutex);
    state_->dictionary = std::move(dict);
    return result;
  } catch (const std::exception& e) {
    log_line(std::string("SetDict failed: ") + e.what());
    return 0;
  }
}

std::string Engine::FindPicE(int left, int top, int right, int bottom, const std::string& names,
                             const std::string& delta_color, double similarity, int direction) {
  try {
    const std::optional<Rgb> delta = parse_rgb(delta_color);
    if (!delta) {
      log_once("delta:" + delta_color,
               "FindPicE: colour delta \"" + delta_color + "\" is not six hex digits; nothing is found");
      return kNotFound;
    }
    if (std::isnan(similarity)) return kNotFound;
    if (direction < 0 || direction > 3) {
      log_once("direction:" + std::to_string(direction),
               "FindPicE: direction " + std::to_string(direction) + " is not 0-3; scanning as 0");
    }
    const std::shared_ptr<FrameSource> source = state_->source();
    if (!source) return kNotFound;
    int width = 0, height = 0;
    if (!source->size(width, height)) return kNotFound;
    const Rect area = search_area(left, top, right, bottom, width, height);
    if (area.empty()) return kNotFound;

    const std::shared_ptr<const TemplateList> list = state_->templates(names);
    std::vector<std::shared_ptr<const Template>> held;
    std::vector<const Template*> templates;
    held.reserve(list->size());
    templates.reserve(list->size());
    bool any_fits = false;
    for (const TemplateCache::Handle& slot : *list) {
      held.push_back(TemplateCache::shared().get(slot));
      const Template* t = held.back().get();
      templates.push_back(t);
      any_fits = any_fits || (t && t->width() <= area.width() && t->height() <= area.height());
    }
    if (!any_fits) return kNotFound;  // no need to capture

    ImageLease image;
    if (!capture_area(*source, area, *image)) return kNotFound;
    const ScanDirection order = scan_direction(direction);
    const std::shared_ptr<ChangeAwareSearch> memo = state_->memo();
    const MatchResult m = memo ? memo->find(*image, width, height, PicQuery{area, held, *delta, similarity, order})
                               : find_picture(*image, templates, *delta, similarity, order);
    if (!m.found()) return kNotFound;
    return format_result(m.index, m.x + area.left, m.y + area.top);
  } catch (const std::exception& e) {
    log_once(std::string("FindPicE:") + e.what(), std::string("FindPicE failed: ") + e.what());
    return kNotFound;
  }
}

std::string Engine::FindStrE(int left, int top, int right, int bottom, const std::string& words,
                             const std::string& colors, double similarity) {
  try {
    const std::optional<std::vector<ColorRange>> ranges = parse_color_ranges(colors);
    if (!ranges) {
      log_once("colors:" + colors,
               "FindStrE: colour ranges \"" + colors + "\" are not RRGGBB-DDDDDD pieces; nothing is found");
      return kNotFound;
    }
    if (std::isnan(similarity)) return kNotFound;
    std::shared_ptr<const Dictionary> dict;
    {
      std::lock_guard lock(state_->mutex);
      dict = state_->dictionary;
    }
    if (!dict) return kNotFound;
    std::vector<const std::vector<Glyph>*> forms;
    bool any = false;
    for (const std::string& word : split(words, "|")) {
      forms.push_back(word.empty() ? nullptr : dict->find(word));
      any = any || forms.back();
    }
    if (!any) return kNotFound;

    const std::shared_ptr<FrameSource> source = state_->source();
    if (!source) return kNotFound;
    int width = 0, height = 0;
    if (!source->size(width, height)) return kNotFound;
    const Rect area = search_area(left, top, right, bottom, width, height);
    if (area.empty()) return kNotFound;
    ImageLease image;
    if (!capture_area(*source, area, *image)) return kNotFound;
    const MatchResult m = find_words(*image, forms, *ranges, similarity);
    if (!m.found()) return kNotFound;
    return format_result(m.index, m.x + area.left, m.y + area.top);
  } catch (const std::exception& e) {
    log_once(std::string("FindStrE:") + e.what(), std::string("FindStrE failed: ") + e.what());
    return kNotFound;
  }
}

int Engine::MoveTo(int x, int y) {
  const auto sink = state_->sink();
  if (!sink) return 0;
  sink->move_to(x, y);
  return 1;
}

int Engine::LeftClick() {
  const auto sink = state_->sink();
  if (!sink) return 0;
  sink->button_down(MouseButton::left);
  sink->button_up(MouseButton::left);
  return 1;
}

int Engine::RightClick() {
  const auto sink = state_->sink();
  if (!sink) return 0;
  sink->button_down(MouseButton::right);
  sink->button_up(MouseButton::right);
  return 1;
}

int Engine::LeftDoubleClick() {
  const auto sink = state_->sink();
  if (!sink) return 0;
  sink->double_click(MouseButton::left);
  return 1;
}

int Engine::WheelDown() {
  const auto sink = state_->sink();
  if (!sink) return 0;
  sink->wheel(-1);
  return 1;
}

int Engine::KeyPress(int vk) {
  const auto sink = state_->sink();
  if (!sink) return 0;
  sink->key_down(vk);
  sink->key_up(vk);
  return 1;
}

int Engine::KeyDown(int vk) {
  const auto sink = state_->sink();
  if (!sink) return 0;
  sink->key_down(vk);
  return 1;
}

int Engine::KeyUp(int vk) {
  const auto sink = state_->sink();
  if (!sink) return 0;
  sink->key_up(vk);
  return 1;
}

int Engine::SendString(std::int64_t window, const std::string& text) {
  const auto sink = state_->sink();
  if (!sink) return 0;
  sink->send_string(window, utf8_to_utf32(text));
  return 1;
}

}  // namespace orvo::engine
