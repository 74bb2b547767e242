// The search operations with any arguments, as a COM client might pass
// them: rectangles anywhere, name lists, colour texts, similarities and
// directions of any kind, over a small client area with a few templates
// and a dictionary on disk.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/bmp.h"
#include "engine/core/engine.h"

namespace {

using namespace orvo::engine;

class Frame : public FrameSource {
 public:
  Frame() : image_{96, 64, std::vector<std::uint32_t>(96 * 64)} {
    for (size_t i = 0; i < image_.pixels.size(); ++i) image_.pixels[i] = (i % 7) * 0x252525u;
  }
  bool size(int& w, int& h) override {
    w = image_.width;
    h = image_.height;
    return true;
  }
  bool capture(const Rect& r, Image& out) override {
    if (r.left < 0 || r.top < 0 || r.right > image_.width || r.bottom > image_.height || r.empty()) {
      __builtin_trap();  // the engine must clip before it asks
    }
    out.width = r.width();
    out.height = r.height();
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) out.at(x, y) = image_.at(r.left + x, r.top + y);
    }
    return true;
  }
  Image image_;
};

std::string folder;
Engine* engine = nullptr;

// Pulls the next piece of the input: a fixed-size number or a text up to
// the next 0 byte.
struct Reader {
  const std::uint8_t* p;
  size_t left;
  template <typename T>
  T number() {
    T v{};
    const size_t n = std::min(sizeof(T), left);
    std::memcpy(&v, p, n);
    p += n, left -= n;
    return v;
  }
  std::string text() {
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(p, 0, left));
    const size_t n = end ? static_cast<size_t>(end - p) : left;
    std::string s(reinterpret_cast<const char*>(p), n);
    p += std::min(left, n + 1), left -= std::min(left, n + 1);
    return s;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = (std::filesystem::temp_directory_path() / ("orvo-fuzz-ops-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder + "/sub");
  Image a{4, 3, {}};
  for (int i = 0; i < 12; ++i) a.pixels.push_back((i % 7) * 0x252525u);
  std::ofstream(folder + "/a.bmp", std::ios::binary) << encode_bmp(a);
  std::ofstream(folder + "/sub/b.bmp", std::ios::binary) << encode_bmp(Image{2, 2, {0xFF00FF, 1, 2, 0xFF00FF}});
  std::ofstream(folder + "/bad.bmp", std::ios::binary) << "BM not really";
  std::ofstream(folder + "/zk.txt", std::ios::binary) << "jc\t2\t1\t##\nab\t3\t2\t#.#/.#.\n";
  engine = new Engine();
  engine->bind(std::make_shared<Frame>(), nullptr);
  engine->SetPath(folder);
  engine->SetDict(0, "zk.txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const int left = in.number<int>(), top = in.number<int>(), right = in.number<int>(), bottom = in.number<int>();
  const double similarity = in.number<double>();
  const int direction = in.number<int>();
  const std::string names = in.text(), delta = in.text(), words = in.text(), colors = in.text();
  const std::string pic = engine->FindPicE(left, top, right, bottom, names, delta, similarity, direction);
  const std::string str = engine->FindStrE(left, top, right, bottom, words, colors, similarity);
  for (const std::string* result : {&pic, &str}) {
    // "-1|-1|-1" or "index|x|y" with x, y inside the client area.
    if (*result == "-1|-1|-1") continue;
    int index = -1, x = -1, y = -1;
    if (std::sscanf(result->c_str(), "%d|%d|%d", &index, &x, &y) != 3 || index < 0 || x < 0 || y < 0 ||
        x >= 96 || y >= 64) {
      __builtin_trap();
    }
  }
  return 0;
}
