// Makes the simulator's assets: one bitmap per template name, the word
// dictionary "zk.txt", laid out as the program expects them beside itself,
// then proves with our engine that none can be mistaken for another.
//
//   orvo_sim_generator --names FILE --words FILE --out FOLDER [--stamp FILE] [--no-check]
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "simulator/art.h"
#include "simulator/bmp.h"
#include "simulator/dictionary.h"
#include "simulator/generator/self_check.h"

namespace {

namespace fs = std::filesystem;

fs::path path_of(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// Rewrites a file only when its bytes change, so that a rebuild does not
// touch the assets (and whatever copies them) for nothing.
bool write_if_changed(const std::string& utf8_path, const std::string& bytes) {
  const auto old = orvo::read_file(utf8_path);
  if (old && *old == bytes) return true;
  std::error_code ec;
  fs::create_directories(path_of(utf8_path).parent_path(), ec);
  return orvo::write_file_atomic(utf8_path, bytes);
}

int usage() {
  std::fprintf(stderr, "usage: orvo_sim_generator --names FILE --words FILE --out FOLDER [--stamp FILE] [--no-check]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string names_file, words_file, out, stamp;
  bool check = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--names" && has_value) names_file = argv[++i];
    else if (a == "--words" && has_value) words_file = argv[++i];
    else if (a == "--out" && has_value) out = argv[++i];
    else if (a == "--stamp" && has_value) stamp = argv[++i];
    else if (a == "--no-check") check = false;
    else return usage();
  }
  if (names_file.empty() || words_file.empty() || out.empty()) return usage();

  const auto names_text = orvo::read_file(names_file);
  const auto words_text = orvo::read_file(words_file);
  if (!names_text || !words_text) {
    std::fprintf(stderr, "orvo_sim_generator: cannot read %s\n", (!names_text ? names_file : words_file).c_str());
    return 1;
  }
  std::vector<std::string> errors;
  const auto templates = orvo::sim::parse_template_names(*names_text, errors);
  const auto words = orvo::sim::parse_word_names(*words_text, errors);
  for (const auto& e : errors) std::fprintf(stderr, "orvo_sim_generator: %s\n", e.c_str());
  if (!errors.empty()) return 1;

  for (const auto& t : templates) {
    const std::string path = out + "/" + orvo::sim::template_file_path(t.name);
    if (!write_if_changed(path, orvo::sim::encode_bmp24(orvo::sim::make_template_art(t)))) {
      std::fprintf(stderr, "orvo_sim_generator: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::vector<orvo::sim::WordMask> masks;
  for (const auto& w : words) masks.push_back(orvo::sim::make_word_mask(w.word));
  if (!write_if_changed(out + "/zk.txt", orvo::utf8_to_gbk(orvo::sim::format_dictionary(masks)))) {
    std::fprintf(stderr, "orvo_sim_generator: cannot write %s/zk.txt\n", out.c_str());
    return 1;
  }

  if (check) {
    const auto problems = orvo::sim::self_check(out, templates, words);
    for (const auto& p : problems) std::fprintf(stderr, "orvo_sim_generator: %s\n", p.c_str());
    if (!problems.empty()) return 1;
  }
  if (!stamp.empty()) orvo::write_file_atomic(stamp, std::to_string(templates.size()) + " templates, " +
                                                        std::to_string(words.size()) + " words\n");
  std::printf("orvo_sim_generator: %zu templates, %zu words in %s%s\n", templates.size(), words.size(), out.c_str(),
              check ? ", checked" : "");
  return 0;
}
