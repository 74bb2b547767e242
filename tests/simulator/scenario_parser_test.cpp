// The scenario format: a well-formed file with every kind of statement, and
// malformed ones, each of which must be refused with its line and a reason
// (never a crash, never a half-read scenario).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "core/files.h"
#include "simulator/scenario.h"

namespace orvo::sim {
namespace {

const char* kSample = R"(# a comment
scenario sample
size 640 480
start first
var gender male

panel popup modal
  box 8c8c8c 10 10 100 100    # trailing comment
  image 确定.bmp 20 20
  on click left image 确定.bmp : hide popup

state first
  field account 10 10 200 30
  field password 10 40 200 60 secret max 8
  word 角色选择 ffc800 300 300 if gender=female
  list nation 10 100 22 3 scroll 0 90 300 200
  item 楚国 a白.bmp a蓝.bmp
  item 吴国 b白.bmp b蓝.bmp
  use popup
  on click double 1 2 3 4 if !popup, login!=bad : goto second; record went there ${account}
  on key enter : show popup
  on key 65 : set gender female
  on type account : focus password
  on after 1500 : toggle popup
  on enter : unfocus

state second
  on click right anywhere : launch; activate; clear account; unset gender
)";

TEST(ScenarioParser, ReadsEveryKindOfStatement) {
  const ParseResult parsed = parse_scenario(kSample, "sample.scn");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  const Scenario& s = *parsed.scenario;
  EXPECT_EQ(s.title, "sample");
  EXPECT_EQ(s.width, 640);
  EXPECT_EQ(s.start, "first");
  ASSERT_EQ(s.variables.size(), 1u);
  EXPECT_EQ(s.variables[0].second, "male");

  const Block* popup = s.panel("popup");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->modal);
  EXPECT_EQ(popup->elements[0].colour, 0x8C8C8Cu);
  EXPECT_EQ(popup->rules[0].target.kind, Target::Kind::image);

  const Block* first = s.state("first");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->elements.size(), 4u);
  EXPECT_TRUE(first->elements[1].secret);
  EXPECT_EQ(first->elements[1].max_length, 8);
  EXPECT_EQ(first->elements[2].conditions[0].kind, Condition::Kind::equals);
  EXPECT_EQ(first->elements[3].items.size(), 2u);
  EXPECT_EQ(first->elements[3].rect.bottom, 200);
  EXPECT_EQ(first->panels, std::vector<std::string>{"popup"});

  ASSERT_EQ(first->rules.size(), 6u);
  const Rule& dbl = first->rules[0];
  EXPECT_EQ(dbl.click, ClickKind::double_left);
  EXPECT_EQ(dbl.target.region.right, 3);
  ASSERT_EQ(dbl.conditions.size(), 2u);
  EXPECT_EQ(dbl.conditions[0].kind, Condition::Kind::is_unset);
  EXPECT_EQ(dbl.conditions[1].kind, Condition::Kind::differs);
  ASSERT_EQ(dbl.actions.size(), 2u);
  EXPECT_EQ(dbl.actions[1].value, "went there ${account}");
  EXPECT_EQ(first->rules[1].key, 13);
  EXPECT_EQ(first->rules[2].key, 65);
  EXPECT_EQ(first->rules[4].after_ms, 1500);
  EXPECT_EQ(s.state("second")->rules[0].actions.size(), 4u);
}

TEST(ScenarioParser, ReadsCountersRepeatingRulesHeldKeysAndComparisons) {
  const ParseResult parsed = parse_scenario(R"(record moves
state s
  on every 250 if held ctrl, !held 87, kills>=3, kills<10, level>-1, level<=30, name=a>b : add kills -2
  on key f2 if row>16 : add kills 1
)", "t.scn");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  EXPECT_TRUE(parsed.scenario->record_moves);
  const Rule& every = parsed.scenario->state("s")->rules[0];
  EXPECT_EQ(every.event, Rule::Event::every);
  EXPECT_EQ(every.period_ms, 250);
  using K = Condition::Kind;
  const std::vector<std::tuple<K, std::string, std::int64_t, int, std::string>> want{
      {K::held, "held", 0, 17, ""},           {K::not_held, "held", 0, 87, ""},
      {K::greater_equal, "kills", 3, 0, "3"}, {K::less, "kills", 10, 0, "10"},
      {K::greater, "level", -1, 0, "-1"},     {K::less_equal, "level", 30, 0, "30"},
      {K::equals, "name", 0, 0, "a>b"},
  };
  ASSERT_EQ(every.conditions.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const Condition& c = every.conditions[i];
    EXPECT_EQ(std::tie(c.kind, c.name, c.number, c.key, c.value), want[i]) << i;
  }
  ASSERT_EQ(every.actions.size(), 1u);
  EXPECT_EQ(every.actions[0].kind, Action::Kind::add);
  EXPECT_EQ(every.actions[0].number, -2);
  const Rule& f2 = parsed.scenario->state("s")->rules[1];
  EXPECT_EQ(f2.key, 113);
  EXPECT_EQ(f2.conditions[0].kind, K::greater);
  EXPECT_FALSE(parse_scenario("state s\n", "t.scn").scenario->record_moves);
}

