#include "tests/engine_win/com_client.h"

#include "core/text.h"

namespace orvo::engine::win::test {

Args::~Args() {
  for (VARIANT& v : values_) VariantClear(&v);
  for (VARIANT& v : targets_) VariantClear(&v);
}

#define ADD(vt_, field, value) \
  VARIANT v;                   \
  VariantInit(&v);             \
  V_VT(&v) = vt_;              \
  v.field = value;             \
  values_.push_back(v);        \
  return *this

Args& Args::i2(short value) { ADD(VT_I2, iVal, value); }
Args& Args::i4(int value) { ADD(VT_I4, lVal, value); }
Args& Args::i8(std::int64_t value) { ADD(VT_I8, llVal, value); }
Args& Args::ui4(unsigned value) { ADD(VT_UI4, ulVal, value); }
Args& Args::r4(float value) { ADD(VT_R4, fltVal, value); }
Args& Args::r8(double value) { ADD(VT_R8, dblVal, value); }
Args& Args::boolean(bool value) { ADD(VT_BOOL, boolVal, value ? VARIANT_TRUE : VARIANT_FALSE); }
Args& Args::text(const std::wstring& value) {
  ADD(VT_BSTR, bstrVal, SysAllocStringLen(value.data(), static_cast<UINT>(value.size())));
}
#undef ADD

Args& Args::by_ref() {
  targets_.push_back(values_.back());
  VARIANT& ref = values_.back();
  VariantInit(&ref);
  V_VT(&ref) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&ref) = &targets_.back();
  return *this;
}

Args& Args::i4_by_ref(int value) {
  longs_.push_back(value);
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_BYREF | VT_I4;
  V_I4REF(&v) = &longs_.back();
  values_.push_back(v);
  return *this;
}

std::vector<VARIANT> Args::reversed() const { return {values_.rbegin(), values_.rend()}; }

std::string CallResult::text() const {
  if (V_VT(value.get()) != VT_BSTR) return {};
  const BSTR b = V_BSTR(value.get());
  return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(b), SysStringLen(b)));
}

HRESULT call(IDispatch* object, const wchar_t* name, const Args& args, CallResult& result, WORD flags) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  result.hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(result.hr)) return result.hr;
  // Invoke must not touch the arguments; it gets a shallow copy in
  // reverse order and Args keeps ownership.
  std::vector<VARIANT> reversed = args.reversed();
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  result.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.value.get(), nullptr,
                             &result.arg_error);
  return result.hr;
}

std::string call_text(IDispatch* object, const wchar_t* name, const Args& args) {
  CallResult result;
  call(object, name, args, result);
  return result.text();
}

int call_int(IDispatch* object, const wchar_t* name, const Args& args) {
  CallResult result;
  if (FAILED(call(object, name, args, result)) || V_VT(result.value.get()) != VT_I4) return -999;
  return V_I4(result.value.get());
}

ComRef<IDispatch> create_dm() {
  ComRef<IDispatch> object;
  CLSID clsid;
  if (SUCCEEDED(CLSIDFromProgID(L"dm.dmsoft", &clsid)))
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.put_void());
  return object;
}

DWORD run_regsvr32(const std::filesystem::path& dll, bool unregister) {
  std::wstring command = L"regsvr32.exe /s ";
  if (unregister) command += L"/u ";
  command += L"\"" + dll.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return 0xFFFFFFFF;
  WaitForSingleObject(info.hProcess, 60000);
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return code;
}

}  // namespace orvo::engine::win::test
