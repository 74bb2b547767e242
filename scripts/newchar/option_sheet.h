#pragma once
// Dialogue options clicked in order, pass after pass, until the last one
// was clicked. A dialog moves on once an option is clicked, so an option
// clicked in an earlier pass is skipped when it no longer shows: a pass
// that missed a later option (the dialog was still opening) retries that
// option instead of waiting for one the dialog has already consumed.
//
// Options may share a picture (the exam's two 何以, its accept button and
// the token's). Once an option was clicked, its picture on screen belongs
// to the next option with that picture not clicked yet, in this sheet or
// the one that follows it: the clicked option is not searched again, so a
// shared picture is consumed once, by the option it stands for.
#include <cstddef>
#include <vector>

#include "scripts/primitives/steps.h"

namespace orvo {

struct SheetOption {
  Search search;
  Steps steps;            // at the hit
  bool optional = false;  // skipped when missing, clicked before or not
};

class OptionSheet {
 public:
  explicit OptionSheet(std::vector<SheetOption> options)
      : options_(std::move(options)), clicked_(options_.size(), false) {}

  // One pass in order: every option found is clicked; a missing one is
  // skipped when optional or clicked in an earlier pass, and otherwise ends
  // the pass. True when the pass got past the last option. `then` is the
  // sheet that follows this one in the same dialog, if any.
  bool pass(StepRun& run, const OptionSheet* then = nullptr);
  bool clicked(std::size_t option) const { return clicked_.at(option); }

 private:
  // Whether an option not clicked yet, from `from` on, looks for names.
  bool awaits(std::size_t from, std::string_view names) const;

  std::vector<SheetOption> options_;
  std::vector<bool> clicked_;
};

}  // namespace orvo
