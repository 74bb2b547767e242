#pragma once
// What the one-key login needs of the operating system: processes, starting
// a program, top-level windows, window titles, ending a process. Windows
// implements it in accounts/login/win; tests give a fake, so the login's
// sequence runs natively.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/automation_engine.h"

namespace orvo {

using ProcessId = unsigned long;

// The image name the game client runs under.
inline constexpr std::string_view kClientImageName = "zhengtu.dat";

struct ProcessEntry {
  ProcessId pid = 0;
  std::string image_name;  // the executable's file name, UTF-8
};

// One top-level window, as discovery records it.
struct WindowRecord {
  WindowHandle window = 0;
  ProcessId process_id = 0;
  unsigned long thread_id = 0;
  std::string title;
  std::string class_name;  // at most 50 characters
  bool visible = true;
  // The window's rectangle on the screen (right and bottom excluded); empty
  // when unknown.
  int left = 0, top = 0, right = 0, bottom = 0;

  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class ClientPlatform {
 public:
  virtual ~ClientPlatform() = default;

  // The processes of a fresh snapshot, in its order; empty when no
  // snapshot can be taken.
  virtual std::vector<ProcessEntry> processes() = 0;

  // Starts program (a UTF-8 path) with no command line and default window
  // settings in working_folder ("" for the current folder), waits up to 1 s
  // for it to be idle for input, and lets go of it; started is its process
  // id. False when it cannot be started, with the reason in error as plain
  // text for the status column (no unfilled "%1" of a system message).
  virtual bool start_program(const std::string& program, const std::string& working_folder, ProcessId& started,
                             std::string& error) = 0;

  // Every top-level window, in the order the system enumerates them.
  virtual std::vector<WindowRecord> top_level_windows() = 0;

  // The window at the root of window's chain of owners (window itself when
  // it has no owner).
  virtual WindowHandle root_owner(WindowHandle window) = 0;

  // Sets a window's title; false when the window is gone or does not answer.
  virtual bool set_window_title(WindowHandle window, const std::string& title) = 0;

  // Ends a process with exit code 0; false when it cannot.
  virtual bool terminate_process(ProcessId pid) = 0;

  // Whether the window still exists (the client was not closed or ended).
  // Called from the login workers' threads.
  virtual bool window_exists(WindowHandle window) = 0;
};

// Whether a fresh snapshot lists pid.
bool process_running(ClientPlatform& platform, ProcessId pid);

// The pids of the processes whose image name equals image_name, ignoring
// the case of ASCII letters, in snapshot order.
std::vector<ProcessId> find_clients(ClientPlatform& platform, std::string_view image_name);

struct ScreenPoint {
  int x = 0, y = 0;
};

// The launcher sits at a fixed place on the screen: its start button is
// clicked at kLauncherStartClick and its account tab at kLauncherTabClick.
inline constexpr ScreenPoint kLauncherStartClick{1482, 716};
inline constexpr ScreenPoint kLauncherTabClick{1356, 119};

// Whether record is a launcher, whatever it shows: a visible window over
// both of the launcher's click points that is smaller than the game's
// 1280x800 screen. A launcher still checking for updates, or not painted
// yet on a busy machine, shows none of its buttons, and a row bound to it
// would type its account into the launcher.
bool is_launcher_window(const WindowRecord& record);

// The first visible window of pid that is neither a launcher nor contains
// one of the skip points (where a launcher's buttons show now); null when
// pid has none.
const WindowRecord* game_window_record(const std::vector<WindowRecord>& windows, ProcessId pid,
                                       const std::vector<ScreenPoint>& skip = {});

// The root owner of the first visible top-level window that pid owns (the
// first of any when none is visible); 0 when pid owns none. Hidden windows
// come first in some systems' order (Wine's per-thread IME window has no
// owner), and binding a row to one would drive nothing.
// Launchers and visible windows that contain one of the skip points are
// passed over too: a client with nothing but a launcher to show gives 0.
WindowHandle window_of_process(ClientPlatform& platform, ProcessId pid);
WindowHandle window_of_process(ClientPlatform& platform, const std::vector<WindowRecord>& windows, ProcessId pid,
                               const std::vector<ScreenPoint>& skip = {});

// The working folder a program is started in: its path up to and including
// the last "\" (or "/"); "" when there is none.
std::string program_folder_of(std::string_view program);

// A system message made fit for the status column: "%1" becomes program,
// any other insert ("%2".."%99") is dropped, and line breaks become spaces.
std::string fill_message_inserts(std::string_view message, std::string_view program);

}  // namespace orvo
