// A stand-in for the game client in the Windows platform tests: a main
// window with an owned tool window above it (so the first window the
// system lists may be the owned one), and a marker file in the folder it
// was started in.
#include <windows.h>

#include <cstdio>

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (FILE* marker = _wfopen(L"stand_in_started.txt", L"wb")) fclose(marker);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"OrvoClientStandIn";
  RegisterClassW(&window_class);
  HWND main = CreateWindowExW(0, L"OrvoClientStandIn", L"stand-in main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              320, 200, nullptr, nullptr, instance, nullptr);
  CreateWindowExW(WS_EX_TOOLWINDOW, L"OrvoClientStandIn", L"stand-in owned", WS_POPUP | WS_VISIBLE, 10, 10, 100, 60,
                  main, nullptr, instance, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
