// zhengtu.dat under Wine: several instances at once on one display, each
// found and clicked by our engine in its own window, through the engine's
// Windows capture and input and through the dm.dmsoft COM object; and the
// launcher and taskbar strip driven by real input on the screen.
//
// Runs on a display with room for every window side by side (see
// simulator/window_places.h): Wine cannot capture a covered window of
// another process.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "engine/core/engine.h"
#include "engine/win/window_input.h"
#include "engine/win/window_source.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/temp_folder.h"

namespace orvo::sim {
namespace {

using test_support::TempFolder;

constexpr const char* kNotFound = "-1|-1|-1";
const char* kMouseModes =
    "dx.mouse.position.lock.api|dx.mouse.clip.lock.api|dx.mouse.input.lock.api|dx.mouse.state.api|dx.mouse.api|"
    "dx.mouse.cursor";

std::wstring wide(const std::string& utf8) {
  const std::u16string w = utf8_to_utf16(utf8);
  return std::wstring(w.begin(), w.end());
}

bool wait_until(const std::function<bool()>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(50);
  }
  return true;
}

// One running zhengtu.dat, ended at the end of the test.
class Instance {
 public:
  Instance(const std::string& exe, const std::string& folder, const std::string& record)
      : record_(record) {
    std::wstring command = L"\"" + wide(exe) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // As the program starts the client: no arguments, its folder current.
    started_ = CreateProcessW(wide(exe).c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              wide(folder).c_str(), &startup, &process_);
  }
  ~Instance() {
    if (!started_) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool started() const { return started_; }
  DWORD pid() const { return process_.dwProcessId; }
  // The exit code once the program ended by itself within timeout_ms.
  std::optional<DWORD> exit_code(int timeout_ms) const {
    if (!started_ || WaitForSingleObject(process_.hProcess, timeout_ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    if (const auto text = read_file(record_))
      for (auto& line : split(*text, "\n")) out.push_back(line);
    return out;
  }
  // Details of recorded events "source<TAB>kind".
  std::vector<std::string> details(const std::string& source, const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& line : lines()) {
      const auto f = split(line, "\t");
      if (f.size() >= 4 && f[1] == source && f[2] == kind) out.push_back(f[3]);
      else if (f.size() == 3 && f[1] == source && f[2] == kind) out.push_back("");
    }
    return out;
  }
  HWND game_window() const {
    for (const auto& d : details("host", "window"))
      if (d.rfind("game ", 0) == 0) return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(d.substr(5))));
    return nullptr;
  }

 private:
  std::string record_;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

class ZhengtuUnderWine : public ::testing::Test {
 protected:
  // A folder as a user would lay it out: zhengtu.dat and its zhengtu.ini.
  void lay_out(bool with_launcher, const std::string& extra_settings = "") {
    exe_ = folder_ / "zhengtu.dat";
    std::filesystem::copy_file(test_support::fs_path(ZHENGTU_PATH), test_support::fs_path(exe_));
    ASSERT_TRUE(write_file_atomic(folder_ / "accounts.txt", "alice=secret\r\nbob=pw\r\ncarol=x\r\n"));
    std::string ini = "assets = " + std::string(ORVO_SIM_ASSETS_DIR) + "\r\n";
    ini += "scenarios = " + std::string(ORVO_SIM_SCENARIOS_DIR) + "\r\n";
    ini += "accounts = accounts.txt\r\n";
    ini += "record = records/zhengtu-%slot%.log\r\n";
    if (!with_launcher) ini += "launcher = none\r\n";
    ini += extra_settings;
    ASSERT_TRUE(write_file_atomic(folder_ / "zhengtu.ini", ini));
  }

  Instance& start() {
    const int n = static_cast<int>(instances_.size());
    instances_.push_back(std::make_unique<Instance>(exe_, folder_.path(),
                                                    folder_ / ("records/zhengtu-" + std::to_string(n) + ".log")));
    EXPECT_TRUE(instances_.back()->started());
    return *instances_.back();
  }

