// The template tool's window mode: finding the window by title or handle,
// and a search run through the tool on a live window.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/engine_win/test_support.h"
#include "tools/template_tool/template_tool.h"
#include "tools/template_tool/window_source.h"

namespace orvo::template_tool {
namespace {

using engine::win::test::TestWindow;

std::string hex(HWND window) {
  std::ostringstream text;
  text << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(window);
  return text.str();
}

TEST(TemplateToolWindowTest, OpensAWindowByHandleOrByTitle) {
  TestWindow one({{}, false, "orvo tool window 一"});
  TestWindow two({{}, false, "orvo tool window 二"});
  ASSERT_TRUE(one.ok() && two.ok());
  for (const std::string& name : {std::to_string(one.handle()), hex(one.window()), std::string("orvo tool window 一"),
                                  std::string("window 一")}) {
    std::string error;
    auto source = open_window_source(name, error);
    ASSERT_TRUE(source) << name << ": " << error;
    int width = 0, height = 0;
    EXPECT_TRUE(source->size(width, height));
    EXPECT_EQ(width, 1280);
  }
  struct Bad {
    std::string name, message;
  };
  for (const Bad& bad : {Bad{"orvo tool window", "names 2 windows"}, Bad{"no such title", "no visible window"},
                         Bad{"0x7FFF0", "is not a window handle"}, Bad{"", "needs a title"}}) {
    std::string error;
    EXPECT_FALSE(open_window_source(bad.name, error)) << bad.name;
    EXPECT_NE(error.find(bad.message), std::string::npos) << bad.name << ": " << error;
  }
}

TEST(TemplateToolWindowTest, FindRunsOnTheLiveWindow) {
  TestWindow window({engine::win::test::standard_templates(), false, "orvo tool find"});
  ASSERT_TRUE(window.ok());
  std::ostringstream out, err;
  const int code = run({"find", "--window", "orvo tool find", "--folder", window.folder().string(), "--names",
                        "missing.bmp|button.bmp", "--rect", "(3,-10)-(1272,795)"},
                       out, err, open_window_source);
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_NE(out.str().find("1|100|120"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace orvo::template_tool
