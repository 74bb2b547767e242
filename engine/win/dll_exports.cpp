// The four entry points of an in-process COM server, plus its class factory.
#include <windows.h>
#include <olectl.h>

#include <atomic>
#include <string>

#include "engine/win/dm_object.h"
#include "engine/win/registration.h"

namespace orvo::engine::win {
namespace {

std::atomic<long> g_server_locks{0};

// One factory for the life of the process: it has no state, so its
// reference count does not matter and it is never deleted.
class ClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object) *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return DmSoft::create(riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      ++g_server_locks;
    else
      --g_server_locks;
    return S_OK;
  }
};

ClassFactory g_factory;

// The path of this DLL, however long, as regsvr32 loaded it.
std::wstring module_path() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&module_path), &self))
    return {};
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace
}  // namespace orvo::engine::win

using orvo::engine::win::DmSoft;
using orvo::engine::win::kDmSoftClsid;

extern "C" {

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, kDmSoftClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return orvo::engine::win::g_factory.QueryInterface(riid, object);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return DmSoft::live_objects() == 0 && orvo::engine::win::g_server_locks.load() == 0 ? S_OK : S_FALSE;
}

HRESULT STDAPICALLTYPE DllRegisterServer() {
  const std::wstring path = orvo::engine::win::module_path();
  if (path.empty()) return SELFREG_E_CLASS;
  return orvo::engine::win::register_server(path);
}

HRESULT STDAPICALLTYPE DllUnregisterServer() { return orvo::engine::win::unregister_server(); }

}  // extern "C"
