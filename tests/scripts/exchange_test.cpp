// The 装改 and 执行 buttons on simulated clients (exchange.scn): the tier-4
// seal-exchange page, and the weapon gourd's purchase in the family shop,
// on virtual time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/timing.h"
#include "scripts/exchange/weapon_gourd.h"
#include "tests/scripts/arena_exchange_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

constexpr const char* kGourd = "激活神兵葫芦_需要兄弟团币和功勋值";
constexpr const char* kShortage = "检测到玄兵灵不足6000，可能你手动兑换了哦";

using Exchange = ArenaExchangeRows;

TEST_F(Exchange, SealExchangeOpensTheTier4PageAndSaysOnlyThat) {
  play("exchange.scn", {1, 2});
  press("装改", "兑换风火蒲团*100券");
  ASSERT_TRUE(wait_for_listed());
  for (AccountRow r = 1; r <= 2; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_THAT(events(r, "opened"), ElementsAre("daily", "seal exchange", "tier4 seal exchange"));
    EXPECT_EQ(roster.status(r), "已打开四阶封印兑换页面，请手动兑换");
    EXPECT_THAT(events(r, "miss"), IsEmpty());
  }
  // Row 2's tab at (184,126), then the tier-4 tab at (496,190).
  const std::vector<std::string> seen = statuses(2);
  const std::vector<std::string> tail(seen.end() - 5, seen.end());
  EXPECT_THAT(tail, ElementsAre("打出封印x184", "打出封印y126", "打出封印x496", "打出封印y190",
                                "已打开四阶封印兑换页面，请手动兑换"));
}

TEST_F(Exchange, SealExchangeWithNothingChosenDoesNothing) {
  play("exchange.scn", {1});
  press("装改", "");
  ASSERT_TRUE(wait_for_listed());
  EXPECT_THAT(input_since(1, -1), IsEmpty());
  EXPECT_THAT(statuses(1), ElementsAre("开始运行1"));
}

TEST_F(Exchange, TheGourdBuys600AfterScrollingTheShopAndSeesTheGreenWord) {
  play("exchange.scn", {1, 2});
  press("执行", kGourd);
  ASSERT_TRUE(wait_for_listed());
  for (AccountRow r = 1; r <= 2; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    // O, then one Backspace and 6, 0, 0 in the quantity box.
    EXPECT_THAT(events(r, "keydown"), ElementsAre("79", "8", "54", "48", "48"));
    EXPECT_THAT(events(r, "bought"), ElementsAre("600"));
    EXPECT_THAT(events(r, "wheel"), ElementsAreArray(std::vector<std::string>(26, "-1")));
    EXPECT_THAT(events(r, "ignored"), IsEmpty()) << "every notch scrolled the shop";
    const std::vector<std::int64_t> notches = times(r, "wheel");
    for (std::size_t i = 1; i < notches.size(); ++i) {
      EXPECT_GE(notches[i] - notches[i - 1], 20) << i;
      EXPECT_LE(notches[i] - notches[i - 1], 30) << i;
    }
    EXPECT_EQ(roster.status(r), "检测到已经兑换成功兵玄灵包");
    EXPECT_THAT(events(r, "closed"), Contains("shop")) << "the shop is closed after the purchase";
    EXPECT_THAT(events(r, "miss"), IsEmpty());
    EXPECT_THAT(statuses(r), Not(Contains(kShortage)));
  }
  const std::vector<std::string> seen = statuses(1);
  for (const char* text : {"家族X=378家族Y=667", "商城X=905商城Y=627", "跳出下滑循环", "进入玄兵灵兑换",
                           "玄兵灵6000X=840玄兵灵6000Y=624"})
    EXPECT_THAT(seen, Contains(text));
  // The offer's label at (840,624) takes the click on its icon below.
  EXPECT_THAT(events(1, "click"), Contains("left 840,639"));
}

// A missing offer (row 3) or a purchase without the green word (row 4):
// each attempt closes the shop and starts again from O; after three the
// row stops trying, instead of buying again and again. Row 6's O toggles
// a social panel that stays open: it is pressed once, not again on the
// open panel (which would close it and hide the family button).
struct GiveUpCase {
  int scenario_row;
  std::vector<std::string> bought_or_refused;  // "refused" records
  long o_presses;
};

void PrintTo(const GiveUpCase& c, std::ostream* os) { *os << "row " << c.scenario_row; }

class GourdGivesUp : public Exchange, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(GourdGivesUp, AfterThreeAttemptsEachStartingOverWithTheShopClosed) {
  const GiveUpCase& c = GetParam();
  play("exchange.scn", {c.scenario_row});
  press("执行", kGourd);
  ASSERT_TRUE(wait_for_listed()) << "the row gives up by itself";
  EXPECT_THAT(events(1, "refused"), ElementsAreArray(c.bought_or_refused));
  EXPECT_THAT(events(1, "bought"), IsEmpty());
  EXPECT_EQ(count(events(1, "keydown"), "79"), c.o_presses);
  EXPECT_THAT(events(1, "opened"), Contains("family").Times(kGourdAttempts));
  std::vector<std::string> shop;
  for (const sim::Event& e : client(1).events())
    if (e.detail == "shop") shop.push_back(e.kind);
  EXPECT_THAT(shop, ElementsAre("opened", "closed", "opened", "closed", "opened", "closed"));
  EXPECT_EQ(count(statuses(1), kShortage), kGourdAttempts);
  EXPECT_EQ(roster.status(1), "兑换兵玄灵包3次都没有成功，已停止：请查看兄弟团币、功勋值和商城");
  EXPECT_THAT(events(1, "miss"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(NoPurchase, GourdGivesUp,
                         ::testing::Values(GiveUpCase{3, {}, kGourdAttempts},                   // no offer
                                           GiveUpCase{4, {"600", "600", "600"}, kGourdAttempts},  // no green word
                                           GiveUpCase{6, {"600", "600", "600"}, 1}));  // O toggles, panel stays

// O opens nothing on row 5: the wait for the family button pauses between
// looks until the row is stopped.
TEST_F(Exchange, TheFamilyButtonWaitIsPacedAndEndedByStopAll) {
  play("exchange.scn", {5});
  press("执行", kGourd);
  precise_sleep(60'000);
  ASSERT_EQ(workers.live_workers(), 1);
  EXPECT_LT(counting[1]->searches(), 300);
  const std::int64_t stopped_at = clock.now_ms();
  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_EQ(roster.status(1), "停止");
  EXPECT_THAT(input_since(1, stopped_at), IsEmpty());
}

// A button that never shows ends the purchase after its bound, with a
// text naming it: no family button after O (row 5), no shop button in the
// family panel (row 7), whose family button is clicked once, not again and
// again.
TEST_F(Exchange, AMissingFamilyOrShopButtonEndsThePurchaseAfterItsBound) {
  play("exchange.scn", {5, 7});
  press("执行", kGourd);
  ASSERT_TRUE(wait_for_listed(kGourdButtonWaitMs + 60'000));
  EXPECT_EQ(roster.status(1), "没有打开家族商城：没找到家族按钮");
  EXPECT_EQ(roster.status(2), "没有打开家族商城：没找到商城按钮");
  EXPECT_THAT(events(2, "opened"), ElementsAre("social", "family"));
  for (AccountRow r = 1; r <= 2; ++r) {
    EXPECT_LT(searches(r), clock.now_ms() / 200) << "one look at most every 200 ms";
    EXPECT_THAT(statuses(r), Not(Contains(kShortage)));
  }
}

}  // namespace
}  // namespace orvo::testing