TEST(ScenarioParser, ReadsDecoysShadesCoversAndBusyTimes) {
  const ParseResult parsed = parse_scenario(R"(
state s
  busy 400
  image a.bmp 1 2 decoy shade 40 cover 10 if ready
  word 南郊 ffffff 5 6 cover 15 decoy
  image a.bmp 1 2
)", "t.scn");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  const Block& s = parsed.scenario->states.front();
  EXPECT_EQ(s.busy_ms, 400);
  const Element& image = s.elements[0];
  EXPECT_TRUE(image.decoy);
  EXPECT_EQ(image.shade, 40);
  EXPECT_EQ(image.cover, 10);
  EXPECT_EQ(image.conditions.size(), 1u);
  EXPECT_TRUE(s.elements[1].decoy);
  EXPECT_EQ(s.elements[1].cover, 15);
  // The same template twice: two copies, the second a plain one.
  EXPECT_FALSE(s.elements[2].decoy);
  EXPECT_EQ(s.elements[2].cover, 0);
}

TEST(ScenarioParser, StartDefaultsToTheFirstState) {
  const ParseResult parsed = parse_scenario("state a\nstate b\n", "x.scn");
  ASSERT_TRUE(parsed.scenario);
  EXPECT_EQ(parsed.scenario->start, "a");
  EXPECT_EQ(parsed.scenario->width, 1280);
}

TEST(ScenarioParser, RefusesMalformedInputWithItsLine) {
  struct Case {
    const char* text;
    const char* message;  // part of the error
  };
  const Case cases[] = {
      {"", "at least one state"},
      {"image a.bmp 1 2\nstate s", ":1: 'image' must follow a state or panel"},
      {"state s\nimgae a.bmp 1 2", ":2: unknown statement 'imgae'"},
      {"state s\nimage a.bmp 1", "expected: image NAME X Y"},
      {"state s\nimage a.bmp x 2", "expected: image NAME X Y"},
      {"state s\nbox 000000 1 1 5 5", "must keep every channel"},
      {"state s\nbox 8c8c8c 5 5 1 1", "expected: box"},
      {"state s\nword w gg0000 1 1", "expected: word"},
      {"state s\nfield f 1 1 9 9 bold", "unknown field option 'bold'"},
      {"state s\nitem a b c", "'item' must follow a list"},
      {"state s\nlist l 1 1 10 2", "list l has no items"},
      {"state s\nimage a.bmp 2000 2", "outside the 1280x800 canvas"},
      {"size 0 10\nstate s", "expected: size"},
      {"size 10 10\nsize 10 10\nstate s", "'size' given twice"},
      {"noise loud\nstate s", "expected: noise"},
      {"start nowhere\nstate s", "start state 'nowhere' is not defined"},
      {"state s\nstate s", "'s' is defined twice"},
      {"state s\nuse p", "uses unknown panel 'p'"},
      {"panel p\nuse q\nstate s", "'use PANEL' belongs in a state"},
      {"state s\non click left 1 2 3 4 goto t", "expected: on EVENT"},
      {"state s\non click middle anywhere : goto s", "click must be left, right or double"},
      {"state s\non click left here : goto s", "click target must be"},
      {"state s\non click left image a.bmp : goto s", "s shows no image 'a.bmp' to click"},
      {"state s\non key 999 : goto s", "expected: on key CODE"},
      {"state s\non after -5 : goto s", "expected: on after"},
      {"state s\non wobble : goto s", "unknown event 'wobble'"},
      {"state s\non enter : fly away", "unknown action 'fly'"},
      {"state s\non enter : ", "at least one action"},
      {"state s\non enter : goto nowhere", "goto unknown state 'nowhere'"},
      {"state s\non enter : show s", "unknown panel 's'"},
      {"state s\non enter : focus f", "unknown field 'f'"},
      {"state s\non type f : goto s", "unknown field 'f'"},
      {"state s\nfield f 1 1 9 9\non enter : set f x", "'f' is a field"},
      {"state s\non enter if login=maybe : goto s", "login is ok, new or bad"},
      {"state s\non enter if a b : goto s", "bad condition 'a b'"},
      {"state s\non enter : launch now", "'launch' takes nothing"},
      {"state s\ninclude other.scn", "cannot read included file other.scn"},
      {"state s\non every 0 : goto s", "expected: on every MILLISECONDS"},
      {"state s\non every soon : goto s", "expected: on every MILLISECONDS"},
      {"state s\non enter : add n", "expected: add NAME WHOLE_NUMBER"},
      {"state s\non enter : add n 1.5", "expected: add NAME WHOLE_NUMBER"},
      {"state s\nfield f 1 1 9 9\non enter : add f 1", "'f' is a field"},
      {"state s\non enter : set row 3", "'row' is the client's own value"},
      {"state s\non enter : add state 1", "'state' is the client's own value"},
      {"state s\nfield row 1 1 9 9", "'row' is a reserved name"},
      {"state s\nlist state 1 1 9 2\nitem a b.bmp c.bmp", "'state' is a reserved name"},
      {"var row 3\nstate s", "'row' is the client's own value"},
      {"state s\non enter if n>x : goto s", "a comparison needs a whole number"},
      {"state s\non enter if n<= : goto s", "a comparison needs a whole number"},
      {"state s\non enter if >3 : goto s", "bad condition '>3'"},
      {"state s\non enter if n!3 : goto s", "bad condition 'n!3'"},
      {"state s\non enter if held shiftlock : goto s", "expected held CODE"},
      {"state s\non enter if !held 300 : goto s", "expected held CODE"},
      {"record clicks\nstate s", "expected: record moves"},
      {"state s\non key f13 : goto s", "expected: on key CODE"},
      {"state s\nimage a.bmp 1 2 shade", "shade takes 0..127"},
      {"state s\nimage a.bmp 1 2 shade 128", "shade takes 0..127"},
      {"state s\nimage a.bmp 1 2 cover 101", "cover takes a percentage"},
      {"state s\nimage a.bmp 1 2 bright", "unknown image option 'bright'"},
      {"state s\nword w ffffff 1 2 shade 3", "unknown word option 'shade'"},
      {"busy 300\nstate s", "'busy MILLISECONDS' belongs in a state or panel"},
      {"state s\nbusy -1", "'busy MILLISECONDS'"},
  };
  for (const Case& c : cases) {
    const ParseResult parsed = parse_scenario(c.text, "t.scn");
    EXPECT_FALSE(parsed.scenario) << c.text;
    ASSERT_FALSE(parsed.errors.empty()) << c.text;
    EXPECT_NE(parsed.errors.front().find(c.message), std::string::npos)
        << c.text << "\n  gave: " << parsed.errors.front();
    EXPECT_EQ(parsed.errors.front().rfind("t.scn:", 0), 0u) << parsed.errors.front();
  }
}

