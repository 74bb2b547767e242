#include "simulator/win/client_window.h"

#include <windowsx.h>

#include "core/text.h"

namespace orvo::sim::win {

namespace {

constexpr wchar_t kClassName[] = L"OrvoSimulatedClient";
constexpr ULONGLONG kTypingQuietMs = 40;

}  // namespace

void ClientWindow::register_class() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // Double clicks arrive as WM_LBUTTONDBLCLK only with CS_DBLCLKS.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &ClientWindow::window_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
}

ClientWindow::ClientWindow(std::shared_ptr<Client> client, const Options& options)
    : client_(std::move(client)), part_(options.part), quit_on_close_(options.quit_on_close) {
  RECT outer{0, 0, part_.width(), part_.height()};
  AdjustWindowRectEx(&outer, options.style, FALSE, options.ex_style);
  window_ = CreateWindowExW(options.ex_style, kClassName, options.title.c_str(), options.style,
                            options.x + outer.left, options.y + outer.top, outer.right - outer.left,
                            outer.bottom - outer.top, options.owner, nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) return;
  redraw(false);
  ShowWindow(window_, (options.ex_style & WS_EX_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
  UpdateWindow(window_);
}

ClientWindow::~ClientWindow() {
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

LRESULT CALLBACK ClientWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<ClientWindow*>(create->lpCreateParams);
    // Messages come before CreateWindowEx returns the handle.
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ClientWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->on_message(message, wparam, lparam);
}

LRESULT ClientWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  // Typed characters go to the client as one text once the burst ends (a
  // sender in another process posts them one by one, so "ends" means quiet
  // for a moment), and always before any other input, so the order is kept.
  const bool input = (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
                     (message >= WM_KEYFIRST && message <= WM_KEYLAST);
  if (input && message != WM_CHAR && message != WM_MOUSEMOVE) flush_typed();
  switch (message) {
    case WM_PAINT: on_paint(); return 0;
    case WM_PRINTCLIENT: on_print_client(reinterpret_cast<HDC>(wparam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: on_pointer(lparam); break;
    case WM_LBUTTONDOWN: on_click(lparam, ClickKind::left); break;
    case WM_LBUTTONDBLCLK: on_click(lparam, ClickKind::double_left); break;
    // A right double click is a second right click to a game.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: on_click(lparam, ClickKind::right); break;
    case WM_MOUSEWHEEL: on_wheel(wparam, lparam); break;
    case WM_KEYDOWN: on_key_down(wparam, lparam, false); break;
    case WM_SYSKEYDOWN: on_key_down(wparam, lparam, true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: on_key_up(wparam); break;
    case WM_CHAR: on_char(wparam); break;
    case WM_CLOSE:
      if (quit_on_close_) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
  redraw(false);
  // Keys and characters still reach DefWindowProc (Alt+F4 and the like).
  if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) return DefWindowProcW(window_, message, wparam, lparam);
  return 0;
}

void ClientWindow::on_pointer(LPARAM lparam) {
  client_->move_to(GET_X_LPARAM(lparam) + part_.left, GET_Y_LPARAM(lparam) + part_.top);
}

void ClientWindow::on_click(LPARAM lparam, ClickKind kind) {
  on_pointer(lparam);
  client_->click(kind);
}

void ClientWindow::on_wheel(WPARAM wparam, LPARAM lparam) {
  // The wheel message carries screen coordinates.
  POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ScreenToClient(window_, &point);
  client_->move_to(point.x + part_.left, point.y + part_.top);
  client_->wheel(GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA);
}

void ClientWindow::on_key_down(WPARAM vk, LPARAM lparam, bool system_key) {
  // The character the key types, as TranslateMessage would make it, with
  // the key taken on its own: a posted key message does not change the
  // thread's key state, so a game sees no Shift there either, and the
  // in-process host (key_character) types the same. Num Lock is on, as on
  // any PC that types digits with the keypad (Wine, unlike Windows, asks).
  std::u16string typed;
  if (!system_key) {
    BYTE no_keys_down[256] = {};
    no_keys_down[VK_NUMLOCK] = 0x01;
    wchar_t buffer[8];
    const int n = ToUnicodeEx(static_cast<UINT>(vk), (static_cast<UINT>(lparam) >> 16) & 0xFF, no_keys_down, buffer,
                              8, 0, GetKeyboardLayout(0));
    for (int i = 0; i < n; ++i)
      // Control characters (Backspace, Enter, Esc, Tab) are keys, not text.
      if (buffer[i] >= 0x20 && buffer[i] != 0x7F) typed += static_cast<char16_t>(buffer[i]);
  }
  client_->key_down(static_cast<int>(vk), utf16_to_utf8(typed));
}
void ClientWindow::on_key_up(WPARAM vk) { client_->key_up(static_cast<int>(vk)); }

void ClientWindow::on_char(WPARAM code) {
  // Text posted to the window (SendString). Control characters are left to
  // the keys that make them.
  if (code < 0x20 || code == 0x7F) return;
  typed_ += static_cast<char16_t>(code);
  typed_at_ = GetTickCount64();
}

void ClientWindow::flush_typed() {
  if (typed_.empty()) return;
  // A high surrogate waits for its low half.
  std::u16string ready = typed_;
  typed_.clear();
  if (!ready.empty() && ready.back() >= 0xD800 && ready.back() <= 0xDBFF) {
    typed_ = ready.back();
    ready.pop_back();
  }
  if (!ready.empty()) client_->type(utf16_to_utf8(ready));
}

void ClientWindow::tick() {
  if (GetTickCount64() - typed_at_ >= kTypingQuietMs) flush_typed();
  client_->advance();
  bool new_noise = false;
  if (client_->scenario().noise == NoiseMode::per_frame) {
    const ULONGLONG now = GetTickCount64();
    if (now >= noise_due_) {
      noise_due_ = now + static_cast<ULONGLONG>(client_->scenario().noise_period_ms);
      new_noise = true;
    }
  }
  redraw(new_noise);
}

void ClientWindow::redraw(bool new_noise) {
  if (!window_) return;
  const std::uint64_t version = client_->version();
  if (version == shown_version_ && !new_noise) return;
  if (new_noise) ++noise_seed_;
  shown_version_ = version;
  client_->render_with_seed(part_, frame_,
                            client_->scenario().noise == NoiseMode::still ? 0 : noise_seed_);
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
}

void ClientWindow::paint_to(HDC dc) {
  if (frame_.pixels.empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = frame_.width;
  info.bmiHeader.biHeight = -frame_.height;  // top row first, as the frame is
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(dc, 0, 0, frame_.width, frame_.height, 0, 0, frame_.width, frame_.height, frame_.pixels.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
}

void ClientWindow::on_paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  paint_to(dc);
  EndPaint(window_, &paint);
}

void ClientWindow::on_print_client(HDC dc) { paint_to(dc); }

void ClientWindow::bring_to_front() {
  if (!window_) return;
  ShowWindow(window_, SW_RESTORE);
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(window_);
}

}  // namespace orvo::sim::win
