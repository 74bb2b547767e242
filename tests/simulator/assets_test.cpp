// The generated assets and the pieces they are made of: bitmaps that read
// back, art that is the same every time and honours its limits, the word
// dictionary, and the generator's check, which must catch assets that could
// be confused with each other.
#include <gtest/gtest.h>

#include <set>

#include "core/files.h"
#include "core/text.h"
#include "simulator/art.h"
#include "simulator/assets.h"
#include "simulator/bmp.h"
#include "simulator/dictionary.h"
#include "simulator/generator/self_check.h"
#include "simulator/palette.h"
#include "tests/support/temp_folder.h"

namespace orvo::sim {
namespace {

using test_support::TempFolder;

std::vector<TemplateName> all_template_names() {
  const auto text = read_file(std::string(ORVO_SIM_SOURCE_DIR) + "/assets/template_names.txt");
  EXPECT_TRUE(text);
  std::vector<std::string> errors;
  auto names = parse_template_names(text.value_or(""), errors);
  EXPECT_TRUE(errors.empty());
  return names;
}

TEST(Bmp, RoundTripsAndRefusesWhatItCannotRead) {
  engine::Image image;
  image.width = 3;  // odd width: rows are padded
  image.height = 2;
  image.pixels = {0x010203, 0xFFFFFF, 0x000000, 0xABCDEF, 0x123456, 0x00FF00};
  const std::string bytes = encode_bmp24(image);
  const auto back = decode_bmp(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, image.pixels);

  std::string why;
  EXPECT_FALSE(decode_bmp("not a bitmap", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(decode_bmp(bytes.substr(0, bytes.size() - 4), &why));
  EXPECT_EQ(why, "bitmap data is cut short");
  std::string eight_bit = bytes;
  eight_bit[28] = 8;
  EXPECT_FALSE(decode_bmp(eight_bit, &why));
}

TEST(Art, EveryTemplateIsStableDistinctAndWithinItsLimits) {
  const auto names = all_template_names();
  ASSERT_GT(names.size(), 250u);
  std::set<std::string> files;
  int transparent = 0;
  for (const auto& t : names) {
    const engine::Image a = make_template_art(t);
    EXPECT_EQ(a.pixels, make_template_art(t).pixels) << t.name;
    if (t.max_width) EXPECT_LE(a.width, t.max_width) << t.name;
    if (t.max_height) EXPECT_LE(a.height, t.max_height) << t.name;
    const std::uint32_t c = a.at(0, 0);
    const bool same_corners = c == a.at(a.width - 1, 0) && c == a.at(0, a.height - 1) &&
                              c == a.at(a.width - 1, a.height - 1);
    if (same_corners) {
      EXPECT_EQ(c, kTransparentKey) << t.name;
      ++transparent;
    }
    for (std::uint32_t p : a.pixels)
      if (p != kTransparentKey) ASSERT_FALSE(is_quiet_colour(p)) << t.name;
    EXPECT_TRUE(files.insert(template_file_path(t.name)).second) << t.name;
  }
  EXPECT_GT(transparent, 20);
  EXPECT_EQ(template_file_path("新区功能\\\\一键创号\\\\荐字.bmp"), "新区功能/一键创号/荐字.bmp");
}

TEST(Art, GeneratedAssetsHoldEveryNameAndWord) {
  std::vector<std::string> errors;
  auto assets = Assets::load(ORVO_SIM_ASSETS_DIR, errors);
  EXPECT_TRUE(errors.empty());
  for (const auto& t : all_template_names()) {
    const Template* loaded = assets->find_template(t.name);
    ASSERT_NE(loaded, nullptr) << t.name;
    EXPECT_EQ(loaded->image.pixels, make_template_art(t).pixels) << t.name;
  }
  for (const char* word : {"南郊", "边境", "角色选择", "jc", "检测", "国标绑银", "兵玄灵包"})
    EXPECT_NE(assets->find_word(word), nullptr) << word;
}

TEST(Dictionary, RoundTripsAndSkipsMalformedLines) {
  const WordMask mask = make_word_mask("角色选择");
  EXPECT_EQ(mask.width, 51);
  EXPECT_EQ(mask.height, 12);
  std::string text = format_dictionary({mask, make_word_mask("jc")});
  text += "bad\t2\t2\t##\n";          // one row, but 2 high
  text += "bad\t2\t1\t#x\n";          // not a mask character
  text += "bad\t0\t1\t\n";            // no width
  std::vector<std::string> errors;
  const auto words = parse_dictionary(text, errors);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].ink, mask.ink);
  EXPECT_EQ(words[1].word, "jc");
  EXPECT_EQ(errors.size(), 3u);
}

// Writes the given art under the given names and runs the generator's check.
std::vector<std::string> check_folder(const TempFolder& folder, const std::vector<std::pair<TemplateName, engine::Image>>& art,
                                      const std::vector<WordName>& words) {
  std::vector<TemplateName> names;
  for (const auto& [name, image] : art) {
    names.push_back(name);
    const std::string path = folder / template_file_path(name.name);
    std::filesystem::create_directories(test_support::fs_path(path).parent_path());
    EXPECT_TRUE(write_file_atomic(path, encode_bmp24(image)));
  }
  std::vector<WordMask> masks;
  for (const auto& w : words) masks.push_back(make_word_mask(w.word));
  EXPECT_TRUE(write_file_atomic(folder / "zk.txt", utf8_to_gbk(format_dictionary(masks))));
  return self_check(folder.path(), names, words);
}

TEST(SelfCheck, PassesDistinctAssetsAndCatchesConfusableOnes) {
  const TemplateName a{"确定.bmp"}, b{"子目录\\\\取消.bmp"}, c{"关闭.bmp"};
  const std::vector<WordName> words{{"南郊", "ffffff-000000"}, {"jc", "00ff46-000000|00ff00-000000"}};
  {
    TempFolder folder("sim-check");
    EXPECT_EQ(check_folder(folder, {{a, make_template_art(a)}, {b, make_template_art(b)}, {c, make_template_art(c)}}, words),
              std::vector<std::string>{});
  }
  {
    // 关闭 drawn as a copy of 确定 with a few pixels changed: at 80 % it
    // matches 确定's rendering.
    engine::Image copy = make_template_art(a);
    for (int x = 0; x < 5; ++x) copy.at(x, 3) ^= 0xFFFFFF;
    TempFolder folder("sim-check");
    const auto problems = check_folder(folder, {{a, make_template_art(a)}, {c, copy}}, words);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find("matches something else"), std::string::npos) << problems.front();
  }
  {
    // A plain grey template matches the background at tolerance 50.
    engine::Image grey = make_template_art(a);
    for (auto& p : grey.pixels) p = 0x808080;
    grey.at(0, 0) = 0x7F8080;
    TempFolder folder("sim-check");
    const auto problems = check_folder(folder, {{a, grey}}, words);
    ASSERT_FALSE(problems.empty());
  }
  {
    // Too big for the rectangle it is searched in, and a word with no entry.
    TempFolder folder("sim-check");
    const TemplateName bounded{"确定.bmp", 20, 10};
    auto problems = check_folder(folder, {{bounded, make_template_art(a)}}, words);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find("does not fit"), std::string::npos) << problems.front();
  }
}

}  // namespace
}  // namespace orvo::sim
