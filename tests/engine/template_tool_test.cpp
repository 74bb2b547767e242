// orvo-template on a saved screenshot: the search report, near misses,
// cutting a template and a dictionary entry, and the command-line errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "engine/core/bmp.h"
#include "tests/support/temp_folder.h"
#include "tools/template_tool/template_tool.h"

namespace orvo::template_tool {
namespace {

using engine::Image;
using test_support::TempFolder;

Image marker(int w, int h, std::uint32_t seed) {
  Image im{w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h)};
  for (int i = 0; i < w * h; ++i) im.pixels[i] = (seed * 2654435761u + i * 40503u) & 0xFFFFFF;
  return im;
}

const char* const kWordRows[] = {"#..#", ".##.", "#..#"};

class TemplateToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Image shot{200, 120, std::vector<std::uint32_t>(200 * 120, 0x203040)};
    a_ = marker(12, 8, 1);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 12; ++x) shot.at(50 + x, 40 + y) = a_.at(x, y);
    }
    // A copy of b with 15 of its 96 pixels wrong: a near miss at 0.9.
    b_ = marker(12, 8, 2);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 12; ++x) shot.at(100 + x, 70 + y) = y * 12 + x < 15 ? 0 : b_.at(x, y);
    }
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) shot.at(120 + x, 30 + y) = kWordRows[y][x] == '#' ? 0xFFFFFF : 0x000000;
    }
    ASSERT_TRUE(write_file_atomic(dir_ / "shot.bmp", engine::encode_bmp(shot)));
    ASSERT_TRUE(write_file_atomic(dir_ / "a.bmp", engine::encode_bmp(a_)));
    ASSERT_TRUE(write_file_atomic(dir_ / "b.bmp", engine::encode_bmp(b_)));
    ASSERT_TRUE(write_file_atomic(dir_ / "big.bmp", engine::encode_bmp(marker(300, 2, 3))));
    ASSERT_TRUE(write_file_atomic(dir_ / "bad.bmp", "BM?"));
  }

  int tool(std::vector<std::string> args, const WindowOpener& opener = {}) {
    out_.str("");
    err_.str("");
    return run(args, out_, err_, opener);
  }

  TempFolder dir_{"orvo-template-tool"};
  Image a_, b_;
  std::ostringstream out_, err_;
};

TEST_F(TemplateToolTest, FindReportsTheResultAndEachTemplate) {
  ASSERT_EQ(tool({"find", "--screenshot", dir_ / "shot.bmp", "--folder", dir_.path(), "--names",
                  "missing.bmp||b.bmp|a.bmp|big.bmp|bad.bmp", "--rect", "(3,-10)-(1272,795)"}),
            0)
      << err_.str();
  const std::string out = out_.str();
  EXPECT_NE(out.find("searches (3,0)-(199,119)"), std::string::npos) << out;
  EXPECT_NE(out.find("result: 3|50|40"), std::string::npos) << out;
  EXPECT_NE(out.find("[0] \"missing.bmp\": missing"), std::string::npos) << out;
  EXPECT_NE(out.find("[1] \"\": empty entry"), std::string::npos) << out;
  EXPECT_NE(out.find("[2] \"b.bmp\": 12x8, 96 pixels compared; best 81/96 = 84.4% at (100,70), needs 87: short by 6"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[3] \"a.bmp\": 12x8, 96 pixels compared; best 96/96 = 100.0% at (50,40), needs 87: matches"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[4] \"big.bmp\": 300x2, 600 pixels compared; larger than the area"), std::string::npos) << out;
  EXPECT_NE(out.find("[5] \"bad.bmp\": not usable"), std::string::npos) << out;
  // At 0.8 the near miss is a match; the engine returns it first.
  ASSERT_EQ(tool({"find", "--screenshot", dir_ / "shot.bmp", "--folder", dir_.path(), "--names", "b.bmp|a.bmp",
                  "--sim", "0.8"}),
            0);
  EXPECT_NE(out_.str().find("result: 0|100|70"), std::string::npos) << out_.str();
}

