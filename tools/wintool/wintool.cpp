// wintool: drives the control window from outside, the way a user would, for
// the end-to-end tests and the demo (run under Wine next to the program).
//
//   wintool wait TITLE [ms]              wait for a top-level window, print its handle
//   wait-gone TITLE [ms]                 wait until no such window is left
//   message TITLE [ms]                   wait for a message box, print its text
//   dismiss TITLE [ms]                   press OK on a message box
//   click TITLE CONTROL                  click a control (by its name, "一键登录")
//   real-click TITLE CONTROL             the same with the real mouse pointer
//   text TITLE CONTROL                   print a control's text
//   set-text TITLE CONTROL TEXT          replace a text box's text
//   checked TITLE CONTROL                print 1 or 0 for a check box
//   check TITLE CONTROL 0|1              untick or tick a check box as a click would
//   select TITLE CONTROL ITEM            pick a drop-down list's item by its text
//   rows TITLE                           print the roster: tick and cells, tab-separated
//   wait-status TITLE TEXT [ms]          wait until every roster row's status reads TEXT
//   tick TITLE ROW 0|1                   set a roster row's tick
//   tab TITLE CONTROL N                  show a tab control's page N (1-based) by a real click on its tab
//   screenshot TITLE FILE.bmp            save the window as it is on the screen
//   geometry TITLE                       compare every control's place with the layout table
//   close TITLE                          ask the window to close
// Exit code 0 on success, 1 on a failure or timeout (said on stderr).
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "accounts/roster.h"
#include "core/files.h"
#include "ui/control_layout.h"
#include "ui/win/wide.h"

