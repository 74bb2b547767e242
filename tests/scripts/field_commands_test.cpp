// 开始执行: the eighteen one-key commands of 组合框1, each on a field.scn
// client that starts with what the commands act on (scenario row 3: a
// notice, the revive buttons, the chariot's icons, the daily icon, a
// pop-up). The route's own paths and the next-point broadcast over running
// routes: field_route_test.cpp.
#include <string>
#include <vector>

#include "tests/scripts/field_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

struct Effect {
  std::string kind;
  std::vector<std::string> details;  // in order, all of this kind
};

struct CommandCase {
  std::string command;
  std::vector<Effect> effects;
  std::vector<std::string> keys;  // every key down and up, in order (empty: none checked)
  std::string closing;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.command; }

class OneKeyCommands : public FieldFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(OneKeyCommands, DoWhatTheCommandSaysAndClose) {
  const CommandCase& c = GetParam();
  play({3});
  press("开始执行", c.command);
  ASSERT_TRUE(wait_for_listed()) << "the command did not end";
  for (const Effect& effect : c.effects) EXPECT_THAT(events(1, effect.kind), ElementsAreArray(effect.details)) << effect.kind;
  if (!c.keys.empty()) EXPECT_THAT(keys(1), ElementsAreArray(c.keys));
  EXPECT_EQ(roster.status(1), c.closing);
  EXPECT_FALSE(holds_any_key(1));
  EXPECT_THAT(events(1, "error"), IsEmpty());
}

const std::vector<std::string> kCtrl(std::string vk) { return {"down 17", "down " + vk, "up " + vk, "up 17"}; }

INSTANTIATE_TEST_SUITE_P(
    TheEighteen, OneKeyCommands,
    ::testing::Values(
        CommandCase{"一键猜拳",
                    {{"arrived", {"1", "2", "3", "4", "5"}}, {"check-in", {"1", "2", "3", "4"}}},
                    {},
                    "猜拳完毕"},
        CommandCase{"上马", {{"mounted", {""}}}, {"down 84", "up 84"}, "上马完毕"},
        CommandCase{"国旗1", {{"travelled", {"royal 747,764"}}}, {}, "国旗1到达"},
        CommandCase{"国旗2", {{"travelled", {"royal 918,892"}}}, {}, "国旗2到达"},
        CommandCase{"国旗3", {{"travelled", {"south 110,109"}}}, {}, "国旗3到达"},
        CommandCase{"国旗4", {{"travelled", {"border 135,187"}}}, {}, "国旗4到达"},
        // The flight to the last point runs its check-in: the envelope.
        CommandCase{"国旗5",
                    {{"travelled", {"border 253,107"}}, {"arrived", {"5"}}, {"envelope", {"shown", "taken", "opened", "claimed"}}},
                    {},
                    "国旗5到达"},
        CommandCase{"叉号", {{"closed", {"popup"}}, {"confirmed", {}}}, {}, "叉号完毕"},
        CommandCase{"确定", {{"confirmed", {"notice"}}, {"closed", {}}}, {}, "点击确定完毕"},
        CommandCase{"召唤战车", {{"summoned", {"chariot"}}}, kCtrl("87"), "召唤战车完毕"},
        CommandCase{"下战车", {{"left", {"chariot"}}}, kCtrl("81"), "下车成功"},
        CommandCase{"一键所有号自动打怪", {{"auto-fight", {"on"}}}, kCtrl("90"), "自动打怪中"},
        CommandCase{"锁人tab", {{"locked", {"target"}}, {"struck", {"skill-1"}}}, {"down 9", "up 9", "down 49", "up 49"},
                    "打人中！"},
        CommandCase{"安全复活", {{"revived", {"safe"}}}, {}, "回王城复活"},
        CommandCase{"原地复活", {{"revived", {""}}}, {}, "原地复活"},
        CommandCase{"邀请坐车",
                    {{"chariot", {"menu", "invite"}}, {"invited", {""}}, {"closed", {"popup", "invite"}}},
                    {},
                    "已发送"},
        CommandCase{"一键点数车",
                    {{"opened", {"daily"}},
                     {"tab", {"task-card"}},
                     {"used", {"task card"}},
                     {"confirmed", {"task card"}},  // the open panel covers the notice
                     {"closed", {"popup", "daily"}}},
                    {},
                    "任务卡一键成功"},
        // Without a route to push on, the broadcast only writes its texts.
        CommandCase{"下一点", {{"click", {}}}, {}, "下一点"}));

// "已发送" is written also when the chariot's button was not there to
// click: row 2 shows no chariot icons.
TEST_F(FieldFixture, InviteToRideWithoutTheChariotClicksNothingAndStillCloses) {
  play({2});
  press("开始执行", "邀请坐车");
  ASSERT_TRUE(wait_for_listed());
  EXPECT_THAT(events(1, "click"), IsEmpty());
  EXPECT_THAT(events(1, "miss"), IsEmpty());
  EXPECT_EQ(roster.status(1), "已发送");
}

// 邀请坐车 looks for the chariot's icon from the bottom right: among three
// icons it sees the bottom-right one. Its clicks are at the bar's fixed
// button whichever it sees, so the test reads what the search returned.
TEST_F(FieldFixture, InviteToRideLooksForTheChariotFromTheBottomRight) {
  play({6});
  std::vector<std::string> seen;
  counting.at(1)->after_find_pic = [&seen](const std::string& names, const std::string& result) {
    if (names == "战车1.bmp") seen.push_back(result);
  };
  press("开始执行", "邀请坐车");
  ASSERT_TRUE(wait_for_listed());
  EXPECT_THAT(seen, ElementsAre("0|420|695"));
  EXPECT_THAT(events(1, "invited"), ElementsAre(""));
  EXPECT_EQ(roster.status(1), "已发送");
}

// The task card is used only when its confirm shows after the click on it:
// row 5 has no card left, row 7 neither, with a notice above the panel that
// is confirmed all the same.
class TaskCardNotThere : public FieldFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TaskCardNotThere, IsNotReportedUsed) {
  play({GetParam()});
  press("开始执行", "一键点数车");
  ASSERT_TRUE(wait_for_listed());
  EXPECT_THAT(events(1, "opened"), ElementsAre("daily"));
  EXPECT_THAT(events(1, "used"), IsEmpty());
  EXPECT_EQ(roster.status(1), "任务卡一键失败：没看到任务卡被使用");
  EXPECT_THAT(statuses(1), Not(Contains("任务卡一键成功")));
  if (GetParam() == 7) EXPECT_THAT(events(1, "confirmed"), ElementsAre("notice"));
}

INSTANTIATE_TEST_SUITE_P(Rows, TaskCardNotThere, ::testing::Values(5, 7),
                         [](const auto& info) { return "Row" + std::to_string(info.param); });

// A stop between Ctrl's key down and key up: the chord's worker ends and
// Ctrl does not stay down in the game.
TEST_F(FieldFixture, AStopInsideTheCtrlChordReleasesCtrl) {
  play({3, 3});
  press("开始执行", "召唤战车");
  ASSERT_TRUE(run_until([&] { return client(1).held(17) && client(2).held(17); }));
  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0);
  for (AccountRow r = 1; r <= 2; ++r) {
    EXPECT_FALSE(holds_any_key(r));
    EXPECT_EQ(keys(r).back(), "up 17");
    EXPECT_EQ(roster.status(r), "停止");
  }
}

}  // namespace
}  // namespace orvo::testing
