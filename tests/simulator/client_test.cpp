// A simulated client running small scenarios on the generated assets: what
// it draws, how rules react to input and time, and that input nothing takes
// is recorded rather than fatal.
#include <gtest/gtest.h>

#include <algorithm>

#include "simulator/background.h"
#include "simulator/client.h"
#include "simulator/palette.h"

namespace orvo::sim {
namespace {

std::shared_ptr<Assets> shared_assets() {
  static std::shared_ptr<Assets> assets = [] {
    std::vector<std::string> errors;
    auto a = Assets::load(ORVO_SIM_ASSETS_DIR, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return a;
  }();
  return assets;
}

class ClientTest : public ::testing::Test {
 protected:
  std::shared_ptr<Client> make(const std::string& text, std::shared_ptr<const Accounts> accounts = nullptr,
                               int row = 0) {
    const ParseResult parsed = parse_scenario(text, "test.scn");
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    return std::make_shared<Client>(parsed.scenario, shared_assets(), std::move(accounts), [this] { return now; },
                                    row);
  }
  // "time detail" of the events of a kind.
  static std::vector<std::string> timed(const Client& c, const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& e : c.events())
      if (e.kind == kind) out.push_back(std::to_string(e.time_ms) + ' ' + e.detail);
    return out;
  }
  static std::vector<std::string> kinds(const Client& c, const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& e : c.events())
      if (e.kind == kind) out.push_back(e.detail);
    return out;
  }
  static void click_at(Client& c, int x, int y, ClickKind kind = ClickKind::left) {
    c.move_to(x, y);
    c.click(kind);
  }
  std::int64_t now = 1000;
};

TEST_F(ClientTest, DrawsElementsOverTheBackground) {
  auto c = make(R"(
size 200 100
noise still
state s
  box 8c8c8c 0 0 20 20
  image 确定.bmp 30 10
  image 叉号.bmp 100 10
  word 南郊 ffffff 150 60
)");
  engine::Image frame;
  c->render({0, 0, 200, 100}, frame);
  ASSERT_EQ(frame.width, 200);
  ASSERT_EQ(frame.height, 100);
  EXPECT_EQ(frame.at(5, 5), 0x8C8C8Cu);

  const Template* ok = shared_assets()->find_template("确定.bmp");
  ASSERT_NE(ok, nullptr);
  for (int y = 0; y < ok->image.height; ++y)
    for (int x = 0; x < ok->image.width; ++x) ASSERT_EQ(frame.at(30 + x, 10 + y), ok->image.at(x, y));

  // A transparent corner shows the background, not the key colour.
  const Template* cross = shared_assets()->find_template("叉号.bmp");
  ASSERT_TRUE(cross->transparent);
  EXPECT_EQ(frame.at(100, 10), background_pixel(100, 10, 0));

  const WordMask* word = shared_assets()->find_word("南郊");
  ASSERT_NE(word, nullptr);
  for (int y = 0; y < word->height; ++y)
    for (int x = 0; x < word->width; ++x)
      ASSERT_EQ(frame.at(150 + x, 60 + y) == 0xFFFFFFu, word->at(x, y));

  // Away from the elements: the quiet background.
  EXPECT_TRUE(is_quiet_colour(frame.at(190, 5)));

  // A part of the canvas, and a rectangle reaching outside it (clipped).
  engine::Image part;
  c->render({30, 10, 40, 15}, part);
  EXPECT_EQ(part.width, 10);
  EXPECT_EQ(part.at(0, 0), ok->image.at(0, 0));
  c->render({190, -10, 260, 5}, part);
  EXPECT_EQ(part.width, 10);
  EXPECT_EQ(part.height, 5);
}

TEST_F(ClientTest, NoisePerFrameChangesTheBackgroundOnly) {
  auto c = make("size 64 32\nstate s\n  image 确定.bmp 0 0\n");
  engine::Image a, b;
  c->render({0, 0, 64, 32}, a);
  c->render({0, 0, 64, 32}, b);
  EXPECT_EQ(a.at(1, 1), b.at(1, 1));
  int differ = 0;
  for (int x = 0; x < 64; ++x) differ += a.at(x, 30) != b.at(x, 30);
  EXPECT_GT(differ, 10);
}

TEST_F(ClientTest, ClicksRunTheFirstMatchingRuleAndRecordMisses) {
  auto c = make(R"(
state a
  image 确定.bmp 100 100
  on click left image 确定.bmp : goto b
  on click right 0 0 50 50 : record corner right
state b
  on click double anywhere : goto a
)");
  click_at(*c, 10, 10);                        // nothing there for a left click
  click_at(*c, 10, 10, ClickKind::right);      // the region rule
  click_at(*c, 101, 101);                      // the image
  EXPECT_EQ(c->state(), "b");
  click_at(*c, 500, 500, ClickKind::double_left);
  EXPECT_EQ(c->state(), "a");
  EXPECT_EQ(kinds(*c, "miss"), std::vector<std::string>{"left 10,10"});
  EXPECT_EQ(kinds(*c, "corner"), std::vector<std::string>{"right"});
  EXPECT_EQ(kinds(*c, "state"), (std::vector<std::string>{"-> a", "a -> b", "b -> a"}));
}

// A host that keeps its own record of a night: every event reaches its
// listener in order, and the client holds none of them beside it.
TEST_F(ClientTest, AListenerThatKeepsTheRecordLeavesTheClientHoldingNone) {
  auto c = make("state a\n  on click left anywhere : record took ${state}\n");
  std::vector<std::string> heard;
  c->set_event_listener([&](const Event& e) { heard.push_back(e.kind + ' ' + e.detail); }, false);
  click_at(*c, 5, 5);
  c->key_down(65);
  EXPECT_EQ(heard, (std::vector<std::string>{"click left 5,5", "took a", "keydown 65", "ignored key 65"}));
  EXPECT_EQ(c->events().size(), 1u) << "only what it recorded before: entering its first state";
}

TEST_F(ClientTest, ModalPanelSwallowsClicksOutsideItself) {
  auto c = make(R"(
panel popup modal
  image 确定.bmp 100 100
  on click left image 确定.bmp : hide popup
state s
  use popup
  on enter : show popup
  on click left 0 0 50 50 : record behind clicked
)");
  click_at(*c, 10, 10);
  EXPECT_TRUE(kinds(*c, "behind").empty());
  EXPECT_EQ(kinds(*c, "miss").size(), 1u);
  click_at(*c, 102, 102);
  EXPECT_EQ(c->value("popup"), "");
  click_at(*c, 10, 10);
  EXPECT_EQ(kinds(*c, "behind").size(), 1u);
}

TEST_F(ClientTest, ABusyPanelOrStateIgnoresInputUntilItHasBeenShownLongEnough) {
  auto c = make(R"(
panel dialog
  busy 500
  image 确定.bmp 100 100
  field name 300 100 400 120
  on click left image 确定.bmp : record pressed; hide dialog
  on key enter : record entered
state s
  busy 300
  use dialog
  on key esc : record escaped
  on key M : show dialog
  on click left 0 0 50 50 : record corner
)");
  // The state is busy, but the click it does not take still misses as before.
  click_at(*c, 10, 10);
  c->key_down(27);
  click_at(*c, 60, 60);
  now += 300;
  c->key_down(27);
  EXPECT_EQ(kinds(*c, "ignored"), (std::vector<std::string>{"click left 10,10", "key 27"}));
  EXPECT_EQ(kinds(*c, "miss"), std::vector<std::string>{"left 60,60"});
  EXPECT_EQ(kinds(*c, "escaped").size(), 1u);

  c->key_down('M');
  now += 499;
  click_at(*c, 102, 102);
  c->key_down(13);
  click_at(*c, 310, 110);  // the field does not take the focus either
  EXPECT_EQ(c->value("focus"), "");
  EXPECT_TRUE(kinds(*c, "pressed").empty());
  EXPECT_TRUE(kinds(*c, "entered").empty());
  now += 1;
  c->key_down(13);
  click_at(*c, 102, 102);
  EXPECT_EQ(kinds(*c, "entered").size(), 1u);
  EXPECT_EQ(kinds(*c, "pressed").size(), 1u);

  // Shown again, it is busy again.
  c->key_down('M');
  click_at(*c, 102, 102);
  EXPECT_EQ(kinds(*c, "pressed").size(), 1u);
  EXPECT_EQ(c->value("dialog"), "1");
}

TEST_F(ClientTest, AButtonTakesOnlyClicksInsideItsOwnArea) {
  auto c = make(R"(
state s
  image 确定.bmp 100 100
  on click left image 确定.bmp : record pressed
)");
  const Template* button = shared_assets()->find_template("确定.bmp");
  ASSERT_NE(button, nullptr);
  const int right = 100 + button->image.width, bottom = 100 + button->image.height;
  // An offset 20 px off, or one past an edge, misses; the last pixel inside does not.
  click_at(*c, right + 19, 105);
  click_at(*c, right, 105);
  click_at(*c, 105, bottom);
  click_at(*c, 99, 105);
  EXPECT_EQ(kinds(*c, "miss").size(), 4u);
  EXPECT_TRUE(kinds(*c, "pressed").empty());
  click_at(*c, right - 1, bottom - 1);
  click_at(*c, 100, 100);
  EXPECT_EQ(kinds(*c, "pressed").size(), 2u);
}

TEST_F(ClientTest, ADecoyTakesTheClickAndRecordsIt) {
  auto c = make(R"(
state s
  image 确定.bmp 100 100
  image 确定.bmp 100 200 decoy
  on click left image 确定.bmp : record pressed
)");
  click_at(*c, 102, 202, ClickKind::right);
  click_at(*c, 102, 202);
  EXPECT_EQ(kinds(*c, "bad-decoy"), (std::vector<std::string>{"确定.bmp right 102,202", "确定.bmp left 102,202"}));
  EXPECT_TRUE(kinds(*c, "pressed").empty());
  click_at(*c, 102, 102);
  EXPECT_EQ(kinds(*c, "pressed").size(), 1u);
}

TEST_F(ClientTest, FieldsTakeFocusTextAndEditingKeys) {
  auto c = make(R"(
state s
  field account 10 10 200 30 max 6
  field password 10 40 200 60 secret
  on type account : record typed ${account}
  on key enter : record entered ${account}/${password}
)");
  c->type("early");  // nothing focused yet
  click_at(*c, 20, 20);
  EXPECT_EQ(c->value("focus"), "account");
  c->type("ab");
  c->type("中文cdef");  // stops at six characters
  EXPECT_EQ(c->value("account"), "ab中文cd");
  c->key_down(8);
  c->key_down(8);
  c->key_down(46);  // Delete: the caret is at the end, nothing after it
  EXPECT_EQ(c->value("account"), "ab中文");
  click_at(*c, 20, 50);
  c->type("pw");
  c->key_down(13);
  c->key_down(27);  // no rule for Esc
  EXPECT_EQ(kinds(*c, "lost"), std::vector<std::string>{"early"});
  EXPECT_EQ(kinds(*c, "type"), (std::vector<std::string>{"account ab", "account 中文cdef", "password pw"}));
  EXPECT_EQ(kinds(*c, "entered"), std::vector<std::string>{"ab中文/pw"});
  EXPECT_EQ(kinds(*c, "ignored"), std::vector<std::string>{"key 27"});
}

TEST_F(ClientTest, TimedRulesRunOnTheClockGiven) {
  auto c = make(R"(
panel toast
  on after 300 : hide toast
state a
  use toast
  on after 1000 : goto b
state b
  use toast
  on enter : show toast
  on after 500 : record settled
)");
  now += 999;
  c->advance();
  EXPECT_EQ(c->state(), "a");
  now += 1;
  c->advance();
  EXPECT_EQ(c->state(), "b");
  EXPECT_EQ(c->value("toast"), "1");
  now += 300;  // the panel's time counts from when it was shown
  c->advance();
  EXPECT_EQ(c->value("toast"), "");
  now += 200;
  engine::Image frame;
  c->render({0, 0, 1, 1}, frame);  // a capture runs due rules too
  EXPECT_EQ(kinds(*c, "settled").size(), 1u);
  now += 10000;
  c->advance();
  EXPECT_EQ(kinds(*c, "settled").size(), 1u);  // once per visit
}

TEST_F(ClientTest, RulesThatCallEachOtherForeverAreCutOff) {
  auto c = make(R"(
state a
  on key 65 : goto b
  on enter : goto b
state b
  on enter : goto a
)");
  c->key_down(65);
  const auto errors = kinds(*c, "error");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("without end"), std::string::npos);
}