  TempFolder folder_{"zhengtu-wine"};
  std::string exe_;
  std::vector<std::unique_ptr<Instance>> instances_;
};

TEST_F(ZhengtuUnderWine, OurEngineFindsAndClicksInEachOfSeveralInstances) {
  lay_out(false);
  constexpr int kCount = 3;
  for (int i = 0; i < kCount; ++i) start();
  for (auto& instance : instances_)
    ASSERT_TRUE(wait_until([&] { return instance->game_window() != nullptr; }, 30000))
        << "no game window; record:\n" << read_file(folder_ / "records/zhengtu-0.log").value_or("(none)");
  const char* accounts[kCount] = {"alice", "bob", "carol"};

  std::vector<std::unique_ptr<engine::Engine>> engines;
  for (auto& instance : instances_) {
    HWND window = instance->game_window();
    auto e = std::make_unique<engine::Engine>();
    e->bind(std::make_shared<engine::win::WindowSource>(window), std::make_shared<engine::win::WindowInput>(window));
    e->SetPath(ORVO_SIM_ASSETS_DIR);
    engines.push_back(std::move(e));
  }
  // All windows are up before any is driven: each must still be captured
  // as its own, whatever the others show.
  for (int i = 0; i < kCount; ++i) {
    engine::Engine& e = *engines[i];
    HWND window = instances_[i]->game_window();
    e.MoveTo(861, 278);
    e.LeftClick();
    Sleep(300);
    EXPECT_EQ(e.FindPicE(74, 204, 941, 690, "小键盘回车.bmp", "000000", 0.9, 0), kNotFound) << i;
    e.SendString(reinterpret_cast<std::int64_t>(window), accounts[i]);
    e.MoveTo(882, 304);
    e.LeftClick();
    EXPECT_TRUE(wait_until([&] { return e.FindPicE(74, 204, 941, 690, "小键盘回车.bmp", "000000", 0.9, 0) != kNotFound; }, 5000))
        << "instance " << i << ": the keypad did not show";
  }
  for (int i = 0; i < kCount; ++i) {
    EXPECT_TRUE(wait_until([&] { return !instances_[i]->details("game", "type").empty(); }, 5000));
    EXPECT_EQ(instances_[i]->details("game", "type"), std::vector<std::string>{std::string("account ") + accounts[i]})
        << "instance " << i;
    EXPECT_TRUE(instances_[i]->details("game", "miss").empty()) << "instance " << i;
  }
}

// Keys pressed into a focused field type the same text in zhengtu.dat
// (Windows' own translation of the key, as a game's TranslateMessage gets
// it) and in the in-process host (its table), and both read their row.
TEST_F(ZhengtuUnderWine, KeysTypeTheSameTextAsInProcess) {
  ASSERT_TRUE(write_file_atomic(folder_ / "typing.scn", "state s\n"
                                                          "  field text 100 100 400 130\n"
                                                          "  on key enter : record typed ${text} row ${row}\n"));
  lay_out(false, "game = ./typing.scn\r\nrow = 7\r\n");
  Instance& instance = start();
  ASSERT_TRUE(wait_until([&] { return instance.game_window() != nullptr; }, 30000))
      << read_file(folder_ / "records/zhengtu-0.log").value_or("(no record)");
  const int keys[] = {'Q', 'Z', '0', '9', 0xBD, 0xBC, 0xBE, 0x20, 0x60, 0x69, 0x6D, 0x6B, 0x6A,
                      0xBA, 0xBF, 0xBB, 0xDB, 0xDD, 0xDC, 0xDE, 0xC0, 8, 'A', 16, 17, 13};

  HWND window = instance.game_window();
  engine::Engine windows;
  windows.bind(std::make_shared<engine::win::WindowSource>(window), std::make_shared<engine::win::WindowInput>(window));
  SimulatedEngine in_process(make_client(folder_ / "typing.scn", ORVO_SIM_ASSETS_DIR, "", [] { return 0; }, 7),
                             ORVO_SIM_ASSETS_DIR);
  windows.MoveTo(110, 110);
  windows.LeftClick();
  in_process.MoveTo(110, 110);
  in_process.LeftClick();
  for (int vk : keys) {
    windows.KeyPress(vk);
    in_process.KeyPress(vk);
  }
  ASSERT_TRUE(wait_until([&] { return !instance.details("game", "typed").empty(); }, 5000));
  std::vector<std::string> typed_in_process;
  for (const auto& event : in_process.client().events())
    if (event.kind == "typed") typed_in_process.push_back(event.detail);
  EXPECT_EQ(instance.details("game", "typed"), typed_in_process);
  EXPECT_EQ(typed_in_process, std::vector<std::string>{"qz09-,. 09-+*;/=[]\\'a row 7"});
}

TEST_F(ZhengtuUnderWine, ASetupProblemEndsTheProgramWithItsReasons) {
  lay_out(false, "colour = blue\r\ngame = missing.scn\r\n");
  Instance& instance = start();
  const auto code = instance.exit_code(30000);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 2u);
  const auto errors = instance.details("host", "error");
  ASSERT_EQ(errors.size(), 1u);  // the ini's problem; the scenario is not even read
  EXPECT_NE(errors[0].find("unknown setting 'colour'"), std::string::npos) << errors[0];
  EXPECT_EQ(instance.game_window(), nullptr);
}

TEST_F(ZhengtuUnderWine, AScenarioThatCannotBeReadIsReported) {
  lay_out(false, "game = missing.scn\r\n");
  Instance& instance = start();
  ASSERT_EQ(instance.exit_code(30000).value_or(0), 2u);
  const auto errors = instance.details("host", "error");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("missing.scn: cannot read the scenario file"), std::string::npos) << errors[0];
}

