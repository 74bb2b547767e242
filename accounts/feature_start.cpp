#include "accounts/feature_start.h"

#include <string>

#include "runtime/row_controls.h"

namespace orvo {

EarlierWorkers earlier_workers_on_press(const Feature& feature, const ControlValues& controls) {
  const bool next_point = feature.list == controls::组合框1 && controls.text(controls::组合框1) == kNextPointText;
  return next_point ? EarlierWorkers::kept : EarlierWorkers::replaced;
}

void start_feature(ProgramState& state, const Feature& feature) {
  if (!feature.entry) return;
  WorkerList& list = feature.side_list ? state.workers.side_worker_list() : state.workers.worker_list();
  const Session& session = state.session;
  const FeatureEntry entry = feature.entry;
  state.row_workers.start_feature_rows(
      list, [&session, entry](AccountRow row) { entry(session, row); }, std::string(feature.mark_text),
      feature.mark_pause_ms, feature.settle_ms, feature.spacing_ms, state.row_windows.size(),
      earlier_workers_on_press(feature, state.controls));
}

}  // namespace orvo
