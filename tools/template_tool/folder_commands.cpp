#include "tools/template_tool/folder_commands.h"

#include "accounts/catalogue/catalogue_data.h"
#include "app/template_check.h"
#include "ui/control_layout.h"

namespace orvo::template_tool {

std::string folder_usage() {
  return R"usage(  orvo-template catalogue
      Every template and word the scripts search: which features search it, in which rectangles, with which
      colour tolerance and similarity (the catalogue the program carries, made from the scripts).
  orvo-template catalogue --explore
      Runs every feature and the login against a stand-in engine and prints what they search, as the data
      the program carries (tools/update-search-catalogue.sh writes it to app/search_catalogue.data).
  orvo-template check FOLDER [--dict zk.txt]
      The program's start-up check on FOLDER: every template present, a bitmap the engine reads and not larger
      than a rectangle it is searched in; every word in the dictionary. Exit 1 when something is wrong.
)usage";
}

std::optional<int> run_folder_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                      const std::function<SearchCatalogue()>& catalogue) {
  if (args.empty() || (args[0] != "catalogue" && args[0] != "check")) return std::nullopt;
  if (args[0] == "catalogue" && args.size() == 2 && args[1] == "--explore") {
    out << catalogue_data(catalogue ? catalogue() : catalogue_searches(list_items));
    return 0;
  }
  std::optional<SearchCatalogue> carried;
  std::string error;
  if (catalogue) {
    carried = catalogue();
  } else if (!(carried = built_in_catalogue(&error))) {
    err << "orvo-template: the catalogue this program carries cannot be read (" << error << ")\n";
    return 2;
  }
  if (args[0] == "catalogue") {
    if (args.size() != 1) {
      err << "orvo-template: catalogue takes --explore or nothing\n\n" << folder_usage();
      return 2;
    }
    out << describe_catalogue(*carried);
    return 0;
  }
  std::string dict = "zk.txt";
  const bool with_dict = args.size() == 4 && args[2] == "--dict";
  if (args.size() != 2 && !with_dict) {
    err << "orvo-template: check takes a folder (and --dict NAME)\n\n" << folder_usage();
    return 2;
  }
  if (with_dict) dict = args[3];
  const TemplateCheck check = check_template_folder(*carried, args[1], dict);
  if (check.ok()) {
    out << "every template and word the scripts search is there and usable\n";
    return 0;
  }
  out << describe_template_check(check);
  return 1;
}

}  // namespace orvo::template_tool
