#include "tools/orvo_report/orvo_report.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "core/files.h"
#include "tools/orvo_report/log_reader.h"
#include "tools/orvo_report/report_page.h"
#include "tools/orvo_report/timeline.h"

namespace orvo::report {
namespace {

namespace fs = std::filesystem;

fs::path path_of(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

struct ReportOptions {
  std::vector<std::string> inputs;
  std::int64_t from_s = -1, to_s = -1;  // midnights, -1 for open
  std::string output = "report.html";
};

const char* usage() {
  return "usage: orvo-report LOG_OR_FOLDER... [--from YYYY-MM-DD] [--to YYYY-MM-DD] [-o report.html]\n";
}

// The day a daily log's name says ("2026-12-15.log"), -1 for other names.
std::int64_t day_of(const fs::path& file) {
  if (file.extension() != ".log") return -1;
  return parse_log_date(utf8_of(file.stem()));
}

bool in_range(const ReportOptions& o, std::int64_t day) {
  if (day < 0) return true;
  return (o.from_s < 0 || day >= o.from_s) && (o.to_s < 0 || day <= o.to_s);
}

// The files to read, in day order within each folder; a reason when none.
std::optional<std::vector<std::string>> log_files(const ReportOptions& o, std::string& error) {
  std::vector<std::string> files;
  for (const std::string& input : o.inputs) {
    std::error_code ec;
    const fs::path path = path_of(input);
    if (fs::is_directory(path, ec)) {
      std::vector<fs::path> days;
      for (const auto& entry : fs::directory_iterator(path, ec))
        if (entry.is_regular_file(ec) && day_of(entry.path()) >= 0 && in_range(o, day_of(entry.path())))
          days.push_back(entry.path());
      std::sort(days.begin(), days.end());
      for (const fs::path& day : days) files.push_back(utf8_of(day));
    } else if (fs::is_regular_file(path, ec)) {
      if (in_range(o, day_of(path))) files.push_back(input);
    } else {
      error = "no such log or folder: " + input;
      return std::nullopt;
    }
  }
  if (files.empty()) {
    error = "no status log (YYYY-MM-DD.log) to read in the days asked for";
    return std::nullopt;
  }
  return files;
}

std::optional<ReportOptions> parse(const std::vector<std::string>& args, std::string& error) {
  ReportOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-o" || arg == "--out" || arg == "--from" || arg == "--to") {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      const std::string& value = args[++i];
      if (arg == "-o" || arg == "--out") {
        o.output = value;
        continue;
      }
      const std::int64_t day = parse_log_date(value);
      if (day < 0) {
        error = arg + " takes a date YYYY-MM-DD, not \"" + value + "\"";
        return std::nullopt;
      }
      (arg == "--from" ? o.from_s : o.to_s) = day;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option \"" + arg + "\"";
      return std::nullopt;
    } else {
      o.inputs.push_back(arg);
    }
  }
  if (o.inputs.empty()) {
    error = "name a status log or the logs folder";
    return std::nullopt;
  }
  if (o.from_s >= 0 && o.to_s >= 0 && o.from_s > o.to_s) {
    error = "--from is after --to";
    return std::nullopt;
  }
  return o;
}

}  // namespace

int run_report(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  const std::optional<ReportOptions> options = parse(args, error);
  if (!options) {
    err << "orvo-report: " << error << "\n" << usage();
    return 2;
  }
  const auto files = log_files(*options, error);
  if (!files) {
    err << "orvo-report: " << error << "\n";
    return 2;
  }
  LogRead read;
  for (const std::string& file : *files) {
    const std::optional<std::string> bytes = read_file(file);
    if (!bytes) {
      err << "orvo-report: cannot read " << file << "\n";
      return 2;
    }
    read_status_log(*bytes, read);
  }
  const Timeline timeline = build_timeline(std::move(read.lines));
  std::vector<std::string> notes;
  for (const LogLine& note : read.program_notes) notes.push_back(format_log_time(note.time_s) + " " + note.text);
  const std::string page = report_page(timeline, PageSource{*files, read.malformed, notes});
  if (!write_file_atomic(options->output, page)) {
    err << "orvo-report: cannot write " << options->output << "\n";
    return 1;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  out << options->output << ": " << timeline.rows.size() << " rows, " << timeline.lines << " status lines";
  if (read.malformed) out << " (" << read.malformed << " malformed lines skipped)";
  out << " from " << files->size() << (files->size() == 1 ? " log" : " logs") << "; " << page.size() << " bytes in "
      << ms << " ms\n";
  return 0;
}

}  // namespace orvo::report
