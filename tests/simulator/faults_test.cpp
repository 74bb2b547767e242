// Faults injected between the in-process engine and its client: what a
// script sees through the engine while a pop-up covers the window, while
// the screen is late, and when a click is lost; the plans that say when.
#include "simulator/faults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/files.h"
#include "runtime/clock.h"
#include "runtime/simulated_clock.h"
#include "runtime/timing.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/temp_folder.h"

namespace orvo::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(FaultPlan, ReadsEachKindWithItsOptions) {
  std::string error;
  auto plan = parse_fault_plan("popup:every=40m:for=15m,late:p=0.01:s=5,close:at=90:row=3,ignore:every=2h", error);
  ASSERT_TRUE(plan) << error;
  ASSERT_EQ(plan->rules.size(), 4u);
  EXPECT_EQ(plan->rules[0].every_ms, 2'400'000);
  EXPECT_EQ(plan->rules[0].for_ms, 900'000);
  EXPECT_DOUBLE_EQ(plan->rules[1].probability, 0.01);
  EXPECT_EQ(plan->rules[1].late_ms, 5000);
  EXPECT_EQ(plan->rules[2].at_ms, 90'000);
  EXPECT_EQ(plan->rules[2].row, 3);
  EXPECT_EQ(plan->rules[3].every_ms, 7'200'000);
}

TEST(FaultPlan, RefusesWhatDoesNotReadWithTheReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "no faults given"},
      {"crash:every=1m", "unknown fault \"crash\""},
      {"popup", "needs every=, at= or p="},
      {"popup:every=0", "bad option \"every=0\""},
      {"popup:every=5x", "bad option"},
      {"popup:p=0.5", "bad option \"p=0.5\""},  // a pop-up per input would cover every row at once
      {"late:p=1.5", "bad option"},
      {"close:s=5:at=1m", "bad option \"s=5\""},
      {"ignore:at=1m:row=0", "bad option \"row=0\""},
      {"late:at=1m:for=2m", "bad option \"for=2m\""},
      {"popup:at=1m,,", "unknown fault"},
  };
  for (const auto& [text, why] : cases) {
    std::string error;
    EXPECT_FALSE(parse_fault_plan(text, error)) << text;
    EXPECT_THAT(error, HasSubstr(why)) << text;
  }
}

