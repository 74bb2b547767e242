#include "engine/win/dm_object.h"

#include <array>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "core/text.h"
#include "engine/core/log.h"
#include "engine/win/bind_modes.h"
#include "engine/win/dispatch_args.h"
#include "engine/win/log.h"
#include "engine/win/window_input.h"
#include "engine/win/window_source.h"

namespace orvo::engine::win {
namespace {

std::atomic<long> g_live_objects{0};

using Handler = HRESULT (*)(Engine& engine, DispatchArgs& args, VARIANT* result);

struct Method {
  const wchar_t* name;
  unsigned arg_count;
  Handler call;
};

// Reads the arguments in order and stops at the first that does not convert.
#define ARG(getter, i, var) \
  if (HRESULT hr_ = args.getter(i, var); FAILED(hr_)) return hr_

HRESULT int_result(VARIANT* result, int value) {
  set_int_result(result, value);
  return S_OK;
}

// DISPIDs are 1 + the index in this table; 0 is DISPID_VALUE, which we do
// not have.
const std::array<Method, 15> kMethods = {{
    {L"Ver", 0, [](Engine& e, DispatchArgs&, VARIANT* r) { return set_text_result(r, e.Ver()); }},
    {L"SetPath", 1,
     [](Engine& e, DispatchArgs& args, VARIANT* r) {
       std::string folder;
       ARG(get_text, 0, folder);
       return int_result(r, e.SetPath(folder));
     }},
    {L"SetDict", 2,
     [](Engine& e, DispatchArgs& args, VARIANT* r) {
       int index = 0;
       std::string file;
       ARG(get_int, 0, index);
       ARG(get_text, 1, file);
       return int_result(r, e.SetDict(index, file));
     }},
    {L"BindWindowEx", 6,
     [](Engine& e, DispatchArgs& args, VARIANT* r) {
       std::int64_t handle = 0;
       BindModes modes;
       ARG(get_int64, 0, handle);
       ARG(get_text, 1, modes.display);
       ARG(get_text, 2, modes.mouse);
       ARG(get_text, 3, modes.keypad);
       ARG(get_text, 4, modes.public_mode);
       ARG(get_int, 5, modes.mode);
       const int bound = bind_window_ex(e, handle, modes);
       if (!bound)
         log_line("BindWindowEx(" + std::to_string(handle) + ", \"" + modes.display + "\", \"" +
                  modes.mouse + "\", \"" + modes.keypad + "\", \"" + modes.public_mode + "\", " +
                  std::to_string(modes.mode) + ") failed: " +
                  (known_bind_modes(modes) ? "not a window" : "unknown mode words"));
       return int_result(r, bound);
     }},
    {L"FindPicE", 8,
     [](Engine& e, DispatchArgs& args, VARIANT* r) {
       int left = 0, top = 0, right = 0, bottom = 0, direction = 0;
       std::string names, delta;
       double similarity = 0;
       ARG(get_int, 0, left);
       ARG(get_int, 1, top);
       ARG(get_int, 2, right);
       ARG(get_int, 3, bottom);
       ARG(get_text, 4, names);
       ARG(get_text, 5, delta);
       ARG(get_double, 6, similarity);
       ARG(get_int, 7, direction);
       return set_text_result(r, e.FindPicE(left, top, right, bottom, names, delta, similarity, direction));
     }},
    {L"FindStrE", 7,
     [](Engine& e, DispatchArgs& args, VARIANT* r) {
       int left = 0, top = 0, right = 0, bottom = 0;
       std::string words, colors;
       double similarity = 0;
       ARG(get_int, 0, left);
       ARG(get_int, 1, top);
       ARG(get_int, 2, right);
       ARG(get_int, 3, bottom);
       ARG(get_text, 4, words);
       ARG(get_text, 5, colors);
       ARG(get_double, 6, similarity);
       return set_text_result(r, e.FindStrE(left, top, right, bottom, words, colors, similarity));
     }},
    {L"MoveTo", 2,
     [](Engine& e, DispatchArgs& args, VARIANT* r) {
       int x = 0, y = 0;
       ARG(get_int, 0, x);
       ARG(get_int, 1, y);
       return int_result(r, e.MoveTo(x, y));
     }},
    {L"LeftClick", 0, [](Engine& e, DispatchArgs&, VARIANT* r) { return int_result(r, e.LeftClick()); }},
    {L"RightClick", 0, [](Engine& e, DispatchArgs&, VARIANT* r) { return int_result(r, e.RightClick()); }},
    {L"LeftDoubleClick", 0,
     [](Engine& e, DispatchArgs&, VARIANT* r) { return int_result(r, e.LeftDoubleClick()); }},
    {L"WheelDown", 0, [](Engine& e, DispatchArgs&, VARIANT* r) { return int_result(r, e.WheelDown()); }},
    {L"KeyPress", 1,
     [](Engine& e, DispatchArgs& args, VARIANT* r) {
       int vk = 0;
       ARG(get_int, 0, vk);
       return int_result(r, e.KeyPress(vk));
     }},
    {L"KeyDown", 1,
     [](Engine& e, DispatchArgs& args, VARIANT* r) {
       int vk = 0;
       ARG(get_int, 0, vk);
       return int_result(r, e.KeyDown(vk));
     }},
    {L"KeyUp", 1,
     [](Engine& e, DispatchArgs& args, VARIANT* r) {
       int vk = 0;
       ARG(get_int, 0, vk);
       return int_result(r, e.KeyUp(vk));
     }},
    {L"SendString", 2,
     [](Engine& e, DispatchArgs& args, VARIANT* r) {
       std::int64_t window = 0;
       std::string text;
       ARG(get_int64, 0, window);
       ARG(get_text, 1, text);
       return int_result(r, e.SendString(window, text));
     }},
}};

#undef ARG

// Script clients spell names in any case ("dm.findpice"); the names are
// ASCII, so folding ASCII letters is enough.
bool same_name(const wchar_t* a, const wchar_t* b) {
  auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
  for (; *a && *b; ++a, ++b)
    if (fold(*a) != fold(*b)) return false;
  return *a == *b;
}

}  // namespace

DmSoft::DmSoft() {
  // The engine's own messages (a template that is not a bitmap, ...) would
  // go to the host program's stderr, which nobody sees; send them to ours.
  static const bool routed = [] {
    orvo::engine::set_log_sink([](std::string_view line) { log_line(line); });
    return true;
  }();
  (void)routed;
  engine_.set_default_surface(std::make_shared<ScreenSource>(), std::make_shared<ScreenInput>());
  ++g_live_objects;
}

DmSoft::~DmSoft() {
  if (marshaler_) marshaler_->Release();
  --g_live_objects;
}

long DmSoft::live_objects() { return g_live_objects.load(); }

HRESULT DmSoft::create(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  DmSoft* created = nullptr;
  try {
    created = new DmSoft();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception& error) {
    log_line(std::string("creating dm.dmsoft failed: ") + error.what());
    return E_FAIL;
  }
  // Without the marshaler the object still works in its own apartment; a
  // failure here only costs the cross-apartment shortcut.
  if (FAILED(CoCreateFreeThreadedMarshaler(static_cast<IDispatch*>(created), &created->marshaler_)))
    created->marshaler_ = nullptr;
  const HRESULT hr = created->QueryInterface(riid, object);
  created->Release();
  return hr;
}

HRESULT DmSoft::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(riid, IID_IMarshal) && marshaler_) return marshaler_->QueryInterface(riid, object);
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DmSoft::AddRef() { return ++references_; }

