#ifdef _WIN32
#include "app/com_automation_engine.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <variant>
#include <vector>

#include "core/text.h"

namespace orvo {

namespace {

constexpr const wchar_t* kOpNames[ComAutomationEngine::kOpCount] = {
    L"Ver",       L"SetPath",   L"SetDict",  L"BindWindowEx", L"FindPicE",       L"FindStrE",
    L"MoveTo",    L"LeftClick", L"RightClick", L"LeftDoubleClick", L"WheelDown", L"KeyPress",
    L"KeyDown",   L"KeyUp",     L"SendString"};

// Worker threads call engines without having set up COM themselves; the
// first call on a thread joins the multithreaded apartment and the thread's
// exit leaves it. A thread that already chose an apartment keeps it.
struct ThreadComScope {
  bool initialised = false;
  ThreadComScope() {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    initialised = SUCCEEDED(hr);
  }
  ~ThreadComScope() {
    if (initialised) CoUninitialize();
  }
};

void ensure_com_on_this_thread() { thread_local ThreadComScope scope; }

class Bstr {
 public:
  explicit Bstr(const std::string& utf8) {
    std::u16string wide = utf8_to_utf16(utf8);
    value_ = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
  }
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }

 private:
  BSTR value_ = nullptr;
};

}  // namespace

struct ComAutomationEngine::Arg {
  std::variant<long long, double, std::string> value;
  Arg(int v) : value(static_cast<long long>(v)) {}
  Arg(long long v) : value(v) {}
  Arg(double v) : value(v) {}
  Arg(const std::string& v) : value(v) {}
  Arg(const char* v) : value(std::string(v)) {}
};

struct ComAutomationEngine::Result {
  VARIANT value;
  Result() { VariantInit(&value); }
  ~Result() { VariantClear(&value); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
};

ComAutomationEngine::ComAutomationEngine() { recreate(); }

ComAutomationEngine::~ComAutomationEngine() { release(); }

void ComAutomationEngine::release() {
  if (dispatch_) dispatch_->Release();
  dispatch_ = nullptr;
}

void ComAutomationEngine::recreate() {
  ensure_com_on_this_thread();
  release();
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"dm.dmsoft", &clsid))) return;
  IDispatch* dispatch = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&dispatch))))
    return;
  for (int op = 0; op < kOpCount; ++op) {
    LPOLESTR name = const_cast<LPOLESTR>(kOpNames[op]);
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id))) id = DISPID_UNKNOWN;
    ids_[op] = id;
  }
  dispatch_ = dispatch;
}

void ComAutomationEngine::call(Op op, std::initializer_list<Arg> args, Result& result) {
  if (!dispatch_ || ids_[op] == DISPID_UNKNOWN) return;
  ensure_com_on_this_thread();

  // IDispatch takes the arguments last to first.
  std::vector<VARIANT> variants(args.size());
  std::vector<std::unique_ptr<Bstr>> strings;
  size_t slot = args.size();
  for (const Arg& arg : args) {
    VARIANT& v = variants[--slot];
    VariantInit(&v);
    if (auto* i = std::get_if<long long>(&arg.value)) {
      if (*i >= INT32_MIN && *i <= INT32_MAX) {
        v.vt = VT_I4;
        v.lVal = static_cast<LONG>(*i);
      } else {
        v.vt = VT_I8;
        v.llVal = *i;
      }
    } else if (auto* d = std::get_if<double>(&arg.value)) {
      v.vt = VT_R8;
      v.dblVal = *d;
    } else {
      strings.push_back(std::make_unique<Bstr>(std::get<std::string>(arg.value)));
      v.vt = VT_BSTR;
      v.bstrVal = strings.back()->get();
    }
  }
  DISPPARAMS params{variants.data(), nullptr, static_cast<UINT>(variants.size()), 0};
  dispatch_->Invoke(ids_[op], IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result.value, nullptr,
                    nullptr);
}

int ComAutomationEngine::call_int(Op op, std::initializer_list<Arg> args) {
  Result result;
  call(op, args, result);
  // Integer results may arrive as floating-point numbers; they are truncated.
  VARIANT number;
  VariantInit(&number);
  int value = 0;
  if (SUCCEEDED(VariantChangeType(&number, &result.value, 0, VT_R8)) && std::isfinite(number.dblVal) &&
      std::fabs(number.dblVal) < 2147483648.0)
    value = static_cast<int>(std::trunc(number.dblVal));
  VariantClear(&number);
  return value;
}

std::string ComAutomationEngine::call_text(Op op, std::initializer_list<Arg> args) {
  Result result;
  call(op, args, result);
  if (result.value.vt == VT_EMPTY) return {};
  VARIANT text;
  VariantInit(&text);
  std::string value;
  if (SUCCEEDED(VariantChangeType(&text, &result.value, 0, VT_BSTR)) && text.bstrVal)
    value = utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.bstrVal),
                                              SysStringLen(text.bstrVal)));
  VariantClear(&text);
  return value;
}

std::string ComAutomationEngine::ver() { return call_text(kVer, {}); }
int ComAutomationEngine::set_path(const std::string& folder) { return call_int(kSetPath, {folder}); }
int ComAutomationEngine::set_dict(int index, const std::string& file) { return call_int(kSetDict, {index, file}); }
int ComAutomationEngine::bind_window_ex(WindowHandle hwnd, const std::string& display, const std::string& mouse,
                                        const std::string& keypad, const std::string& public_mode, int mode) {
  const int bound = call_int(kBindWindowEx, {static_cast<long long>(hwnd), display, mouse, keypad, public_mode, mode});
  if (bound == 1) bound_window_ = hwnd;
  return bound;
}
bool ComAutomationEngine::bound_window_alive() {
  const WindowHandle window = bound_window_.load();
  return window == 0 || IsWindow(reinterpret_cast<HWND>(static_cast<std::intptr_t>(window))) != FALSE;
}
std::string ComAutomationEngine::find_pic_e(int left, int top, int right, int bottom, const std::string& names,
                                            const std::string& delta_color, double similarity, int direction) {
  return call_text(kFindPicE, {left, top, right, bottom, names, delta_color, similarity, direction});
}
std::string ComAutomationEngine::find_str_e(int left, int top, int right, int bottom, const std::string& words,
                                            const std::string& colors, double similarity) {
  return call_text(kFindStrE, {left, top, right, bottom, words, colors, similarity});
}
int ComAutomationEngine::move_to(int x, int y) { return call_int(kMoveTo, {x, y}); }
int ComAutomationEngine::left_click() { return call_int(kLeftClick, {}); }
int ComAutomationEngine::right_click() { return call_int(kRightClick, {}); }
int ComAutomationEngine::left_double_click() { return call_int(kLeftDoubleClick, {}); }
int ComAutomationEngine::wheel_down() { return call_int(kWheelDown, {}); }
int ComAutomationEngine::key_press(int vk) { return call_int(kKeyPress, {vk}); }
int ComAutomationEngine::key_down(int vk) { return call_int(kKeyDown, {vk}); }
int ComAutomationEngine::key_up(int vk) { return call_int(kKeyUp, {vk}); }
int ComAutomationEngine::send_string(WindowHandle hwnd, const std::string& text) {
  return call_int(kSendString, {static_cast<long long>(hwnd), text});
}

}  // namespace orvo
#endif