TEST(FaultSchedule, FallsAtItsTimesOnItsRowOrARunningOne) {
  std::string error;
  auto plan = parse_fault_plan("popup:at=10:every=60,close:at=30:row=4,late:p=0.5", error);
  ASSERT_TRUE(plan) << error;
  FaultSchedule schedule(*plan, 9);
  EXPECT_EQ(schedule.next_due_ms(), 10'000);
  EXPECT_TRUE(schedule.take_due(9'999, {1, 2}).empty());

  const auto first = schedule.take_due(10'000, {2, 5});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].kind, FaultKind::popup);
  EXPECT_TRUE(first[0].row == 2 || first[0].row == 5);
  EXPECT_EQ(schedule.next_due_ms(), 30'000);

  // Both due by then: the close on its own row whatever runs; the pop-up
  // with nothing running passes.
  const auto later = schedule.take_due(70'000, {});
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].kind, FaultKind::close);
  EXPECT_EQ(later[0].row, 4);
  EXPECT_EQ(schedule.next_due_ms(), 130'000);

  // The same seed picks the same rows.
  FaultSchedule a(*plan, 3), b(*plan, 3);
  for (std::int64_t t = 10'000; t < 3'600'000; t += 60'000)
    EXPECT_EQ(a.take_due(t, {1, 2, 3, 4, 5, 6})[0].row, b.take_due(t, {1, 2, 3, 4, 5, 6})[0].row);
}

// A button at (100,100) that a click turns into the next screen's; Enter
// does the same.
constexpr const char* kTwoScreens = R"(
state first
  image 确定.bmp 100 100
  on click left image 确定.bmp : goto second
  on key enter : goto second
state second
  image 取消.bmp 300 300
)";

class Faults : public ::testing::Test {
 protected:
  Faults() : scope_(clock_) {
    write_file_atomic(folder_ / "two.scn", kTwoScreens);
    client_ = make_client(folder_ / "two.scn", ORVO_SIM_ASSETS_DIR, "", [this] { return clock_.now_ms(); });
    engine_ = std::make_unique<SimulatedEngine>(client_, ORVO_SIM_ASSETS_DIR, EngineCosts{0, 0});
    faults_ = std::make_shared<ClientFaults>([this] { return clock_.now_ms(); }, FaultPlan{}, 1);
    faults_->set_listener([this](const std::string& detail) { notes_.push_back(detail); });
    engine_->set_faults(faults_);
  }

  bool sees(const std::string& name) {
    return engine_->FindPicE(0, 0, 1280, 800, name, "000000", 0.9, 0) != NOT_FOUND;
  }
  void click_at(int x, int y) {
    engine_->MoveTo(x, y);
    engine_->LeftClick();
  }

  SimulatedClock clock_{5};
  ClockScope scope_;
  test_support::TempFolder folder_{"sim-faults"};
  std::shared_ptr<Client> client_;
  std::unique_ptr<SimulatedEngine> engine_;
  std::shared_ptr<ClientFaults> faults_;
  std::vector<std::string> notes_;
};

TEST_F(Faults, APopupHidesTheScreenAndTakesInputUntilEscOrItsCornerClosesIt) {
  ASSERT_TRUE(sees("确定.bmp"));
  faults_->open_popup();
  EXPECT_FALSE(sees("确定.bmp")) << "a search answered from before the pop-up";
  click_at(110, 105);
  engine_->KeyPress(13);
  EXPECT_EQ(client_->state(), "first") << "input went past the pop-up";

  engine_->KeyPress(27);
  EXPECT_TRUE(sees("确定.bmp"));
  EXPECT_EQ(client_->state(), "first") << "Esc reached the game";

  faults_->open_popup();
  click_at(kPopupCloseCorner.left + 5, kPopupCloseCorner.top + 5);
  EXPECT_TRUE(sees("确定.bmp"));
  click_at(110, 105);
  EXPECT_EQ(client_->state(), "second");
  EXPECT_THAT(notes_, ElementsAre("popup shown", "popup closed by esc after 2 inputs", "popup shown",
                                  "popup closed by click after 0 inputs"));
}

TEST_F(Faults, APopupWithATimeGoesByItself) {
  faults_->open_popup(60'000);
  precise_sleep(59'999);
  EXPECT_FALSE(sees("确定.bmp"));
  precise_sleep(1);
  EXPECT_TRUE(sees("确定.bmp"));
  EXPECT_THAT(notes_, ElementsAre("popup shown", "popup went by itself after 0 inputs"));
}

TEST_F(Faults, ALateScreenShowsTheChangeOnlyAfterItsSeconds) {
  faults_->arm_late(5000);
  engine_->MoveTo(500, 500);
  engine_->LeftClick();  // hits nothing: the fault waits for a change
  EXPECT_TRUE(notes_.empty());
  click_at(110, 105);
  EXPECT_EQ(client_->state(), "second");
  precise_sleep(4999);
  EXPECT_TRUE(sees("确定.bmp"));
  EXPECT_FALSE(sees("取消.bmp"));
  precise_sleep(1);
  EXPECT_FALSE(sees("确定.bmp"));
  EXPECT_TRUE(sees("取消.bmp"));
  EXPECT_THAT(notes_, ElementsAre("late 5000 ms"));
}

TEST_F(Faults, AnIgnoredClickIsLostOnceAndTheNextGoesThrough) {
  faults_->arm_ignore();
  click_at(110, 105);
  EXPECT_EQ(client_->state(), "first");
  click_at(110, 105);
  EXPECT_EQ(client_->state(), "second");
  EXPECT_THAT(notes_, ElementsAre("ignored click 110,105"));
}

TEST_F(Faults, PerInputFaultsFallAsTheirSeedSays) {
  std::string error;
  auto plan = parse_fault_plan("ignore:p=0.25", error);
  ASSERT_TRUE(plan) << error;
  auto count = [&](std::uint64_t seed) {
    ClientFaults faults([this] { return clock_.now_ms(); }, *plan, seed);
    for (int i = 0; i < 400; ++i) faults.pass(ClientFaults::Input::click, 0, 0, *client_);
    return faults.ignored();
  };
  EXPECT_EQ(count(11), count(11));
  EXPECT_GT(count(11), 60);
  EXPECT_LT(count(11), 140);
}

// A client started again: the engine binds to its window as to any window
// it is told of, and the faults it carries start clean.
TEST_F(Faults, TheEngineBindsToAnotherClientsWindowWhenItKnowsIt) {
  auto other = make_client(folder_ / "two.scn", ORVO_SIM_ASSETS_DIR, "", [this] { return clock_.now_ms(); });
  const WindowHandle window = new_window_handle();
  engine_->set_window_finder([&](WindowHandle w) { return w == window ? other : nullptr; });
  engine_->close_window();
  EXPECT_EQ(engine_->BindWindowEx(window + 0x10, "gdi", "windows", "windows", "", 0), 0);
  ASSERT_EQ(engine_->BindWindowEx(window, "gdi", "windows", "windows", "", 0), 1);
  EXPECT_EQ(engine_->window(), window);
  click_at(110, 105);
  EXPECT_EQ(other->state(), "second");
  EXPECT_EQ(client_->state(), "first");
}

}  // namespace
}  // namespace orvo::sim
