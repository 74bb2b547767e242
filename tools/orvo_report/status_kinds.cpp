#include "tools/orvo_report/status_kinds.h"

#include <array>

#include "accounts/login/client_launch.h"
#include "accounts/login/login_worker.h"
#include "accounts/login/one_key_login.h"
#include "runtime/automation_engine.h"
#include "scripts/feature_table.h"

namespace orvo::report {
namespace {

enum class Match { exact, prefix };

struct MarkRule {
  Match match;
  std::string_view text;
  MarkKind mark;
  RunEffect effect;
};

// Texts the program writes that end a row's worker or flag it. The error
// texts are the program's own constants, so a reworded one stays matched.
// "卡住" and "已恢复" are the beginnings a watchdog's lines are to have.
const std::array<MarkRule, 15> kMarks{{
    {Match::exact, "停止", MarkKind::stop, RunEffect::ends},
    {Match::exact, kLoginStoppedText, MarkKind::stop, RunEffect::ends},
    {Match::exact, kWindowClosedStatus, MarkKind::error, RunEffect::ends},
    {Match::prefix, kStartFailedStatus, MarkKind::error, RunEffect::ends},
    {Match::exact, kLauncherTimeoutStatus, MarkKind::error, RunEffect::ends},
    {Match::exact, kLauncherEndedStatus, MarkKind::error, RunEffect::ends},
    {Match::exact, kLaunchAbandonedStatus, MarkKind::error, RunEffect::ends},
    {Match::exact, kNoWindowStatus, MarkKind::error, RunEffect::ends},
    {Match::exact, kBindFailedStatus, MarkKind::error, RunEffect::ends},
    {Match::exact, kNotBoundStatus, MarkKind::error, RunEffect::ends},
    {Match::exact, kPasswordRejectedStatus, MarkKind::error, RunEffect::ends},
    {Match::exact, "失败", MarkKind::error, RunEffect::ends},  // the binding's
    {Match::exact, "游戏已登录", MarkKind::none, RunEffect::ends},  // the login worker's last
    {Match::prefix, "卡住", MarkKind::stuck, RunEffect::none},
    {Match::prefix, "已恢复", MarkKind::recovery, RunEffect::none},
}};

bool matches(Match match, std::string_view rule, std::string_view text) {
  return match == Match::exact ? text == rule : text.substr(0, rule.size()) == rule;
}

// The features, with words only their statuses hold. The first activity
// one of a run's texts contains names the run; order matters where words
// overlap (the arena's "打出活动日常x" is the arena's, not the dailies').
struct ActivityRule {
  Activity activity;
  std::array<std::string_view, 20> words;
};

constexpr std::string_view kLogin = "一键登录";

// clang-format off
const std::array<ActivityRule, 12> kActivities{{
    {{kLogin,         "#4c78a8"}, {}},  // recognised by the login's own texts below
    {{"段位",         "#f2b701"}, {"段位", "场次", "活动日常", "车夫", "报名", "第一逻辑", "第三逻辑", "返王城", "返回功能"}},
    {{"砍大臣/砸车",  "#9d755d"}, {"大臣", "国家车", "家族车"}},
    {{"日常",         "#72b7b2"}, {"日常", "宝箱", "福利姐姐", "抽奖", "兑换到最大上限"}},
    {{"打卡",         "#a0cbe8"}, {"打卡", "修为", "剪刀", "红包"}},
    {{"任务卡路线",   "#8cd17d"}, {"卡执行完成", "南进边", "王进南", "总镖头", "未完成遍历"}},
    {{"猜拳",         "#b6992d"}, {"猜拳"}},
    {{"占领",         "#ff9d9a"}, {"无敌"}},
    {{"装改",         "#79706e"}, {"封印", "兵玄灵", "玄兵灵"}},
    {{"起号",         "#d4a6c8"}, {"蜻蜓X", "清源村", "凤凰城", "30级", "棍子", "角色", "画师", "猴子", "野狗",
                                   "任务框", "任务循环", "经验丹", "秘籍", "踏上", "能力解封", "时装", "答题"}},
    {{"按键",         "#86bcb6"}, {"按A"}},
    {{"未识别",       "#c9c9c9"}, {}},
}};
// clang-format on

// The login's texts (the binding's, the launch's, the login worker's).
const std::array<std::string_view, 8> kLoginTexts{"账密界面", "成功", "失败", "账号登录中",
                                                  "账号框", "密码框", "账号登录完毕", "游戏已登录"};

bool is_login_text(std::string_view text) {
  for (std::string_view login : kLoginTexts)
    if (text == login) return true;
  const StatusMeaning meaning = meaning_of(text);
  // Every error the report knows comes from the launch, the binding or the
  // login, except a window closed under a feature.
  return meaning.mark == MarkKind::error && text != kWindowClosedStatus;
}

// A start mark only one feature writes names that feature.
std::optional<std::size_t> activity_of_mark(std::string_view start_text) {
  const Feature* only = nullptr;
  for (const Feature& feature : feature_table()) {
    if (feature.mark_text != start_text) continue;
    if (only) return std::nullopt;
    only = &feature;
  }
  if (!only) return std::nullopt;
  for (std::size_t i = 0; i < kActivities.size(); ++i)
    if (kActivities[i].activity.name == only->caption) return i;
  return std::nullopt;
}

}  // namespace

StatusMeaning meaning_of(std::string_view text) {
  for (const Feature& feature : feature_table())
    if (text == feature.mark_text) return {MarkKind::none, RunEffect::begins};
  for (const MarkRule& rule : kMarks)
    if (matches(rule.match, rule.text, text)) return {rule.mark, rule.effect};
  return {};
}

std::span<const Activity> activities() {
  static const std::array<Activity, kActivities.size()> list = [] {
    std::array<Activity, kActivities.size()> out{};
    for (std::size_t i = 0; i < kActivities.size(); ++i) out[i] = kActivities[i].activity;
    return out;
  }();
  return list;
}

std::size_t activity_of(std::string_view start_text, std::span<const std::string_view> texts) {
  if (auto by_mark = activity_of_mark(start_text)) return *by_mark;
  for (std::string_view text : texts)
    if (is_login_text(text)) return 0;
  for (std::string_view text : texts)
    for (std::size_t i = 1; i + 1 < kActivities.size(); ++i)
      for (std::string_view word : kActivities[i].words)
        if (!word.empty() && text.find(word) != std::string_view::npos) return i;
  return kActivities.size() - 1;
}

std::string_view mark_colour(MarkKind kind) {
  switch (kind) {
    case MarkKind::stop: return "#222222";
    case MarkKind::error: return "#d62728";
    case MarkKind::stuck: return "#e040fb";
    case MarkKind::recovery: return "#2ca02c";
    case MarkKind::none: break;
  }
  return "#000000";
}

std::string_view mark_name(MarkKind kind) {
  switch (kind) {
    case MarkKind::stop: return "停止";
    case MarkKind::error: return "错误";
    case MarkKind::stuck: return "卡住";
    case MarkKind::recovery: return "恢复";
    case MarkKind::none: break;
  }
  return "";
}

}  // namespace orvo::report
