#pragma once
// The check of the template folder: every template and word any
// script can search (the search catalogue) against the folder beside the
// program. A missing or unusable file makes a script wait for a picture it
// can never find, so the user is told, grouped by the feature that needs it.
#include <functional>
#include <map>
#include <set>
#include <string>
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

// The same, a line per problem, for the status log.
std::vector<std::string> template_check_lines(const TemplateCheck& check);


}  // namespace orvo
