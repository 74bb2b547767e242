#include "tools/template_tool/template_tool.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>

#include "core/files.h"
#include "core/text.h"
#include "engine/core/bmp.h"
#include "engine/core/dictionary.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"

namespace orvo::template_tool {
namespace {

using engine::Image;
using engine::Rect;

struct Options {
  std::string command;
  std::map<std::string, std::string> values;
  bool has(const std::string& k) const { return values.count(k) > 0; }
  std::string get(const std::string& k, const std::string& fallback = "") const {
    const auto it = values.find(k);
    return it == values.end() ? fallback : it->second;
  }
};

const char* const kKnown[] = {"screenshot", "window", "folder", "rect", "names", "delta", "sim", "dir",
                              "dict",       "words",  "colors", "out",  "word",  "append"};

bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
  if (args.empty()) {
    error = "no command";
    return false;
  }
  o.command = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0 || i + 1 >= args.size()) {
      error = "expected --option value, got \"" + a + "\"";
      return false;
    }
    const std::string key = a.substr(2);
    if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown)) {
      error = "unknown option --" + key;
      return false;
    }
    o.values[key] = args[++i];
  }
  return true;
}

// Four integers as the scripts write rectangles: "3,2,1272,795" or
// "(3,-10)-(1272,795)". A '-' is a sign only at the start or after '(' or
// ','.
bool parse_rect(const std::string& text, int r[4]) {
  int n = 0;
  for (size_t i = 0; i < text.size() && n <= 4;) {
    const bool sign = text[i] == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
                      (i == 0 || text[i - 1] == '(' || text[i - 1] == ',');
    if (std::isdigit(static_cast<unsigned char>(text[i])) || sign) {
      size_t j = i + 1;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      if (n == 4) return false;
      r[n++] = to_int(text.substr(i, j - i));
      i = j;
    } else if (text[i] == ',' || text[i] == '(' || text[i] == ')' || text[i] == '-' || text[i] == ' ') {
      ++i;
    } else {
      return false;
    }
  }
  return n == 4;
}

std::string hex_color(std::uint32_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06x", c & 0xFFFFFFu);
  return buf;
}

std::string percent(int part, int whole) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f%%", whole ? 100.0 * part / whole : 0.0);
  return buf;
}

class Tool {
 public:
  Tool(const Options& o, std::ostream& out, std::ostream& err, const WindowOpener& open_window)
      : o_(o), out_(out), err_(err), open_window_(open_window) {}

  int run() {
    if (o_.command == "help" || o_.command == "--help") {
      out_ << usage();
      return 0;
    }
    if (o_.command != "find" && o_.command != "words" && o_.command != "cut" && o_.command != "entry") {
      return wrong("unknown command \"" + o_.command + "\"");
    }
    if (o_.has("screenshot") == o_.has("window")) return wrong("give one of --screenshot FILE.bmp or --window TITLE");
    if (!open_source()) return 1;
    int width = 0, height = 0;
    if (!source_->size(width, height)) {
      err_ << "the window has gone away\n";
      return 1;
    }
    rect_[0] = 0, rect_[1] = 0, rect_[2] = width - 1, rect_[3] = height - 1;
    if (o_.has("rect") && !parse_rect(o_.get("rect"), rect_)) return wrong("--rect wants four numbers: L,T,R,B");
    inverted_ = rect_[0] > rect_[2] || rect_[1] > rect_[3];
    if ((o_.command == "cut" || o_.command == "entry") && !o_.has("rect")) return wrong(o_.command + " needs --rect");
    area_ = engine::search_area(rect_[0], rect_[1], rect_[2], rect_[3], width, height);
    if (o_.command == "find") return find();
    if (o_.command == "words") return words();
    if (inverted_) {
      err_ << inverted_text() << "\n";
      return 1;
    }
    if (area_.empty()) {
      err_ << "the rectangle lies outside the " << width << "x" << height << " surface\n";
      return 1;
    }
    return o_.command == "cut" ? cut() : entry();
  }

 private:
  int wrong(const std::string& why) {
    err_ << "orvo-template: " << why << "\n\n" << usage();
    return 2;
  }

  bool open_source() {
    if (o_.has("window")) {
      std::string error;
      source_ = open_window_ ? open_window_(o_.get("window"), error) : nullptr;
      if (!source_) err_ << (error.empty() ? "cannot open the window" : error) << "\n";
      return source_ != nullptr;
    }
    const std::string path = o_.get("screenshot");
    const auto bytes = read_file(path);
    if (!bytes) {
      err_ << "cannot read " << path << "\n";
      return false;
    }
    std::string why;
    auto image = engine::decode_bmp(*bytes, &why);
    if (!image) {
      err_ << path << " is not a bitmap we read: " << why << "\n";
      return false;
    }
    source_ = std::make_shared<ScreenshotSource>(std::move(*image));
    return true;
  }

