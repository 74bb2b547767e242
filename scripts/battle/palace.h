#pragma once
// The palace script behind 枪王: into the royal palace's secret room, then
// to the totem, to the general, holding the totem, or out again, as the
// mode list 组合框3 says.
#include <string_view>
#include <vector>

#include "runtime/session.h"
#include "scripts/primitives/row_context.h"
#include "scripts/primitives/search.h"

namespace orvo {

// Index 0 and 1: the palace carpet; index 2: the secret room's map name.
inline constexpr std::string_view PalaceLandmarks = "皇宫地毯.bmp|皇宫地毯2.bmp|王城密室.bmp";
inline constexpr std::string_view PalaceCarpets = "皇宫地毯.bmp|皇宫地毯2.bmp";
// The first entry repeats at index 2.
inline constexpr std::string_view GeneralImagesWalk =
    "大将头像.bmp|大将.bmp|大将头像.bmp|大将1.bmp|大将3.bmp|大将4.bmp|大将5.bmp|大将6.bmp|大将脑袋.bmp|"
    "大将脑袋1.bmp|大将脑袋2.bmp|大将脑袋3.bmp|大将脑袋4.bmp|大将脑袋5.bmp";
inline constexpr std::string_view GeneralImagesStrike =
    "大将头像.bmp|大将.bmp|大将1.bmp|大将3.bmp|大将4.bmp|大将5.bmp|大将6.bmp|大将脑袋.bmp|大将脑袋1.bmp|"
    "大将脑袋2.bmp|大将脑袋3.bmp|大将脑袋5.bmp";

inline constexpr Rect kLandmarkWindow{7, 1, 1280, 798};
inline constexpr Rect kCarpetArea{18, 63, 1257, 758};
inline constexpr Rect kPortraitArea{23, 71, 641, 562};
inline constexpr Rect kGeneralArea{4, 4, 1276, 797};

// The worker entry of 枪王: runs the mode of 组合框3 once (到大将 and 占领
// until the row is stopping).
void palace_script(const Session& session, AccountRow row);

// The modes it knows, as 组合框3 lists them.
std::vector<std::string_view> palace_options();

void enter_secret_room(const RowContext& row);
void go_to_totem(const RowContext& row);
void go_to_general(const RowContext& row);
void strike_general(const RowContext& row);
void leave_secret_room(const RowContext& row);

}  // namespace orvo
