#pragma once
// The check of the template folder: every template and word any
// script can search (the search catalogue) against the folder beside the
// program. A missing or unusable file makes a script wait for a picture it
// can never find, so the user is told, grouped by the feature that needs it.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "accounts/catalogue/search_catalogue.h"

namespace orvo {

struct TemplateProblem {
  std::string name;  // the template or word, as the scripts spell it
  std::string why;   // "缺少", "不是可用的位图：…", "比搜索范围 (…) 大", "字库中没有"
};

struct TemplateCheck {
  // Feature -> its problems, features in the window's order.
  std::vector<std::pair<std::string, std::vector<TemplateProblem>>> by_feature;
  bool ok() const { return by_feature.empty(); }
};

// Checks every catalogued name under folder: a template is present, a
// bitmap our engine reads and not larger than an area it is searched in;
// the dictionary (dictionary, under folder) is readable and holds every
// word searched.
TemplateCheck check_template_folder(const SearchCatalogue& catalogue, const std::string& folder,
                                    const std::string& dictionary = "zk.txt");

// One message for the user; "" when nothing is wrong.
std::string describe_template_check(const TemplateCheck& check);

// The same for a message box: a few problems in full, many as a line per
// feature with their count; the status log has them all.
std::string template_check_message(const TemplateCheck& check);

// The same, a line per problem, for the status log.
std::vector<std::string> template_check_lines(const TemplateCheck& check);

// The catalogue the program carries (app/search_catalogue.data), as text
// and read; nullopt and the reason if it cannot be read.
std::string_view built_in_catalogue_data();
std::optional<SearchCatalogue> built_in_catalogue(std::string* error = nullptr);

// The start-up check on a thread of its own, so the window comes up at
// once (some hundred files are read). done gets the lines for the status
// log and the message for the user, both empty when nothing is wrong, on
// that thread. The destructor waits for the check to end.
class BackgroundTemplateCheck {
 public:
  using Done = std::function<void(const std::vector<std::string>& log_lines, const std::string& message)>;
  BackgroundTemplateCheck(std::string folder, Done done);
  ~BackgroundTemplateCheck();
  BackgroundTemplateCheck(const BackgroundTemplateCheck&) = delete;
  BackgroundTemplateCheck& operator=(const BackgroundTemplateCheck&) = delete;

 private:
  std::thread thread_;
};

// What the start-up check says about folder: the log lines and the message.
std::pair<std::vector<std::string>, std::string> start_up_template_check(const std::string& folder);

}  // namespace orvo
