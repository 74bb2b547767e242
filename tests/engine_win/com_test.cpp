// dm.dmsoft through COM as a client sees it: registered with regsvr32,
// created by ProgID, called by name through IDispatch.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/win/dm_object.h"
#include "tests/engine_win/com_client.h"
#include "tests/engine_win/test_support.h"

namespace orvo::engine::win {
namespace {

using test::Args;
using test::CallResult;
using Lines = std::vector<std::string>;

constexpr const wchar_t* kMouseModes =
    L"dx.mouse.position.lock.api|dx.mouse.clip.lock.api|dx.mouse.input.lock.api|dx.mouse.state.api|dx.mouse.api|"
    L"dx.mouse.cursor";

Args bind_args(std::int64_t handle, const std::wstring& display = L"gdi2", const std::wstring& mouse = kMouseModes,
               const std::wstring& keypad = L"windows", const std::wstring& public_mode = L"dx.public.active.api",
               int mode = 0) {
  Args args;
  args.i8(handle).text(display).text(mouse).text(keypad).text(public_mode).i4(mode);
  return args;
}

Args find_args(const std::wstring& names, int left = 0, int top = 0, int right = 1280, int bottom = 800,
               const std::wstring& delta = L"000000", double similarity = 0.9, int direction = 0) {
  Args args;
  args.i4(left).i4(top).i4(right).i4(bottom).text(names).text(delta).r8(similarity).i4(direction);
  return args;
}

// One test window with the standard templates, dm.dll registered, COM up
// on this (the main) thread as a single-threaded apartment, like the
// program's UI thread.
class DmComTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    registered_ = test::run_regsvr32(test::exe_dir() / "dm.dll", false);
    window_ = new test::TestWindow({test::standard_templates()});
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
    CoUninitialize();
  }
  void SetUp() override {
    ASSERT_EQ(registered_, 0u) << "regsvr32 dm.dll failed";
    ASSERT_TRUE(window_->ok());
    dm_ = test::create_dm();
    ASSERT_TRUE(dm_) << "CoCreateInstance of dm.dmsoft failed";
    window_->settle();
  }
  void bind() {
    ASSERT_EQ(test::call_int(dm_.get(), L"BindWindowEx", bind_args(window_->handle())), 1);
    ASSERT_EQ(test::call_int(dm_.get(), L"SetPath", Args().text(window_->folder().wstring())), 1);
  }

  static inline DWORD registered_ = 0xFFFFFFFF;
  static inline test::TestWindow* window_ = nullptr;
  ComRef<IDispatch> dm_;
};

TEST_F(DmComTest, VerAsMethodOrPropertyInAnyCase) {
  for (const wchar_t* name : {L"Ver", L"ver", L"VER"}) {
    for (WORD flags : {WORD(DISPATCH_METHOD), WORD(DISPATCH_PROPERTYGET), WORD(DISPATCH_METHOD | DISPATCH_PROPERTYGET)}) {
      CallResult result;
      ASSERT_EQ(test::call(dm_.get(), name, Args(), result, flags), S_OK);
      EXPECT_EQ(V_VT(result.value.get()), VT_BSTR);
      EXPECT_EQ(result.text(), "7.1941");
    }
  }
}

