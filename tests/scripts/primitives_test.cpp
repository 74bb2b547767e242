#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text.h"
#include "scripts/primitives/options.h"
#include "scripts/primitives/primitives.h"
#include "tests/scripts/script_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(ReadHit, ThreeIntegersAreAHitAnythingElseIsNot) {
  struct Case {
    const char* result;
    bool found;
    int index, x, y;
  };
  const Case cases[] = {
      {"0|10|20", true, 0, 10, 20},
      {"2|-5|7", true, 2, -5, 7},  // a hit may lie above or left of the client area
      {"0|1|2|", true, 0, 1, 2},   // an empty last piece is no piece
      {"-1|-1|-1", false, -1, -1, -1},
      {"", false, -1, -1, -1},     // an engine without its COM object
      {"1|2", false, -1, -1, -1},
      {"0|1|2|3", false, -1, -1, -1},
      {"a|b|c", false, -1, -1, -1},
      {"0|1x|2", false, -1, -1, -1},
      {" 0|1|2", false, -1, -1, -1},
      {"0||2", false, -1, -1, -1},
      {"-1|5|6", false, -1, -1, -1},  // no template has index −1
      {"0|99999999999|2", false, -1, -1, -1},
  };
  for (const Case& c : cases) {
    Hit hit = read_hit(c.result);
    EXPECT_EQ(bool(hit), c.found) << c.result;
    EXPECT_EQ(hit.index, c.index) << c.result;
    EXPECT_EQ(hit.x, c.x) << c.result;
    EXPECT_EQ(hit.y, c.y) << c.result;
  }
}

// A list item picks its row by its whole text; any other item, the empty
// list among them, picks none and the script does nothing.
TEST(FindOption, OnlyTheWholeTextPicksARow) {
  struct Option {
    std::string_view text;
    int id;
  };
  constexpr std::array<Option, 3> kTable{{{"初级场", 1}, {"中级场", 2}, {"初级场", 3}}};
  const std::pair<std::string_view, int> cases[] = {
      {"初级场", 1},  // the first of two rows with one text
      {"中级场", 2},
      {"初级", 0},
      {"初级场 ", 0},
      {"", 0},
  };
  for (const auto& [chosen, id] : cases) {
    const Option* found = find_option(kTable, chosen);
    EXPECT_EQ(found == nullptr ? 0 : found->id, id) << chosen;
  }
}

TEST(TemplateLists, KeepTheirEntriesAndIndexes) {
  EXPECT_EQ(split(ConfirmButtons, "|").size(), 10u);
  EXPECT_EQ(split(ReviveButtons, "|").size(), 9u);
  EXPECT_EQ(split(SafeReviveButtons, "|").size(), 3u);
  // The lists are searched as written; the base list holds 35 names,
  // counting the empty tenth.
  std::vector<std::string> base = split(CloseButtonsBase, "|");
  ASSERT_EQ(base.size(), 35u);
  EXPECT_EQ(base[9], "");
  EXPECT_EQ(base[10], "红叉号1.bmp");
  std::vector<std::string> all = split(CloseButtons, "|");
  ASSERT_EQ(all.size(), 36u);
  EXPECT_EQ(all[35], "叉号段位地图.bmp");
}

class Primitives : public ScriptFixture {
 protected:
  void SetUp() override { add_rows(2); }
  FakeScreen& screen() { return screens[1]; }
  RowContext row1() { return row(1); }
  void hide_on_click(const std::string& name) {
    screen().on_click(name, [this, name] { screen().hide(name); });
  }
};

