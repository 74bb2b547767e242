// Registration as regsvr32 does it, and the registry keys themselves.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/win/dm_object.h"
#include "engine/win/registration.h"
#include "tests/engine_win/com_client.h"
#include "tests/engine_win/test_support.h"

namespace orvo::engine::win {
namespace {

std::wstring read_value(HKEY root, const std::wstring& path, const wchar_t* name = nullptr) {
  wchar_t buffer[1024] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return L"<missing>";
  return buffer;
}

bool key_exists(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

const std::wstring kClsidKey = std::wstring(L"CLSID\\") + kDmSoftClsidText;

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    dll_ = test::exe_dir() / "dm.dll";
    ASSERT_EQ(test::run_regsvr32(dll_, false), 0u);
  }
  void TearDown() override {
    EXPECT_EQ(test::run_regsvr32(dll_, false), 0u);  // leave it registered for the other tests
    CoUninitialize();
  }
  std::filesystem::path dll_;
};

TEST_F(RegistrationTest, Regsvr32WritesTheClassAScriptClientLooksUp) {
  EXPECT_TRUE(std::filesystem::equivalent(read_value(HKEY_CLASSES_ROOT, kClsidKey + L"\\InprocServer32"), dll_));
  EXPECT_EQ(read_value(HKEY_CLASSES_ROOT, kClsidKey + L"\\InprocServer32", L"ThreadingModel"), L"Both");
  EXPECT_EQ(read_value(HKEY_CLASSES_ROOT, kClsidKey + L"\\ProgID"), L"dm.dmsoft");
  EXPECT_EQ(read_value(HKEY_CLASSES_ROOT, L"dm.dmsoft\\CLSID"), kDmSoftClsidText);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(L"dm.dmsoft", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kDmSoftClsid));
}

TEST_F(RegistrationTest, UnregisterRemovesTheClassAndRegisterBringsItBack) {
  ASSERT_EQ(test::run_regsvr32(dll_, true), 0u);
  EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, kClsidKey));
  EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, L"dm.dmsoft"));
  CLSID clsid{};
  EXPECT_NE(CLSIDFromProgID(L"dm.dmsoft", &clsid), S_OK);
  EXPECT_FALSE(test::create_dm());

  ASSERT_EQ(test::run_regsvr32(dll_, false), 0u);
  auto dm = test::create_dm();
  ASSERT_TRUE(dm);
  EXPECT_EQ(test::call_text(dm.get(), L"Ver"), "7.1941");
}

// HKCR prefers the per-user keys: a per-user registration left from a run
// without rights, naming some old file, must not shadow the new one.
TEST_F(RegistrationTest, MachineRegistrationRemovesAStalePerUserOne) {
  ASSERT_EQ(register_class(HKEY_CURRENT_USER, L"Software\\Classes", L"C:\\old\\place\\dm.dll"), ERROR_SUCCESS);
  // (Windows would now load the old file; Wine's HKCR shows the machine's
  // keys first, so the shadowing itself cannot be seen here.)
  ASSERT_EQ(test::run_regsvr32(dll_, false), 0u);
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, L"Software\\Classes\\" + kClsidKey));
  EXPECT_TRUE(std::filesystem::equivalent(read_value(HKEY_CLASSES_ROOT, kClsidKey + L"\\InprocServer32"), dll_));
}

class ClassKeysTest : public ::testing::Test {
 protected:
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\OrvoEngineWinTest"); }
  const std::wstring classes_ = L"Software\\OrvoEngineWinTest\\Classes";
};

TEST_F(ClassKeysTest, RegisterWritesEveryKeyAndUnregisterRemovesThem) {
  ASSERT_EQ(register_class(HKEY_CURRENT_USER, classes_, L"D:\\程序\\dm.dll"), ERROR_SUCCESS);
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, classes_ + L"\\" + kClsidKey + L"\\InprocServer32"), L"D:\\程序\\dm.dll");
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, classes_ + L"\\" + kClsidKey + L"\\InprocServer32", L"ThreadingModel"),
            L"Both");
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, classes_ + L"\\dm.dmsoft\\CLSID"), kDmSoftClsidText);
  ASSERT_EQ(unregister_class(HKEY_CURRENT_USER, classes_), ERROR_SUCCESS);
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, classes_ + L"\\" + kClsidKey));
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, classes_ + L"\\dm.dmsoft"));
  // Nothing left to remove is not an error.
  EXPECT_EQ(unregister_class(HKEY_CURRENT_USER, classes_), ERROR_SUCCESS);
}

TEST_F(ClassKeysTest, UnregisterLeavesAnotherServersProgIdAlone) {
  ASSERT_EQ(register_class(HKEY_CURRENT_USER, classes_, L"C:\\dm.dll"), ERROR_SUCCESS);
  HKEY key = nullptr;
  const std::wstring other = L"{00000000-1111-2222-3333-444444444444}";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (classes_ + L"\\dm.dmsoft\\CLSID").c_str(), 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(other.c_str()),
                 static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  ASSERT_EQ(unregister_class(HKEY_CURRENT_USER, classes_), ERROR_SUCCESS);
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, classes_ + L"\\" + kClsidKey));
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, classes_ + L"\\dm.dmsoft\\CLSID"), other);
}

}  // namespace
}  // namespace orvo::engine::win
