#pragma once
// The templates and words a scene draws, read from an assets folder laid out
// as the program expects it beside itself: bitmaps in the folder and its
// sub-folders, the dictionary "zk.txt". Templates are read on first use and
// kept; safe to use from several threads.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/surface.h"
#include "simulator/art.h"

namespace orvo::sim {

struct Template {
  engine::Image image;
  // True when the four corners share one colour: the engine ignores it, and
  // scenes show the background through it.
  bool transparent = false;
  std::uint32_t key = 0;
};

class Assets {
 public:
  // Reads the dictionary now; problems (no zk.txt, malformed lines) go to
  // errors and leave those words out.
  static std::shared_ptr<Assets> load(const std::string& folder, std::vector<std::string>& errors);

  const std::string& folder() const { return folder_; }

  // The template of a name as the scripts write it, or null when the file is
  // missing or not a bitmap (reported once in the log).
  const Template* find_template(const std::string& name) const;

  // The first dictionary entry of a word, or null.
  const WordMask* find_word(const std::string& word) const;

  // Problems met while reading templates, in the order they were met.
  std::vector<std::string> problems() const;

 private:
  explicit Assets(std::string folder) : folder_(std::move(folder)) {}

  std::string folder_;
  std::map<std::string, WordMask> words_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::unique_ptr<Template>> templates_;  // null: unreadable
  mutable std::vector<std::string> problems_;
};

}  // namespace orvo::sim
