// The operations through the Engine, over an in-memory frame and a
// recording input sink: coordinates, clipping, names as the scripts pass
// them, the dictionary file, input calls, and calls from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/files.h"
#include "core/text.h"
#include "engine/core/bmp.h"
#include "engine/core/engine.h"
#include "engine/core/template_cache.h"
#include "tests/support/temp_folder.h"

namespace orvo::engine {
namespace {

using test_support::TempFolder;

Image filled(int w, int h, std::uint32_t color) {
  return Image{w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h, color)};
}

// A small picture that occurs nowhere else: every pixel its own colour.
Image marker(int w, int h, std::uint32_t seed) {
  Image im = filled(w, h, 0);
  for (int i = 0; i < w * h; ++i) im.pixels[i] = (seed * 2654435761u + i * 40503u) & 0xFFFFFF;
  return im;
}

void paste(Image& frame, const Image& t, int x0, int y0) {
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      if (x0 + x >= 0 && y0 + y >= 0 && x0 + x < frame.width && y0 + y < frame.height) {
        frame.at(x0 + x, y0 + y) = t.at(x, y);
      }
    }
  }
}

class FakeSource : public FrameSource {
 public:
  explicit FakeSource(Image frame) : frame_(std::move(frame)) {}
  bool size(int& w, int& h) override {
    if (gone) return false;
    w = frame_.width;
    h = frame_.height;
    return true;
  }
  bool capture(const Rect& r, Image& out) override {
    std::lock_guard lock(mutex_);
    last_rect = r;
    ++captures;
    if (fail) return false;
    const int shrink = wrong_size ? 1 : 0;
    out.width = r.width() - shrink;
    out.height = r.height();
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) out.at(x, y) = frame_.at(r.left + x, r.top + y) | 0xFF000000u;
    }
    return true;
  }
  Image frame_;
  std::mutex mutex_;
  std::atomic<bool> gone{false}, fail{false}, wrong_size{false};
  Rect last_rect;
  int captures = 0;
};

class RecordingSink : public InputSink {
 public:
  void move_to(int x, int y) override { add("move " + std::to_string(x) + "," + std::to_string(y)); }
  void button_down(MouseButton b) override { add("down " + name(b)); }
  void button_up(MouseButton b) override { add("up " + name(b)); }
  void double_click(MouseButton b) override { add("double " + name(b)); }
  void wheel(int notches) override { add("wheel " + std::to_string(notches)); }
  void key_down(int vk) override { add("key_down " + std::to_string(vk)); }
  void key_up(int vk) override { add("key_up " + std::to_string(vk)); }
  void send_string(std::int64_t window, const std::u32string& text) override {
    add("send " + std::to_string(window));
    texts.push_back(text);
  }
  std::vector<std::string> calls;
  std::vector<std::u32string> texts;

 private:
  static std::string name(MouseButton b) {
    return b == MouseButton::left ? "left" : b == MouseButton::right ? "right" : "middle";
  }
  void add(std::string s) {
    std::lock_guard lock(mutex_);
    calls.push_back(std::move(s));
  }
  std::mutex mutex_;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TemplateCache::shared().set_recheck_interval(std::chrono::milliseconds(0));
    frame_ = filled(1280, 800, 0x0C1420);
    write("a.bmp", a_);
    write("b.bmp", b_);
    std::filesystem::create_directories(dir_.fs() / test_support::fs_path("日常活动"));
    write("日常活动/日常活动.bmp", c_);
  }
  void TearDown() override { TemplateCache::shared().set_recheck_interval(std::chrono::seconds(1)); }

  void write(const std::string& name, const Image& im) { ASSERT_TRUE(write_file_atomic(dir_ / name, encode_bmp(im))); }

  // An engine bound to the current frame.
  std::shared_ptr<FakeSource> bind(Engine& e) {
    auto source = std::make_shared<FakeSource>(frame_);
    e.bind(source, sink_);
    e.SetPath(dir_.path());
    return source;
  }

  TempFolder dir_{"orvo-engine"};
  Image frame_;
  const Image a_ = marker(12, 8, 1), b_ = marker(20, 10, 2), c_ = marker(6, 6, 3);
  std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
};

