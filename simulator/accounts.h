#pragma once
// The accounts a simulated game server knows, from a file in the program's
// own account format: one "account=password" per line (GBK, or UTF-8 with a
// byte-order mark; CR LF or LF). A third field "new" marks an account that
// has no character yet, so its login leads to the creation screen; the
// program itself reads only the first two fields, so one file serves both.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvo::sim {

class Accounts {
 public:
  static Accounts parse(std::string_view file_bytes);
  static std::optional<Accounts> load(const std::string& utf8_path);

  // "ok" (right password, has a character), "new" (right password, no
  // character yet) or "bad" (unknown account or wrong password).
  std::string check(const std::string& account, const std::string& password) const;

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string password;
    bool fresh = false;
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace orvo::sim
