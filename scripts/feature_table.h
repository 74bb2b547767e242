#pragma once
// The feature buttons: which worker each starts, which drop-down list that
// worker reads, and the numbers of its start (list, mark text, pauses).
// The one place a script is wired to its button; the program's start-up
// and orvo-run only pass it on.
#include <optional>
#include <span>
#include <string_view>

#include "runtime/control_names.h"
#include "runtime/session.h"

namespace orvo {

// A worker entry: runs one row's script to its end.
using FeatureEntry = void (*)(const Session& session, AccountRow row);

struct Feature {
  std::string_view button;   // control name: "按钮_功能"
  std::string_view caption;  // what the button reads: "功能"
  std::optional<ControlName> list;  // the drop-down list its worker reads
  bool side_list;            // SideWorkerList instead of WorkerList
  std::string_view mark_text;
  int mark_pause_ms;         // per roster row
  std::optional<int> settle_ms;
  int spacing_ms;
  FeatureEntry entry;        // null: the button starts nothing yet
};

// The ten feature buttons, in the window's order.
std::span<const Feature> feature_table();

// A feature by its button's control name or caption; null when none.
const Feature* find_feature(std::string_view button_or_caption);

// The worker behind the unreachable 测试 button: draws a number from 1 to
// 10 and turns it into text.
void test_worker(const Session& session, AccountRow row);

}  // namespace orvo
