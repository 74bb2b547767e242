#pragma once
// Registry keys of the dm.dmsoft class. regsvr32 calls DllRegisterServer,
// which writes them machine-wide and, when that is denied (no administrator
// rights), for the current user.
#include <windows.h>

#include <string>

namespace orvo::engine::win {

// Under root\classes_path (e.g. HKEY_LOCAL_MACHINE, "Software\\Classes"):
//   CLSID\{clsid}                 = "dm.dmsoft"
//   CLSID\{clsid}\InprocServer32  = dll_path, ThreadingModel = "Both"
//   CLSID\{clsid}\ProgID          = "dm.dmsoft"
//   dm.dmsoft\CLSID               = {clsid}
LSTATUS register_class(HKEY root, const std::wstring& classes_path, const std::wstring& dll_path);
// Removes our CLSID key, and the ProgID only while it still names our class
// (another registration of dm.dmsoft is left alone). Missing keys are not
// an error.
LSTATUS unregister_class(HKEY root, const std::wstring& classes_path);

// HKLM\Software\Classes, falling back to HKCU\Software\Classes on access
// denied.
HRESULT register_server(const std::wstring& dll_path);
HRESULT unregister_server();

}  // namespace orvo::engine::win
