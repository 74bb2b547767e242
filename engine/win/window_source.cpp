#include "engine/win/window_source.h"

#include <algorithm>
#include <cstring>

namespace orvo::engine::win {
namespace {

// PW_RENDERFULLCONTENT (Windows 8.1 and later; the headers hide it behind
// a newer _WIN32_WINNT than we target). Older systems fail the call or
// render without it, and the next method takes over.
constexpr UINT kRenderFullContent = 0x00000002;

constexpr std::array<CaptureMethod, 3> kDefaultOrder = {
    CaptureMethod::print_window_full_content, CaptureMethod::print_window,
    CaptureMethod::window_dc};

// DIB pixels are 0xAARRGGBB in memory order B, G, R, A; the engine wants
// 0x00RRGGBB, so only the unused alpha byte has to go.
void copy_out(const DibSection& dib, int x0, int y0, int width, int height, Image& out) {
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const DWORD* src = dib.bits() + static_cast<size_t>(y0 + y) * dib.width() + x0;
    std::uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) dst[x] = src[x] & 0x00FFFFFFu;
  }
}

bool all_black(const Image& image) {
  return std::all_of(image.pixels.begin(), image.pixels.end(),
                     [](std::uint32_t p) { return p == 0; });
}

// A window that ignores WM_PRINTCLIENT leaves the cleared DIB black, or only
// its background brush in it: one colour over the whole client area. Real
// frames are practically never uniform, and the check stops at the first
// pixel that differs.
bool uniform(const DibSection& dib, int width, int height) {
  const DWORD first = dib.bits()[0] & 0x00FFFFFFu;
  for (int y = 0; y < height; ++y) {
    const DWORD* row = dib.bits() + static_cast<size_t>(y) * dib.width();
    for (int x = 0; x < width; ++x)
      if ((row[x] & 0x00FFFFFFu) != first) return false;
  }
  return true;
}

void clear(DibSection& dib, int width, int height) {
  for (int y = 0; y < height; ++y)
    std::memset(dib.bits() + static_cast<size_t>(y) * dib.width(), 0, sizeof(DWORD) * width);
}

// Copies rect of source to the top left of dest with rop, in bands of at
// most band_bytes (0: in one blit).
//
// Under Wine, a window of another process is read back from the X server:
// each blit is an X GetImage, whose reply Xlib and Wine copy through buffers
// allocated for that one call. Past a megabyte or so those are fresh pages
// every time, and faulting them in cost more than all the rest of a capture:
// with nine rows reviving, about 60 % of the program's CPU (perf). Bands
// small enough for the allocators to reuse their memory avoid that; each
// band costs one more round trip to the X server. engine_capture_timing
// compares band sizes; with nine rows reviving, 128 KiB bands gave 10.6 ms
// of CPU per row-second, 512 KiB 9.1 and 1 MiB 10.5.
bool blit_in_bands(HDC dest, HDC source, const Rect& rect, size_t band_bytes, DWORD rop = SRCCOPY) {
  const int width = rect.width(), height = rect.height();
  const int rows = band_bytes == 0
                       ? height
                       : std::max(1, static_cast<int>(band_bytes / (sizeof(DWORD) * width)));
  for (int top = 0; top < height; top += rows) {
    const int band = std::min(rows, height - top);
    if (!BitBlt(dest, 0, top, width, band, source, rect.left, rect.top + top, rop)) return false;
  }
  GdiFlush();  // GDI may batch the blits; the bits are read directly
  return true;
}

}  // namespace

const char* capture_method_name(CaptureMethod method) {
  switch (method) {
    case CaptureMethod::print_window_full_content: return "PrintWindow(PW_CLIENTONLY|PW_RENDERFULLCONTENT)";
    case CaptureMethod::print_window: return "PrintWindow(PW_CLIENTONLY)";
    case CaptureMethod::window_dc: return "BitBlt(window DC)";
  }
  return "?";
}

WindowSource::WindowSource(HWND window) : window_(window) { set_methods({}); }

void WindowSource::set_band_bytes(size_t bytes) {
  std::lock_guard lock(mutex_);
  band_bytes_ = bytes;
}