TEST_F(Primitives, ClicksMoveTwiceThenClickWithAPauseAfterEachInput) {
  struct Case {
    void (*operation)(const RowContext&, int, int);
    const char* click;
  };
  const Case cases[] = {{click_at, "LeftClick"}, {right_click_at, "RightClick"}, {double_click_at, "LeftDoubleClick"}};
  for (const Case& c : cases) {
    screen().reset();
    const std::int64_t start = clock.now_ms();
    c.operation(row1(), 5, 6);
    std::vector<FakeScreen::Call> calls = screen().calls();
    ASSERT_EQ(calls.size(), 3u) << c.click;
    EXPECT_EQ(calls[0].text, "MoveTo 5,6");
    EXPECT_EQ(calls[1].text, "MoveTo 5,6");
    EXPECT_EQ(calls[2].text, c.click);
    const std::int64_t marks[] = {start, calls[0].at_ms, calls[1].at_ms, calls[2].at_ms, clock.now_ms()};
    EXPECT_EQ(marks[1], marks[0]) << "the first move comes at once";
    for (int i = 2; i < 5; ++i) {
      EXPECT_GE(marks[i] - marks[i - 1], 100) << c.click << " input " << i;
      EXPECT_LE(marks[i] - marks[i - 1], 300) << c.click << " input " << i;
    }
  }
}

TEST_F(Primitives, ClosePopupsClicksTwoPixelsRightOfEachHitAndParksThePointer) {
  screen().show("叉号.bmp", 500, 300);
  screen().show("取消1.bmp", 40, -8);  // above the client area: searched from y = −10
  hide_on_click("叉号.bmp");
  hide_on_click("取消1.bmp");
  close_popups(row1());
  EXPECT_THAT(screen().inputs(), ElementsAre("MoveTo 42,-8", "MoveTo 42,-8", "LeftClick", "MoveTo 683,193",
                                             "MoveTo 502,300", "MoveTo 502,300", "LeftClick", "MoveTo 683,193"));
  const std::string search = "FindPicE 3,-10,1272,795 " + std::string(CloseButtons) + " 000000 0.9 0";
  EXPECT_THAT(screen().call_texts(), ElementsAre(search, "MoveTo 42,-8", "MoveTo 42,-8", "LeftClick",
                                                 "MoveTo 683,193", search, "MoveTo 502,300", "MoveTo 502,300",
                                                 "LeftClick", "MoveTo 683,193", search));
}

TEST_F(Primitives, ClosePopupsWithNothingToCloseSearchesOnce) {
  close_popups(row1());
  EXPECT_EQ(screen().calls().size(), 1u);
  EXPECT_EQ(clock.now_ms(), 0);
}

TEST_F(Primitives, ConfirmAllUsesSimilarityPoint8AndClicksTheHitItself) {
  screen().show("确定起号名字.bmp", 400, 500);
  hide_on_click("确定起号名字.bmp");
  confirm_all(row1());
  const std::string search = "FindPicE 3,2,1272,795 " + std::string(ConfirmButtons) + " 000000 0.8 0";
  EXPECT_THAT(screen().call_texts(), ElementsAre(search, "MoveTo 400,500", "LeftClick", search));
}

TEST_F(Primitives, OpenMapReturnsAtOnceWhenTheMapIsOpen) {
  screen().show("地图显.bmp", 1200, 50);
  open_map(row1());
  EXPECT_THAT(screen().call_texts(), ElementsAre("FindPicE 1186,37,1279,353 地图显.bmp 000000 0.9 0"));
}

TEST_F(Primitives, OpenMapTakesAnyCloseButtonAfterTheKeyForTheMap) {
  screen().on_key(77, [this] { screen().show("关闭.bmp", 900, 100); });
  open_map(row1());
  EXPECT_THAT(screen().call_texts(),
              ElementsAre("FindPicE 1186,37,1279,353 地图显.bmp 000000 0.9 0", "KeyPress 77",
                          "FindPicE 3,2,1272,795 " + std::string(CloseButtonsBase) + " 000000 0.9 0"));
}

