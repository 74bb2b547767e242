#pragma once
// A top-level window showing part of a simulated client's canvas and
// feeding it the window's input: the messages our engine posts (mouse moves,
// buttons, double clicks, the wheel, keys, characters) and real input alike.
// It repaints from the client's frame with GDI when what the client shows
// changes, and answers WM_PRINTCLIENT, so a capture by PrintWindow sees it
// even when covered (on Windows; Wine cannot print across processes).
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "simulator/client.h"

namespace orvo::sim::win {

class ClientWindow {
 public:
  struct Options {
    std::wstring title;
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    DWORD ex_style = 0;
    HWND owner = nullptr;
    // Screen position of the client area's top-left corner.
    int x = 0, y = 0;
    // The part of the canvas the client area shows.
    engine::Rect part;
    // Posted to the owner thread when the window is closed by the user.
    bool quit_on_close = false;
  };

  ClientWindow(std::shared_ptr<Client> client, const Options& options);
  ~ClientWindow();
  ClientWindow(const ClientWindow&) = delete;
  ClientWindow& operator=(const ClientWindow&) = delete;

  HWND handle() const { return window_; }
  Client& client() { return *client_; }

  // Runs due timed rules and repaints when the picture changed (or, with
  // per-frame noise, when its noise period is over).
  void tick();
  void bring_to_front();

  static void register_class();

 private:
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);

  void on_paint();
  void on_print_client(HDC dc);
  void on_pointer(LPARAM lparam);
  void on_click(LPARAM lparam, ClickKind kind);
  void on_wheel(WPARAM wparam, LPARAM lparam);
  void on_key_down(WPARAM vk, LPARAM lparam, bool system_key);
  void on_key_up(WPARAM vk);
  void on_char(WPARAM code);

  void flush_typed();
  void redraw(bool new_noise);
  void paint_to(HDC dc);

  std::shared_ptr<Client> client_;
  engine::Rect part_;
  HWND window_ = nullptr;
  bool quit_on_close_ = false;
  engine::Image frame_;
  std::uint64_t shown_version_ = ~0ull;
  std::uint64_t noise_seed_ = 1;
  ULONGLONG noise_due_ = 0;
  std::u16string typed_;  // characters not yet handed to the client
  ULONGLONG typed_at_ = 0;
};

}  // namespace orvo::sim::win
