// Pictures that make a script's numbers observable, searched by our engine
// as a script searches them: a decoy is reported when a search finds it or a
// click lands on it, a shaded copy needs a colour delta, a covered copy a
// looser similarity. A wrong rectangle, direction, delta or similarity in a
// script then shows in the client's record.
#include <gtest/gtest.h>

#include "core/files.h"
#include "core/text.h"
#include "runtime/clock.h"
#include "runtime/simulated_clock.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/temp_folder.h"

namespace orvo::sim {
namespace {

class Observable : public ::testing::Test {
 protected:
  Observable() : scope_(clock_) {}

  void start(const std::string& text) {
    ASSERT_TRUE(write_file_atomic(folder_ / "own.scn", text));
    client_ = make_client(folder_ / "own.scn", ORVO_SIM_ASSETS_DIR, "", [this] { return clock_.now_ms(); });
    engine_ = std::make_unique<SimulatedEngine>(client_, ORVO_SIM_ASSETS_DIR);
  }
  std::string pic(engine::Rect r, const std::string& names, const std::string& delta, double sim, int dir = 0) {
    return engine_->FindPicE(r.left, r.top, r.right, r.bottom, names, delta, sim, dir);
  }
  std::vector<std::string> details(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& e : client_->events())
      if (e.kind == kind) out.push_back(e.detail);
    return out;
  }
  void click(int x, int y) {
    engine_->MoveTo(x, y);
    engine_->LeftClick();
  }

  SimulatedClock clock_{7};
  ClockScope scope_;
  test_support::TempFolder folder_{"sim-observable"};
  std::shared_ptr<Client> client_;
  std::unique_ptr<SimulatedEngine> engine_;
};

TEST_F(Observable, ADecoyFoundOrClickedIsRecordedBadAndTheRightCopyIsNot) {
  // The button where the script's rectangle holds it, a decoy 3 px beyond
  // the rectangle's right edge, and a second decoy below: a rectangle grown
  // by a few pixels or a search from the other side reaches a decoy.
  const char* const kScene = R"(
noise still
state s
  image 确定.bmp 150 100
  image 确定.bmp 203 100 decoy
  image 确定.bmp 150 400 decoy
  on click left image 确定.bmp : record pressed
)";
  const engine::Rect area{100, 90, 200, 140};
  struct Case {
    engine::Rect rect;
    int direction;
    const char* result;
    std::vector<std::string> bad;
  };
  const Case cases[] = {
      {area, 0, "0|150|100", {}},
      {area, 3, "0|150|100", {}},
      {{100, 90, 260, 140}, 1, "0|203|100", {"确定.bmp 203,100"}},    // the right edge 60 px off
      {{100, 90, 200, 500}, 2, "0|150|400", {"确定.bmp 150,400"}},    // the bottom edge and direction
  };
  for (const Case& c : cases) {
    start(kScene);  // a record of its own
    EXPECT_EQ(pic(c.rect, "确定.bmp", "000000", 0.9, c.direction), c.result) << c.direction;
    EXPECT_EQ(details("bad-found"), c.bad) << c.direction;
  }

  // The click goes where the search pointed: the decoy takes it and nothing
  // else happens; the real button still works.
  click(210, 105);
  EXPECT_EQ(details("bad-decoy"), std::vector<std::string>{"确定.bmp left 210,105"});
  EXPECT_TRUE(details("pressed").empty());
  click(155, 105);
  EXPECT_EQ(details("pressed").size(), 1u);
}

TEST_F(Observable, AShadedCopyIsFoundOnlyWithEnoughColourDelta) {
  start(R"(
noise still
state s
  image 确定.bmp 300 200 shade 40
)");
  // 40 per channel: the loose "505050" (80) and "303030" (48) find it, a
  // stricter delta does not.
  const engine::Rect all{0, 0, 1280, 800};
  EXPECT_EQ(pic(all, "确定.bmp", "505050", 0.9), "0|300|200");
  EXPECT_EQ(pic(all, "确定.bmp", "282828", 0.9), "0|300|200");
  EXPECT_EQ(pic(all, "确定.bmp", "272727", 0.9), NOT_FOUND);
  EXPECT_EQ(pic(all, "确定.bmp", "000000", 0.9), NOT_FOUND);
}

TEST_F(Observable, ACoveredCopyPinsTheSimilarity) {
  start(R"(
noise still
state s
  image 确定.bmp 300 200 cover 10
  image 关闭.bmp 600 200 cover 15
  word 南郊 ffffff 300 500 cover 15
)");
  const engine::Rect all{0, 0, 1280, 800};
  struct Case {
    const char* name;
    double similarity;
    bool found;
  };
  // A tenth covered is found at 0.9 and not at 0.95; the near miss (15 %)
  // is not found at 0.9 but at 0.8.
  const Case cases[] = {{"确定.bmp", 0.9, true},  {"确定.bmp", 0.95, false}, {"关闭.bmp", 0.9, false},
                        {"关闭.bmp", 0.8, true}, {"关闭.bmp", 0.7, true}};
  for (const Case& c : cases)
    EXPECT_EQ(pic(all, c.name, "000000", c.similarity) != NOT_FOUND, c.found) << c.name << ' ' << c.similarity;
  EXPECT_EQ(engine_->FindStrE(0, 0, 1280, 800, "南郊", "ffffff-000000", 0.9), NOT_FOUND);
  EXPECT_EQ(engine_->FindStrE(0, 0, 1280, 800, "南郊", "ffffff-000000", 0.8), "0|300|500");
}

}  // namespace
}  // namespace orvo::sim