TEST_F(DmComTest, NamesResolveCaseInsensitivelyAndUnknownNamesFail) {
  auto id_of = [&](const wchar_t* name, DISPID& id) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    return dm_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  };
  DISPID a = 0, b = 0;
  ASSERT_EQ(id_of(L"FindPicE", a), S_OK);
  ASSERT_EQ(id_of(L"findpice", b), S_OK);
  EXPECT_EQ(a, b);
  EXPECT_EQ(id_of(L"FindPic", a), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(a, DISPID_UNKNOWN);
  // A method name with a parameter name: we have no named parameters.
  LPOLESTR two[] = {const_cast<LPOLESTR>(L"MoveTo"), const_cast<LPOLESTR>(L"x")};
  DISPID ids[2] = {};
  EXPECT_EQ(dm_->GetIDsOfNames(IID_NULL, two, 2, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
  EXPECT_NE(ids[0], DISPID_UNKNOWN);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(DmComTest, BindWindowExAcceptsTheLoginModesOnALiveWindowOnly) {
  struct Case {
    const char* what;
    Args args;
    int expected;
  };
  const std::int64_t live = window_->handle();
  Case cases[] = {
      {"the one-key login's modes", bind_args(live), 1},
      {"handle as a double", std::move(Args().r8(static_cast<double>(live)).text(L"gdi2").text(kMouseModes)
                                           .text(L"windows").text(L"dx.public.active.api").i4(0)), 1},
      {"handle as a 32-bit integer by reference",
       std::move(Args().i4(static_cast<int>(live)).by_ref().text(L"gdi2").by_ref().text(kMouseModes).text(L"windows")
                     .text(L"dx.public.active.api").i2(0).by_ref()), 1},
      {"mouse mode windows, no public mode", bind_args(live, L"gdi2", L"windows", L"windows", L""), 1},
      {"not a window", bind_args(0x7FFF0), 0},
      {"zero", bind_args(0), 0},
      {"too wide for a handle", bind_args(live + (std::int64_t{1} << 32)), 0},
      {"unknown display", bind_args(live, L"dx2"), 0},
      {"unknown mouse word", bind_args(live, L"gdi2", L"dx.mouse.api|dx.mouse.bogus"), 0},
      {"empty mouse word", bind_args(live, L"gdi2", L"dx.mouse.api||dx.mouse.cursor"), 0},
      {"unknown keypad", bind_args(live, L"gdi2", kMouseModes, L"dx"), 0},
      {"unknown public", bind_args(live, L"gdi2", kMouseModes, L"windows", L"dx.public.hack"), 0},
      {"mode 1", bind_args(live, L"gdi2", kMouseModes, L"windows", L"dx.public.active.api", 1), 0},
  };
  for (const Case& c : cases) {
    auto object = test::create_dm();
    EXPECT_EQ(test::call_int(object.get(), L"BindWindowEx", c.args), c.expected) << c.what;
  }
}

TEST_F(DmComTest, FindPicEFindsTheTemplatesInTheBoundWindow) {
  bind();
  struct Case {
    std::wstring names;
    std::string expected;
  };
  const Case cases[] = {
      {L"button.bmp", "0|100|120"},
      {L"missing.bmp|icon.bmp", "1|640|400"},
      {L"||corner.bmp", "2|1240|774"},
      {L"sub\\\\nested.bmp", "0|900|60"},
      {L"日常活动\\\\日常活动.bmp", "0|300|650"},
      {L"missing.bmp", "-1|-1|-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::call_text(dm_.get(), L"FindPicE", find_args(c.names)), c.expected);
  }
  // A rectangle that starts above the client area, and one beside the hit.
  EXPECT_EQ(test::call_text(dm_.get(), L"FindPicE", find_args(L"button.bmp", 3, -10, 1272, 795)), "0|100|120");
  EXPECT_EQ(test::call_text(dm_.get(), L"FindPicE", find_args(L"button.bmp", 101, 0, 1280, 800)), "-1|-1|-1");
}

TEST_F(DmComTest, ArgumentsInEveryFormAClientPasses) {
  bind();
  // VBScript: small literals as I2, variables by reference, 0.9 as R8; a
  // C++ client may pass R4, unsigned, or numbers as text.
  Args args;
  args.i2(0).by_ref().ui4(0).r8(1280.0).text(L"800").text(L"button.bmp").by_ref().text(L"000000").r4(0.9f).by_ref()
      .boolean(false);
  EXPECT_EQ(test::call_text(dm_.get(), L"FindPicE", args), "0|100|120");
  Args ref_move;
  ref_move.i4_by_ref(12).i4_by_ref(34);
  EXPECT_EQ(test::call_int(dm_.get(), L"MoveTo", ref_move), 1);
  EXPECT_EQ(window_->settle(), Lines{"WM_MOUSEMOVE keys=0 x=12 y=34"});
}

TEST_F(DmComTest, BadCallsGetDispatchErrorsNotCrashes) {
  CallResult result;
  EXPECT_EQ(test::call(dm_.get(), L"MoveTo", Args().i4(1), result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(test::call(dm_.get(), L"MoveTo", Args().i4(1).text(L"abc"), result), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(result.arg_error, 0u);  // DISPPARAMS position: the last argument comes first
  EXPECT_EQ(test::call(dm_.get(), L"MoveTo", Args().text(L"abc").i4(1), result), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(result.arg_error, 1u);
  EXPECT_EQ(test::call(dm_.get(), L"KeyPress", Args().r8(1e12), result), DISP_E_OVERFLOW);
  EXPECT_EQ(test::call(dm_.get(), L"Ver", Args(), result, DISPATCH_PROPERTYPUT), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(dm_->Invoke(0, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  VARIANT arg;
  VariantInit(&arg);
  V_VT(&arg) = VT_I4;
  DISPID named = 0;
  DISPPARAMS with_name{&arg, &named, 1, 1};
  DISPID key_press = 0;
  LPOLESTR name[] = {const_cast<LPOLESTR>(L"KeyPress")};
  ASSERT_EQ(dm_->GetIDsOfNames(IID_NULL, name, 1, 0, &key_press), S_OK);
  EXPECT_EQ(dm_->Invoke(key_press, IID_NULL, 0, DISPATCH_METHOD, &with_name, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  // A call without a result variant is fine.
  DISPPARAMS one{&arg, nullptr, 1, 0};
  EXPECT_EQ(dm_->Invoke(key_press, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr), S_OK);
}

TEST_F(DmComTest, InputReachesTheBoundWindow) {
  bind();
  CallResult result;
  ASSERT_EQ(test::call(dm_.get(), L"MoveTo", Args().i4(300).i4(200), result), S_OK);
  EXPECT_EQ(V_VT(result.value.get()), VT_I4);
  test::call_int(dm_.get(), L"LeftClick");
  test::call_int(dm_.get(), L"RightClick");
  test::call_int(dm_.get(), L"LeftDoubleClick");
  test::call_int(dm_.get(), L"KeyDown", Args().i4(VK_CONTROL));
  test::call_int(dm_.get(), L"KeyPress", Args().i4('W'));
  test::call_int(dm_.get(), L"KeyUp", Args().i4(VK_CONTROL));
  Lines got = window_->settle();
  std::erase_if(got, [](const std::string& line) { return line.rfind("WM_CHAR", 0) == 0; });
  EXPECT_EQ(got, (Lines{"WM_MOUSEMOVE keys=0 x=300 y=200", "WM_LBUTTONDOWN keys=1 x=300 y=200",
                        "WM_LBUTTONUP keys=0 x=300 y=200", "WM_RBUTTONDOWN keys=2 x=300 y=200",
                        "WM_RBUTTONUP keys=0 x=300 y=200", "WM_LBUTTONDOWN keys=1 x=300 y=200",
                        "WM_LBUTTONUP keys=0 x=300 y=200", "WM_LBUTTONDBLCLK keys=1 x=300 y=200",
                        "WM_LBUTTONUP keys=0 x=300 y=200", "WM_KEYDOWN vk=17 lparam=0x001D0001",
                        "WM_KEYDOWN vk=87 lparam=0x00110001", "WM_KEYUP vk=87 lparam=0xC0110001",
                        "WM_KEYUP vk=17 lparam=0xC01D0001"}));

  test::call_int(dm_.get(), L"WheelDown");
  got = window_->settle();
  // The window's TranslateMessage queues the 'w' of the key press behind
  // our marker; it may show up here.
  std::erase_if(got, [](const std::string& line) { return line.rfind("WM_CHAR", 0) == 0; });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].rfind("WM_MOUSEWHEEL keys=0 delta=-120 ", 0), 0u) << got[0];

  // The account and coordinate texts the scripts type.
  EXPECT_EQ(test::call_int(dm_.get(), L"SendString", Args().i8(window_->handle()).text(L"882,474中")), 1);
  EXPECT_EQ(window_->settle(), (Lines{"WM_CHAR 0x0038", "WM_CHAR 0x0038", "WM_CHAR 0x0032", "WM_CHAR 0x002C",
                                      "WM_CHAR 0x0034", "WM_CHAR 0x0037", "WM_CHAR 0x0034", "WM_CHAR 0x4E2D"}));
}

// The program creates its engines on the UI thread and calls each from its
// row's workers (and keepers) directly; different rows run in parallel.
TEST_F(DmComTest, OneObjectFromManyThreadsAndManyObjectsAtOnce) {
  bind();
  ComRef<IDispatch> others[3];
  for (auto& other : others) {
    other = test::create_dm();
    ASSERT_TRUE(other);
    ASSERT_EQ(test::call_int(other.get(), L"BindWindowEx", bind_args(window_->handle())), 1);
    ASSERT_EQ(test::call_int(other.get(), L"SetPath", Args().text(window_->folder().wstring())), 1);
  }
  std::atomic<int> wrong{0}, done{0};
  auto worker = [&](IDispatch* object, int seed) {
    // Workers join the multithreaded apartment, as the program's do.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (int i = 0; i < 20; ++i) {
      const bool button = (i + seed) % 2 == 0;
      const std::string expected = button ? "0|100|120" : "1|640|400";
      const std::wstring names = button ? L"button.bmp|icon.bmp" : L"missing.bmp|icon.bmp";
      if (test::call_text(object, L"FindPicE", find_args(names)) != expected) ++wrong;
      if (test::call_int(object, L"MoveTo", Args().i4(seed).i4(i)) != 1) ++wrong;
      if (test::call_text(object, L"Ver") != "7.1941") ++wrong;
    }
    ++done;
    CoUninitialize();
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) threads.emplace_back(worker, dm_.get(), t);
  for (int t = 0; t < 3; ++t) threads.emplace_back(worker, others[t].get(), 10 + t);
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(done.load(), 6);
  EXPECT_EQ(wrong.load(), 0);
}

// Marshalling the object to another apartment hands back the object itself
// (the free-threaded marshaler), not a proxy that would route every call
// through the creating thread.
TEST_F(DmComTest, MarshallingToAnotherApartmentGivesTheObjectItself) {
  IStream* stream = nullptr;
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, dm_.get(), &stream), S_OK);
  IDispatch* unmarshalled = nullptr;
  std::thread([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(&unmarshalled)))) {
      EXPECT_EQ(test::call_text(unmarshalled, L"Ver"), "7.1941");
      unmarshalled->Release();
    }
    CoUninitialize();
  }).join();
  EXPECT_EQ(unmarshalled, dm_.get());
}

}  // namespace
}  // namespace orvo::engine::win
