#include "tests/engine_win/test_support.h"

#include <cstdio>
#include <fstream>
#include <thread>

#include "core/text.h"

namespace orvo::engine::win::test {
namespace fs = std::filesystem;

std::uint32_t background_pixel(int x, int y) {
  const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / kClientWidth);
  const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / kClientHeight);
  const std::uint32_t b = static_cast<std::uint32_t>((x * 7 + y * 13) & 0x3F) + 0x60;
  return r << 16 | g << 8 | b;
}

Image noise_image(int width, int height, std::uint32_t seed) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  std::uint32_t state = seed * 2654435761u + 1;
  for (auto& pixel : image.pixels) {
    state = state * 1664525u + 1013904223u;
    pixel = state >> 8;
  }
  return image;
}

bool write_bmp(const fs::path& file, const Image& image) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
  const std::uint32_t data_size = stride * image.height;
  std::vector<unsigned char> bytes(54 + data_size, 0);
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(image.width));
  put32(22, static_cast<std::uint32_t>(image.height));
  bytes[26] = 1;
  bytes[28] = 24;
  put32(34, data_size);
  for (int y = 0; y < image.height; ++y) {
    unsigned char* row = bytes.data() + 54 + static_cast<size_t>(image.height - 1 - y) * stride;
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.at(x, y);
      row[3 * x] = static_cast<unsigned char>(p);
      row[3 * x + 1] = static_cast<unsigned char>(p >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(p >> 16);
    }
  }
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<Placed> standard_templates() {
  return {
      {"button.bmp", noise_image(40, 20, 1), 100, 120},
      {"icon.bmp", noise_image(24, 24, 2), 640, 400},
      {"corner.bmp", noise_image(30, 16, 3), 1240, 774},
      {"sub/nested.bmp", noise_image(16, 16, 4), 900, 60},
      {"日常活动/日常活动.bmp", noise_image(20, 12, 5), 300, 650},
  };
}

bool write_standard_templates(const fs::path& folder) {
  for (const Placed& t : standard_templates()) {
    const std::u16string name = utf8_to_utf16(t.name);
    if (!write_bmp(folder / fs::path(std::wstring(name.begin(), name.end())), t.image)) return false;
  }
  return true;
}

std::uint32_t expected_pixel(const std::vector<Placed>& pictures, int x, int y) {
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it)
    if (x >= it->x && y >= it->y && x < it->x + it->image.width && y < it->y + it->image.height)
      return it->image.at(x - it->x, y - it->y);
  return background_pixel(x, y);
}

LocalWindow::LocalWindow(const std::vector<Placed>& pictures) {
  thread_ = std::thread([this, pictures] { run(pictures); });
  while (!ready_) Sleep(10);
}

LocalWindow::~LocalWindow() {
  if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
  thread_.join();
}

LRESULT CALLBACK LocalWindow::proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<LocalWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (self) self->paint(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (self) self->paint(reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void LocalWindow::paint(HDC dc) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kClientWidth;
  info.bmiHeader.biHeight = -kClientHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  SetDIBitsToDevice(dc, 0, 0, kClientWidth, kClientHeight, 0, 0, 0, kClientHeight, pixels_.data(), &info,
                    DIB_RGB_COLORS);
}

void LocalWindow::run(const std::vector<Placed>& pictures) {
  pixels_.resize(static_cast<size_t>(kClientWidth) * kClientHeight);
  for (int y = 0; y < kClientHeight; ++y)
    for (int x = 0; x < kClientWidth; ++x)
      pixels_[static_cast<size_t>(y) * kClientWidth + x] = expected_pixel(pictures, x, y);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"OrvoLocalTestWindow";
  RegisterClassW(&window_class);
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowW(window_class.lpszClassName, L"local", WS_OVERLAPPEDWINDOW, 40, 40,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              window_class.hInstance, nullptr);
  if (window) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
  }
  window_ = window;
  ready_ = true;
  if (!window) return;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
}

fs::path exe_dir() {
  wchar_t path[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  return fs::path(path).parent_path();
}

std::vector<std::string> read_lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

namespace {

fs::path fresh_folder() {
  static std::atomic<unsigned> counter{0};
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  fs::path folder = fs::path(temp) / ("orvo_engine_win_" + std::to_string(GetCurrentProcessId()) + "_" +
                                      std::to_string(counter++) + "_" + std::to_string(GetTickCount()));
  fs::create_directories(folder);
  return folder;
}

std::wstring quoted(const fs::path& path) { return L"\"" + path.wstring() + L"\""; }

}  // namespace

TestWindow::TestWindow(const Options& options) : folder_(fresh_folder()), record_(folder_ / "record.txt") {
  const fs::path hwnd_file = folder_ / "hwnd.txt";
  std::wstring command = quoted(exe_dir() / "engine_test_window.exe") + L" --record " + quoted(record_) +
                         L" --hwnd-file " + quoted(hwnd_file);
  if (options.no_printclient) command += L" --no-printclient";
  const std::u16string title = utf8_to_utf16(options.title);
  command += L" --title \"" + std::wstring(title.begin(), title.end()) + L"\"";
  for (const Placed& picture : options.pictures) {
    const std::u16string name = utf8_to_utf16(picture.name);
    const fs::path file = folder_ / fs::path(std::wstring(name.begin(), name.end()));
    if (!write_bmp(file, picture.image)) return;
    command += L" --picture " + quoted(file) + L" " + std::to_wstring(picture.x) + L" " +
               std::to_wstring(picture.y);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return;
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  // The program writes its window handle once the window is shown and
  // painted.
  for (int i = 0; i < 300; ++i) {
    std::ifstream in(hwnd_file);
    long long value = 0;
    if (in >> value) {
      window_ = reinterpret_cast<HWND>(static_cast<std::intptr_t>(value));
      return;
    }
    if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TestWindow::~TestWindow() {
  close();
  std::error_code error;
  fs::remove_all(folder_, error);
}

void TestWindow::close() {
  if (!process_) return;
  if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
  CloseHandle(process_);
  process_ = nullptr;
}

std::vector<std::string> TestWindow::settle(std::chrono::milliseconds timeout) {
  const unsigned mark = ++marks_;
  PostMessageW(window_, WM_APP, mark, 0);
  const std::string wanted = "MARK " + std::to_string(mark);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<std::string> lines = read_lines(record_);
    for (size_t i = consumed_; i < lines.size(); ++i) {
      if (lines[i] != wanted) continue;
      std::vector<std::string> since;
      for (size_t j = consumed_; j < i; ++j)
        if (lines[j].rfind("MARK ", 0) != 0) since.push_back(lines[j]);
      consumed_ = i + 1;
      return since;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {"timed out waiting for " + wanted};
}

}  // namespace orvo::engine::win::test
