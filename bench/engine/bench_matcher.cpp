// The matcher on game-like 1280x800 frames, in the calls the scripts make
// most: searches that find nothing. OpenCV's matchTemplate runs the same
// 35-template search in the same process for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <time.h>
#include <unistd.h>

#include "engine/core/bmp.h"
#include "engine/core/dictionary.h"
#include "engine/core/engine.h"
#include "engine/core/pic_matcher.h"
#include "engine/core/word_matcher.h"
#include "game_frame.h"
#include "scene.h"

namespace orvo::bench {
namespace {

using namespace orvo::engine;

void BM_CloseButtonsWholeFrame(benchmark::State& state) {
  const Scene& s = scene();
  const auto list = pointers(s.close_buttons);
  const Rgb delta = *parse_rgb(state.range(0) ? "050505" : "000000");
  const auto dir = scan_direction(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const MatchResult r = find_picture(s.whole, list, delta, 0.9, dir);
    if (r.found()) state.SkipWithError("a template matched");
    benchmark::DoNotOptimize(r);
  }
  state.counters["templates"] = static_cast<double>(list.size());
}
BENCHMARK(BM_CloseButtonsWholeFrame)
    ->ArgNames({"tol5", "dir"})
    ->Args({0, 0})->Args({0, 3})->Args({1, 0})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The hard case: a mostly flat template over a screen whose same flat
// panel is full of other text (see Scene::flat_patch).
void BM_FlatPanelPatch(benchmark::State& state) {
  const Scene& s = scene();
  const auto list = pointers(s.flat_patch);
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_picture(s.whole, list, Rgb{}, 0.9, ScanDirection::left_right_top_down));
  }
  state.SetLabel(find_picture(s.whole, list, Rgb{}, 0.9, ScanDirection::left_right_top_down).found() ? "found" : "not found");
}
BENCHMARK(BM_FlatPanelPatch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_IconsTolerance50(benchmark::State& state) {
  const Scene& s = scene();
  const Image& region = state.range(0) == 0 ? s.skill_bar : s.top_centre;
  const auto list = pointers(s.icons);
  for (auto _ : state) {
    const MatchResult r = find_picture(region, list, Rgb{0x50, 0x50, 0x50}, 0.9, ScanDirection::left_right_top_down);
    if (r.found()) state.SkipWithError("an icon matched");
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(state.range(0) == 0 ? "skill bar (116,667)-(1169,801)" : "top centre (432,9)-(719,221)");
}
BENCHMARK(BM_IconsTolerance50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WordsInMessageArea(benchmark::State& state) {
  const Scene& s = scene();
  for (auto _ : state) {
    const MatchResult r = find_words(s.messages, s.words, s.message_colors, 0.9);
    if (r.found()) state.SkipWithError("a word matched");
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel("(1082,500)-(1260,656)");
}
BENCHMARK(BM_WordsInMessageArea)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same searches forced to one method, to see what the automatic choice
// saves.
void BM_CloseButtonsForced(benchmark::State& state) {
  const Scene& s = scene();
  const auto list = pointers(s.close_buttons);
  const MatchTuning tuning{state.range(0) ? MatchStrategy::scan_only : MatchStrategy::index_only, SimdLevel::best};
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_picture(s.whole, list, Rgb{}, 0.9, ScanDirection::left_right_top_down, tuning));
  }
  state.SetLabel(state.range(0) ? "scan only" : "index only");
}
BENCHMARK(BM_CloseButtonsForced)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IconsForced(benchmark::State& state) {
  const Scene& s = scene();
  const auto list = pointers(s.icons);
  const MatchTuning tuning{state.range(1) ? MatchStrategy::scan_only : MatchStrategy::index_only, SimdLevel::best};
  const Image& region = state.range(0) ? s.top_centre : s.skill_bar;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        find_picture(region, list, Rgb{0x50, 0x50, 0x50}, 0.9, ScanDirection::left_right_top_down, tuning));
  }
  state.SetLabel(std::string(state.range(0) ? "top centre" : "skill bar") + (state.range(1) ? ", scan only" : ", index only"));
}
BENCHMARK(BM_IconsForced)->ArgNames({"top", "scan"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole engine call, capture copy included, over an in-memory source.
class MemorySource : public FrameSource {
 public:
  explicit MemorySource(const Image& frame) : frame_(frame) {}
  bool size(int& w, int& h) override {
    w = frame_.width;
    h = frame_.height;
    return true;
  }
  bool capture(const Rect& r, Image& out) override {
    out.width = r.width();
    out.height = r.height();
    out.pixels.resize(static_cast<size_t>(r.width()) * r.height());
    for (int y = 0; y < r.height(); ++y) {
      std::copy_n(frame_.pixels.data() + static_cast<size_t>(r.top + y) * frame_.width + r.left, r.width(),
                  out.pixels.data() + static_cast<size_t>(y) * r.width());
    }
    return true;
  }

 private:
  const Image& frame_;
};

// CPU time of this thread: the machine may be busy with other work.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The close buttons written as template files; the list's names.
std::string write_close_buttons(const std::filesystem::path& folder) {
  const Scene& s = scene();
  std::filesystem::create_directories(folder);
  std::string names;
  for (size_t i = 0; i < s.close_buttons.size(); ++i) {
    if (i) names += "|";
    if (!s.close_buttons[i]) continue;  // the empty entry
    const std::string name = "叉号" + std::to_string(i) + ".bmp";
    names += name;
    std::ofstream(folder / std::filesystem::path(std::u8string(name.begin(), name.end())), std::ios::binary)
        << encode_bmp(s.close_buttons[i]->image);
  }
  return names;
}

std::filesystem::path bench_folder() {
  return std::filesystem::temp_directory_path() / ("orvo-bench-" + std::to_string(::getpid()));
}

void set_path(Engine& engine, const std::filesystem::path& folder) {
  const std::u8string u8 = folder.u8string();
  engine.SetPath(std::string(u8.begin(), u8.end()));
}

// The engine call FindPicE(3, -10, 1272, 795, <35 names>, "000000", 0.9, 0)
// as a script makes it: templates from files (cached), capture included,
// every call a full search (change-aware search off).
void BM_EngineFindPicECloseButtons(benchmark::State& state) {
  const Scene& s = scene();
  const std::filesystem::path folder = bench_folder();
  const std::string names = write_close_buttons(folder);
  Engine engine;
  engine.set_change_aware_search(false);
  engine.bind(std::make_shared<MemorySource>(s.searched), nullptr);
  set_path(engine, folder);
  for (auto _ : state) {
    const std::string r = engine.FindPicE(3, -10, 1272, 795, names, "000000", 0.9, 0);
    if (r != kNotFound) state.SkipWithError("a template matched");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EngineFindPicECloseButtons)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same call repeated as close_popups repeats it, on a window where
// nothing changed (0), where a character walks and an icon flashes (1), or
// where everything changes (2: each call shows the other screen); the
// change-aware search against the full search in the same run.
void BM_EngineFindPicEChangeAware(benchmark::State& state) {
  const Scene& s = scene();
  const std::filesystem::path folder = bench_folder();
  const std::string names = write_close_buttons(folder);
  const int kind = static_cast<int>(state.range(0));
  Image frame = s.searched;
  const Image sprite = crop(s.source, Rect{600, 400, 632, 448});
  const Image terrain = s.searched;
  int step = 0;
  auto change = [&] {
    ++step;
    if (kind == 1) {
      const int x = 200 + (step * 10) % 800;
      for (int y = 0; y < 48; ++y) {
        std::copy_n(terrain.pixels.data() + (380 + y) * terrain.width + x - 10, 42, &frame.at(x - 10, 380 + y));
        std::copy_n(sprite.pixels.data() + y * sprite.width, 32, &frame.at(x, 380 + y));
      }
      for (int y = 12; y < 36; ++y) {
        for (int x2 = 560; x2 < 584; ++x2) frame.at(x2, y) ^= 0x306090u;
      }
    } else if (kind == 2) {
      frame = step % 2 ? s.source : s.searched;
    }
  };
  auto run = [&](bool aware, int calls) {
    Engine engine;
    engine.set_change_aware_search(aware);
    engine.bind(std::make_shared<MemorySource>(frame), nullptr);
    set_path(engine, folder);
    engine.FindPicE(3, -10, 1272, 795, names, "000000", 0.9, 0);  // templates loaded, first search
    double cpu_ms = 0;
    for (int i = 0; i < calls; ++i) {
      change();
      const double t0 = thread_cpu_ms();
      benchmark::DoNotOptimize(engine.FindPicE(3, -10, 1272, 795, names, "000000", 0.9, 0));
      cpu_ms += thread_cpu_ms() - t0;
    }
    return cpu_ms / calls;
  };
  double ours = 0, peer = 0;
  for (auto _ : state) {
    ours = run(true, 40);
    peer = run(false, 40);
  }
  state.counters["ours_ms"] = ours;
  state.counters["full_search_ms"] = peer;
  state.counters["full_over_ours"] = peer / ours;
  state.SetLabel(kind == 0 ? "unchanged" : kind == 1 ? "walker and icon" : "every pixel");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EngineFindPicEChangeAware)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// OpenCV's squared-difference template matching (colour, one thread) over
// the same whole-frame region and the same 34 templates, against ours.
void BM_OpenCvMatchTemplatePeer(benchmark::State& state) {
  const Scene& s = scene();
  cv::setNumThreads(1);
  cv::Mat region(s.whole.height, s.whole.width, CV_8UC3);
  auto to_mat = [](const Image& im) {
    cv::Mat m(im.height, im.width, CV_8UC3);
    for (int y = 0; y < im.height; ++y) {
      for (int x = 0; x < im.width; ++x) {
        const std::uint32_t p = im.at(x, y);
        m.at<cv::Vec3b>(y, x) = cv::Vec3b(p & 255, (p >> 8) & 255, (p >> 16) & 255);
      }
    }
    return m;
  };
  region = to_mat(s.whole);
  std::vector<cv::Mat> templates;
  for (const auto& t : s.close_buttons) {
    if (t) templates.push_back(to_mat(t->image));
  }
  const auto list = pointers(s.close_buttons);
  // Ours: the median of several runs.
  std::vector<double> ours;
  for (int i = 0; i < 15; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(find_picture(s.whole, list, Rgb{}, 0.9, ScanDirection::left_right_top_down));
    ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::nth_element(ours.begin(), ours.begin() + ours.size() / 2, ours.end());
  const double ours_s = ours[ours.size() / 2];
  double peer_s = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    cv::Mat result;
    for (const cv::Mat& t : templates) {
      cv::matchTemplate(region, t, result, cv::TM_SQDIFF);
      double min_value;
      cv::minMaxLoc(result, &min_value);
      benchmark::DoNotOptimize(min_value);
    }
    peer_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["ours_ms"] = ours_s * 1e3;
  state.counters["opencv_ms"] = peer_s * 1e3;
  state.counters["ratio"] = peer_s / ours_s;
}
BENCHMARK(BM_OpenCvMatchTemplatePeer)->Iterations(1)->Unit(benchmark::kMillisecond);


}  // namespace
}  // namespace orvo::bench

BENCHMARK_MAIN();
