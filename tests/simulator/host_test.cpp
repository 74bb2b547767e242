// How zhengtu.dat finds its files: defaults beside the program, the ini file
// beside it, command-line options over both.
#include <gtest/gtest.h>

#include "core/paths.h"
#include "simulator/host_config.h"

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

TEST(HostConfig, RecordPathNamesTheInstance) {
  EXPECT_EQ(record_path("log-%slot%-%pid%-%slot%.txt", 4, 1234), "log-4-1234-4.txt");
  EXPECT_EQ(record_path("plain.txt", 4, 1), "plain.txt");
}

}  // namespace
}  // namespace orvo::sim
