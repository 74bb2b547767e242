// 按: the keys of 组合框10 on field.scn clients, single presses and the
// endless A and Tab loops until stop-all.
#include <algorithm>
#include <string>
#include <vector>

#include "scripts/field/key_loops.h"
#include "tests/scripts/field_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct SingleCase {
  std::string option;
  std::vector<std::string> keys;
  std::string closing;  // "开始运行1": nothing written after the start mark
};

void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.option; }

class SingleKeys : public FieldFixture, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SingleKeys, OnePressAndItsStatus) {
  const SingleCase& c = GetParam();
  play({1, 2});
  press("按", c.option);
  ASSERT_TRUE(wait_for_listed());
  EXPECT_EQ(workers.live_workers(), 0);
  for (AccountRow r = 1; r <= 2; ++r) {
    EXPECT_THAT(keys(r), ElementsAreArray(c.keys));
    EXPECT_EQ(roster.status(r), c.closing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, SingleKeys,
    ::testing::Values(SingleCase{"1键", {"down 49", "up 49"}, "已经按1了"},
                      SingleCase{"2键", {"down 50", "up 50"}, "已经按2了"},
                      SingleCase{"F1键", {"down 112", "up 112"}, "已经按F1了"},
                      SingleCase{"F2键", {"down 113", "up 113"}, "已经按F2了"},
                      SingleCase{"F3键", {}, "开始运行1"}));

long count(const std::vector<std::string>& texts, const std::string& text) {
  return std::count(texts.begin(), texts.end(), text);
}

// The A loop runs in a worker of its own, listed beside the button's: A is
// tapped and key 2 pressed down once a round, never let up, until stop-all
// ends the loop, which lets key 2 up.
TEST_F(FieldFixture, EndlessAHoldsKeyTwoUntilStopAllReleasesIt) {
  play({1, 2});
  press("按", "无限按A");
  precise_sleep(30'000);
  EXPECT_EQ(workers.live_workers(), 2) << "one A loop per row; the dispatchers ended";
  EXPECT_EQ(workers.worker_list().size(), 4) << "the loops joined WorkerList";
  for (AccountRow r = 1; r <= 2; ++r) {
    const std::vector<std::string> seen = keys(r);
    const long taps = count(seen, "down 65");
    // A round is at most 1.5 s of pauses: at least 20 taps in 30 s.
    EXPECT_GE(taps, 20);
    EXPECT_GE(count(seen, "up 65"), taps - 1) << "one tap may be under way";
    EXPECT_GE(count(seen, "down 50"), taps - 1);
    EXPECT_EQ(count(seen, "up 50"), 0);
    EXPECT_TRUE(client(r).held(50));
  }
  const std::int64_t stopped_at = clock.now_ms();
  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0);
  for (AccountRow r = 1; r <= 2; ++r) {
    EXPECT_FALSE(holds_any_key(r));
    EXPECT_EQ(count(keys(r), "up 65"), count(keys(r), "down 65"));
    EXPECT_EQ(count(keys(r), "up 50"), 1) << "key 2, pressed down every round, is let up once";
    EXPECT_THAT(input_since(r, stopped_at), IsEmpty());
    EXPECT_EQ(roster.status(r), "停止");
  }
}

TEST_F(FieldFixture, EndlessTabRunsInTheButtonsWorkerUntilStopAll) {
  play({1});
  press("按", "无限按TAB");
  precise_sleep(30'000);
  EXPECT_EQ(workers.live_workers(), 1);
  const long tabs = count(keys(1), "down 9");
  EXPECT_GE(tabs, 18);  // a round is at most 1.6 s
  EXPECT_EQ(count(keys(1), "up 9"), tabs);
  const std::int64_t stopped_at = clock.now_ms();
  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_FALSE(holds_any_key(1));
  EXPECT_THAT(input_since(1, stopped_at), IsEmpty());
}

// On a row already stopping, the Tab loop sends nothing; the A loop still
// taps once, then ends a second after its (dropped) closing text.
TEST_F(FieldFixture, TheLoopsOnAStoppingRow) {
  play({1, 2});
  row_controls.stop(1);
  row_controls.stop(2);
  run_worker(1, [](const RowContext& row) { tab_loop(row); });
  EXPECT_THAT(keys(1), IsEmpty());
  const std::int64_t started = clock.now_ms();
  run_worker(2, [](const RowContext& row) { a_key_loop(row); });
  EXPECT_THAT(keys(2), ElementsAreArray({"down 65", "up 65"}));
  EXPECT_GE(clock.now_ms() - started, 1000);
}

}  // namespace
}  // namespace orvo::testing
