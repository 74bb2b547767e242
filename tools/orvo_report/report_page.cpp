#include "tools/orvo_report/report_page.h"

#include <initializer_list>
#include <string_view>
#include <unordered_map>

#include "tools/orvo_report/page_script.h"

namespace orvo::report {
namespace {

// Each text once; statuses refer to it by number.
class Strings {
 public:
  std::size_t id(const std::string& text) {
    auto [it, added] = ids_.try_emplace(text, list_.size());
    if (added) list_.push_back(&it->first);
    return it->second;
  }
  void write(std::string& out) const {
    out += '[';
    for (std::size_t i = 0; i < list_.size(); ++i) {
      if (i) out += ',';
      out += json_string(*list_[i]);
    }
    out += ']';
  }

 private:
  std::unordered_map<std::string, std::size_t> ids_;
  std::vector<const std::string*> list_;
};

void number(std::string& out, std::int64_t n) { out += std::to_string(n); }

// "a,b,c"
void numbers(std::string& out, std::initializer_list<std::int64_t> values) {
  const char* separator = "";
  for (std::int64_t value : values) {
    out += separator;
    number(out, value);
    separator = ",";
  }
}

// ,"key":n
void field(std::string& out, const char* key, std::int64_t n) {
  out += ",\"";
  out += key;
  out += "\":";
  number(out, n);
}

std::int64_t id(std::size_t index) { return static_cast<std::int64_t>(index); }

int mark_code(MarkKind kind) { return static_cast<int>(kind); }

void write_row(std::string& out, const RowReport& row, std::int64_t begin_s, Strings& strings) {
  out += "{\"n\":";
  number(out, row.row);
  out += ",\"a\":" + json_string(row.account);
  field(out, "last", id(strings.id(row.last_status)));
  field(out, "fail", row.failures);
  field(out, "stops", row.stops);
  field(out, "stuck", row.stuck);
  out += ",\"totals\":[";
  for (std::size_t i = 0; i < row.totals.size(); ++i) {
    const ActivityTotal& t = row.totals[i];
    out += i ? ",[" : "[";
    numbers(out, {id(t.activity), t.runs, t.seconds});
    out += ']';
  }
  // A run: [begin, end, activity, still running, [time, text, repeats]...],
  // its statuses' times from the run's begin.
  out += "],\"runs\":[";
  for (std::size_t i = 0; i < row.runs.size(); ++i) {
    const Run& run = row.runs[i];
    out += i ? ",[" : "[";
    numbers(out, {run.begin_s - begin_s, run.end_s - begin_s, id(run.activity), run.still_running ? 1 : 0});
    out += ",[";
    for (std::size_t s = 0; s < run.statuses.size(); ++s) {
      const StatusAt& status = run.statuses[s];
      if (s) out += ',';
      numbers(out, {status.time_s - run.begin_s, id(strings.id(status.text)), status.repeats});
    }
    out += "]]";
  }
  out += "],\"marks\":[";
  for (std::size_t i = 0; i < row.marks.size(); ++i) {
    const Mark& mark = row.marks[i];
    out += i ? ",[" : "[";
    numbers(out, {mark.time_s - begin_s, mark_code(mark.kind), id(strings.id(mark.text))});
    out += ']';
  }
  out += "]}";
}

std::string html_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string json_string(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 || static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string report_page(const Timeline& timeline, const PageSource& source) {
  Strings strings;
  std::string rows;
  rows.reserve(64 * 1024);
  for (std::size_t i = 0; i < timeline.rows.size(); ++i) {
    if (i) rows += ",\n";
    write_row(rows, timeline.rows[i], timeline.begin_s, strings);
  }

  std::string data = "{\"begin\":";
  number(data, timeline.begin_s);
  field(data, "end", timeline.end_s);
  field(data, "lines", timeline.lines);
  field(data, "malformed", source.malformed);
  data += ",\"notes\":[";
  for (std::size_t i = 0; i < source.program_notes.size(); ++i)
    data += (i ? "," : "") + json_string(source.program_notes[i]);
  data += "],\"files\":[";
  for (std::size_t i = 0; i < source.files.size(); ++i) data += (i ? "," : "") + json_string(source.files[i]);
  data += "],\"activities\":[";
  const auto list = activities();
  for (std::size_t i = 0; i < list.size(); ++i)
    data += std::string(i ? "," : "") + "[" + json_string(list[i].name) + "," + json_string(list[i].colour) + "]";
  // Indexed by MarkKind.
  data += "],\"marks\":[[\"\",\"\"]";
  for (MarkKind kind : {MarkKind::stop, MarkKind::error, MarkKind::stuck, MarkKind::recovery})
    data += ",[" + json_string(mark_name(kind)) + "," + json_string(mark_colour(kind)) + "]";
  data += "],\"strings\":";
  strings.write(data);
  data += ",\"rows\":[\n";
  data += rows;
  data += "]}";

  std::string title = "Orvo 状态日志报告";
  if (source.files.size() == 1) title += " " + source.files.front();
  std::string page;
  page.reserve(data.size() + 16 * 1024);
  page += "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n<title>";
  page += html_escape(title);
  page += "</title>\n<style>";
  page += kPageStyle;
  page += "</style></head>\n<body>\n";
  page += kPageBody;
  page += "<script type=\"application/json\" id=\"data\">";
  page += data;
  page += "</script>\n<script>";
  page += kPageScript;
  page += "</script>\n</body></html>\n";
  return page;
}

}  // namespace orvo::report
