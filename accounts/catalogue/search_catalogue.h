#pragma once
// Every search the scripts can make, found by running them: each feature's
// worker (for every item of the list it reads) and the login run on one row
// against an engine that answers each search at random, on simulated time,
// with several seeds, and every call the scripts make is noted. So the
// catalogue comes from the scripts themselves, not from a list kept beside
// them: a template a script starts to search shows up here without anyone
// writing it down.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/control_names.h"

namespace orvo {

struct SearchArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  // "(left,top)-(right,bottom)", as the scripts' tables write it.
  std::string text() const;
  auto operator<=>(const SearchArea&) const = default;
};

// One search as a script makes it (FindPicE or FindStrE), and who makes it.
struct CataloguedSearch {
  bool words = false;             // a word search (FindStrE)
  SearchArea area;
  std::string names;              // "a.bmp|b.bmp", or the words
  std::string colour;             // the delta colour, or the word colours
  double similarity = 0;
  int direction = 0;              // templates only
  auto operator<=>(const CataloguedSearch&) const = default;
};

// Where a template or a word is searched, with what, and by which features.
struct CatalogueEntry {
  bool word = false;
  std::set<std::string> features;          // "功能 兄弟会砍大臣", "一键登录"
  std::set<CataloguedSearch> searches;
};

struct SearchCatalogue {
  // By template file name (as the scripts spell it, "日常活动\\抽奖.bmp") or word.
  std::map<std::string, CatalogueEntry> entries;
  // The features that were run, in the order of the window.
  std::vector<std::string> features;
};

// The items of a drop-down list, as the window offers them.
using ListItems = std::function<std::vector<std::string>(const ControlName&)>;

// Runs every feature's worker with every item of its list, and the login.
// Deterministic: the same scripts give the same catalogue.
SearchCatalogue catalogue_searches(const ListItems& items_of);

// The catalogue as a reader wants it: per template, the features that
// search it, each area, colour tolerance and similarity.
std::string describe_catalogue(const SearchCatalogue& catalogue);

}  // namespace orvo
