#pragma once
// Rows whose screens are fake game clients, with every status write of
// every row recorded in order.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/accounts/login/fake_client.h"
#include "tests/scripts/script_fixture.h"

namespace orvo::testing {

class LoginFixture : public ScriptFixture {
 protected:
  // Row r's client, expecting account r's credentials.
  FakeClient& client(AccountRow r, bool has_character = true) {
    if (!clients[r]) {
      clients[r] = std::make_unique<FakeClient>(screens[r], "account" + std::to_string(r),
                                                "secret" + std::to_string(r), has_character);
    }
    return *clients[r];
  }
  void join_login_workers() {
    for (const StartedWorker& worker : workers.worker_list().entries()) worker.handle->join();
  }

  std::unique_ptr<FakeClient> clients[kRows + 1];
};

}  // namespace orvo::testing