TEST_F(EngineTest, FindsInClientCoordinatesWithInclusiveRectangles) {
  paste(frame_, a_, 700, 300);
  Engine e;
  auto source = bind(e);
  EXPECT_EQ(e.FindPicE(3, 2, 1272, 795, "a.bmp", "000000", 0.9, 0), "0|700|300");
  EXPECT_EQ(source->last_rect.left, 3);
  EXPECT_EQ(source->last_rect.top, 2);
  EXPECT_EQ(source->last_rect.right, 1273);
  EXPECT_EQ(source->last_rect.bottom, 796);
  // The template's last column and row may lie on right and bottom.
  EXPECT_EQ(e.FindPicE(700, 300, 711, 307, "a.bmp", "000000", 1.0, 0), "0|700|300");
  EXPECT_EQ(e.FindPicE(700, 300, 710, 307, "a.bmp", "000000", 1.0, 0), "-1|-1|-1");
  EXPECT_EQ(e.FindPicE(700, 300, 711, 306, "a.bmp", "000000", 1.0, 0), "-1|-1|-1");
  EXPECT_EQ(e.FindPicE(701, 300, 800, 400, "a.bmp", "000000", 1.0, 0), "-1|-1|-1");
}

TEST_F(EngineTest, RectanglesAboveTheClientAreaAreClipped) {
  paste(frame_, a_, 1268, 0);  // flush with the top and right edges
  Engine e;
  auto source = bind(e);
  EXPECT_EQ(e.FindPicE(3, -10, 1400, 795, "a.bmp", "000000", 0.9, 0), "0|1268|0");
  EXPECT_EQ(source->last_rect.top, 0);
  EXPECT_EQ(source->last_rect.right, 1280);
  // Partly outside the client area: never a match, never a crash.
  paste(frame_, b_, -5, -3);
  source = bind(e);
  EXPECT_EQ(e.FindPicE(-10, -10, 100, 100, "b.bmp", "000000", 0.9, 0), "-1|-1|-1");
  EXPECT_EQ(e.FindPicE(2000, 2000, 3000, 3000, "a.bmp", "000000", 0.9, 0), "-1|-1|-1");
}

TEST_F(EngineTest, NamesAsTheScriptsPassThem) {
  paste(frame_, b_, 100, 100);
  paste(frame_, c_, 600, 500);
  Engine e;
  bind(e);
  // Empty and missing entries take their index; the first that matches wins.
  EXPECT_EQ(e.FindPicE(0, 0, 1279, 799, "missing.bmp||a.bmp|b.bmp", "000000", 0.9, 0), "3|100|100");
  EXPECT_EQ(e.FindPicE(0, 0, 1279, 799, "日常活动\\\\日常活动.bmp", "000000", 0.9, 0), "0|600|500");
  EXPECT_EQ(e.FindPicE(0, 0, 1279, 799, "a.bmp|", "000000", 0.9, 0), "-1|-1|-1");
  EXPECT_EQ(e.FindPicE(0, 0, 1279, 799, "", "000000", 0.9, 0), "-1|-1|-1");
  EXPECT_EQ(e.FindPicE(0, 0, 1279, 799, "|||", "000000", 0.9, 0), "-1|-1|-1");
  // A file that is not a bitmap is a missing template, not an error.
  ASSERT_TRUE(write_file_atomic(dir_ / "bad.bmp", "BM garbage"));
  EXPECT_EQ(e.FindPicE(0, 0, 1279, 799, "bad.bmp|b.bmp", "000000", 0.9, 0), "1|100|100");
}

