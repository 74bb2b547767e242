#pragma once
// Rows whose screens are fake game clients, with every status write of
// every row recorded in order.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/accounts_login/fake_client.h"
#include "tests/scripts/script_fixture.h"

namespace orvo::testing {

class LoginFixture : public ScriptFixture {
 protected:
  LoginFixture() {
    roster.set_status_observer([this](AccountRow row, const std::string& text) {
      std::lock_guard lock(history_mutex);
      history[row].push_back(text);
    });
  }

  // Row r's client, expecting account r's credentials.
  FakeClient& client(AccountRow r, bool has_character = true) {
    if (!clients[r]) {
      clients[r] = std::make_unique<FakeClient>(screens[r], "account" + std::to_string(r),
                                                "secret" + std::to_string(r), has_character);
    }
    return *clients[r];
  }
  std::vector<std::string> statuses(AccountRow r) {
    std::lock_guard lock(history_mutex);
    return history[r];
  }
  void join_login_workers() {
    for (const StartedWorker& worker : workers.worker_list().entries()) worker.handle->join();
  }

  std::mutex history_mutex;
  std::map<AccountRow, std::vector<std::string>> history;
  std::unique_ptr<FakeClient> clients[kRows + 1];
};

}  // namespace orvo::testing
