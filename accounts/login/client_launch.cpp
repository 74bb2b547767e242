#include "accounts/login/client_launch.h"

#include "runtime/timing.h"
#include "scripts/primitives/search.h"

namespace orvo {

LaunchResult launch_client(const Session& session, ClientPlatform& platform, AccountRow row) {
  const std::string program = session.controls.text(controls::编辑框2);
  std::string error;
  if (!platform.start_program(program, program_folder_of(program), error)) {
    // Without a client there is no launcher to wait for; waiting would hold
    // the login until the user stops it.
    session.status(row, "游戏启动失败：" + error);
    return LaunchResult::not_started;
  }
  AutomationEngine& screen = session.screen_engine;
  for (;;) {
    if (session.stopping(row)) return LaunchResult::stopped;
    if (find_image(screen, Rect{1292, 670, 1481, 757}, "陆.bmp", kNear, 0.9)) {
      precise_sleep(500);
      screen.MoveTo(1482, 716);
      precise_sleep(500);
      screen.LeftClick();
    }
    Hit account_screen = find_image(screen, Rect{1126, 432, 1190, 461}, "密码陆.bmp", kNear, 0.9);
    precise_sleep(500);
    if (account_screen) {
      screen.MoveTo(1356, 119);
      precise_sleep(500);
      screen.LeftClick();
      precise_sleep(500);
      session.status_unless_stopping(row, "账密界面");
      return LaunchResult::at_account_screen;
    }
  }
}

void activate_taskbar_buttons(const Session& session, int roster_rows) {
  AutomationEngine& screen = session.screen_engine;
  int left = 30;
  for (int i = 0; i < roster_rows; ++i) {
    Hit button = find_image(screen, Rect{left, 1045, 1669, 1079}, "工具栏征途.bmp", kLoose, 0.9);
    if (!button) break;
    screen.MoveTo(button.x, button.y);
    precise_sleep(30);
    screen.MoveTo(button.x, button.y);
    precise_sleep(30);
    screen.MoveTo(button.x, button.y);
    precise_sleep(200);
    screen.LeftClick();
    precise_sleep(70);
    left = button.x + 20;
    precise_sleep(100);
  }
  screen.MoveTo(1643, 323);
}

}  // namespace orvo