ULONG DmSoft::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT DmSoft::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT DmSoft::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT DmSoft::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!names || !ids) return E_POINTER;
  if (count == 0) return S_OK;
  HRESULT hr = S_OK;
  ids[0] = DISPID_UNKNOWN;
  for (size_t i = 0; i < kMethods.size(); ++i) {
    if (names[0] && same_name(names[0], kMethods[i].name)) {
      ids[0] = static_cast<DISPID>(i + 1);
      break;
    }
  }
  if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  // Further names are parameter names; our methods take positional
  // arguments only.
  for (UINT i = 1; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DmSoft::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO*, UINT* arg_error) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (id < 1 || static_cast<size_t>(id) > kMethods.size()) return DISP_E_MEMBERNOTFOUND;
  // VBScript calls "dm.Ver" without parentheses as a property get, and with
  // them as a method, often both flags at once.
  if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
  static const DISPPARAMS kNoArgs{nullptr, nullptr, 0, 0};
  const DISPPARAMS& given = params ? *params : kNoArgs;
  if (given.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  const Method& method = kMethods[static_cast<size_t>(id) - 1];
  if (given.cArgs != method.arg_count) return DISP_E_BADPARAMCOUNT;
  if (given.cArgs > 0 && !given.rgvarg) return E_INVALIDARG;
  if (result) VariantInit(result);
  DispatchArgs args(given);
  // No C++ exception may cross the COM boundary into the client.
  try {
    const HRESULT hr = method.call(engine_, args, result);
    if ((hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW) && arg_error)
      *arg_error = args.failed_position();
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception& error) {
    log_line(orvo::utf16_to_utf8(reinterpret_cast<const char16_t*>(method.name)) + " failed: " +
             error.what());
    return E_FAIL;
  }
}

}  // namespace orvo::engine::win