  bool capture_area(Image& image) {
    if (area_.empty() || !source_->capture(area_, image)) return false;
    return image.width == area_.width() && image.height == area_.height();
  }

  // Scripts write right and bottom as the last column and row included; a
  // rectangle given the other way round covers nothing.
  std::string inverted_text() const {
    std::string text = "the rectangle is inverted:";
    if (rect_[0] > rect_[2]) text += " left " + std::to_string(rect_[0]) + " > right " + std::to_string(rect_[2]);
    if (rect_[0] > rect_[2] && rect_[1] > rect_[3]) text += ",";
    if (rect_[1] > rect_[3]) text += " top " + std::to_string(rect_[1]) + " > bottom " + std::to_string(rect_[3]);
    return text;
  }

  void print_call(const char* op) {
    out_ << op << "(" << rect_[0] << ", " << rect_[1] << ", " << rect_[2] << ", " << rect_[3] << ") searches ";
    if (inverted_) {
      out_ << "nothing (" << inverted_text() << ")\n";
    } else if (area_.empty()) {
      out_ << "nothing (the rectangle lies outside the surface)\n";
    } else {
      out_ << "(" << area_.left << "," << area_.top << ")-(" << area_.right - 1 << "," << area_.bottom - 1 << ")\n";
    }
  }

  int find() {
    if (!o_.has("names")) return wrong("find needs --names");
    const std::string folder = o_.get("folder", ".");
    const std::string names = o_.get("names"), delta_text = o_.get("delta", "000000");
    const double sim = std::atof(o_.get("sim", "0.9").c_str());
    const int dir = to_int(o_.get("dir", "0"));
    const auto delta = engine::parse_rgb(delta_text);
    if (!delta) out_ << "note: colour delta \"" << delta_text << "\" is not six hex digits; the engine finds nothing\n";
    engine::Engine e;
    e.bind(source_, nullptr);
    if (!e.SetPath(folder)) out_ << "note: folder " << folder << " does not exist\n";
    const auto t0 = std::chrono::steady_clock::now();
    const std::string result = e.FindPicE(rect_[0], rect_[1], rect_[2], rect_[3], names, delta_text, sim, dir);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    print_call("FindPicE");
    out_ << "result: " << result << "  (" << ms << " ms, templates loaded on first use)\n";
    Image image;
    const bool captured = capture_area(image);
    const std::vector<std::string> list = split(names, "|");
    for (size_t i = 0; i < list.size(); ++i) {
      out_ << "[" << i << "] \"" << list[i] << "\": ";
      const std::string path = engine::resource_path(folder, list[i]);
      if (path.empty()) {
        out_ << (list[i].find("..") != std::string::npos ? "leaves the template folder, never matches\n"
                                                         : "empty entry, never matches\n");
        continue;
      }
      std::error_code error;
      const std::filesystem::path fs_path(std::u8string(path.begin(), path.end()));
      if (std::filesystem::exists(fs_path, error) && !std::filesystem::is_regular_file(fs_path, error)) {
        out_ << "not a file (" << path << (std::filesystem::is_directory(fs_path, error) ? " is a folder" : "")
             << "), never matches\n";
        continue;
      }
      const auto bytes = read_file(path);
      if (!bytes) {
        out_ << (std::filesystem::exists(fs_path, error) ? "unreadable (" : "missing (") << path
             << "), never matches\n";
        continue;
      }
      std::string why;
      auto bitmap = engine::decode_bmp(*bytes, &why);
      if (!bitmap) {
        out_ << "not usable (" << why << "), never matches\n";
        continue;
      }
      const engine::Template t = engine::make_template(std::move(*bitmap));
      const int total = static_cast<int>(t.opaque.size());
      out_ << t.width() << "x" << t.height() << ", " << total << " pixels compared";
      if (t.has_transparent) out_ << " (" << hex_color(t.transparent) << " transparent)";
      if (!captured || !delta) {
        out_ << "\n";
        continue;
      }
      const NearMiss best = best_position(image, t, *delta);
      if (best.matches < 0) {
        out_ << "; larger than the area, never matches\n";
        continue;
      }
      const int required = engine::required_matches(sim, total).value_or(total + 1);
      out_ << "; best " << best.matches << "/" << total << " = " << percent(best.matches, total) << " at ("
           << best.x + area_.left << "," << best.y + area_.top << "), needs " << required;
      if (best.matches >= required) {
        out_ << ": matches\n";
      } else {
        out_ << ": short by " << required - best.matches << "\n";
      }
    }
    return 0;
  }

