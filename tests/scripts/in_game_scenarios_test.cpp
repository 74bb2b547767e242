// The scenarios a client can open in (the end-to-end runs and the demo lay
// their clients out in them) show the game's bottom bar, so the one-key
// login finds those clients already in the game instead of typing an
// account into a town.
#include <gtest/gtest.h>

#include <string>

#include "scripts/primitives/login_screen.h"
#include "tests/support/simulated_rows.h"

namespace orvo::testing {
namespace {

class InGameScenario : public SimulatedRows, public ::testing::WithParamInterface<std::string> {};

TEST_P(InGameScenario, ShowsTheBottomBarTheLoginLooksFor) {
  play(GetParam(), {1, 2, 3, 4});
  for (AccountRow r = 1; r <= 4; ++r) {
    bool visible = false;
    run_worker(r, [&](const RowContext& row) { visible = game_visible(row); });
    EXPECT_TRUE(visible) << GetParam() << " row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, InGameScenario,
                         ::testing::Values("daily.scn", "strikes.scn", "palace.scn", "occupation.scn", "field.scn",
                                           "arena.scn", "exchange.scn"),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });

}  // namespace
}  // namespace orvo::testing