TEST_F(Primitives, OpenMapIgnoresTheRankedMapCloseButtonAndEndsWhenStopping) {
  screen().show("叉号段位地图.bmp", 900, 100);  // only in CloseButtons
  screen().show("叉号.bmp", 900, 0);            // above y = 2
  row_controls.stop(1);
  open_map(row1());
  EXPECT_THAT(screen().inputs(), ElementsAre("KeyPress 77"));
  EXPECT_EQ(screen().count_of("FindPicE"), 2);
}

// The travel panel as the scripts expect it: the dragonfly in the quick bar
// opens it; the royal city's white entry is the reference; the destination
// entry lies list_offset below it; the coordinate box 210 below it takes
// the typed coordinates; "确定.bmp" confirms.
class Dragonfly : public Primitives {
 protected:
  static constexpr int kRefX = 300;
  static constexpr int kRefY = 200;

  void panel(const std::string& selected, int list_offset, const std::string& coordinates) {
    screen().show("蜻蜓.bmp", 320, 720);
    screen().on_click("蜻蜓.bmp", [this] { screen().show("a11.bmp", 150, 120); }, FakeScreen::Input::right);
    screen().show("蜻蜓王城白.bmp", kRefX, kRefY);
    screen().on_click_at(kRefX, kRefY + list_offset, 20, 12, [this, selected] { screen().show(selected, 260, 150); });
    screen().on_click_at(kRefX, kRefY + 210, 20, 12, [this] { coordinate_box_focused = true; });
    screen().on_text([this, coordinates](const std::string& text) {
      if (coordinate_box_focused && text == coordinates) screen().show("逗号坐标.bmp", 600, 420);
    });
    screen().show("蜻蜓确定.bmp", 700, 600);
    screen().show("确定.bmp", 700, 600);
    screen().on_click("确定.bmp", [this] {
      screen().hide("确定.bmp");
      screen().hide("蜻蜓确定.bmp");
      screen().hide("a11.bmp");
    });
  }
  bool coordinate_box_focused = false;
};

TEST_F(Dragonfly, EveryMemberChoosesItsDestinationTypesItsCoordinatesAndConfirms) {
  struct Member {
    void (*fly)(const RowContext&);
    const char* selected;
    int list_offset;
    const char* coordinates;
    const char* status;
  };
  const Member members[] = {
      {fly_to_secret_room, "蜻蜓王城.bmp", 24, "471,469", "飞密室"},
      {fly_royal_city_747_764, "蜻蜓王城.bmp", 24, "747,764", ""},
      {fly_royal_city_918_892, "蜻蜓王城.bmp", 24, "918,892", ""},
      {fly_south_suburb_110_109, "蜻蜓南郊.bmp", 75, "110,109", ""},
      {fly_border_135_187, "蜻蜓边境.bmp", 108, "135,187", ""},
      {fly_border_253_107, "蜻蜓边境.bmp", 108, "253,107", ""},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.coordinates);
    screen().reset();
    roster.set_status(1, "");
    coordinate_box_focused = false;
    panel(m.selected, m.list_offset, m.coordinates);
    m.fly(row1());
    EXPECT_FALSE(screen().shows("蜻蜓确定.bmp"));
    EXPECT_THAT(screen().typed(), ElementsAre(m.coordinates));
    EXPECT_EQ(screen().last_window(), 1001);
    std::vector<std::string> inputs = screen().inputs();
    EXPECT_THAT(inputs, Contains("RightClick"));
    EXPECT_THAT(inputs, Contains("MoveTo " + std::to_string(kRefX) + "," + std::to_string(kRefY + m.list_offset)));
    EXPECT_THAT(inputs, Contains("MoveTo " + std::to_string(kRefX) + "," + std::to_string(kRefY + 210)));
    EXPECT_THAT(inputs, Contains("MoveTo 796,409"));
    EXPECT_EQ(inputs.back(), "LeftClick");
    EXPECT_EQ(roster.status(1), m.status);
    EXPECT_THAT(screen().call_texts(),
                Contains("FindPicE 199,101,1077,659 " + std::string(m.selected) + " 000000 0.9 0"));
  }
}