TEST_F(ClientTest, ConditionsSelectElementsAndRules) {
  auto c = make(R"(
var gender male
state s
  image 选择女.bmp 10 10 if gender!=female
  image 新区功能/一键创号/已选择女.bmp 10 10 if gender=female
  on click left 10 10 60 60 if gender=male : set gender female
  on click left 10 10 60 60 : unset gender
)", nullptr);
  // The second image name does not exist: the client reports it.
  EXPECT_FALSE(kinds(*c, "error").empty());
  const Template* chosen = shared_assets()->find_template("新区功能/一键创号/已选择女.bmp");
  ASSERT_NE(chosen, nullptr);
  engine::Image after;
  click_at(*c, 30, 30);
  EXPECT_EQ(c->value("gender"), "female");
  c->render({0, 0, 100, 100}, after);
  EXPECT_EQ(after.at(30, 30), chosen->image.at(20, 20));
  click_at(*c, 30, 30);
  EXPECT_EQ(c->value("gender"), "");
}

TEST_F(ClientTest, ListsScrollWithTheWheelAndSelectByClick) {
  auto c = make(R"(
var nation 楚国
state s
  list nation 70 520 22 2 scroll 62 516 252 693
  item 楚国 新区功能/起号任务/国家/起号楚国白.bmp 新区功能/起号任务/国家/起号楚国蓝.bmp
  item 吴国 新区功能/起号任务/国家/起号吴国白.bmp 新区功能/起号任务/国家/起号吴国蓝.bmp
  item 魏国 新区功能/起号任务/国家/起号魏国白.bmp 新区功能/起号任务/国家/起号魏国蓝.bmp
)");
  const auto pixel_of = [&](const char* name) { return shared_assets()->find_template(name)->image.at(1, 1); };
  engine::Image frame;
  c->render({0, 0, 300, 700}, frame);
  EXPECT_EQ(frame.at(71, 521), pixel_of("新区功能/起号任务/国家/起号楚国蓝.bmp"));
  EXPECT_EQ(frame.at(71, 543), pixel_of("新区功能/起号任务/国家/起号吴国白.bmp"));

  c->move_to(219, 648);
  c->wheel(-1);
  c->wheel(-1);  // already at the end: two rows, three items
  c->render({0, 0, 300, 700}, frame);
  EXPECT_EQ(frame.at(71, 543), pixel_of("新区功能/起号任务/国家/起号魏国白.bmp"));
  click_at(*c, 70, 542);
  EXPECT_EQ(c->value("nation"), "魏国");
  EXPECT_EQ(kinds(*c, "select"), std::vector<std::string>{"nation 魏国"});
  c->move_to(900, 10);
  c->wheel(-1);
  EXPECT_EQ(kinds(*c, "ignored"), std::vector<std::string>{"wheel -1"});
}

