#include "engine/win/registration.h"

#include "core/text.h"
#include "engine/win/dm_object.h"
#include "engine/win/log.h"

namespace orvo::engine::win {
namespace {

constexpr const wchar_t* kClasses = L"Software\\Classes";

class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* put() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

LSTATUS set_value(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  Key key;
  LSTATUS status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, key.put(), nullptr);
  if (status != ERROR_SUCCESS) return status;
  return RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::wstring read_default(HKEY root, const std::wstring& path) {
  wchar_t buffer[128] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return {};
  return buffer;
}

LSTATUS delete_tree(HKEY root, const std::wstring& path) {
  const LSTATUS status = RegDeleteTreeW(root, path.c_str());
  if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (status != ERROR_SUCCESS) return status;
  // RegDeleteTree empties the key; the key itself goes separately.
  const LSTATUS removed = RegDeleteKeyW(root, path.c_str());
  return removed == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : removed;
}

std::string utf8(const std::wstring& text) {
  return orvo::utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

}  // namespace

LSTATUS register_class(HKEY root, const std::wstring& classes_path, const std::wstring& dll_path) {
  const std::wstring clsid_key = classes_path + L"\\CLSID\\" + kDmSoftClsidText;
  const std::wstring progid_key = classes_path + L"\\" + kDmSoftProgId;
  struct Value {
    std::wstring key;
    const wchar_t* name;
    std::wstring data;
  };
  const Value values[] = {
      {clsid_key, nullptr, kDmSoftProgId},
      {clsid_key + L"\\InprocServer32", nullptr, dll_path},
      // "Both": created in the caller's apartment (no proxy between the
      // program's UI thread and the object), callable from any thread.
      {clsid_key + L"\\InprocServer32", L"ThreadingModel", L"Both"},
      {clsid_key + L"\\ProgID", nullptr, kDmSoftProgId},
      {progid_key, nullptr, kDmSoftProgId},
      {progid_key + L"\\CLSID", nullptr, kDmSoftClsidText},
  };
  for (const Value& value : values) {
    const LSTATUS status = set_value(root, value.key, value.name, value.data);
    if (status != ERROR_SUCCESS) return status;
  }
  return ERROR_SUCCESS;
}

LSTATUS unregister_class(HKEY root, const std::wstring& classes_path) {
  const std::wstring progid_key = classes_path + L"\\" + kDmSoftProgId;
  LSTATUS status = ERROR_SUCCESS;
  if (_wcsicmp(read_default(root, progid_key + L"\\CLSID").c_str(), kDmSoftClsidText) == 0)
    status = delete_tree(root, progid_key);
  const LSTATUS clsid = delete_tree(root, classes_path + L"\\CLSID\\" + kDmSoftClsidText);
  return status != ERROR_SUCCESS ? status : clsid;
}

HRESULT register_server(const std::wstring& dll_path) {
  LSTATUS status = register_class(HKEY_LOCAL_MACHINE, kClasses, dll_path);
  if (status == ERROR_SUCCESS) {
    // A per-user registration from an earlier run without rights would
    // shadow this one (HKCR prefers HKCU) and may name an old file.
    unregister_class(HKEY_CURRENT_USER, kClasses);
    return S_OK;
  }
  if (status == ERROR_ACCESS_DENIED) {
    // Undo what the machine-wide attempt managed to write, then register
    // for this user, which needs no rights.
    unregister_class(HKEY_LOCAL_MACHINE, kClasses);
    status = register_class(HKEY_CURRENT_USER, kClasses, dll_path);
    if (status == ERROR_SUCCESS) {
      log_line("registered dm.dmsoft for the current user only (no rights for the machine)");
      return S_OK;
    }
  }
  log_line("registering dm.dmsoft failed: " + system_error_text(status) + "; dll " + utf8(dll_path));
  return HRESULT_FROM_WIN32(status);
}

HRESULT unregister_server() {
  const LSTATUS machine = unregister_class(HKEY_LOCAL_MACHINE, kClasses);
  const LSTATUS user = unregister_class(HKEY_CURRENT_USER, kClasses);
  // Without rights the machine-wide keys cannot go; the per-user ones did.
  if (user != ERROR_SUCCESS) return HRESULT_FROM_WIN32(user);
  if (machine != ERROR_SUCCESS && machine != ERROR_ACCESS_DENIED) return HRESULT_FROM_WIN32(machine);
  return S_OK;
}

}  // namespace orvo::engine::win
