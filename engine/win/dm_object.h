#pragma once
// The dm.dmsoft COM class: one engine behind IDispatch, methods found by
// name. Free-threaded: every call runs on the caller's thread, state is per
// object, and the free-threaded marshaler makes the raw pointer valid in
// every apartment, so worker threads call an object the UI thread created.
#include <windows.h>
#include <oaidl.h>

#include <atomic>

#include "engine/core/engine.h"

namespace orvo::engine::win {

// {782454E0-3131-40CC-986B-822C4ABD66A2}
inline constexpr CLSID kDmSoftClsid = {
    0x782454e0, 0x3131, 0x40cc, {0x98, 0x6b, 0x82, 0x2c, 0x4a, 0xbd, 0x66, 0xa2}};
inline constexpr const wchar_t* kDmSoftClsidText = L"{782454E0-3131-40CC-986B-822C4ABD66A2}";
inline constexpr const wchar_t* kDmSoftProgId = L"dm.dmsoft";

class DmSoft final : public IDispatch {
 public:
  // A new object with one reference, or an error (E_OUTOFMEMORY).
  static HRESULT create(REFIID riid, void** object);
  // Objects alive in this process (DllCanUnloadNow).
  static long live_objects();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* arg_error) override;

  Engine& engine() { return engine_; }

 private:
  DmSoft();
  ~DmSoft();

  std::atomic<ULONG> references_{1};
  IUnknown* marshaler_ = nullptr;  // aggregated free-threaded marshaler
  Engine engine_;
};

}  // namespace orvo::engine::win
