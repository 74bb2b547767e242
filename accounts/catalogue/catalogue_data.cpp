#include "accounts/catalogue/catalogue_data.h"

#include <charconv>

#include "core/text.h"

namespace orvo {
namespace {

std::string number_text(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);  // shortest form that reads back the same
  return std::string(text, result.ptr);
}

template <typename T>
bool read_number(std::string_view text, T& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string search_line(const CataloguedSearch& s) {
  const SearchArea& a = s.area;
  return "search\t" + std::to_string(a.left) + "," + std::to_string(a.top) + "," + std::to_string(a.right) + "," +
         std::to_string(a.bottom) + "\t" + s.names + "\t" + s.colour + "\t" + number_text(s.similarity) + "\t" +
         std::to_string(s.direction) + "\n";
}

bool read_area(std::string_view text, SearchArea& area) {
  const std::vector<std::string> corners = split(text, ",");
  return corners.size() == 4 && read_number(corners[0], area.left) && read_number(corners[1], area.top) &&
         read_number(corners[2], area.right) && read_number(corners[3], area.bottom);
}

}  // namespace

std::string SearchArea::text() const {
  std::string text = "(";
  text += std::to_string(left) + "," + std::to_string(top) + ")-(" + std::to_string(right) + "," +
          std::to_string(bottom) + ")";
  return text;
}

std::string catalogue_data(const SearchCatalogue& catalogue) {
  std::string text;
  for (const std::string& feature : catalogue.features) text += "feature\t" + feature + "\n";
  for (const auto& [name, entry] : catalogue.entries) {
    text += std::string("entry\t") + (entry.word ? "word" : "template") + "\t" + name + "\n";
    for (const std::string& feature : entry.features) text += "used-by\t" + feature + "\n";
    for (const CataloguedSearch& search : entry.searches) text += search_line(search);
  }
  return text;
}

std::optional<SearchCatalogue> parse_catalogue_data(std::string_view text, std::string* error) {
  SearchCatalogue catalogue;
  CatalogueEntry* entry = nullptr;
  int line_number = 0;
  auto fail = [&](const std::string& why) -> std::optional<SearchCatalogue> {
    if (error) *error = "line " + std::to_string(line_number) + ": " + why;
    return std::nullopt;
  };
  for (const std::string& line : split(text, "\n")) {
    ++line_number;
    if (line.empty()) continue;
    const std::vector<std::string> fields = split(line, "\t");
    const std::string& kind = fields[0];
    if (kind == "feature" && fields.size() == 2) {
      catalogue.features.push_back(fields[1]);
    } else if (kind == "entry" && fields.size() == 3 && (fields[1] == "word" || fields[1] == "template")) {
      entry = &catalogue.entries[fields[2]];
      entry->word = fields[1] == "word";
    } else if (kind == "used-by" && fields.size() == 2) {
      if (!entry) return fail("a feature before any entry");
      entry->features.insert(fields[1]);
    } else if (kind == "search" && fields.size() == 6) {
      if (!entry) return fail("a search before any entry");
      CataloguedSearch search;
      search.words = entry->word;
      search.names = fields[2];
      search.colour = fields[3];
      if (!read_area(fields[1], search.area)) return fail("not a rectangle: " + fields[1]);
      if (!read_number(fields[4], search.similarity)) return fail("not a similarity: " + fields[4]);
      if (!read_number(fields[5], search.direction)) return fail("not a direction: " + fields[5]);
      entry->searches.insert(search);
    } else {
      return fail("not a catalogue line: " + line.substr(0, 60));
    }
  }
  return catalogue;
}

}  // namespace orvo