TEST_F(EngineTest, MalformedArgumentsFindNothing) {
  paste(frame_, a_, 10, 10);
  Engine e;
  auto source = bind(e);
  for (const char* delta : {"", "50505", "5050505", "zz0000", "-1"}) {
    EXPECT_EQ(e.FindPicE(0, 0, 1279, 799, "a.bmp", delta, 0.9, 0), "-1|-1|-1") << delta;
  }
  EXPECT_EQ(e.FindPicE(0, 0, 1279, 799, "a.bmp", "000000", std::nan(""), 0), "-1|-1|-1");
  EXPECT_EQ(e.FindPicE(0, 0, 1279, 799, "a.bmp", "000000", 0.9, 77), "0|10|10");  // scans as 0
  EXPECT_EQ(e.FindPicE(50, 50, 10, 10, "a.bmp", "000000", 0.9, 0), "-1|-1|-1");
}

TEST_F(EngineTest, SourceFailuresFindNothing) {
  paste(frame_, a_, 10, 10);
  Engine unbound;
  EXPECT_EQ(unbound.FindPicE(0, 0, 100, 100, "a.bmp", "000000", 0.9, 0), "-1|-1|-1");
  EXPECT_EQ(unbound.FindStrE(0, 0, 100, 100, "jc", "ffffff-000000", 0.9), "-1|-1|-1");
  Engine e;
  auto source = bind(e);
  source->gone = true;
  EXPECT_EQ(e.FindPicE(0, 0, 100, 100, "a.bmp", "000000", 0.9, 0), "-1|-1|-1");
  source->gone = false;
  source->fail = true;
  EXPECT_EQ(e.FindPicE(0, 0, 100, 100, "a.bmp", "000000", 0.9, 0), "-1|-1|-1");
  source->fail = false;
  source->wrong_size = true;
  EXPECT_EQ(e.FindPicE(0, 0, 100, 100, "a.bmp", "000000", 0.9, 0), "-1|-1|-1");
  source->wrong_size = false;
  EXPECT_EQ(e.FindPicE(0, 0, 100, 100, "a.bmp", "000000", 0.9, 0), "0|10|10");
  // Nothing to look for: no capture at all.
  const int before = source->captures;
  EXPECT_EQ(e.FindPicE(0, 0, 100, 100, "missing.bmp|", "000000", 0.9, 0), "-1|-1|-1");
  EXPECT_EQ(e.FindPicE(0, 0, 5, 5, "a.bmp", "000000", 0.9, 0), "-1|-1|-1");  // does not fit
  EXPECT_EQ(source->captures, before);
}

TEST_F(EngineTest, BindingReplacesTheDefaultSurfaceUntilUnbound) {
  Image screen = filled(1920, 1080, 0);
  paste(screen, a_, 1500, 900);
  paste(frame_, a_, 40, 50);
  Engine e;
  e.SetPath(dir_.path());
  auto screen_sink = std::make_shared<RecordingSink>();
  e.set_default_surface(std::make_shared<FakeSource>(screen), screen_sink);
  EXPECT_EQ(e.FindPicE(0, 0, 1919, 1079, "a.bmp", "000000", 0.9, 0), "0|1500|900");
  e.bind(std::make_shared<FakeSource>(frame_), sink_);
  EXPECT_EQ(e.FindPicE(0, 0, 1919, 1079, "a.bmp", "000000", 0.9, 0), "0|40|50");
  e.MoveTo(1, 2);
  e.bind(nullptr, nullptr);
  EXPECT_EQ(e.FindPicE(0, 0, 1919, 1079, "a.bmp", "000000", 0.9, 0), "0|1500|900");
  e.MoveTo(3, 4);
  EXPECT_EQ(sink_->calls, (std::vector<std::string>{"move 1,2"}));
  EXPECT_EQ(screen_sink->calls, (std::vector<std::string>{"move 3,4"}));
}