TEST(ScenarioParser, ReportsEveryErrorNotJustTheFirst) {
  const ParseResult parsed = parse_scenario("state s\nimgae 1\nbox 1\non x : y\n", "t.scn");
  EXPECT_EQ(parsed.errors.size(), 3u);
}

TEST(ScenarioParser, IncludesFilesAndRefusesLoops) {
  const std::map<std::string, std::string> files{
      {"more.scn", "state extra\n  on enter : goto main\n"},
      {"loop.scn", "include loop.scn\n"},
      {"broken.scn", "state b\n  frobnicate\n"},
  };
  const IncludeReader reader = [&](const std::string& name) -> std::optional<std::string> {
    const auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  const ParseResult ok = parse_scenario("state main\n  on enter : goto extra\ninclude more.scn\n", "m.scn", reader);
  ASSERT_TRUE(ok.scenario) << ok.errors.front();
  EXPECT_NE(ok.scenario->state("extra"), nullptr);

  const ParseResult loop = parse_scenario("state main\ninclude loop.scn\n", "m.scn", reader);
  ASSERT_FALSE(loop.errors.empty());
  EXPECT_NE(loop.errors.front().find("loops"), std::string::npos) << loop.errors.front();

  // An error inside an included file names that file and its line.
  const ParseResult broken = parse_scenario("state main\ninclude broken.scn\n", "m.scn", reader);
  ASSERT_FALSE(broken.errors.empty());
  EXPECT_EQ(broken.errors.front().rfind("broken.scn:2:", 0), 0u) << broken.errors.front();
}

// Every scenario file of the folder, except those only read through another's
// "include" (they may name states of the file including them).
TEST(ScenarioParser, TheShippedScenariosParse) {
  const std::string folder = ORVO_SIM_SCENARIOS_DIR;
  std::vector<std::string> names;
  std::string all_text;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".scn") {
      names.push_back(entry.path().filename().string());
      all_text += read_file(folder + "/" + names.back()).value_or("") + "\n";
    }
  int checked = 0;
  for (const std::string& name : names) {
    if (all_text.find("include " + name + "\n") != std::string::npos) continue;
    ++checked;
    const ParseResult parsed = load_scenario(folder + "/" + name);
    EXPECT_TRUE(parsed.errors.empty()) << name << ": " << parsed.errors.front();
  }
  EXPECT_GE(checked, 4);
}

}  // namespace
}  // namespace orvo::sim
