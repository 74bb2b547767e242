// The step vocabulary: each token once, the two runners, and the rule that a
// miss is never a click point.
#include "scripts/primitives/steps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scripts/primitives/dragonfly.h"
#include "tests/scripts/script_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class StepsTest : public ScriptFixture {
 protected:
  void SetUp() override { add_rows(1); }
  FakeScreen& screen() { return screens[1]; }
};

TEST_F(StepsTest, EachTokenGivesItsInputs) {
  struct Case {
    const char* name;
    Step step;
    std::vector<std::string> inputs;
    std::int64_t min_ms, max_ms;
  };
  const Case cases[] = {
      {"pause", pause(100, 200), {}, 100, 200},
      {"wait", wait(3000), {}, 3000, 3000},
      {"take wait", take(wait_ms(30)), {}, 30, 30},
      {"move", move(), {"MoveTo 40,50"}, 0, 0},
      {"move to a point", move(Point{1, 2}), {"MoveTo 1,2"}, 0, 0},
      {"click", click(), {"MoveTo 40,50", "MoveTo 40,50", "LeftClick"}, 300, 900},
      {"rclick", rclick(), {"MoveTo 40,50", "MoveTo 40,50", "RightClick"}, 300, 900},
      {"dclick", dclick(), {"MoveTo 40,50", "MoveTo 40,50", "LeftDoubleClick"}, 300, 900},
      {"move_click", move_click(wait_ms(50)), {"MoveTo 40,50", "LeftClick"}, 50, 50},
      {"offset then move", steps({offset(10, -2), move()}), {"MoveTo 50,48"}, 0, 0},
      {"at then move", steps({at(Point{7, 8}), move()}), {"MoveTo 7,8"}, 0, 0},
      {"key", key(77), {"KeyPress 77"}, 0, 0},
      {"chord", chord({17, 90}), {"KeyDown 17", "KeyDown 90", "KeyUp 90", "KeyUp 17"}, 0, 0},
      {"confirm with nothing to confirm", confirm(), {}, 0, 0},
  };
  for (const Case& c : cases) {
    screen().reset();
    StepRun run(row(1));
    run.hit = Hit{true, 0, 40, 50};
    const std::int64_t start = clock.now_ms();
    c.step(run);
    EXPECT_THAT(screen().inputs(), ElementsAreArray(c.inputs)) << c.name;
    EXPECT_GE(clock.now_ms() - start, c.min_ms) << c.name;
    EXPECT_LE(clock.now_ms() - start, c.max_ms) << c.name;
  }
}

TEST_F(StepsTest, StatusTokensAndLabelledNumbers) {
  StepRun run(row(1));
  run.hit = Hit{true, 0, 641, 88};
  run_steps(run, {S("找到画师"), S_at("打出日常x", "y"), flag()});
  EXPECT_THAT(statuses(1), ElementsAre("找到画师", "打出日常x641y88"));
  EXPECT_TRUE(run.flag);
  EXPECT_EQ(labelled("女x:", 150), "女x:150");
  row_controls.stop(1);
  S("之后")(run);
  S_unless_stopping("之后")(run);
  EXPECT_EQ(roster.status(1), "打出日常x641y88") << "a stopped row keeps its stop";
}

TEST_F(StepsTest, OnHitRunsTheStepsAtTheHitOrTheOtherSteps) {
  StepRun run(row(1));
  screen().show("画师.bmp", 300, 200);
  EXPECT_TRUE(on_hit(run, image(kWholeWindow, "x.bmp|画师.bmp"), {move()}, {S("没找到")}));
  EXPECT_EQ(run.hit.index, 1);
  EXPECT_THAT(screen().inputs(), ElementsAre("MoveTo 300,200"));
  EXPECT_FALSE(on_hit(run, image(kWholeWindow, "天书.bmp"), {move()}, {S("没找到")}));
  EXPECT_EQ(roster.status(1), "没找到");
  // The search it made: the defaults of the notation.
  EXPECT_THAT(screen().call_texts().back(), "FindPicE 3,2,1272,795 天书.bmp 000000 0.9 0");
}

// A miss is never a click point: move and click after one do nothing.
TEST_F(StepsTest, AMissIsNeverAClickPoint) {
  StepRun run(row(1));
  run.search(image(kWholeWindow, "不在.bmp"));
  run_steps(run, {move(), click(), rclick(), dclick(), move_click(kNoPause), offset(5, 5), move()});
  EXPECT_THAT(screen().inputs(), IsEmpty());
}

TEST_F(StepsTest, ADialogueTableFollowsItsRowsAndEnds) {
  // Row 1 missing -> 2; row 2 found (offset) -> 4; row 4 found -> end.
  const DialogueRow table[] = {
      {1, image(kWholeWindow, "一.bmp"), 2, {S("一")}, 3},
      {2, image(kWholeWindow, "二.bmp"), 3, {move(), S("二"), flag()}, 4, {10, 2}},
      {3, image(kWholeWindow, "三.bmp"), 4, {S("三")}, kEnd},
      {4, image(kWholeWindow, "四.bmp"), kEnd, {S("四")}, kEnd},
  };
  screen().show("二.bmp", 100, 100);
  screen().show("四.bmp", 200, 200);
  StepRun run(row(1));
  EXPECT_EQ(run_dialogue(run, table, 1), 2);
  EXPECT_THAT(statuses(1), ElementsAre("二", "四"));
  EXPECT_THAT(screen().inputs(), ElementsAre("MoveTo 110,102"));
  EXPECT_TRUE(run.flag);
  EXPECT_EQ(run_dialogue(run, table, 9), 0) << "a row the table lacks ends the pass";
}

// The travel panel without its reference entry: no click lands near (-1, -1)
// and the coordinates are never typed into nothing; the loop waits instead
// of spinning.
TEST_F(StepsTest, TravelWithoutItsReferenceEntryClicksNothing) {
  screen().show("a11.bmp", 130, 120);
  stop_worker_at_call(1, 30);
  WorkerHandlePtr worker = run_worker(1, fly_border_135_187);
  EXPECT_TRUE(worker->stopped());
  // Only the panel's rest points: (204,199) when it opens, (796,409) after each pass.
  for (const std::string& input : screen().inputs())
    EXPECT_TRUE(input == "MoveTo 204,199" || input == "MoveTo 796,409") << input;
  EXPECT_GT(clock.now_ms(), 0);
}

}  // namespace
}  // namespace orvo::testing