TEST_F(ClientTest, LoginIsCheckedAgainstTheAccounts) {
  auto accounts = std::make_shared<Accounts>(Accounts::parse("alice=secret\r\nbob=pw=new\r\nbroken line\r\n"));
  EXPECT_EQ(accounts->size(), 2u);
  auto c = make(R"(
state s
  field account 0 0 100 20
  field password 0 30 100 50
)", accounts);
  const auto login_as = [&](const std::string& account, const std::string& password) {
    click_at(*c, 5, 5);
    while (!c->value("account").empty()) c->key_down(8);
    c->type(account);
    click_at(*c, 5, 35);
    while (!c->value("password").empty()) c->key_down(8);
    c->type(password);
    return c->value("login");
  };
  EXPECT_EQ(login_as("alice", "secret"), "ok");
  EXPECT_EQ(login_as("alice", "Secret"), "bad");
  EXPECT_EQ(login_as("bob", "pw"), "new");
  EXPECT_EQ(login_as("carol", "x"), "bad");
}

TEST_F(ClientTest, KeysAreRecordedAndHeldUntilReleased) {
  auto c = make(R"(
state s
  image 确定.bmp 10 10 if held ctrl
  on key 87 if held ctrl : record chord ctrl+w
  on key 87 if !held ctrl : record plain w
)");
  const auto before = c->version();
  c->key_down(17);
  EXPECT_TRUE(c->held(17));
  EXPECT_GT(c->version(), before);  // what is drawn may depend on it
  c->key_down(87);
  c->key_up(87);
  c->key_up(17);
  c->key_down(87);  // never released
  EXPECT_FALSE(c->held(17));
  EXPECT_TRUE(c->held(87));
  EXPECT_EQ(kinds(*c, "chord"), std::vector<std::string>{"ctrl+w"});
  EXPECT_EQ(kinds(*c, "plain"), std::vector<std::string>{"w"});
  EXPECT_EQ(kinds(*c, "keydown"), (std::vector<std::string>{"17", "87", "87"}));
  EXPECT_EQ(kinds(*c, "keyup"), (std::vector<std::string>{"87", "17"}));
  EXPECT_EQ(kinds(*c, "ignored"), std::vector<std::string>{"key 17"});
}

