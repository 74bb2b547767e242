// The 枪王 button's palace script and the occupation keepers against
// simulated clients (palace.scn: the way into the secret room; occupation.scn:
// the totem, the skill bar, deaths and the general), on virtual time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/control_names.h"
#include "runtime/timing.h"
#include "scripts/battle/occupation.h"
#include "scripts/battle/palace.h"
#include "scripts/feature_table.h"
#include "scripts/primitives/dragonfly.h"
#include "scripts/primitives/steps.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/decoy_check.h"
#include "tests/support/program_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Ge;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

class Palace : public ProgramFixture {
 protected:
  Palace() : ProgramFixture(11) {
    engine_of = [this](AccountRow) -> AutomationEngine& { return *engine; };
  }

  // Rows 1..row, all on one client playing `row` (only that row's worker
  // runs; the others make the roster as long as the row number needs).
  void play(const std::string& scenario, AccountRow row) {
    engine = std::make_unique<sim::SimulatedEngine>(
        sim::make_client(std::string(ORVO_SIM_SCENARIOS_DIR) + "/" + scenario, ORVO_SIM_ASSETS_DIR, "",
                         [this] { return clock.now_ms(); }, row),
        ORVO_SIM_ASSETS_DIR);
    for (AccountRow r = 1; r <= row; ++r)
      add_row("account" + std::to_string(r) + "=secret" + std::to_string(r), engine->window());
  }

  void TearDown() override {
    ProgramFixture::TearDown();
    if (engine) expect_no_decoy_touched(engine->client(), "the client");
  }

  WorkerHandlePtr start_palace(AccountRow row) {
    return workers.start_worker([this](AccountRow r) { palace_script(session, r); }, row);
  }
  // 枪王 pressed on `row` of the scenario, with 组合框3 reading mode.
  WorkerHandlePtr press_palace(const std::string& scenario, AccountRow row, const std::string& mode) {
    play(scenario, row);
    controls.set_text(controls::组合框3, mode);
    return start_palace(row);
  }

  std::vector<sim::Event> events_of(const std::string& kind) {
    std::vector<sim::Event> found;
    for (const sim::Event& event : engine->client().events())
      if (event.kind == kind) found.push_back(event);
    return found;
  }
  std::vector<std::string> details(const std::string& kind) {
    std::vector<std::string> found;
    for (const sim::Event& event : events_of(kind)) found.push_back(event.detail);
    return found;
  }
  // The clicks a rule recorded as `kind detail` took, in order.
  std::vector<std::string> clicks_before(const std::string& kind, const std::string& detail) {
    std::vector<std::string> found;
    const std::vector<sim::Event> all = engine->client().events();
    for (std::size_t i = 1; i < all.size(); ++i)
      if (all[i].kind == kind && all[i].detail == detail && all[i - 1].kind == "click")
        found.push_back(all[i - 1].detail);
    return found;
  }
  // Shortest time between two successive events of that kind and detail.
  std::int64_t shortest_gap(const std::string& kind, const std::string& detail) {
    std::int64_t shortest = INT64_MAX, last = -1;
    for (const sim::Event& event : events_of(kind)) {
      if (event.detail != detail) continue;
      if (last >= 0) shortest = std::min(shortest, event.time_ms - last);
      last = event.time_ms;
    }
    return shortest;
  }
  long count_of(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
  }

  std::unique_ptr<sim::SimulatedEngine> engine;
};

// ---- 到图腾 ----

struct TotemCase {
  AccountRow row;
  std::string map_click;
  std::string final_status;
};
void PrintTo(const TotemCase& c, std::ostream* os) { *os << "row " << c.row << " " << c.map_click; }

class PalaceToTotem : public Palace, public ::testing::WithParamInterface<TotemCase> {};

TEST_P(PalaceToTotem, FliesEntersTheSecretRoomAndWalksToTheRowsOwnPoint) {
  const TotemCase& c = GetParam();
  play("palace.scn", c.row);
  controls.set_text(controls::组合框3, "到图腾");
  run_worker(c.row, [this](const RowContext& r) { palace_script(session, r.row); });

  EXPECT_THAT(details("travelled"), ElementsAre("royal 471,469"));
  EXPECT_THAT(details("teleported"), SizeIs(1));
  EXPECT_THAT(clicks_before("walked", "secret"), ElementsAre(c.map_click));
  EXPECT_THAT(details("closed"), ElementsAre("map"));
  const std::vector<std::string> seen = statuses(c.row);
  EXPECT_THAT(seen, Contains("飞密室"));
  EXPECT_THAT(seen, Contains("进密室"));
  EXPECT_EQ(roster.status(c.row), c.final_status);
}

