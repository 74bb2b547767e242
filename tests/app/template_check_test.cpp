// The check of the template folder, on the simulator's generated
// folder (everything there) and on copies with one file broken each way.
#include "app/template_check.h"

#include <gtest/gtest.h>

#include "accounts/catalogue/catalogue_data.h"

#include <filesystem>
#include <fstream>
#include <regex>

#include "core/files.h"
#include "core/text.h"
#include "engine/core/bmp.h"
#include "tests/support/temp_folder.h"
#include "tools/template_tool/folder_commands.h"
#include "ui/control_layout.h"

namespace orvo {
namespace {

using test_support::fs_path;
using test_support::TempFolder;
using test_support::utf8_path;

// The scripts are run once for the whole suite (a few seconds).
const SearchCatalogue& catalogue() {
  static const SearchCatalogue c = catalogue_searches(list_items);
  return c;
}

const CatalogueEntry& entry(const std::string& name) {
  auto it = catalogue().entries.find(name);
  if (it == catalogue().entries.end()) throw std::runtime_error("not catalogued: " + name);
  return it->second;
}

// Every template file name written in the scripts' and the login's source,
// a literal or a piece of one ("起号" + nation + "白.bmp"), outside comments.
std::set<std::string> template_names_in_source() {
  std::set<std::string> names;
  const std::regex literal(R"re(R"\((.*?)\)"|"((?:[^"\\\n]|\\.)*)")re");
  for (const char* folder : {"scripts", "accounts/login"}) {
    for (const auto& file : std::filesystem::recursive_directory_iterator(fs_path(ORVO_SOURCE_DIR "/") / folder)) {
      const std::string ext = file.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(file.path());
      for (std::string line; std::getline(in, line);) {
        const auto comment = line.find("//");
        if (comment != std::string::npos && line.find('"') > comment) continue;
        for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
          std::string text = (*m)[1].matched ? (*m)[1].str() : std::regex_replace((*m)[2].str(), std::regex(R"(\\\\)"), "\\");
          for (std::size_t start = 0; start <= text.size();) {
            std::size_t bar = text.find('|', start);
            if (bar == std::string::npos) bar = text.size();
            const std::string part = text.substr(start, bar - start);
            if (part.size() > 4 && part.ends_with(".bmp")) names.insert(part);
            start = bar + 1;
          }
        }
      }
    }
  }
  return names;
}

TEST(SearchCatalogue, FindsEveryTemplateTheScriptsName) {
  // Running the scripts on random answers must reach every search they can
  // make; a template behind a branch it never takes would go unchecked.
  std::vector<std::string> missed;
  for (const std::string& name : template_names_in_source()) {
    bool found = false;
    for (const auto& [catalogued, e] : catalogue().entries)
      if (catalogued == name || catalogued.ends_with("\\" + name) || catalogued.ends_with(name)) found = true;
    if (!found) missed.push_back(name);
  }
  EXPECT_TRUE(missed.empty()) << "first missed: " << (missed.empty() ? "" : missed.front()) << " of " << missed.size();
}

TEST(SearchCatalogue, SaysWhereAndHowEachIsSearched) {
  // The minister of 兄弟会砍大臣 and the login screen's confirmation, as a
  // user capturing them must know them.
  const CatalogueEntry& minister = entry(R"(新区功能\\兄弟会任务\\大臣.bmp)");
  EXPECT_TRUE(minister.features.count("功能 兄弟会砍大臣"));
  EXPECT_FALSE(minister.word);
  const CatalogueEntry& confirm = entry("登录确定.bmp");
  EXPECT_TRUE(confirm.features.count("一键登录"));
  ASSERT_FALSE(confirm.searches.empty());
  for (const CataloguedSearch& s : confirm.searches) EXPECT_GT(s.area.width(), 0);
  const std::string text = describe_catalogue(catalogue());
  EXPECT_NE(text.find("登录确定.bmp\n  features: 一键登录;"), std::string::npos);
  EXPECT_NE(text.find("similarity 0.90"), std::string::npos);
}

TEST(BuiltInCatalogue, IsWhatTheScriptsSearchNow) {
  // The program checks the folder against the catalogue it carries; a
  // script that searches something new must bring it along.
  const std::string now = catalogue_data(catalogue());
  const std::string carried(built_in_catalogue_data());
  if (now == carried) return;
  const std::vector<std::string> a = split(now, "\n"), b = split(carried, "\n");
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  ADD_FAILURE() << "app/search_catalogue.data is not what the scripts search now; run "
                   "tools/update-search-catalogue.sh. First difference at line "
                << i + 1 << ": the scripts say \"" << (i < a.size() ? a[i] : "(end)") << "\", the file \""
                << (i < b.size() ? b[i] : "(end)") << "\"";
}

TEST(CatalogueData, ReadsBackWhatItWrote) {
  std::string error;
  const auto read = parse_catalogue_data(catalogue_data(catalogue()), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->features, catalogue().features);
  EXPECT_EQ(describe_catalogue(*read), describe_catalogue(catalogue()));
}

TEST(CatalogueData, SaysWhichLineIsNotCatalogueData) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"feature\ta\nhello\n", "line 2: not a catalogue line: hello"},
      {"used-by\t一键登录\n", "line 1: a feature before any entry"},
      {"entry\ttemplate\ta.bmp\nsearch\t1,2,3\ta.bmp\t000000\t0.9\t0\n", "line 2: not a rectangle: 1,2,3"},
      {"entry\ttemplate\ta.bmp\nsearch\t1,2,3,4\ta.bmp\t000000\tx\t0\n", "line 2: not a similarity: x"},
      {"entry\tpicture\ta.bmp\n", "line 1: not a catalogue line: entry\tpicture\ta.bmp"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_catalogue_data(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

class TemplateFolderCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(fs_path(ORVO_SIM_ASSETS_DIR), folder.path(), std::filesystem::copy_options::recursive);
  }
  std::string file(const std::string& name) { return utf8_path(folder.path() / fs_path(name)); }
  // The program's check: the catalogue it carries.
  TemplateCheck check() { return check_template_folder(*built_in_catalogue(), utf8_path(folder.path())); }

  TempFolder folder{"orvo-templates"};
};

TEST_F(TemplateFolderCheck, AFolderWithEverythingSaysNothing) {
  const auto [lines, message] = start_up_template_check(utf8_path(folder.path()));
  EXPECT_TRUE(lines.empty()) << lines.front();
  EXPECT_EQ(message, "");
}

TEST_F(TemplateFolderCheck, NamesEachBrokenFileUnderTheFeaturesThatNeedIt) {
  // Removed, replaced by text, and larger than the rectangle it is searched
  // in (登录确定.bmp is searched in (394,301)-(624,462)).
  std::filesystem::remove(fs_path(file("新区功能/兄弟会任务/大臣.bmp")));
  ASSERT_TRUE(write_file_atomic(file("包裹栏.bmp"), "not a bitmap\r\n"));
  engine::Image large{300, 200, std::vector<std::uint32_t>(300 * 200, 0x336699)};
  ASSERT_TRUE(write_file_atomic(file("登录确定.bmp"), engine::encode_bmp(large)));

  const TemplateCheck result = check();
  std::map<std::string, std::map<std::string, std::string>> found;
  for (const auto& [feature, problems] : result.by_feature)
    for (const TemplateProblem& p : problems) found[feature][p.name] = p.why;
  EXPECT_EQ(found["功能 兄弟会砍大臣"][R"(新区功能\\兄弟会任务\\大臣.bmp)"], "缺少");
  EXPECT_NE(found["一键登录"]["包裹栏.bmp"].find("不是可用的位图"), std::string::npos);
  EXPECT_EQ(found["一键登录"]["登录确定.bmp"], "300×200，比搜索范围 (394,301)-(624,462) 大");
  // Nothing else is named, and a feature that needs none of them is not.
  std::set<std::string> names;
  for (const auto& [feature, problems] : found)
    for (const auto& [name, why] : problems) names.insert(name);
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(found.count("段位 初级场"), 0u);
  const std::string message = describe_template_check(result);
  EXPECT_NE(message.find("功能 兄弟会砍大臣：\r\n  新区功能\\\\兄弟会任务\\\\大臣.bmp：缺少"), std::string::npos) << message;
  // What the program writes to the status log at start-up: a line each.
  const auto [lines, shown] = start_up_template_check(utf8_path(folder.path()));
  EXPECT_NE(shown.find("功能 兄弟会砍大臣：\r\n  新区功能\\\\兄弟会任务\\\\大臣.bmp：缺少"), std::string::npos) << shown;
  EXPECT_EQ(lines, template_check_lines(result));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "模板检查：一键登录：登录确定.bmp：" + found["一键登录"]["登录确定.bmp"]),
            lines.end());
}

TEST_F(TemplateFolderCheck, AnEmptyFolderGetsAMessageOfAFewLinesAndTheLogGetsEveryName) {
  std::filesystem::remove_all(folder.path());
  std::filesystem::create_directories(folder.path());
  const auto [lines, message] = start_up_template_check(utf8_path(folder.path()));
  EXPECT_GT(lines.size(), 500u);
  const auto message_lines = split(message, "\r\n");
  EXPECT_LT(message_lines.size(), 30u) << message;
  EXPECT_NE(message.find("  " + catalogue().features.front() + "："), std::string::npos) << message;
  EXPECT_NE(message.find("个功能\r\n"), std::string::npos) << message;
  EXPECT_TRUE(message.ends_with("完整的列表在状态日志里（logs 文件夹）。")) << message;
}

TEST_F(TemplateFolderCheck, AMissingDictionaryNamesEveryWordSearched) {
  std::filesystem::remove(fs_path(file("zk.txt")));
  const TemplateCheck result = check();
  ASSERT_FALSE(result.ok());
  for (const auto& [feature, problems] : result.by_feature)
    for (const TemplateProblem& p : problems) {
      EXPECT_TRUE(entry(p.name).word) << p.name;
      EXPECT_EQ(p.why, "字库 zk.txt 缺少");
    }
}

TEST_F(TemplateFolderCheck, TheCommandLineCheckExitsNonZeroWhenSomethingIsWrong) {
  // The same catalogue as the program: the one it carries.
  std::ostringstream out, err;
  EXPECT_EQ(template_tool::run_folder_command({"check", utf8_path(folder.path())}, out, err), 0) << out.str();
  std::filesystem::remove(fs_path(file("包裹栏.bmp")));
  out.str("");
  EXPECT_EQ(template_tool::run_folder_command({"check", utf8_path(folder.path())}, out, err), 1);
  EXPECT_NE(out.str().find("包裹栏.bmp：缺少"), std::string::npos) << out.str();
  EXPECT_EQ(template_tool::run_folder_command({"check"}, out, err), 2);
  EXPECT_FALSE(template_tool::run_folder_command({"find"}, out, err).has_value());
  out.str("");
  EXPECT_EQ(template_tool::run_folder_command({"catalogue"}, out, err), 0);
  EXPECT_EQ(out.str(), describe_catalogue(catalogue()));
}

}  // namespace
}  // namespace orvo