TEST_F(ClientTest, KeysTypeWhatTheUsLayoutGivesThemAlone) {
  const std::pair<int, const char*> cases[] = {
      {'A', "a"},  {'M', "m"},  {'Z', "z"},  {'0', "0"},  {'9', "9"},  {0x60, "0"}, {0x69, "9"}, {0x20, " "},
      {0xBD, "-"}, {0xBC, ","}, {0xBE, "."}, {0xBA, ";"}, {0xBF, "/"}, {0xDC, "\\"}, {0x6D, "-"}, {0x6B, "+"},
      {8, ""},     {13, ""},    {27, ""},    {9, ""},     {16, ""},    {17, ""},    {46, ""},    {112, ""},
      {0, ""},     {300, ""},   {-1, ""},
  };
  for (const auto& [vk, text] : cases) EXPECT_EQ(key_character(vk), text) << vk;
}

TEST_F(ClientTest, AFocusedFieldTakesTheTypingKeysAndNothingElse) {
  auto c = make(R"(
panel box
  field amount 10 40 200 60 max 3
state s
  field name 10 10 200 30
  use box
  on key 66 : record bag toggled
  on key enter : record entered ${name}
  on key esc : toggle box
  on type name : record name now ${name}
)");
  c->key_down('B');  // nothing focused: a hotkey, and no character lost
  click_at(*c, 20, 20);
  for (int vk : {int{'B'}, int{'2'}, 0xBC, 0xBD, 0x20, 0x61, 13, 8}) c->key_down(vk);
  EXPECT_EQ(c->value("name"), "b2,- ");
  EXPECT_EQ(kinds(*c, "bag"), std::vector<std::string>{"toggled"});
  EXPECT_EQ(kinds(*c, "entered"), std::vector<std::string>{"b2,- 1"});
  EXPECT_EQ(kinds(*c, "name").back(), "now b2,- 1");
  EXPECT_TRUE(kinds(*c, "lost").empty());

  // A field of a panel: its length limit holds, and once the panel is
  // hidden the keys are the game's again.
  c->key_down(27);
  click_at(*c, 20, 50);
  for (char vk : {'5', '0', '0', '0'}) c->key_down(vk);
  EXPECT_EQ(c->value("amount"), "500");
  c->key_down(27);
  c->key_down('B');
  EXPECT_EQ(c->value("amount"), "500");
  EXPECT_EQ(kinds(*c, "bag"), (std::vector<std::string>{"toggled", "toggled"}));

  // A host that translates keys itself types what its layout gave.
  c->key_down(27);
  click_at(*c, 20, 50);
  c->key_down(8);
  c->key_down('Q', "Q");
  EXPECT_EQ(c->value("amount"), "50Q");
}