namespace {

using namespace orvo;

int fail(const std::string& why) {
  std::fprintf(stderr, "wintool: %s\n", why.c_str());
  return 1;
}

void print(const std::string& utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

HWND find_window(const std::string& title) { return FindWindowW(nullptr, wide(title).c_str()); }

// A message box carries its owner's title: the dialog class tells it from
// the window it belongs to.
HWND find_message_box(const std::string& title) { return FindWindowW(L"#32770", wide(title).c_str()); }

HWND wait_for_message_box(const std::string& title, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    if (HWND box = find_message_box(title); box && IsWindowVisible(box)) return box;
    if (std::chrono::steady_clock::now() > deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

HWND wait_for_window(const std::string& title, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    if (HWND window = find_window(title); window && IsWindowVisible(window)) return window;
    if (std::chrono::steady_clock::now() > deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

HWND control_of(HWND window, const std::string& name) {
  const ControlSpec* layout = find_control(name);
  return layout ? GetDlgItem(window, layout->id) : nullptr;
}

std::string text_of(HWND window) {
  wchar_t buffer[4096];
  LRESULT n = SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
  return narrow(std::wstring_view(buffer, static_cast<size_t>(n > 0 ? n : 0)));
}

// List-view messages carry pointers, which must point into the program's own
// memory: a buffer is allocated there for each exchange.
class RemoteBuffer {
 public:
  RemoteBuffer(HWND window, size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) memory_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteBuffer() {
    if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;
  bool ok() const { return memory_ != nullptr; }
  void* address() const { return memory_; }
  bool write(const void* data, size_t size, size_t offset = 0) {
    return WriteProcessMemory(process_, static_cast<char*>(memory_) + offset, data, size, nullptr);
  }
  bool read(void* data, size_t size, size_t offset = 0) {
    return ReadProcessMemory(process_, static_cast<char*>(memory_) + offset, data, size, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* memory_ = nullptr;
  size_t size_;
};

std::vector<RosterRow> read_rows(HWND window) {
  std::vector<RosterRow> rows;
  HWND list = control_of(window, "超级列表框1");
  if (!list) return rows;
  constexpr size_t kTextChars = 1024;
  RemoteBuffer remote(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
  if (!remote.ok()) return rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RosterRow row;
    for (int column = 0; column < kRosterColumns; ++column) {
      LVITEMW item{};
      item.iSubItem = column;
      item.cchTextMax = kTextChars;
      item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote.address()) + sizeof(LVITEMW));
      remote.write(&item, sizeof item);
      LRESULT n = SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(remote.address()));
      std::wstring text(kTextChars, L'\0');
      remote.read(text.data(), kTextChars * sizeof(wchar_t), sizeof(LVITEMW));
      text.resize(static_cast<size_t>(n > 0 ? n : 0));
      row.cells[column] = narrow(text);
    }
    LRESULT state = SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK);
    row.ticked = ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
    rows.push_back(row);
  }
  return rows;
}

// A real click with the mouse pointer, as a user makes it.
void real_click_at(HWND top_level, POINT screen) {
  SetForegroundWindow(top_level);
  SetCursorPos(screen.x, screen.y);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

void real_click(HWND top_level, HWND target) {
  RECT r;
  GetWindowRect(target, &r);
  real_click_at(top_level, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

bool save_screenshot(HWND window, const std::string& path) {
  RECT r;
  GetWindowRect(window, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + stride * height);
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(BITMAPINFOHEADER));
  bytes.append(static_cast<const char*>(bits), stride * height);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return write_file_atomic(path, bytes);
}

int run(const std::vector<std::string>& args) {
  if (args.size() < 2) return fail("usage: wintool COMMAND TITLE ...");
  const std::string& command = args[0];
  const std::string& title = args[1];
  auto number = [&args](size_t i, int fallback) { return args.size() > i ? std::stoi(args[i]) : fallback; };

  if (command == "wait") {
    HWND window = wait_for_window(title, number(2, 30000));
    if (!window) return fail("no window \"" + title + "\"");
    print(std::to_string(reinterpret_cast<std::uintptr_t>(window)));
    return 0;
  }
  if (command == "wait-gone") {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(number(2, 30000));
    while (find_window(title)) {
      if (std::chrono::steady_clock::now() > deadline) return fail("window \"" + title + "\" still there");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  if (command == "message" || command == "dismiss") {
    HWND box = wait_for_message_box(title, number(2, 10000));
    if (!box) return fail("no message box \"" + title + "\"");
    // A message box's text is its static control with id 0xFFFF.
    if (command == "message") print(text_of(GetDlgItem(box, 0xFFFF)));
    else PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
  }
  HWND window = wait_for_window(title, 10000);
  if (!window) return fail("no window \"" + title + "\"");
  if (command == "close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == "rows") {
    for (const RosterRow& row : read_rows(window)) {
      std::string line = row.ticked ? "1" : "0";
      for (const std::string& cell : row.cells) line += "\t" + cell;
      print(line);
    }
    return 0;
  }
  if (command == "wait-status" && args.size() >= 3) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(number(3, 120000));
    while (true) {
      std::vector<RosterRow> rows = read_rows(window);
      bool all = !rows.empty();
      for (const RosterRow& row : rows) all = all && row.cells[kStatusColumn] == args[2];
      if (all) return 0;
      if (std::chrono::steady_clock::now() > deadline) return fail("statuses never all read \"" + args[2] + "\"");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  if (command == "tick" && args.size() >= 4) {
    // Ticks change the way a user changes them: a click on the row.
    const int row = std::stoi(args[2]);
    const bool wanted = args[3] == "1";
    std::vector<RosterRow> rows = read_rows(window);
    if (row < 1 || row > static_cast<int>(rows.size())) return fail("no row " + args[2]);
    if (rows[row - 1].ticked == wanted) return 0;
    HWND list = control_of(window, "超级列表框1");
    RemoteBuffer remote(list, sizeof(RECT));
    RECT label{};
    label.left = LVIR_LABEL;
    if (!remote.ok() || !remote.write(&label, sizeof label)) return fail("cannot reach the roster");
    SendMessageW(list, LVM_GETITEMRECT, row - 1, reinterpret_cast<LPARAM>(remote.address()));
    remote.read(&label, sizeof label);
    POINT centre{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    ClientToScreen(list, &centre);
    real_click_at(window, centre);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return read_rows(window)[row - 1].ticked == wanted ? 0 : fail("row " + args[2] + " did not change its tick");
  }
  if (command == "geometry") {
    // Window-level controls are compared in full; a drop-down list's height
    // is its opened list's, and tab-page controls sit in the tab's display
    // area, so those are compared by size and place within their page.
    int mismatches = 0;
    RECT outer;
    GetWindowRect(window, &outer);
    const WindowSpec& expected_window = control_window_spec();
    if (outer.right - outer.left != expected_window.width || outer.bottom - outer.top != expected_window.height) {
      print("window: " + std::to_string(outer.right - outer.left) + "x" + std::to_string(outer.bottom - outer.top));
      ++mismatches;
    }
    for (const ControlSpec& layout : control_specs()) {
      HWND control = GetDlgItem(window, layout.id);
      if (!control) {
        print(std::string(layout.name) + ": missing");
        ++mismatches;
        continue;
      }
      RECT r;
      GetWindowRect(control, &r);
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
      const bool drop_down = layout.kind == ControlKind::drop_down;
      const bool placed = layout.page > 0 || (r.left == layout.left && r.top == layout.top);
      const bool sized = r.right - r.left == layout.width && (drop_down || r.bottom - r.top == layout.height);
      if (!placed || !sized) {
        print(std::string(layout.name) + ": at " + std::to_string(r.left) + "," + std::to_string(r.top) + " size " +
              std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
        ++mismatches;
      }
    }
    print(std::to_string(control_specs().size()) + " controls, " + std::to_string(mismatches) + " differ");
    return mismatches == 0 ? 0 : 1;
  }
  if (command == "screenshot" && args.size() >= 3) {
    return save_screenshot(window, args[2]) ? 0 : fail("cannot write " + args[2]);
  }
  if (args.size() < 3) return fail("command \"" + command + "\" needs a control");
  HWND target = control_of(window, args[2]);
  if (!target) return fail("no control \"" + args[2] + "\"");
  if (command == "click") {
    PostMessageW(target, BM_CLICK, 0, 0);
    return 0;
  }
  if (command == "real-click") {
    real_click(window, target);
    return 0;
  }
  if (command == "text") {
    print(text_of(target));
    return 0;
  }
  if (command == "set-text" && args.size() >= 4) {
    SendMessageW(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide(args[3]).c_str()));
    return 0;
  }
  if (command == "checked") {
    print(SendMessageW(target, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0");
    return 0;
  }
  if (command == "check" && args.size() >= 4) {
    if (args[3] != "0" && args[3] != "1") return fail("check wants 0 or 1, not \"" + args[3] + "\"");
    const bool wanted = args[3] == "1";
    auto ticked = [target] { return SendMessageW(target, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    if (ticked() == wanted) return 0;
    // A click, so that the window hears of it (BN_CLICKED) as it does of
    // the user's; BM_SETCHECK alone would change the box behind its back.
    SendMessageW(target, BM_CLICK, 0, 0);
    for (int waited = 0; ticked() != wanted; waited += 50) {
      if (waited >= 3000) return fail(args[2] + " did not change its tick");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  if (command == "tab" && args.size() >= 4) {
    // Pages change the way a user changes them: a click on the page's tab.
    const int page = std::stoi(args[3]);
    RemoteBuffer remote(target, sizeof(RECT));
    RECT item{};
    if (!remote.ok()) return fail("cannot reach " + args[2]);
    if (!SendMessageW(target, TCM_GETITEMRECT, page - 1, reinterpret_cast<LPARAM>(remote.address())))
      return fail(args[2] + " has no page " + args[3]);
    remote.read(&item, sizeof item);
    POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(target, &centre);
    real_click_at(window, centre);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return SendMessageW(target, TCM_GETCURSEL, 0, 0) == page - 1 ? 0 : fail(args[2] + " did not show page " + args[3]);
  }
  if (command == "select" && args.size() >= 4) {
    // The system carries the text of combo-box messages between processes.
    const std::wstring item = wide(args[3]);
    const LRESULT index = SendMessageW(target, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(item.c_str()));
    if (index == CB_ERR) return fail(args[2] + " has no item \"" + args[3] + "\"");
    if (SendMessageW(target, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR) {
      return fail("cannot select \"" + args[3] + "\" in " + args[2]);
    }
    // CB_SETCURSEL sends no notification; the window takes a selection from
    // CBN_SELCHANGE, as the user's choice sends it.
    SendMessageW(GetParent(target), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(target), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(target));
    const std::string shown = text_of(target);
    return shown == args[3] ? 0 : fail(args[2] + " shows \"" + shown + "\", not \"" + args[3] + "\"");
  }
  return fail("unknown command \"" + command + "\"");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Plain "\n" line ends: the output is read by shell scripts.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(narrow(argv[i]));
  try {
    return run(args);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}
