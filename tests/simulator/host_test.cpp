// What the zhengtu.dat host decides without Windows: where it finds its
// files (defaults beside the program, the ini beside it, options over both),
// where its windows and strip buttons go, and how it records events.
#include <gtest/gtest.h>

#include "core/files.h"
#include "core/paths.h"
#include "simulator/event_recorder.h"
#include "simulator/host_config.h"
#include "simulator/window_places.h"
#include "tests/support/temp_folder.h"

namespace orvo::sim {
namespace {

TEST(HostConfig, DefaultsLiveBesideTheProgram) {
  HostConfig c = default_host_config("/opt/game");
  resolve_scenarios(c);
  EXPECT_EQ(c.assets, "/opt/game");
  EXPECT_EQ(c.launcher, join_path(join_path("/opt/game", "scenarios"), "launcher.scn"));
  EXPECT_EQ(c.game, join_path(join_path("/opt/game", "scenarios"), "login.scn"));
  EXPECT_TRUE(c.accounts.empty());
  EXPECT_TRUE(c.record.empty());
  EXPECT_EQ(c.slot, -1);
}

TEST(HostConfig, IniThenOptions) {
  HostConfig c = default_host_config("/opt/game");
  std::vector<std::string> errors;
  apply_host_ini(c,
                 "\xEF\xBB\xBF# test set-up\r\n"
                 "assets = /data/assets\r\n"
                 "scenarios = scn\r\n"
                 "launcher = none\r\n"
                 "game = other/login.scn\r\n"
                 "accounts = accounts.txt\r\n"
                 "record = logs/zhengtu-%slot%.log\r\n"
                 "colour = blue\r\n"
                 "slot = x\r\n"
                 "just words\r\n",
                 "/opt/game", errors);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("zhengtu.ini:8: unknown setting 'colour'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("slot"), std::string::npos);
  EXPECT_NE(errors[2].find("zhengtu.ini:10"), std::string::npos);

  errors.clear();
  apply_host_options(c, {"--taskbar", "none", "--slot", "3", "--accounts", "/tmp/a.txt"}, "/work", errors);
  EXPECT_TRUE(errors.empty());
  resolve_scenarios(c);
  EXPECT_EQ(c.assets, "/data/assets");
  EXPECT_EQ(c.launcher, "");
  EXPECT_EQ(c.taskbar, "");
  EXPECT_EQ(c.game, join_path("/opt/game", "other/login.scn"));
  EXPECT_EQ(c.accounts, "/tmp/a.txt");
  EXPECT_EQ(c.slot, 3);
  EXPECT_EQ(c.record, join_path("/opt/game", "logs/zhengtu-%slot%.log"));

  errors.clear();
  apply_host_options(c, {"--record"}, "/work", errors);
  EXPECT_EQ(errors.size(), 1u);
}

TEST(HostConfig, ScenarioNamesFollowTheScenariosFolderSetLater) {
  HostConfig c = default_host_config("/opt/game");
  std::vector<std::string> errors;
  apply_host_options(c, {"--game", "mine.scn", "--scenarios", "/srv/scn"}, "/work", errors);
  resolve_scenarios(c);
  EXPECT_EQ(c.game, join_path("/srv/scn", "mine.scn"));
  EXPECT_EQ(c.launcher, join_path("/srv/scn", "launcher.scn"));
}

TEST(HostConfig, TheRowIsTheSlotsUnlessSet) {
  HostConfig c = default_host_config("/opt/game");
  EXPECT_EQ(host_row(c, 0), 1);
  EXPECT_EQ(host_row(c, 4), 5);
  std::vector<std::string> errors;
  apply_host_ini(c, "row = 12\r\n", "/opt/game", errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(host_row(c, 4), 12);
  for (const char* bad : {"0", "-2", "x", ""}) {
    errors.clear();
    apply_host_options(c, {"--row", bad}, "/work", errors);
    ASSERT_EQ(errors.size(), 1u) << bad;
    EXPECT_NE(errors[0].find("row must be a number from 1"), std::string::npos) << errors[0];
    EXPECT_EQ(host_row(c, 4), 5) << bad;  // a bad setting leaves the slot's row
  }
}

TEST(HostConfig, RecordPathNamesTheInstance) {
  EXPECT_EQ(record_path("log-%slot%-%pid%-%slot%.txt", 4, 1234), "log-4-1234-4.txt");
  EXPECT_EQ(record_path("plain.txt", 4, 1), "plain.txt");
}

TEST(WindowPlaces, GameWindowsTileWithoutCoveringEachOtherOrTheStrip) {
  const int w = 1288, h = 830;
  // 4000x2800: three columns, two rows below the first 1920x1080, where the
  // launchers and the strip are.
  EXPECT_EQ(game_window_room(4000, 2800, w, h), 6);
  std::vector<engine::Rect> placed;
  for (int slot = 0; slot < 6; ++slot) {
    const Place p = game_window_place(slot, 4000, 2800, w, h);
    const engine::Rect r{p.x, p.y, p.x + w, p.y + h};
    EXPECT_LE(r.right, 4000);
    EXPECT_LE(r.bottom, 2800);
    EXPECT_GE(r.top, 1080) << slot;
    for (const auto& other : placed)
      EXPECT_TRUE(r.left >= other.right || r.right <= other.left || r.top >= other.bottom || r.bottom <= other.top)
          << slot;
    placed.push_back(r);
  }
  // No room left, or a small display: stacked with an offset.
  const Place seventh = game_window_place(6, 4000, 2800, w, h);
  EXPECT_EQ(seventh.x, 24);
  EXPECT_EQ(seventh.y, 1080 + 24);
  EXPECT_EQ(game_window_room(1920, 1080, w, h), 1);
  EXPECT_EQ(game_window_place(2, 1920, 1080, w, h).x, 48);
}

TEST(WindowPlaces, StripButtonsFitTheBandTheLoginSearches) {
  int buttons = 0;
  for (int slot = 0; !taskbar_button_place(slot).empty(); ++slot) {
    const engine::Rect r = taskbar_button_place(slot);
    EXPECT_GE(r.left, kTaskbarStrip.left);
    EXPECT_LE(r.right, kTaskbarStrip.right);
    EXPECT_EQ(r.top, kTaskbarStrip.top);
    EXPECT_LE(r.bottom, kTaskbarStrip.bottom);
    ++buttons;
  }
  EXPECT_EQ(buttons, 40);
  EXPECT_TRUE(taskbar_button_place(-1).empty());
}

TEST(EventRecorder, WritesOneFlushedLinePerEvent) {
  test_support::TempFolder folder("sim-record");
  const std::string path = folder / "logs/中文/zhengtu-1.log";
  EventRecorder recorder(path);
  ASSERT_TRUE(recorder.ok());
  recorder.note(0, "started", "slot 1");
  recorder.write("game", {15, "type", "account 新手"});
  EXPECT_EQ(read_file(path).value_or(""), "0\thost\tstarted\tslot 1\n15\tgame\ttype\taccount 新手\n");
  EventRecorder none("");
  EXPECT_FALSE(none.ok());
  none.note(0, "ignored", "");
}

}  // namespace
}  // namespace orvo::sim