TEST_F(ClientTest, NumericComparisonsAndTextComparisons) {
  struct Case {
    const char* value;  // nullptr: unset
    const char* condition;
    bool holds;
  };
  const Case cases[] = {
      {"5", "x>4", true},       {"5", "x>5", false},   {"5", "x>=5", true},    {"-3", "x<-2", true},
      {"-3", "x<=-4", false},   {nullptr, "x<1", true}, {nullptr, "x>=0", true}, {nullptr, "x>0", false},
      {"abc", "x>0", false},    {"abc", "x<0", false}, {"1e3", "x>5", false},  {"010", "x>=10", true},
      {"010", "x=10", false},   {"10", "x=10", true},  {"7", "x!=7", false},   {"2 3", "x>1", false},
  };
  for (const Case& k : cases) {
    std::string text = k.value ? std::string("var x ") + k.value + "\n" : "";
    text += std::string("state s\n  on key 65 if ") + k.condition + " : record yes\n";
    auto c = make(text);
    c->key_down(65);
    EXPECT_EQ(kinds(*c, "yes").size(), k.holds ? 1u : 0u) << (k.value ? k.value : "(unset)") << " " << k.condition;
  }
}

TEST_F(ClientTest, CountersAddAndShowWhatTheyReach) {
  auto c = make(R"(
var word many
state s
  image 确定.bmp 10 10 if kills>=3
  on key 65 : add kills 1; record kill ${kills}
  on key 83 : add kills -5
  on key 87 : add word 1
)");
  const Template* ok = shared_assets()->find_template("确定.bmp");
  engine::Image frame;
  for (int i = 0; i < 3; ++i) {
    c->render({10, 10, 11, 11}, frame);
    EXPECT_NE(frame.at(0, 0), ok->image.at(0, 0)) << i;
    c->key_down(65);
  }
  c->render({10, 10, 11, 11}, frame);
  EXPECT_EQ(frame.at(0, 0), ok->image.at(0, 0));
  EXPECT_EQ(kinds(*c, "kill"), (std::vector<std::string>{"1", "2", "3"}));
  c->key_down(83);
  EXPECT_EQ(c->value("kills"), "-2");
  c->key_down(87);  // not a number: left as it is, and said so
  EXPECT_EQ(c->value("word"), "many");
  ASSERT_EQ(kinds(*c, "error").size(), 1u);
  EXPECT_NE(kinds(*c, "error")[0].find("'many' is not a whole number"), std::string::npos);
}

