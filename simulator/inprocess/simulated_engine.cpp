#include "simulator/inprocess/simulated_engine.h"

#include <atomic>
#include <stdexcept>

#include "core/text.h"

namespace orvo::sim {

namespace {

// Looks like a window handle, and no two clients of a process share one.
std::atomic<WindowHandle> next_window{0x10010};

class ClientFrames final : public engine::FrameSource {
 public:
  explicit ClientFrames(std::shared_ptr<Client> client) : client_(std::move(client)) {}
  bool size(int& width, int& height) override {
    width = client_->width();
    height = client_->height();
    return true;
  }
  bool capture(const engine::Rect& rect, engine::Image& out) override {
    client_->render(rect, out);
    return true;
  }

 private:
  std::shared_ptr<Client> client_;
};

class ClientInput final : public engine::InputSink {
 public:
  ClientInput(std::shared_ptr<Client> client, WindowHandle window) : client_(std::move(client)), window_(window) {}
  void move_to(int x, int y) override { client_->move_to(x, y); }
  void button_down(engine::MouseButton button) override {
    if (button == engine::MouseButton::left) client_->click(ClickKind::left);
    if (button == engine::MouseButton::right) client_->click(ClickKind::right);
  }
  void button_up(engine::MouseButton) override {}
  // What a window gets for a double click: a click, then the double click.
  void double_click(engine::MouseButton button) override {
    if (button != engine::MouseButton::left) return;
    client_->click(ClickKind::left);
    client_->click(ClickKind::double_left);
  }
  void wheel(int notches) override { client_->wheel(notches); }
  void key_down(int vk) override { client_->key_down(vk); }
  void key_up(int vk) override { client_->key_up(vk); }
  void send_string(std::int64_t window, const std::u32string& text) override {
    std::string utf8;
    for (char32_t c : text) {
      if (c < 0x80) {
        utf8 += static_cast<char>(c);
      } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        utf8 += static_cast<char>(0xF0 | (c >> 18));
        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    if (window == window_) client_->type(utf8);
    else client_->type_lost(utf8, "sent to window " + std::to_string(window));
  }

 private:
  std::shared_ptr<Client> client_;
  WindowHandle window_;
};

}  // namespace

SimulatedEngine::SimulatedEngine(std::shared_ptr<Client> client, const std::string& assets_folder)
    : client_(std::move(client)), window_(next_window.fetch_add(0x10)) {
  engine_.bind(std::make_shared<ClientFrames>(client_), std::make_shared<ClientInput>(client_, window_));
  engine_.SetPath(assets_folder);
  engine_.SetDict(0, "zk.txt");
}

SimulatedEngine::~SimulatedEngine() = default;

std::string SimulatedEngine::ver() { return engine_.Ver(); }
int SimulatedEngine::set_path(const std::string& folder) { return engine_.SetPath(folder); }
int SimulatedEngine::set_dict(int index, const std::string& file) { return engine_.SetDict(index, file); }

int SimulatedEngine::bind_window_ex(WindowHandle hwnd, const std::string&, const std::string&, const std::string&,
                                    const std::string&, int) {
  // The engine is bound to its client for good; binding it to anything
  // else fails as binding to a window that does not exist would.
  return hwnd == window_ ? 1 : 0;
}

std::string SimulatedEngine::find_pic_e(int left, int top, int right, int bottom, const std::string& names,
                                        const std::string& delta_color, double similarity, int direction) {
  return engine_.FindPicE(left, top, right, bottom, names, delta_color, similarity, direction);
}

std::string SimulatedEngine::find_str_e(int left, int top, int right, int bottom, const std::string& words,
                                        const std::string& colors, double similarity) {
  return engine_.FindStrE(left, top, right, bottom, words, colors, similarity);
}

int SimulatedEngine::move_to(int x, int y) { return engine_.MoveTo(x, y); }
int SimulatedEngine::left_click() { return engine_.LeftClick(); }
int SimulatedEngine::right_click() { return engine_.RightClick(); }
int SimulatedEngine::left_double_click() { return engine_.LeftDoubleClick(); }
int SimulatedEngine::wheel_down() { return engine_.WheelDown(); }
int SimulatedEngine::key_press(int vk) { return engine_.KeyPress(vk); }
int SimulatedEngine::key_down(int vk) { return engine_.KeyDown(vk); }
int SimulatedEngine::key_up(int vk) { return engine_.KeyUp(vk); }
int SimulatedEngine::send_string(WindowHandle hwnd, const std::string& text) { return engine_.SendString(hwnd, text); }

std::shared_ptr<Client> make_client(const std::string& scenario_path, const std::string& assets_folder,
                                    const std::string& accounts_path, Client::Clock now_ms) {
  std::vector<std::string> problems;
  ParseResult parsed = load_scenario(scenario_path);
  problems = parsed.errors;
  auto assets = Assets::load(assets_folder, problems);
  std::shared_ptr<const Accounts> accounts;
  if (!accounts_path.empty()) {
    if (auto loaded = Accounts::load(accounts_path)) accounts = std::make_shared<Accounts>(std::move(*loaded));
    else problems.push_back("cannot read accounts file " + accounts_path);
  }
  if (parsed.scenario)
    for (auto& missing : missing_assets(*parsed.scenario, *assets)) problems.push_back(missing);
  if (!problems.empty()) {
    std::string message = "simulated client not made:";
    for (const auto& p : problems) message += "\n  " + p;
    throw std::runtime_error(message);
  }
  return std::make_shared<Client>(parsed.scenario, assets, accounts, std::move(now_ms));
}

}  // namespace orvo::sim
