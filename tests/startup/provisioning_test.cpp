#include "app/provisioning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvo {
namespace {

// An engine that only answers its version.
class VersionOnlyEngine : public AutomationEngine {
 public:
  explicit VersionOnlyEngine(std::string version) : version_(std::move(version)) {}

 protected:
  std::string ver() override { return version_; }
  int set_path(const std::string&) override { return 0; }
  int set_dict(int, const std::string&) override { return 0; }
  int bind_window_ex(WindowHandle, const std::string&, const std::string&, const std::string&, const std::string&,
                     int) override { return 0; }
  std::string find_pic_e(int, int, int, int, const std::string&, const std::string&, double, int) override {
    return NOT_FOUND;
  }
  std::string find_str_e(int, int, int, int, const std::string&, const std::string&, double) override {
    return NOT_FOUND;
  }
  int move_to(int, int) override { return 0; }
  int left_click() override { return 0; }
  int right_click() override { return 0; }
  int left_double_click() override { return 0; }
  int wheel_down() override { return 0; }
  int key_press(int) override { return 0; }
  int key_down(int) override { return 0; }
  int key_up(int) override { return 0; }
  int send_string(WindowHandle, const std::string&) override { return 0; }

 private:
  std::string version_;
};

struct ProgramExited {
  int code;
};

class RecordingHost : public ProvisioningHost {
 public:
  std::string temp = "C:\\Users\\张三 李\\AppData\\Local\\Temp\\";
  bool registration_starts = true;
  std::vector<std::string> events;

  std::string temp_folder() override { return temp; }
  bool write_carried_library(const std::string& path) override {
    events.push_back("write " + path);
    return true;
  }
  bool register_library(const std::string& path) override {
    events.push_back("register " + path);
    return registration_starts;
  }
  void message_box(const std::string& text, const std::string& caption, Icon icon) override {
    events.push_back(std::string(icon == Icon::information ? "info " : "error ") + caption + " " + text);
  }
  void end_program_instances() override { events.push_back("end instances"); }
  [[noreturn]] void exit_program(int code) override { throw ProgramExited{code}; }
};

TEST(Provisioning, ExpectedVersionTouchesNothing) {
  VersionOnlyEngine engine("7.1941");
  RecordingHost host;
  provision_engine(engine, host);
  EXPECT_TRUE(host.events.empty());
}

TEST(Provisioning, MissingOrOtherVersionWritesRegistersAndEnds) {
  for (const char* version : {"", "7.1940", "7.1941 "}) {
    VersionOnlyEngine engine(version);
    RecordingHost host;
    try {
      provision_engine(engine, host);
      FAIL() << "the program must end";
    } catch (const ProgramExited& exited) {
      EXPECT_EQ(exited.code, 0);
    }
    const std::string dll = "C:\\Users\\张三 李\\AppData\\Local\\Temp\\\\dm.dll";
    EXPECT_EQ(host.events, (std::vector<std::string>{"write " + dll, "register " + dll,
                                                     "info 初始化... 初始化完毕,请重新运行程序！", "end instances"}))
        << "version '" << version << "'";
  }
}

TEST(Provisioning, RegistrationThatCannotStartShowsTheErrorOnce) {
  VersionOnlyEngine engine("");
  RecordingHost host;
  host.registration_starts = false;
  EXPECT_THROW(provision_engine(engine, host), ProgramExited);
  ASSERT_EQ(host.events.size(), 3u);
  EXPECT_EQ(host.events[2], "error 初始化... 未能成功初始化,请关闭杀软或者使用管理员运行程序！");
}

TEST(Provisioning, LibraryPathAddsTheSeparatorTheFolderLacks) {
  EXPECT_EQ(carried_library_path("C:\\Temp\\"), "C:\\Temp\\\\dm.dll");
  EXPECT_EQ(carried_library_path("C:\\Temp"), "C:\\Temp\\\\dm.dll");
}

}  // namespace
}  // namespace orvo