// --- The same through COM, as the program drives the clients -------------

class Dispatch {
 public:
  explicit Dispatch(IDispatch* object) : object_(object) {}
  ~Dispatch() {
    if (object_) object_->Release();
  }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;
  bool ok() const { return object_ != nullptr; }

  // Calls a method by name; arguments in call order, as VARIANTs.
  VARIANT call(const wchar_t* name, std::vector<VARIANT> args) {
    VARIANT result;
    VariantInit(&result);
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    if (FAILED(object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return result;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    for (auto& v : args) VariantClear(&v);
    return result;
  }
  std::string text(const wchar_t* name, std::vector<VARIANT> args) {
    VARIANT r = call(name, std::move(args));
    std::string out;
    if (r.vt == VT_BSTR && r.bstrVal)
      out = utf16_to_utf8(std::u16string(reinterpret_cast<const char16_t*>(r.bstrVal), SysStringLen(r.bstrVal)));
    VariantClear(&r);
    return out;
  }
  long number(const wchar_t* name, std::vector<VARIANT> args) {
    VARIANT r = call(name, std::move(args));
    VARIANT converted;
    VariantInit(&converted);
    long out = -1;
    if (SUCCEEDED(VariantChangeType(&converted, &r, 0, VT_I4))) out = converted.lVal;
    VariantClear(&r);
    return out;
  }

 private:
  IDispatch* object_;
};

VARIANT i4(long v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}
VARIANT r8(double v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = v;
  return x;
}
VARIANT str(const std::string& utf8) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = SysAllocString(wide(utf8).c_str());
  return x;
}

TEST_F(ZhengtuUnderWine, TheComEngineBindsEachInstanceAndClicksInIt) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  HMODULE dm = LoadLibraryW(wide(DM_DLL_PATH).c_str());
  ASSERT_NE(dm, nullptr);
  using Register = HRESULT(WINAPI*)();
  auto register_server = reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(dm, "DllRegisterServer")));
  ASSERT_NE(register_server, nullptr);
  ASSERT_TRUE(SUCCEEDED(register_server()));

  lay_out(false);
  constexpr int kCount = 2;
  for (int i = 0; i < kCount; ++i) start();
  for (auto& instance : instances_) ASSERT_TRUE(wait_until([&] { return instance->game_window() != nullptr; }, 30000));

  {
    CLSID clsid;
    ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(L"dm.dmsoft", &clsid)));
    for (int i = 0; i < kCount; ++i) {
      IDispatch* object = nullptr;
      ASSERT_TRUE(SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                             reinterpret_cast<void**>(&object))));
      Dispatch d(object);
      const long window = static_cast<long>(reinterpret_cast<std::intptr_t>(instances_[i]->game_window()));
      EXPECT_EQ(d.text(L"Ver", {}), "7.1941");
      d.number(L"SetPath", {str(ORVO_SIM_ASSETS_DIR)});
      d.number(L"SetDict", {i4(0), str("zk.txt")});
      ASSERT_EQ(d.number(L"BindWindowEx", {i4(window), str("gdi2"), str(kMouseModes), str("windows"),
                                           str("dx.public.active.api"), i4(0)}),
                1);
      d.number(L"MoveTo", {i4(882), i4(304)});
      d.number(L"LeftClick", {});
      std::string hit;
      EXPECT_TRUE(wait_until(
          [&] {
            hit = d.text(L"FindPicE", {i4(74), i4(204), i4(941), i4(690), str("小键盘回车.bmp"), str("000000"), r8(0.9), i4(0)});
            return hit != kNotFound;
          },
          5000))
          << "instance " << i;
      d.number(L"SendString", {i4(window), str("pw" + std::to_string(i))});
    }
  }
  for (int i = 0; i < kCount; ++i) {
    EXPECT_TRUE(wait_until([&] { return !instances_[i]->details("game", "type").empty(); }, 5000));
    EXPECT_EQ(instances_[i]->details("game", "type"), std::vector<std::string>{"password pw" + std::to_string(i)});
  }
  CoUninitialize();
}