TEST_F(TemplateToolTest, CutsTheRectangleIntoATemplate) {
  ASSERT_EQ(tool({"cut", "--screenshot", dir_ / "shot.bmp", "--rect", "50,40,61,47", "--out", dir_ / "new.bmp"}), 0)
      << err_.str();
  const auto bytes = read_file(dir_ / "new.bmp");
  ASSERT_TRUE(bytes);
  const auto cut = engine::decode_bmp(*bytes);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->width, 12);
  EXPECT_EQ(cut->height, 8);
  EXPECT_EQ(cut->pixels, a_.pixels);
  EXPECT_NE(out_.str().find("corners differ"), std::string::npos);
}

TEST_F(TemplateToolTest, MakesADictionaryEntryThatTheEngineFinds) {
  ASSERT_TRUE(write_file_atomic(dir_ / "zk.txt", utf8_to_gbk("# 字库\r\njc\t2\t1\t##")));
  ASSERT_EQ(tool({"entry", "--screenshot", dir_ / "shot.bmp", "--rect", "120,30,123,32", "--word", "南郊", "--colors",
                  "ffffff-000000", "--append", dir_ / "zk.txt"}),
            0)
      << err_.str();
  EXPECT_NE(out_.str().find("南郊\t4\t3\t#..#/.##./#..#"), std::string::npos) << out_.str();
  EXPECT_EQ(gbk_to_utf8(*read_file(dir_ / "zk.txt")), "# 字库\r\njc\t2\t1\t##\r\n南郊\t4\t3\t#..#/.##./#..#\r\n");
  ASSERT_EQ(tool({"words", "--screenshot", dir_ / "shot.bmp", "--folder", dir_.path(), "--words", "边境|南郊",
                  "--colors", "ffffff-000000"}),
            0);
  EXPECT_NE(out_.str().find("result: 1|120|30"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("[0] \"边境\": not in the dictionary"), std::string::npos) << out_.str();
  // A rectangle with no ink makes no entry.
  EXPECT_EQ(tool({"entry", "--screenshot", dir_ / "shot.bmp", "--rect", "0,0,5,5", "--word", "x", "--colors",
                  "ffffff-000000"}),
            1);
}

TEST_F(TemplateToolTest, WindowModeGoesThroughTheOpener) {
  EXPECT_EQ(tool({"find", "--window", "征途", "--names", "a.bmp"}), 1);  // no opener here
  const auto shot = engine::decode_bmp(*read_file(dir_ / "shot.bmp"));
  std::string asked;
  const WindowOpener opener = [&](const std::string& which, std::string&) {
    asked = which;
    return std::make_shared<ScreenshotSource>(*shot);
  };
  ASSERT_EQ(tool({"find", "--window", "0x1A2B", "--folder", dir_.path(), "--names", "a.bmp"}, opener), 0);
  EXPECT_EQ(asked, "0x1A2B");
  EXPECT_NE(out_.str().find("result: 0|50|40"), std::string::npos);
}

TEST_F(TemplateToolTest, WrongCommandLinesSayWhy) {
  const std::string shot = dir_ / "shot.bmp";
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"frobnicate", "--screenshot", shot},
      {"find", "--names", "a.bmp"},                                    // no source
      {"find", "--screenshot", shot, "--window", "x", "--names", "a"},  // two sources
      {"find", "--screenshot", shot},                                  // no names
      {"find", "--screenshot", shot, "--names", "a.bmp", "--rect", "1,2,3"},
      {"find", "--screenshot", shot, "--names", "a.bmp", "--colour", "x"},
      {"cut", "--screenshot", shot, "--out", "x.bmp"},  // no rect
      {"entry", "--screenshot", shot, "--rect", "1,1,2,2", "--word", "w", "--colors", "white"},
      {"find", "--screenshot"},
  };
  for (const auto& args : wrong) {
    EXPECT_EQ(tool(args), 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(err_.str().find("orvo-template:"), std::string::npos);
  }
  EXPECT_EQ(tool({"find", "--screenshot", dir_ / "none.bmp", "--names", "a.bmp"}), 1);
  EXPECT_EQ(tool({"find", "--screenshot", dir_ / "bad.bmp", "--names", "a.bmp"}), 1);
  EXPECT_EQ(tool({"help"}), 0);
  EXPECT_NE(out_.str().find("orvo-template find"), std::string::npos);
}