  int words() {
    if (!o_.has("words") || !o_.has("colors")) return wrong("words needs --words and --colors");
    const std::string folder = o_.get("folder", ".");
    const std::string dict_name = o_.get("dict", "zk.txt");
    const double sim = std::atof(o_.get("sim", "0.9").c_str());
    const auto ranges = engine::parse_color_ranges(o_.get("colors"));
    if (!ranges) out_ << "note: colour ranges are not RRGGBB-DDDDDD pieces; the engine finds nothing\n";
    engine::Engine e;
    e.bind(source_, nullptr);
    e.SetPath(folder);
    if (!e.SetDict(0, dict_name)) out_ << "note: cannot read the dictionary " << engine::resource_path(folder, dict_name) << "\n";
    const auto t0 = std::chrono::steady_clock::now();
    const std::string result = e.FindStrE(rect_[0], rect_[1], rect_[2], rect_[3], o_.get("words"), o_.get("colors"), sim);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    print_call("FindStrE");
    out_ << "result: " << result << "  (" << ms << " ms)\n";
    const auto bytes = read_file(engine::resource_path(folder, dict_name));
    engine::DictionaryReport report;
    const engine::Dictionary dict = engine::Dictionary::parse(bytes ? gbk_to_utf8(*bytes) : "", &report);
    if (report.malformed) {
      out_ << "note: " << report.malformed << " malformed dictionary line(s), first at line "
           << report.first_malformed_line << " (" << report.first_problem << ")\n";
    }
    Image image;
    const bool captured = capture_area(image) && ranges;
    const std::vector<std::string> list = split(o_.get("words"), "|");
    for (size_t i = 0; i < list.size(); ++i) {
      out_ << "[" << i << "] \"" << list[i] << "\": ";
      const auto* forms = list[i].empty() ? nullptr : dict.find(list[i]);
      if (!forms) {
        out_ << "not in the dictionary, never matches\n";
        continue;
      }
      out_ << forms->size() << " form(s)";
      if (!captured) {
        out_ << "\n";
        continue;
      }
      for (const engine::Glyph& g : *forms) {
        const int cells = g.width * g.height;
        int best = -1, bx = -1, by = -1;
        for (int y = 0; y + g.height <= image.height; ++y) {
          for (int x = 0; x + g.width <= image.width; ++x) {
            int agree = 0;
            for (int gy = 0; gy < g.height; ++gy) {
              for (int gx = 0; gx < g.width; ++gx) {
                const bool cell = g.row(gy)[gx / 64] >> (gx % 64) & 1u;
                agree += cell == engine::is_ink(image.at(x + gx, y + gy), *ranges);
              }
            }
            if (agree > best) best = agree, bx = x, by = y;
          }
        }
        out_ << "; " << g.width << "x" << g.height;
        if (best < 0) {
          out_ << " larger than the area";
          continue;
        }
        const int required = engine::required_matches(sim, cells).value_or(cells + 1);
        out_ << " best " << best << "/" << cells << " = " << percent(best, cells) << " at (" << bx + area_.left << ","
             << by + area_.top << "), needs " << required << (best >= required ? " (matches)" : "");
      }
      out_ << "\n";
    }
    return 0;
  }

  int cut() {
    if (!o_.has("out")) return wrong("cut needs --out FILE.bmp");
    Image image;
    if (!capture_area(image)) {
      err_ << "capture failed\n";
      return 1;
    }
    if (!write_file_atomic(o_.get("out"), engine::encode_bmp(image))) {
      err_ << "cannot write " << o_.get("out") << "\n";
      return 1;
    }
    const engine::Template t = engine::make_template(image);
    out_ << "wrote " << o_.get("out") << ": " << image.width << "x" << image.height << " from (" << area_.left << ","
         << area_.top << ")";
    const bool one_colour = std::all_of(image.pixels.begin(), image.pixels.end(), [&](std::uint32_t p) {
      return (p & 0xFFFFFFu) == (image.pixels[0] & 0xFFFFFFu);
    });
    if (image.pixels.size() == 1) {
      out_ << "; a single pixel, compared as it is";
    } else if (one_colour) {
      out_ << "; one colour throughout, every pixel is compared";
    } else if (t.has_transparent) {
      out_ << "; corners share " << hex_color(t.transparent) << ", which is transparent (" << t.opaque.size()
           << " pixels compared)";
    } else {
      out_ << "; corners differ, every pixel is compared (paint the four corners one colour to make it "
              "transparent)";
    }
    out_ << "\n";
    return 0;
  }