// --- Launcher and taskbar strip, with real input on the screen ----------

TEST_F(ZhengtuUnderWine, TheLauncherAndTheTaskbarButtonTakeRealClicks) {
  lay_out(true);
  Instance& instance = start();
  engine::Engine screen;
  screen.set_default_surface(std::make_shared<engine::win::ScreenSource>(), std::make_shared<engine::win::ScreenInput>());
  screen.SetPath(ORVO_SIM_ASSETS_DIR);

  // The launch loop of the one-key login.
  ASSERT_TRUE(wait_until([&] { return screen.FindPicE(1292, 670, 1481, 757, "陆.bmp", "050505", 0.9, 0) != kNotFound; }, 30000))
      << read_file(folder_ / "records/zhengtu-0.log").value_or("(no record)");
  screen.MoveTo(1482, 716);
  screen.LeftClick();
  ASSERT_TRUE(wait_until([&] { return screen.FindPicE(1126, 432, 1190, 461, "密码陆.bmp", "050505", 0.9, 0) != kNotFound; }, 5000));
  // On a busy machine one click on the account tab once went without a
  // launch: click again while no game window shows, as a user would. The
  // launcher launches once whatever the clicks.
  ASSERT_TRUE(wait_until([&] {
    if (instance.game_window() != nullptr) return true;
    screen.MoveTo(1356, 119);
    screen.LeftClick();
    return wait_until([&] { return instance.game_window() != nullptr; }, 3000);
  }, 15000));
  EXPECT_EQ(instance.details("launcher", "launch").size(), 1u);

  // Its button on the strip: found where the one-key login searches, and a
  // click brings the game window forward.
  std::string button;
  ASSERT_TRUE(wait_until([&] {
    button = screen.FindPicE(30, 1045, 1669, 1079, "工具栏征途.bmp", "505050", 0.9, 0);
    return button != kNotFound;
  }, 5000));
  const auto parts = split(button, "|");
  screen.MoveTo(to_int(parts[1]), to_int(parts[2]));
  screen.LeftClick();
  EXPECT_TRUE(wait_until([&] { return !instance.details("taskbar", "activate").empty(); }, 5000));

  // The process's windows all lead to the game window, as discovery expects.
  struct Search {
    DWORD pid;
    HWND first = nullptr;
  } search{instance.pid()};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid != s->pid) return TRUE;
        s->first = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  ASSERT_NE(search.first, nullptr);
  EXPECT_EQ(GetAncestor(search.first, GA_ROOTOWNER), instance.game_window());
}

}  // namespace
}  // namespace orvo::sim