TEST_F(ClientTest, RepeatingRulesFireOncePerPeriodAndCatchUpWithinBounds) {
  auto c = make(R"(
panel blink
  on every 300 : add blinks 1
state a
  use blink
  on every 1000 if !paused : add ticks 1; record tick ${ticks}
  on key 80 if paused : unset paused
  on key 80 : set paused
  on key 66 : toggle blink
)");
  // The fixture's clock starts at 1000.
  now += 999;
  c->advance();
  EXPECT_EQ(c->value("ticks"), "");
  now += 1;
  c->advance();
  now += 2500;  // 4500: the periods due at 3000 and 4000 run, each at its time
  c->advance();
  EXPECT_EQ(timed(*c, "tick"), (std::vector<std::string>{"2000 1", "3000 2", "4000 3"}));

  // A period whose conditions fail passes without its actions.
  c->key_down(80);
  now += 2000;
  c->advance();
  c->key_down(80);
  now += 600;  // 7100: due at 7000
  c->advance();
  EXPECT_EQ(c->value("ticks"), "4");

  // An hour's jump: at most 100 periods catch up, then the rule keeps its
  // pace from now.
  now += 3'600'000;
  c->advance();
  EXPECT_EQ(c->value("ticks"), "104");
  now += 1000;
  c->advance();
  EXPECT_EQ(c->value("ticks"), "105");

  // A panel's periods count from when it is shown, again after each showing.
  c->key_down(66);
  now += 700;
  c->advance();
  EXPECT_EQ(c->value("blinks"), "2");
  c->key_down(66);
  c->key_down(66);
  now += 299;
  c->advance();
  EXPECT_EQ(c->value("blinks"), "2");
  now += 1;
  c->advance();
  EXPECT_EQ(c->value("blinks"), "3");
}

