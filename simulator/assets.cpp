#include "simulator/assets.h"

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "simulator/bmp.h"
#include "simulator/dictionary.h"

namespace orvo::sim {

std::shared_ptr<Assets> Assets::load(const std::string& folder, std::vector<std::string>& errors) {
  std::shared_ptr<Assets> assets(new Assets(folder));
  const auto bytes = read_file(join_path(folder, "zk.txt"));
  if (!bytes) {
    errors.push_back("no dictionary zk.txt in " + folder);
    return assets;
  }
  for (auto& w : parse_dictionary(gbk_to_utf8(*bytes), errors)) {
    const std::string word = w.word;
    assets->words_.emplace(word, std::move(w));
  }
  return assets;
}

const Template* Assets::find_template(const std::string& name) const {
  std::lock_guard lock(mutex_);
  const auto found = templates_.find(name);
  if (found != templates_.end()) return found->second.get();
  std::unique_ptr<Template> loaded;
  const std::string path = join_path(folder_, template_file_path(name));
  const auto bytes = read_file(path);
  std::string why;
  if (!bytes) {
    problems_.push_back("template " + name + ": no file " + path);
  } else if (auto image = decode_bmp(*bytes, &why)) {
    loaded = std::make_unique<Template>();
    const std::uint32_t corner = image->at(0, 0);
    loaded->transparent = corner == image->at(image->width - 1, 0) && corner == image->at(0, image->height - 1) &&
                          corner == image->at(image->width - 1, image->height - 1);
    loaded->key = corner;
    loaded->image = std::move(*image);
  } else {
    problems_.push_back("template " + name + ": " + why);
  }
  const Template* result = loaded.get();
  templates_.emplace(name, std::move(loaded));
  return result;
}

const WordMask* Assets::find_word(const std::string& word) const {
  const auto found = words_.find(word);
  return found == words_.end() ? nullptr : &found->second;
}

std::vector<std::string> Assets::problems() const {
  std::lock_guard lock(mutex_);
  return problems_;
}

}  // namespace orvo::sim