void WindowSource::set_methods(std::initializer_list<CaptureMethod> methods) {
  std::lock_guard lock(mutex_);
  if (methods.size() == 0 || methods.size() > methods_.size()) {
    methods_ = kDefaultOrder;
    method_count_ = kDefaultOrder.size();
  } else {
    std::copy(methods.begin(), methods.end(), methods_.begin());
    method_count_ = methods.size();
  }
  preferred_ = 0;
}

CaptureMethod WindowSource::last_good_method() const {
  std::lock_guard lock(mutex_);
  return methods_[preferred_];
}

bool WindowSource::size(int& width, int& height) {
  RECT client{};
  if (!IsWindow(window_) || !GetClientRect(window_, &client)) return false;
  width = client.right;
  height = client.bottom;
  return true;
}

WindowSource::Attempt WindowSource::try_method(CaptureMethod method, const Rect& rect,
                                               int client_width, int client_height,
                                               Image& out) {
  if (method == CaptureMethod::window_dc) {
    if (!dib_.ensure(rect.width(), rect.height())) return Attempt::failed;
    WindowDc window_dc(window_);
    if (!window_dc) return Attempt::failed;
    if (!blit_in_bands(dib_.dc(), window_dc.get(), rect, band_bytes_)) return Attempt::failed;
    copy_out(dib_, 0, 0, rect.width(), rect.height(), out);
    return all_black(out) ? Attempt::blank : Attempt::good;
  }

  // PrintWindow sends the window a message and waits for it; a hung window
  // would stall this row's worker, so those go straight to the DC copy.
  if (IsHungAppWindow(window_)) return Attempt::failed;
  // PrintWindow renders the whole client area; there is no way to ask for
  // less. The rectangle is what gets converted and checked.
  if (!dib_.ensure(std::max(client_width, rect.right), std::max(client_height, rect.bottom)))
    return Attempt::failed;
  clear(dib_, client_width, client_height);
  const UINT flags = method == CaptureMethod::print_window_full_content
                         ? PW_CLIENTONLY | kRenderFullContent
                         : PW_CLIENTONLY;
  if (!PrintWindow(window_, dib_.dc(), flags)) return Attempt::failed;
  GdiFlush();
  copy_out(dib_, rect.left, rect.top, rect.width(), rect.height(), out);
  return uniform(dib_, client_width, client_height) ? Attempt::blank : Attempt::good;
}

bool WindowSource::capture(const Rect& rect, Image& out) {
  if (rect.empty() || rect.left < 0 || rect.top < 0) return false;
  std::lock_guard lock(mutex_);
  int client_width = 0, client_height = 0;
  if (!size(client_width, client_height) || client_width <= 0 || client_height <= 0)
    return false;
  // Start with the method that worked last time; the others follow in their
  // order, so a window that turns black (minimised, switched to DirectX)
  // gets every method again.
  bool captured = false;
  for (size_t i = 0; i < method_count_; ++i) {
    const size_t index = (preferred_ + i) % method_count_;
    switch (try_method(methods_[index], rect, client_width, client_height, out)) {
      case Attempt::good:
        preferred_ = index;
        return true;
      case Attempt::blank:
        // Possibly a genuinely black screen (loading, fade): keep it unless
        // another method sees more.
        captured = true;
        break;
      case Attempt::failed:
        break;
    }
  }
  return captured;
}

bool ScreenSource::size(int& width, int& height) {
  width = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  height = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return width > 0 && height > 0;
}

bool ScreenSource::capture(const Rect& rect, Image& out) {
  if (rect.empty()) return false;
  std::lock_guard lock(mutex_);
  if (!dib_.ensure(rect.width(), rect.height())) return false;
  WindowDc screen(nullptr);
  if (!screen) return false;
  // CAPTUREBLT includes layered windows (launchers often are).
  if (!blit_in_bands(dib_.dc(), screen.get(), rect, WindowSource::kBandBytes, SRCCOPY | CAPTUREBLT))
    return false;
  copy_out(dib_, 0, 0, rect.width(), rect.height(), out);
  return true;
}

}  // namespace orvo::engine::win
