#pragma once
// Rows 1..8 each with their own FakeScreen (engine), on virtual time.
#include <array>

#include "tests/scripts/fake_screen.h"
#include "tests/support/program_fixture.h"

namespace orvo::testing {

class ScriptFixture : public ProgramFixture {
 protected:
  static constexpr int kRows = 8;

  ScriptFixture() {
    engine_of = [this](AccountRow r) -> AutomationEngine& { return screens.at(r); };
  }

  // Makes row r's worker stop itself at its screen's n-th call.
  void stop_worker_at_call(AccountRow r, int n) {
    screens[r].after_each_call([n](int count) {
      if (count == n && current_worker()) current_worker()->stop();
    });
  }

  std::array<FakeScreen, kRows + 1> screens;
};

}  // namespace orvo::testing