  int entry() {
    if (!o_.has("word") || !o_.has("colors")) return wrong("entry needs --word and --colors");
    if (o_.get("word").empty()) return wrong("--word is empty: a dictionary entry needs the word it reads as");
    const auto ranges = engine::parse_color_ranges(o_.get("colors"));
    if (!ranges) return wrong("--colors wants RRGGBB-DDDDDD pieces joined by |");
    Image image;
    if (!capture_area(image)) {
      err_ << "capture failed\n";
      return 1;
    }
    if (image.width > engine::kMaxGlyphSide || image.height > engine::kMaxGlyphSide) {
      err_ << "a dictionary entry is at most 256x256\n";
      return 1;
    }
    const std::string line = engine::dictionary_entry(o_.get("word"), image, *ranges);
    if (line.find('#') == std::string::npos) {
      err_ << "no pixel of the rectangle is within the colours: the entry would have no ink\n";
      return 1;
    }
    out_ << line << "\n";
    if (o_.has("append")) {
      const std::string path = o_.get("append");
      std::string text = read_file(path).value_or("");
      if (!text.empty() && text.back() != '\n') text += "\r\n";
      text += utf8_to_gbk(line) + "\r\n";
      if (!write_file_atomic(path, text)) {
        err_ << "cannot write " << path << "\n";
        return 1;
      }
      out_ << "appended to " << path << "\n";
    }
    return 0;
  }

  const Options& o_;
  std::ostream& out_;
  std::ostream& err_;
  const WindowOpener& open_window_;
  std::shared_ptr<engine::FrameSource> source_;
  int rect_[4] = {0, 0, 0, 0};
  bool inverted_ = false;
  Rect area_;
};

}  // namespace

bool ScreenshotSource::size(int& width, int& height) {
  width = image_.width;
  height = image_.height;
  return true;
}

bool ScreenshotSource::capture(const Rect& rect, Image& out) {
  if (rect.empty() || rect.left < 0 || rect.top < 0 || rect.right > image_.width || rect.bottom > image_.height) {
    return false;
  }
  out.width = rect.width();
  out.height = rect.height();
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    std::copy_n(image_.pixels.data() + static_cast<size_t>(rect.top + y) * image_.width + rect.left, out.width,
                out.pixels.data() + static_cast<size_t>(y) * out.width);
  }
  return true;
}

NearMiss best_position(const Image& area, const engine::Template& t, engine::Rgb delta) {
  NearMiss best;
  best.total = static_cast<int>(t.opaque.size());
  if (t.width() > area.width || t.height() > area.height) return best;
  const int n = best.total;
  for (int y = 0; y + t.height() <= area.height; ++y) {
    for (int x = 0; x + t.width() <= area.width; ++x) {
      int matches = 0, left = n;
      for (const engine::TemplatePixel& p : t.opaque) {
        const std::uint32_t v = area.at(x + p.dx, y + p.dy);
        const int dr = std::abs(static_cast<int>((v >> 16) & 255) - static_cast<int>((p.color >> 16) & 255));
        const int dg = std::abs(static_cast<int>((v >> 8) & 255) - static_cast<int>((p.color >> 8) & 255));
        const int db = std::abs(static_cast<int>(v & 255) - static_cast<int>(p.color & 255));
        matches += dr <= delta.r && dg <= delta.g && db <= delta.b;
        // Cannot beat the best any more: next position.
        if (matches + --left <= best.matches) break;
      }
      if (matches > best.matches) best.matches = matches, best.x = x, best.y = y;
    }
  }
  return best;
}

std::string usage() {
  return R"usage(orvo-template: try template and word searches as the scripts run them, and make new templates.

  orvo-template find  SOURCE --folder DIR --names "a.bmp|b.bmp" [--rect L,T,R,B] [--delta 000000] [--sim 0.9] [--dir 0]
      FindPicE with these arguments; then, per template, how many of its pixels agree at its best position.
  orvo-template words SOURCE --folder DIR [--dict zk.txt] --words "南郊|边境" --colors "ffffff-000000" [--rect ...] [--sim 0.9]
      FindStrE with these arguments; then, per word, its best position.
  orvo-template cut   SOURCE --rect L,T,R,B --out NEW.bmp
      Saves the rectangle (right and bottom included) as a 24-bit bitmap template.
  orvo-template entry SOURCE --rect L,T,R,B --word 南郊 --colors "ffffff-000000" [--append zk.txt]
      Prints the dictionary line for the word drawn in the rectangle (ink: pixels within the colours) and
      appends it (GBK) to the dictionary.

  SOURCE is --screenshot FILE.bmp (a saved screenshot, 24 or 32 bits) or --window TITLE|HANDLE (Windows).
  Rectangles are written as the scripts write them: 3,2,1272,795 or "(3,-10)-(1272,795)"; the default is the
  whole surface.
)usage";
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const WindowOpener& open_window) {
  Options o;
  std::string error;
  if (!parse_options(args, o, error)) {
    err << "orvo-template: " << error << "\n\n" << usage();
    return 2;
  }
  return Tool(o, out, err, open_window).run();
}

}  // namespace orvo::template_tool
