#include "app/template_check.h"

#include <algorithm>
#include <filesystem>

#include "accounts/catalogue/catalogue_data.h"
#include "core/files.h"
#include "core/text.h"
#include "engine/core/bmp.h"
#include "engine/core/dictionary.h"
#include "engine/core/resources.h"

namespace orvo {
namespace {

// What is wrong with one template file; "" when the scripts can find it.
std::string template_problem(const std::string& folder, const std::string& name, const CatalogueEntry& entry) {
  const std::string path = engine::resource_path(folder, name);
  if (path.empty()) return "名称不指向文件";
  const auto bytes = read_file(path);
  if (!bytes) {
    std::error_code error;
    const std::filesystem::path fs_path(std::u8string(path.begin(), path.end()));
    return std::filesystem::exists(fs_path, error) ? "无法读取" : "缺少";
  }
  std::string why;
  const auto image = engine::decode_bmp(*bytes, &why);
  if (!image) return "不是可用的位图（" + why + "）";
  // A template larger than an area it is searched in is never found there.
  for (const CataloguedSearch& search : entry.searches) {
    if (image->width > search.area.width() || image->height > search.area.height())
      return std::to_string(image->width) + "×" + std::to_string(image->height) + "，比搜索范围 " +
             search.area.text() + " 大";
  }
  return "";
}

}  // namespace

TemplateCheck check_template_folder(const SearchCatalogue& catalogue, const std::string& folder,
                                    const std::string& dictionary) {
  std::map<std::string, std::vector<TemplateProblem>> problems;
  const auto dict_bytes = read_file(engine::resource_path(folder, dictionary));
  const engine::Dictionary dict = engine::Dictionary::parse(dict_bytes ? gbk_to_utf8(*dict_bytes) : "");
  for (const auto& [name, entry] : catalogue.entries) {
    std::string why;
    if (!entry.word) {
      why = template_problem(folder, name, entry);
    } else if (!dict_bytes) {
      why = "字库 " + dictionary + " 缺少";
    } else if (!dict.find(name)) {
      why = "字库 " + dictionary + " 中没有";
    }
    if (why.empty()) continue;
    for (const std::string& feature : entry.features) problems[feature].push_back({name, why});
  }
  TemplateCheck check;
  for (const std::string& feature : catalogue.features) {
    auto it = problems.find(feature);
    if (it != problems.end()) check.by_feature.emplace_back(feature, std::move(it->second));
  }
  return check;
}

std::string describe_template_check(const TemplateCheck& check) {
  if (check.ok()) return "";
  std::string text = "模板文件夹中以下文件缺少或无法使用，用到它们的功能会找不到画面：\r\n";
  for (const auto& [feature, problems] : check.by_feature) {
    text += "\r\n" + feature + "：\r\n";
    for (const TemplateProblem& p : problems) text += "  " + p.name + "：" + p.why + "\r\n";
  }
  return text;
}

std::string template_check_message(const TemplateCheck& check) {
  // A message box is read, not scrolled: a folder missing most files would
  // otherwise make one taller than the screen. A few problems are listed
  // in full; many get a line per feature. The log has every one.
  constexpr std::size_t kListedInFull = 20, kFeatures = 20;
  std::size_t total = 0;
  std::set<std::string> names;
  for (const auto& [feature, problems] : check.by_feature) {
    total += problems.size();
    for (const TemplateProblem& p : problems) names.insert(p.name);
  }
  if (total <= kListedInFull) return describe_template_check(check);
  std::string text = "模板文件夹中以下功能要用的 " + std::to_string(names.size()) +
                     " 个文件缺少或无法使用，这些功能会找不到画面：\r\n\r\n";
  for (std::size_t f = 0; f < check.by_feature.size() && f < kFeatures; ++f) {
    const auto& [feature, problems] = check.by_feature[f];
    text += "  " + feature + "：" + std::to_string(problems.size()) + " 个，如 " + problems.front().name + "（" +
            problems.front().why + "）\r\n";
  }
  if (check.by_feature.size() > kFeatures)
    text += "  …还有 " + std::to_string(check.by_feature.size() - kFeatures) + " 个功能\r\n";
  text += "\r\n完整的列表在状态日志里（logs 文件夹）。";
  return text;
}

std::vector<std::string> template_check_lines(const TemplateCheck& check) {
  std::vector<std::string> lines;
  for (const auto& [feature, problems] : check.by_feature)
    for (const TemplateProblem& p : problems) lines.push_back("模板检查：" + feature + "：" + p.name + "：" + p.why);
  return lines;
}

std::optional<SearchCatalogue> built_in_catalogue(std::string* error) {
  return parse_catalogue_data(built_in_catalogue_data(), error);
}

std::pair<std::vector<std::string>, std::string> start_up_template_check(const std::string& folder) {
  std::string error;
  const std::optional<SearchCatalogue> catalogue = built_in_catalogue(&error);
  if (!catalogue) {
    // Only a broken build gets here; the templates then go unchecked.
    const std::string line = "模板检查：程序自带的搜索目录无法读取（" + error + "），模板没有检查";
    return {{line}, line};
  }
  const TemplateCheck check = check_template_folder(*catalogue, folder);
  return {template_check_lines(check), template_check_message(check)};
}

BackgroundTemplateCheck::BackgroundTemplateCheck(std::string folder, Done done)
    : thread_([folder = std::move(folder), done = std::move(done)] {
        const auto [lines, message] = start_up_template_check(folder);
        done(lines, message);
      }) {}

BackgroundTemplateCheck::~BackgroundTemplateCheck() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace orvo
