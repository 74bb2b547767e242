#include "ui/control_layout.h"

namespace orvo {

namespace {
using K = ControlKind;

std::vector<ControlSpec> make_specs() {
  int id = 1000;
  auto next = [&id] { return ++id; };
  std::vector<ControlSpec> layouts = {
      // Roster and login area.
      {next(), "超级列表框1", K::list_view, "", {}, 4, 25, 333, 229},
      {next(), "选择框2", K::check_box, "", {}, 250, 3, 16, 16, 0, "隐藏账密，一键登录之前设置"},
      {next(), "一键登录", K::button, "一键登录", {}, 10, 259, 64, 32, 0, "点了就不要动鼠标，看状态栏等到出现：游戏已登录"},
      {next(), "选择框7", K::check_box, "", {}, 73, 274, 16, 16, 0, "一键创号"},
      {next(), "按钮_开始游戏", K::button, "开始执行", {}, 132, 259, 64, 25},
      {next(), "组合框1", K::drop_down, "",
       {"一键猜拳", "一键所有号自动打怪", "下一点", "原地复活", "安全复活", "上马", "锁人tab", "叉号", "一键点数车",
        "国旗1", "国旗2", "国旗3", "国旗4", "国旗5", "召唤战车", "邀请坐车", "确定", "下战车"},
       198, 261, 120, 25},
      {next(), "全部停止", K::button, "停止", {}, 17, 300, 55, 32},
      {next(), "段位1", K::button, "段位", {}, 89, 296, 45, 21},
      {next(), "组合框2", K::drop_down, "", {"初级场", "中级场", "高级场", "会自动继续报名剩下所有场次", "出段位场"},
       136, 297, 64, 20},
      {next(), "标签2", K::label, "全选", {}, 223, 301, 24, 16},
      {next(), "选择框1", K::check_box, "", {}, 257, 302, 16, 16, 0, "全部打对钩"},
      {next(), "按钮8", K::button, "反选", {}, 280, 294, 32, 21},
      {next(), "枪王", K::button, "枪王", {}, 88, 323, 45, 21, 0, "有无敌就无限占领"},
      {next(), "组合框3", K::drop_down, "", {"到图腾", "到大将", "占领", "出密室"}, 135, 323, 64, 20},
      {next(), "开标题序号", K::button, "开标题序号", {}, 232, 328, 83, 24, 0, "游戏标题显示数字"},
      {next(), "键2", K::button, "按", {}, 8, 352, 32, 24},
      {next(), "组合框10", K::drop_down, "", {"1键", "2键", "无限按A", "F1键", "F2键", "F3键", "无限按TAB"}, 48, 355, 56,
       20},
      {next(), "选择框4", K::check_box, "", {}, 136, 351, 16, 16, 0, "无限原地"},
      {next(), "按钮1", K::button, "账密路径", {}, 4, 379, 64, 24},
      {next(), "编辑框1", K::text_box, "", {}, 72, 379, 88, 24},
      {next(), "按钮3", K::button, "游戏路径", {}, 4, 412, 64, 24},
      {next(), "编辑框2", K::text_box, "", {}, 72, 414, 88, 25},
      {next(), "按钮_功能1", K::button, "砸车", {}, 160, 408, 40, 25},
      {next(), "组合框12", K::drop_down, "", {"发家致富功能"}, 208, 408, 96, 20},
      {next(), "按钮2", K::button, "关所有游戏", {}, 0, 440, 72, 24},
      {next(), "按钮_功能", K::button, "功能", {}, 160, 440, 40, 25},
      {next(), "组合框9", K::drop_down, "",
       {"兄弟会砍家族车", "兄弟会砍大臣", "领奇遇宝箱开启", "活跃120宝箱领取", "换绑银", "日日惊喜宝箱30天",
        "无限原地复活"},
       208, 440, 96, 20},
      {next(), "停止登录", K::button, "停止登录", {}, 3, 588, 64, 25},
      {next(), "选择夹1", K::tab, "", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 0, 472, 314, 120},

      // Tab pages.
      {next(), "一阶装改", K::button, "执行", {}, 0, 25, 32, 16, 1},
      {next(), "组合框15", K::drop_down, "", {"激活神兵葫芦_需要兄弟团币和功勋值"}, 35, 25, 269, 20, 1},
      {next(), "按钮9", K::button, "1键", {}, 288, 88, 32, 24, 1},
      {next(), "组合框4", K::drop_down, "", {"1", "2", "3", "4", "5", "6"}, 250, 204, 53, 20, 1},
      {next(), "起号", K::button, "起号", {}, 2, 28, 32, 22, 2},
      {next(), "组合框5", K::drop_down, "",
       {"到30级", "新区升级10", "买蜻蜓回城卷", "到凤凰城", "特效屏蔽", "拿棍子", "召唤学习", "人物属性加点",
        "内怪打怪开启", "召唤无敌放到78", "内怪拾取开启", "国家具体选择", "加好友", "默认跟随"},
       37, 29, 80, 20, 2},
      {next(), "功能杂项", K::button, "功项", {}, 135, 28, 32, 22, 2},
      {next(), "组合框8", K::drop_down, "",
       {"签到奇遇集合", "奇遇活动领取", "日常任务找回", "全新签到", "运势", "日日惊喜箱子", "整理包裹", "加好友",
        "默认跟随", "兑换工资包", "吃包裹东西", "卖包裹东西", "放副包裹", "换绑银"},
       170, 29, 80, 20, 2},
      {next(), "编辑框28", K::text_box, "", {}, 2, 56, 32, 18, 2, "角色取名"},
      {next(), "组合框6", K::drop_down, "",
       {"楚国", "吴国", "魏国", "燕国", "齐国", "宋国", "周国", "唐国", "赵国", "汉国"}, 36, 56, 46, 20, 2},
      {next(), "装备改造", K::button, "装改", {}, 3, 37, 32, 22, 3},
      {next(), "组合框7", K::drop_down, "",
       {"一键创号", "205战神套", "11龙星套", "龙星解封镶嵌", "装备龙凤石激活", "兑换龙鳞碎片", "兑换龙凤石",
        "兑换龙魂", "包裹兑换龙鳞碎片", "龙鳞附鳞", "兑换绝技", "绝技包裹右键", "绝技包裹右键打开", "附件归位"},
       38, 39, 80, 20, 3},
      {next(), "装改", K::button, "装改", {}, 8, 32, 32, 22, 4},
      {next(), "组合框11", K::drop_down, "", {"兑换风火蒲团*100券"}, 48, 32, 168, 20, 4, nullptr, true},

      // Lower area: shown, never handled.
      {next(), "装改1", K::button, "装改", {}, 16, 504, 32, 22},
      {next(), "组合框13", K::drop_down, "", {"兑换风火蒲团*100券"}, 56, 504, 168, 20, 0, nullptr, true},
      {next(), "测试2", K::button, "隐藏", {}, 110, 480, 45, 32},
      {next(), "测试1", K::button, "归位", {}, 159, 488, 45, 32},
      {next(), "编辑框5", K::text_box, "1269, 121", {}, 215, 512, 60, 24},
      {next(), "编辑框3", K::text_box, "1482, 716", {}, 8, 520, 60, 24},
      {next(), "编辑框x", K::text_box, "", {}, 56, 520, 56, 24},
      {next(), "编辑框4", K::text_box, "1117, 777, 1166, 815", {}, 70, 520, 132, 24},
      {next(), "编辑框6", K::text_box, "", {}, 8, 544, 320, 24},
      {next(), "解绑", K::button, "解绑", {}, 71, 580, 64, 32},
      {next(), "全部继续", K::button, "继续", {}, 129, 578, 64, 32},
      {next(), "全部暂停", K::button, "暂停", {}, 193, 578, 64, 32},

      // Beyond the right edge: present but out of the user's reach.
      {next(), "绑定", K::button, "绑定", {}, 560, 264, 40, 24},
      {next(), "按钮_输入账号", K::button, "输入账号", {}, 488, 416, 64, 32},
      {next(), "测试", K::button, "测试", {}, 464, 404, 45, 32},
      {next(), "按钮_tab索人1", K::button, "tab索人", {}, 334, 479, 32, 27, 0, "辅助按键只按1和2，识无敌技能按7和8"},
      {next(), "选择框3", K::check_box, "", {}, 320, 472, 16, 16, 0, "使用自设按键"},
      {next(), "编辑框7", K::text_box, "", {}, 317, 339, 22, 18},
      {next(), "编辑框y", K::text_box, "", {}, 592, 496, 72, 24},
  };
  return layouts;
}
}  // namespace

const WindowSpec& control_window_spec() {
  static const WindowSpec layout{"Orvo专用V1.0", 50, 50, 319, 641};
  return layout;
}

const std::vector<ControlSpec>& control_specs() {
  static const std::vector<ControlSpec> layouts = make_specs();
  return layouts;
}

const ControlSpec* find_control(const std::string& name) {
  for (const ControlSpec& layout : control_specs())
    if (name == layout.name) return &layout;
  return nullptr;
}

std::vector<std::string> list_items(const ControlName& list) {
  const ControlSpec* control = find_control(std::string(list.name()));
  return control ? control->items : std::vector<std::string>{};
}

const ControlSpec* find_control(int id) {
  for (const ControlSpec& layout : control_specs())
    if (layout.id == id) return &layout;
  return nullptr;
}

const std::vector<ColumnSpec>& roster_columns() {
  static const std::vector<ColumnSpec> columns = {
      {"序号", 36}, {"账号", 37}, {"密码", 37}, {"", 1}, {"当前状态(注意执行到哪一步)", 195}};
  return columns;
}

const std::vector<std::string>& menu_items() {
  static const std::vector<std::string> items = {"打开", "关闭", "更换"};
  return items;
}

}  // namespace orvo
