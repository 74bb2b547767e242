#pragma once
// The template lists that several scripts search together. Each is one text
// passed to the engine as it stands: an empty entry never matches but keeps
// its index, so the indexes of the entries after it stay where scripts
// expect them.
#include <string_view>

namespace orvo {

// 10 entries; searched with similarity 0.8.
inline constexpr std::string_view ConfirmButtons =
    "确定.bmp|确定1.bmp|确定2.bmp|确定3.bmp|确定4.bmp|确定5.bmp|参与抢购.bmp|使用.bmp|确定起号名字.bmp|"
    "技能激活确定.bmp";

// The tenth entry is empty.
inline constexpr std::string_view CloseButtonsBase =
    "取消.bmp|取消1.bmp|取消2.bmp|取消4.bmp|取消3.bmp|关闭.bmp|关闭1.bmp|红叉号.bmp|叉号.bmp||红叉号1.bmp|"
    "叉号1.bmp|点关闭.bmp|叉号2.bmp|叉号3.bmp|叉号4.bmp|叉号5.bmp|叉号6.bmp|叉号7.bmp|叉号8.bmp|叉号9.bmp|"
    "叉号10.bmp|叉号11.bmp|叉号12.bmp|叉号13.bmp|叉号14.bmp|叉号15.bmp|叉号16.bmp|叉号17.bmp|叉号18.bmp|"
    "黑叉号1.bmp|黑叉号.bmp|叉号21.bmp|叉号22.bmp|叉号23.bmp";

// CloseButtonsBase and the ranked-map close button. The map
// opener searches without that last one.
inline constexpr std::string_view CloseButtons =
    "取消.bmp|取消1.bmp|取消2.bmp|取消4.bmp|取消3.bmp|关闭.bmp|关闭1.bmp|红叉号.bmp|叉号.bmp||红叉号1.bmp|"
    "叉号1.bmp|点关闭.bmp|叉号2.bmp|叉号3.bmp|叉号4.bmp|叉号5.bmp|叉号6.bmp|叉号7.bmp|叉号8.bmp|叉号9.bmp|"
    "叉号10.bmp|叉号11.bmp|叉号12.bmp|叉号13.bmp|叉号14.bmp|叉号15.bmp|叉号16.bmp|叉号17.bmp|叉号18.bmp|"
    "黑叉号1.bmp|黑叉号.bmp|叉号21.bmp|叉号22.bmp|叉号23.bmp|叉号段位地图.bmp";
static_assert(CloseButtons.substr(0, CloseButtonsBase.size()) == CloseButtonsBase);
static_assert(CloseButtons.substr(CloseButtonsBase.size()) == "|叉号段位地图.bmp");

// 9 entries.
inline constexpr std::string_view ReviveButtons =
    "fh.bmp|fh1.bmp|fh2.bmp|复活.bmp|原地康复中间绿.bmp|帮会原地1.bmp|帮会原地.bmp|原地康复中间.bmp|"
    "原地康复下面.bmp";

// 3 entries.
inline constexpr std::string_view SafeReviveButtons = "安全复活.bmp|安全复活1.bmp|安全复活3.bmp";

}  // namespace orvo
