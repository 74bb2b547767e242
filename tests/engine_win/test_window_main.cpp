// engine_test_window: a 1280x800 client area showing a known picture (the
// background of test_support plus BMP files at given positions), recording
// every mouse, key and character message it receives, one line each.
//
//   engine_test_window --record FILE --hwnd-file FILE [--title TEXT]
//                      [--picture BMP X Y]... [--no-printclient]
//   engine_test_window --write-standard FOLDER    (templates, then exit)
//
// --no-printclient makes it ignore WM_PRINTCLIENT like a DirectX game does,
// so PrintWindow gets nothing and capture has to fall back.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "tests/engine_win/test_support.h"

namespace test = orvo::engine::win::test;

namespace {

HANDLE g_record = INVALID_HANDLE_VALUE;
bool g_printclient = true;
HDC g_picture_dc = nullptr;  // the whole client picture, painted from here

void record(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line - 2, format, args);
  va_end(args);
  if (length <= 0 || g_record == INVALID_HANDLE_VALUE) return;
  std::string text(line, static_cast<size_t>(std::min<int>(length, sizeof line - 3)));
  text += "\r\n";
  DWORD written = 0;
  WriteFile(g_record, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

const char* mouse_name(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_RBUTTONDBLCLK: return "WM_RBUTTONDBLCLK";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    default: return nullptr;
  }
}

const char* key_name(UINT message) {
  switch (message) {
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    default: return nullptr;
  }
}

void paint_into(HDC dc) { BitBlt(dc, 0, 0, test::kClientWidth, test::kClientHeight, g_picture_dc, 0, 0, SRCCOPY); }

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (const char* name = mouse_name(message)) {
    record("%s keys=%u x=%d y=%d", name, static_cast<unsigned>(wparam), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    return 0;
  }
  if (const char* name = key_name(message)) {
    // Not passed on: DefWindowProc would open the system menu on Alt.
    record("%s vk=%u lparam=0x%08X", name, static_cast<unsigned>(wparam), static_cast<unsigned>(lparam));
    return 0;
  }
  switch (message) {
    case WM_MOUSEWHEEL:
      record("WM_MOUSEWHEEL keys=%u delta=%d x=%d y=%d", static_cast<unsigned>(GET_KEYSTATE_WPARAM(wparam)),
             GET_WHEEL_DELTA_WPARAM(wparam), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_CHAR:
      record("WM_CHAR 0x%04X", static_cast<unsigned>(wparam));
      return 0;
    case WM_APP:
      record("MARK %u", static_cast<unsigned>(wparam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the picture covers everything
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      paint_into(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (g_printclient) paint_into(reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_TIMER:  // a test that dies must not leave this window behind
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

bool build_picture(const std::vector<std::tuple<std::wstring, int, int>>& pictures) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = test::kClientWidth;
  info.bmiHeader.biHeight = -test::kClientHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  g_picture_dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(g_picture_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return false;
  SelectObject(g_picture_dc, bitmap);
  auto* pixels = static_cast<DWORD*>(bits);
  for (int y = 0; y < test::kClientHeight; ++y)
    for (int x = 0; x < test::kClientWidth; ++x) pixels[y * test::kClientWidth + x] = test::background_pixel(x, y);
  for (const auto& [file, x, y] : pictures) {
    HBITMAP image = static_cast<HBITMAP>(
        LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!image) {
      std::fwprintf(stderr, L"cannot load %ls\n", file.c_str());
      return false;
    }
    BITMAP size{};
    GetObjectW(image, sizeof size, &size);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, image);
    BitBlt(g_picture_dc, x, y, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(image);
  }
  GdiFlush();
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring record_file, hwnd_file, title = L"orvo test window";
  std::vector<std::tuple<std::wstring, int, int>> pictures;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--write-standard" && i + 1 < argc) return test::write_standard_templates(argv[i + 1]) ? 0 : 1;
    if (arg == L"--record" && i + 1 < argc) record_file = argv[++i];
    else if (arg == L"--hwnd-file" && i + 1 < argc) hwnd_file = argv[++i];
    else if (arg == L"--title" && i + 1 < argc) title = argv[++i];
    else if (arg == L"--no-printclient") g_printclient = false;
    else if (arg == L"--picture" && i + 3 < argc) {
      pictures.emplace_back(argv[i + 1], _wtoi(argv[i + 2]), _wtoi(argv[i + 3]));
      i += 3;
    } else {
      std::fwprintf(stderr, L"unknown argument %ls\n", arg.c_str());
      return 2;
    }
  }
  if (!record_file.empty())
    g_record = CreateFileW(record_file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!build_picture(pictures)) return 1;

  WNDCLASSW window_class{};
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = L"OrvoEngineTestWindow";
  RegisterClassW(&window_class);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, test::kClientWidth, test::kClientHeight};
  AdjustWindowRect(&frame, style, FALSE);
  // Topmost: windows of other tests running on the same display must not
  // cover it (under Wine a covered window's DC holds what covers it).
  HWND window = CreateWindowExW(WS_EX_TOPMOST, window_class.lpszClassName, title.c_str(), style, 20, 20,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                window_class.hInstance, nullptr);
  if (!window) return 1;
  // Keep the real pointer off the window, so that the only mouse messages
  // it records are the ones the tests post.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  SetTimer(window, 1, 180000, nullptr);
  if (!hwnd_file.empty()) {
    // Written whole, then renamed: the reader never sees half a number.
    const std::wstring temporary = hwnd_file + L".tmp";
    if (FILE* out = _wfopen(temporary.c_str(), L"w")) {
      std::fprintf(out, "%lld\n", static_cast<long long>(reinterpret_cast<std::intptr_t>(window)));
      std::fclose(out);
      MoveFileExW(temporary.c_str(), hwnd_file.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (g_record != INVALID_HANDLE_VALUE) CloseHandle(g_record);
  return 0;
}