TEST_F(ClientTest, AJumpOfTheClockRunsTimedRulesAtTheirOwnTimes) {
  auto c = make(R"(
state a
  on after 1000 : goto b
state b
  on after 500 : record settled in b
  on after 800 if ready : record late in b
  on key 82 : set ready
)");
  now += 5000;
  c->advance();
  EXPECT_EQ(timed(*c, "state"), (std::vector<std::string>{"1000 -> a", "2000 a -> b"}));
  EXPECT_EQ(timed(*c, "settled"), std::vector<std::string>{"2500 in b"});
  // Due long ago, but its condition came to hold only with the key at 6000:
  // it runs then, never before what made it hold.
  now += 1000;
  c->key_down(82);
  now += 10;
  c->advance();
  EXPECT_EQ(timed(*c, "late"), std::vector<std::string>{"7000 in b"});
}

TEST_F(ClientTest, EachClientKnowsItsRow) {
  const char* scenario = R"(
state s
  image 确定.bmp 10 10 if row>16
  on key 65 if row=3 : record third ${row}
  on key 65 : record other row=${row}
)";
  auto third = make(scenario, nullptr, 3);
  auto none = make(scenario);
  for (auto* c : {third.get(), none.get()}) c->key_down(65);
  EXPECT_EQ(third->row(), 3);
  EXPECT_EQ(kinds(*third, "third"), std::vector<std::string>{"3"});
  EXPECT_EQ(kinds(*none, "other"), std::vector<std::string>{"row="});

  const Template* ok = shared_assets()->find_template("确定.bmp");
  engine::Image frame;
  none->set_row(17);
  none->render({10, 10, 11, 11}, frame);
  EXPECT_EQ(frame.at(0, 0), ok->image.at(0, 0));
  none->key_down(65);
  EXPECT_EQ(kinds(*none, "other"), (std::vector<std::string>{"row=", "row=17"}));
}

TEST_F(ClientTest, WheelNotchesAndAskedForPointerMovesAreRecorded) {
  const char* scenario = "state s\n";
  auto plain = make(scenario);
  auto moves = make(std::string("record moves\n") + scenario);
  for (auto* c : {plain.get(), moves.get()}) {
    c->move_to(5, 6);
    c->move_to(-1, -1);
    c->wheel(-2);
    c->wheel(1);
  }
  EXPECT_TRUE(kinds(*plain, "move").empty());
  EXPECT_EQ(kinds(*moves, "move"), (std::vector<std::string>{"5,6", "-1,-1"}));
  EXPECT_EQ(kinds(*plain, "wheel"), (std::vector<std::string>{"-1", "-1", "1"}));
  EXPECT_EQ(kinds(*plain, "ignored"), (std::vector<std::string>{"wheel -1", "wheel -1", "wheel 1"}));
}

}  // namespace
}  // namespace orvo::sim