TEST_F(EngineTest, InputGoesToTheSinkAsNamed) {
  Engine e;
  EXPECT_EQ(e.Ver(), "7.1941");
  EXPECT_EQ(e.MoveTo(1, 1), 0);  // no sink: nothing happens, nothing breaks
  EXPECT_EQ(e.LeftClick(), 0);
  EXPECT_EQ(e.SendString(1, "x"), 0);
  bind(e);
  EXPECT_EQ(e.MoveTo(683, 193), 1);
  EXPECT_EQ(e.LeftClick(), 1);
  EXPECT_EQ(e.RightClick(), 1);
  EXPECT_EQ(e.LeftDoubleClick(), 1);
  EXPECT_EQ(e.WheelDown(), 1);
  EXPECT_EQ(e.KeyPress(77), 1);
  EXPECT_EQ(e.KeyDown(17), 1);
  EXPECT_EQ(e.KeyUp(17), 1);
  EXPECT_EQ(e.SendString(0x1234, "471,469南郊"), 1);
  EXPECT_EQ(e.SendString(5, std::string("a\xFF") + "b\xE5\x8D"), 1);  // broken UTF-8
  EXPECT_EQ(sink_->calls,
            (std::vector<std::string>{"move 683,193", "down left", "up left", "down right", "up right",
                                      "double left", "wheel -1", "key_down 77", "key_up 77", "key_down 17",
                                      "key_up 17", "send 4660", "send 5"}));
  EXPECT_EQ(sink_->texts[0], U"471,469南郊");
  EXPECT_EQ(sink_->texts[1], U"a\uFFFDb\uFFFD\uFFFD");
}

TEST_F(EngineTest, WordsFromAGbkDictionary) {
  // "南郊" drawn in white, 4x3; the dictionary file is GBK, as users edit it.
  const std::string dict = "# 字库\r\n南郊\t4\t3\t#..#/.##./#..#\r\njc\t2\t1\t##\r\n";
  ASSERT_TRUE(write_file_atomic(dir_ / "zk.txt", utf8_to_gbk(dict)));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) frame_.at(1150 + x, 100 + y) = "#..#.##.#..#"[y * 4 + x] == '#' ? 0xFFFFFF : 0x000000;
  }
  Engine e;
  bind(e);
  EXPECT_EQ(e.FindStrE(1084, -9, 1255, 193, "南郊", "ffffff-000000", 0.9), "-1|-1|-1");  // no dictionary yet
  EXPECT_EQ(e.SetDict(0, "zk.txt"), 1);
  EXPECT_EQ(e.FindStrE(1084, -9, 1255, 193, "南郊", "ffffff-000000", 0.9), "0|1150|100");
  EXPECT_EQ(e.FindStrE(1084, -9, 1255, 193, "边境|南郊", "ffffff-000000", 0.9), "1|1150|100");
  EXPECT_EQ(e.FindStrE(1084, -9, 1255, 193, "南郊", "00ff00-000000", 0.9), "-1|-1|-1");
  EXPECT_EQ(e.FindStrE(1084, -9, 1255, 193, "南郊", "ffffff", 0.9), "-1|-1|-1");
  EXPECT_EQ(e.FindStrE(1151, 100, 1255, 193, "南郊", "ffffff-000000", 0.9), "-1|-1|-1");
  EXPECT_EQ(e.SetDict(1, "zk.txt"), 0);
  EXPECT_EQ(e.SetDict(0, "missing.txt"), 0);
  EXPECT_EQ(e.FindStrE(1084, -9, 1255, 193, "南郊", "ffffff-000000", 0.9), "-1|-1|-1");
}