INSTANTIATE_TEST_SUITE_P(Rows, PalaceToTotem,
                         ::testing::Values(TotemCase{1, "left 402,362", "进密室"},
                                           TotemCase{5, "left 402,362", "进密室"},
                                           TotemCase{12, "left 420,314", "进密室"},
                                           TotemCase{17, "left 476,330", "到图腾"}),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

TEST_F(Palace, ToTotemInsideTheSecretRoomGoesStraightToTheTotem) {
  play("occupation.scn", 17);
  controls.set_text(controls::组合框3, "到图腾");
  run_worker(17, [this](const RowContext& r) { palace_script(session, r.row); });
  EXPECT_THAT(clicks_before("walked", "map"), ElementsAre("left 476,330"));
  EXPECT_THAT(statuses(17), Not(Contains("进密室")));
  EXPECT_EQ(roster.status(17), "到图腾");
}

// Where the flight lands decides the way to the teleporter: beside either
// carpet (each at its own distance from him), or by the map when no carpet
// is in view.
struct HallCase {
  AccountRow row;  // the scenario's landing for that row
  std::string walk;
  std::string click;
};
void PrintTo(const HallCase& c, std::ostream* os) { *os << "row " << c.row << " " << c.walk; }

class PalaceHall : public Palace, public ::testing::WithParamInterface<HallCase> {};

TEST_P(PalaceHall, EnteringWalksToTheTeleporterThenClicksHimUntilHeIsGone) {
  const HallCase& c = GetParam();
  play("palace.scn", c.row);
  fly_to_secret_room(row(c.row));  // into the hall
  ASSERT_THAT(details("travelled"), SizeIs(1));
  run_worker(c.row, [](const RowContext& r) { enter_secret_room(r); });
  EXPECT_THAT(clicks_before("walked", c.walk), AllOf(Not(IsEmpty()), Each(c.click)));
  EXPECT_THAT(details("talked"), ElementsAre("1"));
  EXPECT_THAT(details("teleported"), SizeIs(1));
  EXPECT_EQ(roster.status(c.row), "进密室");
}

INSTANTIATE_TEST_SUITE_P(Landings, PalaceHall,
                         ::testing::Values(HallCase{1, "carpet", "left 720,344"},
                                           HallCase{2, "carpet", "left 723,381"},
                                           HallCase{3, "teleporter", "left 597,371"}),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

TEST_F(Palace, AStoppingRowWithTheCarpetInViewEndsAtTheTeleportersFirstStopTest) {
  play("palace.scn", 1);
  fly_to_secret_room(row(1));
  row_controls.stop(1);
  run_worker(1, [](const RowContext& r) { enter_secret_room(r); });
  EXPECT_THAT(details("walked"), IsEmpty());
  EXPECT_THAT(details("talked"), IsEmpty());
}

// ---- 出密室 and unknown modes ----

TEST_F(Palace, LeavingClicksTheMapExitAndSaysSo) {
  play("occupation.scn", 1);
  controls.set_text(controls::组合框3, "出密室");
  run_worker(1, [this](const RowContext& r) { palace_script(session, r.row); });
  EXPECT_THAT(clicks_before("walked", "map"), ElementsAre("left 152,306"));
  EXPECT_EQ(roster.status(1), "出密室中...");
}

TEST_F(Palace, AModeNoneOfTheItemsNamesOnlyPauses) {
  play("occupation.scn", 1);
  controls.set_text(controls::组合框3, "");
  run_worker(1, [this](const RowContext& r) { palace_script(session, r.row); });
  EXPECT_THAT(details("click"), IsEmpty());
  EXPECT_THAT(details("keydown"), IsEmpty());
  EXPECT_THAT(statuses(1), IsEmpty());
}

// ---- 占领 ----

class PalaceOccupy : public Palace, public ::testing::WithParamInterface<bool> {};

TEST_P(PalaceOccupy, HoldsTheTotemWithOnePairOfKeepersUntilStopAll) {
  controls.set_checked(controls::选择框4, GetParam());
  const WorkerHandlePtr main = press_palace("occupation.scn", 1, "占领");
  precise_sleep(150000);  // two and a half minutes at the totem

  const std::vector<WorkerHandlePtr> running = workers.workers_of_row(1);
  ASSERT_THAT(running, SizeIs(3));  // the script, revive_keeper, invincibility_keeper
  const std::vector<std::string> seen = statuses(1);
  EXPECT_EQ(count_of(seen, "开始永久启动无敌线程"), 1);
  EXPECT_GE(count_of(seen, "占领中"), GetParam() ? 5 : 2) << ::testing::PrintToString(seen);
  EXPECT_THAT(seen, Contains("释放孤光残影"));
  EXPECT_THAT(seen, Contains("释放幻影迷踪"));
  EXPECT_THAT(details("cast"), Contains("7"));
  EXPECT_GE(shortest_gap("cast", "7"), 12000);
  EXPECT_GE(shortest_gap("cast", "8"), 25000);
  EXPECT_GE(count_of(details("cast"), "8"), 3);
  EXPECT_THAT(details("occupy"), Not(IsEmpty()));
  // Every death was revived in place.
  EXPECT_THAT(details("revived"), SizeIs(details("died").size()));
  EXPECT_THAT(details("died"), SizeIs(Ge(3u)));
  // While invincible, A and 5 were pressed.
  EXPECT_THAT(details("keydown"), Contains("53"));

  row_workers.stop_checked_workers();
  for (const WorkerHandlePtr& handle : running) EXPECT_TRUE(handle->finished());
  EXPECT_TRUE(main->stopped());
  EXPECT_EQ(roster.status(1), "停止");
  EXPECT_THAT(workers.workers_of_row(1), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Variants, PalaceOccupy, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ticked" : "Unticked"; });

// Row 2's totem shows no prompt: the guild panel's name entry is the way,
// a double click below the guild name and its confirm up and right of it.
TEST_P(PalaceOccupy, WithoutTheTotemsPromptTheGuildNameEntryTakesIt) {
  controls.set_checked(controls::选择框4, GetParam());
  press_palace("occupation.scn", 2, "占领");
  precise_sleep(40000);
  EXPECT_THAT(details("occupy"), AllOf(Not(IsEmpty()), Each(std::string("guild"))));
  EXPECT_THAT(clicks_before("occupy", "guild"), Each(std::string("left 655,243")));
  std::vector<std::string> double_clicks;
  for (const std::string& click : details("click"))
    if (click.starts_with("double")) double_clicks.push_back(click);
  EXPECT_THAT(double_clicks, AllOf(Not(IsEmpty()), Each(std::string("double 400,326"))));
  EXPECT_THAT(statuses(2), Contains("占领中"));
  row_workers.stop_checked_workers();
}

// The first cycle of a run starts the keepers; with them gone, every revive
// is the cycle's own guild revive step.
TEST_P(PalaceOccupy, TheCyclesReviveInPlaceWithoutTheReviveKeeper) {
  play("occupation.scn", 1);
  controls.set_checked(controls::选择框4, GetParam());
  clear_keepers_started(1);
  run_worker(1, [](const RowContext& r) { occupation_cycle(r); });
  for (const WorkerHandlePtr& keeper : workers.workers_of_row(1)) {
    keeper->stop();
    keeper->join();
  }
  ASSERT_THAT(workers.workers_of_row(1), IsEmpty());
  workers.start_worker(
      [this](AccountRow r) {
        const RowContext row(session, r);
        while (!row.stopping()) {
          occupation_cycle(row);
          random_pause(100, 300);
        }
      },
      1);
  precise_sleep(100000);
  EXPECT_THAT(workers.workers_of_row(1), SizeIs(1)) << "no keeper started again";
  EXPECT_THAT(details("died"), SizeIs(2));
  EXPECT_THAT(details("revived"), SizeIs(2));
  row_workers.stop_checked_workers();
}

TEST_F(Palace, ASecondOccupyRunOnTheRowSharesTheKeepersOfTheFirst) {
  press_palace("occupation.scn", 1, "占领");
  precise_sleep(5000);
  start_palace(1);  // 枪王 pressed again while the first run holds the totem
  precise_sleep(60000);
  EXPECT_THAT(workers.workers_of_row(1), SizeIs(4));  // two scripts, one pair of keepers
  EXPECT_GE(shortest_gap("cast", "7"), 12000);
  row_workers.stop_checked_workers();
  EXPECT_THAT(workers.workers_of_row(1), IsEmpty());
}

TEST_F(Palace, ANewRunAfterAStopStartsAFreshPairOfKeepers) {
  press_palace("occupation.scn", 1, "占领");
  precise_sleep(5000);
  row_workers.stop_checked_workers();
  row_workers.mark_checked_rows("开始运行", 0);
  clear_statuses();
  start_palace(1);
  precise_sleep(5000);
  EXPECT_THAT(workers.workers_of_row(1), SizeIs(3));
  EXPECT_EQ(count_of(statuses(1), "开始永久启动无敌线程"), 1);
}

TEST_F(Palace, TheKeeperWithNothingReadyPausesBetweenItsPresses) {
  play("palace.scn", 1);  // the royal city: no skill bar
  const WorkerHandlePtr keeper =
      workers.start_worker([this](AccountRow r) { invincibility_keeper(RowContext(session, r)); }, 1);
  precise_sleep(10000);
  const auto presses = static_cast<int>(count_of(details("keydown"), "48"));
  EXPECT_GE(presses, 1);
  EXPECT_LE(presses, 10000 / kSearchAgainPauseMs + 1);
  keeper->stop();
  keeper->join();
}

TEST_F(Palace, TheKeyLoopPressesAOnceWhenNoIconShows) {
  play("palace.scn", 1);
  run_worker(1, [](const RowContext& r) { invincible_key_loop(r); });
  EXPECT_THAT(details("keydown"), ElementsAre("65"));
}

// ---- 到大将 ----

class PalaceToGeneral : public Palace, public ::testing::WithParamInterface<bool> {};

TEST_P(PalaceToGeneral, CastsBesideTheWalkAndStrikesTheGeneralWhileTheRowRuns) {
  controls.set_checked(controls::选择框4, GetParam());
  press_palace("occupation.scn", 1, "到大将");
  precise_sleep(80000);
  EXPECT_THAT(details("reached"), ElementsAre("general"));
  EXPECT_THAT(details("struck"), Contains("general"));
  EXPECT_THAT(statuses(1), Contains("到大将"));
  EXPECT_THAT(details("cast"), Contains("7"));
  EXPECT_THAT(details("keydown"), Contains("50"));  // the strike burst
  EXPECT_THAT(workers.workers_of_row(1), SizeIs(2));  // the script and its keeper
  // No revive keeper here: the strikes' own guild revive step revives the
  // character; unticked, the strikes stop at the death and say so.
  EXPECT_THAT(details("died"), SizeIs(1));
  EXPECT_THAT(details("revived"), SizeIs(1));
  if (!GetParam()) EXPECT_THAT(statuses(1), Contains("点大将"));
  row_workers.stop_checked_workers();
  EXPECT_THAT(workers.workers_of_row(1), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Variants, PalaceToGeneral, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ticked" : "Unticked"; });

// From the royal city: the flight types its coordinates undisturbed (the
// skill keys start only in the secret room), then the walk, the general
// and the strikes.
TEST_F(Palace, ToGeneralFromTheRoyalCityFliesInUndisturbedAndStrikesTheGeneral) {
  press_palace("palace.scn", 1, "到大将");
  precise_sleep(40000);
  EXPECT_THAT(details("type"), ElementsAre("coords 471,469"));
  EXPECT_THAT(details("travelled"), ElementsAre("royal 471,469"));
  ASSERT_THAT(events_of("teleported"), SizeIs(1));
  const std::int64_t in_room = events_of("teleported")[0].time_ms;
  for (const sim::Event& key : events_of("keydown"))
    if (key.detail == "48" || key.detail == "55" || key.detail == "56")
      EXPECT_GE(key.time_ms, in_room) << "skill key " << key.detail << " before the secret room";
  EXPECT_THAT(details("keydown"), Contains("48")) << "the keeper runs in the secret room";
  EXPECT_THAT(details("reached"), ElementsAre("general"));
  EXPECT_THAT(details("struck"), Contains("general"));
  EXPECT_THAT(statuses(1), Contains("到大将"));
  row_workers.stop_checked_workers();
  EXPECT_THAT(workers.workers_of_row(1), IsEmpty());
}

// The general was not there at the first walk: the walk is made again
// until he is seen.
TEST_F(Palace, ToGeneralWalksAgainUntilTheGeneralIsSeen) {
  press_palace("palace.scn", 4, "到大将");
  precise_sleep(50000);
  EXPECT_THAT(clicks_before("walked", "general"), ElementsAre("left 737,493", "left 737,493"));
  EXPECT_THAT(details("reached"), ElementsAre("general"));
  EXPECT_THAT(details("struck"), Contains("general"));
  EXPECT_THAT(statuses(4), Contains("到大将"));
  row_workers.stop_checked_workers();
}

// ---- The lists ----

TEST(PalaceLists, EveryGeneralImageIsABitmapName) {
  for (std::string_view list : {GeneralImagesWalk, GeneralImagesStrike}) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t bar = list.find('|', start);
      const std::string_view entry = list.substr(start, bar == std::string_view::npos ? bar : bar - start);
      EXPECT_TRUE(entry.ends_with(".bmp")) << entry;
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
  }
}

TEST(PalaceFeature, TheButtonRunsThePalaceScript) {
  const Feature* feature = find_feature("枪王");
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(feature->entry, &palace_script);
}

}  // namespace
}  // namespace orvo::testing