TEST_F(Dragonfly, APanelAlreadySetUpGoesStraightToTheConfirmation) {
  for (bool stopping : {false, true}) {
    SCOPED_TRACE(stopping);
    screen().reset();
    roster.set_status(1, "");
    if (stopping) row_controls.stop(1); else row_controls.mark_start(1, "");
    panel("蜻蜓王城.bmp", 24, "471,469");
    screen().show("a11.bmp", 150, 120);
    screen().show("蜻蜓王城.bmp", 260, 150);
    screen().show("逗号坐标.bmp", 600, 420);
    fly_to_secret_room(row1());
    EXPECT_THAT(screen().inputs(), ElementsAre("MoveTo 204,199", "MoveTo 700,600", "LeftClick"));
    EXPECT_EQ(roster.status(1), stopping ? "" : "飞密室");
  }
}

TEST_F(Dragonfly, SecretRoomOnAStoppingRowEndsAfterTheDestinationClickOrTheTypedCoordinates) {
  // Destination not yet chosen: one click on it, then the stop test.
  row_controls.stop(1);
  panel("蜻蜓王城.bmp", 24, "471,469");
  screen().show("a11.bmp", 150, 120);
  fly_to_secret_room(row1());
  EXPECT_THAT(screen().inputs(), ElementsAre("MoveTo 204,199", "MoveTo 300,224", "MoveTo 300,224", "LeftClick",
                                             "MoveTo 796,409"));

  // Destination chosen, coordinates not typed: typed once, then the stop test.
  screen().reset();
  panel("蜻蜓王城.bmp", 24, "471,469");
  screen().show("a11.bmp", 150, 120);
  screen().show("蜻蜓王城.bmp", 260, 150);
  fly_to_secret_room(row1());
  EXPECT_THAT(screen().inputs(), ElementsAre("MoveTo 204,199", "MoveTo 300,410", "MoveTo 300,410", "LeftClick",
                                             "SendString 471,469"));
  EXPECT_EQ(roster.status(1), "未绑定");
}

TEST_F(Primitives, ADragonflylessRowReportsItOnEveryPassUntilStopped) {
  stop_worker_at_call(1, 40);
  WorkerHandlePtr worker = run_worker(1, open_dragonfly_panel);
  EXPECT_TRUE(worker->stopped());
  EXPECT_EQ(roster.status(1), "这号没找到蜻蜓，执行不了下一步功能");
  EXPECT_EQ(screen().inputs().size(), 0u);
  // 20 passes of two searches; the short pause after each of the first 19.
  EXPECT_EQ(clock.now_ms(), 19 * kSearchAgainPauseMs) << "a short pause between passes, no spinning";
}

TEST_F(Primitives, ReviveKeeperOnAStoppingRowMakesNoSearch) {
  row_controls.stop(1);
  revive_keeper(row1());
  EXPECT_EQ(screen().calls().size(), 0u);
}

TEST_F(Primitives, ReviveKeeperClicksRevivalsUntilTheRowStops) {
  screen().show("复活.bmp", 500, 400);
  screen().on_click("复活.bmp", [this] {
    screen().hide("复活.bmp");
    row_controls.stop(1);
  });
  revive_keeper(row1());
  const std::string search = "FindPicE 103,118,1143,658 " + std::string(ReviveButtons) + " 000000 0.9 0";
  EXPECT_THAT(screen().call_texts(), ElementsAre(search, "MoveTo 500,400", "LeftClick"));
  EXPECT_GE(clock.now_ms(), 100 + 100 + 200);  // the click's pauses, then two pauses 100–500
  EXPECT_LE(clock.now_ms(), 300 + 300 + 1000);
}