TEST_F(EngineTest, SetPathChangesWhereNamesAreLookedUp) {
  paste(frame_, a_, 10, 10);
  TempFolder other("orvo-engine-other");
  ASSERT_TRUE(write_file_atomic(other / "a.bmp", encode_bmp(b_)));
  Engine e;
  bind(e);
  EXPECT_EQ(e.FindPicE(0, 0, 100, 100, "a.bmp", "000000", 0.9, 0), "0|10|10");
  EXPECT_EQ(e.SetPath(other.path()), 1);
  EXPECT_EQ(e.FindPicE(0, 0, 100, 100, "a.bmp", "000000", 0.9, 0), "-1|-1|-1");
  EXPECT_EQ(e.SetPath(other / "no such folder"), 0);
}

TEST_F(EngineTest, SeesTemplatesChangeOnDisk) {
  paste(frame_, b_, 10, 10);
  Engine e;
  bind(e);
  EXPECT_EQ(e.FindPicE(0, 0, 100, 100, "a.bmp", "000000", 0.9, 0), "-1|-1|-1");
  write("a.bmp", b_);  // a different size, so the change shows at once
  EXPECT_EQ(e.FindPicE(0, 0, 100, 100, "a.bmp", "000000", 0.9, 0), "0|10|10");
}

// A loop's repeated FindPicE on a window that changes between calls: the
// answers are the same with the change-aware search as without it, also
// when the window is resized, and a search on an unchanged window is
// answered without searching.
TEST_F(EngineTest, ChangeAwareSearchAnswersAsAFullSearchWhileTheWindowChanges) {
  Engine aware, full;
  const auto aware_source = bind(aware);
  const auto full_source = bind(full);
  aware.set_change_aware_search(true);
  full.set_change_aware_search(false);
  auto show = [&](auto&& paint) {
    paint(aware_source->frame_);
    paint(full_source->frame_);
  };
  auto both = [&](const std::string& label) {
    for (int dir : {0, 3}) {
      const std::string expected = full.FindPicE(3, -10, 1272, 795, "missing.bmp|a.bmp|b.bmp", "000000", 0.9, dir);
      EXPECT_EQ(aware.FindPicE(3, -10, 1272, 795, "missing.bmp|a.bmp|b.bmp", "000000", 0.9, dir), expected)
          << label << " dir " << dir;
    }
  };
  both("nothing shown");
  both("nothing shown again");
  EXPECT_EQ(aware.change_search_counts().unchanged, 2u);
  show([&](Image& f) { paste(f, b_, 900, 600); });
  both("b shown");
  show([&](Image& f) { paste(f, a_, 40, 700); });
  both("a shown low: a wins over b by its index");
  show([&](Image& f) { paste(f, a_, 1000, 30); });
  both("a shown again higher: the first in each direction");
  show([&](Image& f) { paste(f, filled(12, 8, 0x0C1420), 1000, 30); });
  both("the higher a gone");
  show([&](Image& f) { f = filled(1024, 768, 0x0C1420); paste(f, b_, 500, 500); });
  both("window resized");
  EXPECT_EQ(full.change_search_counts().unchanged + full.change_search_counts().partial, 0u);
  EXPECT_GT(aware.change_search_counts().partial, 0u);
}

// A row's script and its keepers share one engine; other rows have their
// own. Every call must give the answer it would give alone.
TEST_F(EngineTest, ManyThreadsOnOneEngineAndOnSeveral) {
  paste(frame_, a_, 300, 200);
  paste(frame_, b_, 900, 600);
  Engine shared, other;
  bind(shared);
  bind(other);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      Engine& e = t < 4 ? shared : other;
      for (int i = 0; i < 6; ++i) {
        if (e.FindPicE(0, 0, 1279, 799, "missing.bmp|a.bmp", "000000", 0.9, 0) != "1|300|200") ++wrong;
        if (e.FindPicE(800, 500, 1279, 799, "a.bmp|b.bmp", "505050", 0.9, 3) != "1|900|600") ++wrong;
        e.MoveTo(t, i);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(sink_->calls.size(), 6u * 6u);
}

}  // namespace
}  // namespace orvo::engine
