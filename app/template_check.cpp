#include "app/template_check.h"

#include <algorithm>
#include <filesystem>

#include "core/files.h"
#include "core/text.h"
#include "engine/core/bmp.h"
#include "engine/core/dictionary.h"
#include "engine/core/resources.h"

namespace orvo {
namespace {

std::string area_text(const SearchArea& a) {
  return "(" + std::to_string(a.left) + "," + std::to_string(a.top) + ")-(" + std::to_string(a.right) + "," +
         std::to_string(a.bottom) + ")";
}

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
             area_text(search.area) + " 大";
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

std::vector<std::string> template_check_lines(const TemplateCheck& check) {
  std::vector<std::string> lines;
  for (const auto& [feature, problems] : check.by_feature)
    for (const TemplateProblem& p : problems) lines.push_back("模板检查：" + feature + "：" + p.name + "：" + p.why);
  return lines;
}

}  // namespace orvo