TEST_F(Primitives, SafeReviveClicksUntilTheButtonIsGone) {
  screen().show("安全复活1.bmp", 500, 400);
  int clicks = 0;
  screen().on_click("安全复活1.bmp", [&] {
    if (++clicks == 2) screen().hide("安全复活1.bmp");
  });
  safe_revive(row1());
  EXPECT_THAT(screen().inputs(), ElementsAre("MoveTo 500,400", "LeftClick", "MoveTo 500,400", "LeftClick"));
  EXPECT_EQ(screen().count_of("FindPicE 103,118,1143,658 安全复活.bmp|安全复活1.bmp|安全复活3.bmp 000000 0.9 0"), 4);
}

TEST_F(Primitives, WalkToSouthSuburbClicksTheExitUntilTheMapNameReadsIt) {
  screen().show("地图显.bmp", 1200, 50);
  int clicks = 0;
  screen().on_click_at(1195, 677, 1, 1, [&] {
    if (++clicks == 2) screen().show("南郊", 1100, 10);
  });
  walk_to_south_suburb(row1());
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(screen().count_of("FindStrE 1084,-9,1255,193 南郊 ffffff-000000 0.9"), 2);
  EXPECT_GE(clock.now_ms(), 2 * 5000);
}

TEST_F(Primitives, WalkToBorderOnAStoppingRowDoesNothing) {
  row_controls.stop(1);
  walk_to_border(row1());
  EXPECT_EQ(screen().calls().size(), 0u);
}

TEST_F(Primitives, WalkToBorderWaitsTenSecondsAfterEachClick) {
  screen().show("地图显.bmp", 1200, 50);
  screen().on_click_at(1222, 258, 1, 1, [&] { screen().show("边境", 1210, 5); });
  walk_to_border(row1());
  EXPECT_THAT(screen().call_texts(), Contains("FindStrE 1201,1,1235,24 边境 ffffff-000000 0.9"));
  EXPECT_GE(clock.now_ms(), 10000);
  EXPECT_LT(clock.now_ms(), 20000);
}

// The loops without a stop test of their own (or whose target never comes)
// still end at once when their worker is stopped: its next engine call or
// pause throws.
TEST_F(Primitives, EveryEndlessLoopEndsWhenItsWorkerIsStopped) {
  struct Case {
    const char* name;
    std::function<void(FakeScreen&)> setup;
    void (*primitive)(const RowContext&);
  };
  const Case cases[] = {
      {"confirm_all", [](FakeScreen& s) { s.show("确定.bmp", 10, 10); }, confirm_all},
      {"close_popups", [](FakeScreen& s) { s.show("叉号.bmp", 10, 10); }, close_popups},
      {"open_map", [](FakeScreen&) {}, open_map},
      {"open_dragonfly_panel", [](FakeScreen& s) { s.show("蜻蜓.bmp", 100, 700); }, open_dragonfly_panel},
      {"confirm_dragonfly", [](FakeScreen& s) { s.show("蜻蜓确定.bmp", 200, 200); }, confirm_dragonfly},
      {"safe_revive", [](FakeScreen& s) { s.show("安全复活.bmp", 200, 200); }, safe_revive},
      {"revive_keeper", [](FakeScreen& s) { s.show("fh.bmp", 200, 200); }, revive_keeper},
      {"walk_to_south_suburb", [](FakeScreen& s) { s.show("地图显.bmp", 1200, 50); }, walk_to_south_suburb},
      {"walk_to_border", [](FakeScreen& s) { s.show("地图显.bmp", 1200, 50); }, walk_to_border},
      {"fly_to_secret_room", [](FakeScreen& s) { s.show("a11.bmp", 150, 120); }, fly_to_secret_room},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen().reset();
    c.setup(screen());
    stop_worker_at_call(1, 30);
    WorkerHandlePtr worker = run_worker(1, c.primitive);
    EXPECT_TRUE(worker->stopped());
    EXPECT_EQ(screen().calls().size(), 30u) << "no engine call after the stop";
  }
}

}  // namespace
}  // namespace orvo::testing