// The template folder is dir_/t; a.bmp also lies beside it, where a name
// with ".." would reach it.
TEST_F(TemplateToolTest, ANameLeavingTheTemplateFolderIsRefusedAndAFolderIsNoFile) {
  std::filesystem::create_directories(test_support::fs_path(dir_ / "t") / "x.bmp");
  ASSERT_TRUE(write_file_atomic(join_path(dir_ / "t", "b.bmp"), engine::encode_bmp(b_)));
  ASSERT_EQ(tool({"find", "--screenshot", dir_ / "shot.bmp", "--folder", dir_ / "t", "--names",
                  "..\\a.bmp|x.bmp|sub/../../a.bmp", "--sim", "0.8"}),
            0)
      << err_.str();
  const std::string out = out_.str();
  EXPECT_NE(out.find("result: -1|-1|-1"), std::string::npos) << "the engine never reads outside: " << out;
  EXPECT_NE(out.find("[0] \"..\\a.bmp\": leaves the template folder"), std::string::npos) << out;
  EXPECT_NE(out.find("[1] \"x.bmp\": not a file"), std::string::npos) << out;
  EXPECT_NE(out.find("[2] \"sub/../../a.bmp\": leaves the template folder"), std::string::npos) << out;
}

TEST_F(TemplateToolTest, AnInvertedRectangleSaysSo) {
  const std::string shot = dir_ / "shot.bmp";
  ASSERT_EQ(tool({"find", "--screenshot", shot, "--folder", dir_.path(), "--names", "a.bmp", "--rect", "61,40,50,47"}),
            0);
  EXPECT_NE(out_.str().find("searches nothing (the rectangle is inverted: left 61 > right 50)"), std::string::npos)
      << out_.str();
  EXPECT_EQ(tool({"cut", "--screenshot", shot, "--rect", "50,47,61,40", "--out", dir_ / "new.bmp"}), 1);
  EXPECT_EQ(err_.str(), "the rectangle is inverted: top 47 > bottom 40\n");
  EXPECT_FALSE(read_file(dir_ / "new.bmp"));
}

TEST_F(TemplateToolTest, AnEntryNeedsAWord) {
  EXPECT_EQ(tool({"entry", "--screenshot", dir_ / "shot.bmp", "--rect", "120,30,123,32", "--word", "", "--colors",
                  "ffffff-000000"}),
            2);
  EXPECT_NE(err_.str().find("--word is empty"), std::string::npos) << err_.str();
}

TEST_F(TemplateToolTest, ACutOfOnePixelOrOneColourSpeaksOfNoCorners) {
  ASSERT_EQ(tool({"cut", "--screenshot", dir_ / "shot.bmp", "--rect", "50,40,50,40", "--out", dir_ / "one.bmp"}), 0);
  EXPECT_NE(out_.str().find("1x1 from (50,40); a single pixel, compared as it is"), std::string::npos) << out_.str();
  EXPECT_EQ(out_.str().find("corner"), std::string::npos) << out_.str();
  ASSERT_EQ(tool({"cut", "--screenshot", dir_ / "shot.bmp", "--rect", "0,0,3,3", "--out", dir_ / "flat.bmp"}), 0);
  EXPECT_NE(out_.str().find("one colour throughout"), std::string::npos) << out_.str();
  EXPECT_EQ(out_.str().find("corner"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace orvo::template_tool
