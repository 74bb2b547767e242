// The travel, map and pop-up primitives against a simulated client (the
// shipped world scenario, our engine searching its frames), on virtual time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/session.h"
#include "runtime/simulated_clock.h"
#include "runtime/timing.h"
#include "scripts/primitives/primitives.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/decoy_check.h"
#include "tests/support/program_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SimulatedPrimitives : public ProgramFixture {
 protected:
  SimulatedPrimitives() : ProgramFixture(5) {
    engine_of = [this](AccountRow) -> AutomationEngine& { return engine; };
    add_row("account1=secret1", engine.window());
  }

  void TearDown() override {
    ProgramFixture::TearDown();
    expect_no_decoy_touched(client(), "the client");
  }

  std::vector<std::string> events(const std::string& kind) {
    std::vector<std::string> details;
    for (const sim::Event& event : client().events())
      if (event.kind == kind) details.push_back(event.detail);
    return details;
  }
  sim::Client& client() { return engine.client(); }
  RowContext row() { return RowContext(session, 1); }

  sim::SimulatedEngine engine{sim::make_client(std::string(ORVO_SIM_SCENARIOS_DIR) + "/world.scn",
                                               ORVO_SIM_ASSETS_DIR, "", [this] { return clock.now_ms(); }),
                              ORVO_SIM_ASSETS_DIR};
};

TEST_F(SimulatedPrimitives, ClosePopupsClicksTwoPixelsRightOfTheCross) {
  close_popups(row());
  EXPECT_THAT(events("closed"), ElementsAre("popup"));
  // The cross is drawn at (760,310); the click lands at x + 2.
  EXPECT_THAT(events("click"), ElementsAre("left 762,310"));
  close_popups(row());  // nothing left: one search, no click
  EXPECT_THAT(events("click"), ElementsAre("left 762,310"));
}

TEST_F(SimulatedPrimitives, OpenMapPressesMOnlyWhileTheMapIsClosed) {
  close_popups(row());
  open_map(row());
  EXPECT_THAT(events("opened"), ElementsAre("map"));
  open_map(row());  // the map marker is up: no key
  EXPECT_THAT(events("opened"), ElementsAre("map"));
}

TEST_F(SimulatedPrimitives, FlyToSecretRoomSelectsTypesAndConfirms) {
  close_popups(row());
  fly_to_secret_room(row());
  EXPECT_THAT(events("destination"), ElementsAre("royal"));
  EXPECT_THAT(events("type"), ElementsAre("coords 471,469"));
  EXPECT_THAT(events("travelled"), ElementsAre("royal 471,469"));
  EXPECT_EQ(roster.status(1), "飞密室");
}

TEST_F(SimulatedPrimitives, APanelAlreadySetUpGoesStraightToTheConfirmation) {
  close_popups(row());
  // The user opened the panel, chose the destination and typed coordinates.
  client().move_to(410, 730);
  client().click(sim::ClickKind::right);
  client().move_to(300, 224);
  client().click(sim::ClickKind::left);
  client().move_to(300, 410);
  client().click(sim::ClickKind::left);
  client().type("471,469");
  fly_to_secret_room(row());
  EXPECT_THAT(events("destination"), ElementsAre("royal"));  // the user's own choice only
  EXPECT_THAT(events("type"), ElementsAre("coords 471,469"));
  EXPECT_THAT(events("travelled"), ElementsAre("royal 471,469"));
}

TEST_F(SimulatedPrimitives, AStoppingRowEndsFlyingAtItsFirstStopTest) {
  close_popups(row());
  row_controls.stop(1);
  fly_to_secret_room(row());
  EXPECT_THAT(events("destination"), ElementsAre("royal"));
  EXPECT_THAT(events("travelled"), IsEmpty());
  EXPECT_EQ(roster.status(1), "未绑定");
}

}  // namespace
}  // namespace orvo::testing
