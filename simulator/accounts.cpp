#include "simulator/accounts.h"

#include "core/files.h"
#include "core/text.h"

namespace orvo::sim {

Accounts Accounts::parse(std::string_view bytes) {
  std::string text;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") text = std::string(bytes.substr(3));
  else text = gbk_to_utf8(bytes);
  Accounts accounts;
  for (std::string line : split(text, "\n")) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto fields = split(line, "=");
    if (fields.size() < 2 || fields[0].empty()) continue;
    Entry entry{fields[1], fields.size() > 2 && fields[2] == "new"};
    accounts.entries_.insert_or_assign(fields[0], std::move(entry));
  }
  return accounts;
}

std::optional<Accounts> Accounts::load(const std::string& utf8_path) {
  const auto bytes = read_file(utf8_path);
  if (!bytes) return std::nullopt;
  return parse(*bytes);
}

std::string Accounts::check(const std::string& account, const std::string& password) const {
  const auto found = entries_.find(account);
  if (found == entries_.end() || found->second.password != password) return "bad";
  return found->second.fresh ? "new" : "ok";
}

}  // namespace orvo::sim
