#include "simulator/inprocess/simulated_engine.h"

#include <atomic>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "core/files.h"
#include "core/text.h"
#include "runtime/clock.h"
#include "runtime/timing.h"
#include "simulator/bmp.h"

namespace orvo::sim {

namespace {

// Looks like a window handle, and no two clients of a process share one.
std::atomic<WindowHandle> next_window{0x10010};

// Enough for every distinct search a script makes on one screen.
constexpr std::size_t kMaxCachedSearches = 4096;

class ClientFrames final : public engine::FrameSource {
 public:
  ClientFrames(std::shared_ptr<Client> client, std::shared_ptr<std::atomic<std::uint64_t>> captures,
               std::shared_ptr<ClientFaults> faults)
      : client_(std::move(client)), captures_(std::move(captures)), faults_(std::move(faults)) {}
  bool size(int& width, int& height) override {
    width = client_->width();
    height = client_->height();
    return true;
  }
  bool capture(const engine::Rect& rect, engine::Image& out) override {
    captures_->fetch_add(1);
    client_->render(rect, out);
    if (faults_) faults_->over_frame(rect, out);
    return true;
  }

 private:
  std::shared_ptr<Client> client_;
  std::shared_ptr<std::atomic<std::uint64_t>> captures_;
  std::shared_ptr<ClientFaults> faults_;
};

std::string number_text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

using FaultInput = ClientFaults::Input;

class ClientInput final : public engine::InputSink {
 public:
  ClientInput(std::shared_ptr<Client> client, WindowHandle window, std::shared_ptr<ClientFaults> faults)
      : client_(std::move(client)), window_(window), faults_(std::move(faults)) {}
  void move_to(int x, int y) override {
    through(FaultInput::move, x, y, [&] { client_->move_to(x, y); });
  }
  void button_down(engine::MouseButton button) override {
    if (button == engine::MouseButton::left) through(FaultInput::click, 0, 0, [&] { client_->click(ClickKind::left); });
    if (button == engine::MouseButton::right)
      through(FaultInput::click, 0, 0, [&] { client_->click(ClickKind::right); });
  }
  void button_up(engine::MouseButton) override {}
  // What a window gets for a double click: a click, then the double click.
  void double_click(engine::MouseButton button) override {
    if (button != engine::MouseButton::left) return;
    through(FaultInput::click, 0, 0, [&] {
      client_->click(ClickKind::left);
      client_->click(ClickKind::double_left);
    });
  }
  void wheel(int notches) override {
    through(FaultInput::wheel, notches, 0, [&] { client_->wheel(notches); });
  }
  void key_down(int vk) override {
    through(FaultInput::key_down, vk, 0, [&] { client_->key_down(vk); });
  }
  void key_up(int vk) override {
    through(FaultInput::key_up, vk, 0, [&] { client_->key_up(vk); });
  }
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
    if (window == window_) through(FaultInput::text, 0, 0, [&] { client_->type(utf8); });
    else client_->type_lost(utf8, "sent to window " + std::to_string(window));
  }

 private:
  // The input reaches the client unless a fault takes it.
  template <typename Deliver>
  void through(FaultInput kind, int a, int b, Deliver deliver) {
    if (faults_ && !faults_->pass(kind, a, b, *client_)) return;
    deliver();
    if (faults_) faults_->passed(*client_);
  }

  std::shared_ptr<Client> client_;
  WindowHandle window_;
  std::shared_ptr<ClientFaults> faults_;
};

}  // namespace

SimulatedEngine::SimulatedEngine(std::shared_ptr<Client> client, const std::string& assets_folder, EngineCosts costs)
    : client_(std::move(client)),
      window_(new_window_handle()),
      search_cost_(costs.search_ms),
      input_cost_(costs.input_ms),
      captures_(std::make_shared<std::atomic<std::uint64_t>>(0)) {
  bind_client();
  engine_.SetPath(assets_folder);
  engine_.SetDict(0, "zk.txt");
}

SimulatedEngine::~SimulatedEngine() = default;

WindowHandle new_window_handle() { return next_window.fetch_add(0x10); }

void SimulatedEngine::bind_client() {
  engine_.bind(std::make_shared<ClientFrames>(client_, captures_, faults_),
               std::make_shared<ClientInput>(client_, window_, faults_));
  std::lock_guard lock(cache_mutex_);
  cache_.clear();
}

void SimulatedEngine::replace_client(std::shared_ptr<Client> client) {
  client_ = std::move(client);
  bind_client();
}

void SimulatedEngine::set_faults(std::shared_ptr<ClientFaults> faults) {
  faults_ = std::move(faults);
  bind_client();
}

std::uint64_t SimulatedEngine::screen_version() const {
  // A fault's change counts in the high half: the client's own count never
  // gets there in a run.
  return client_->version() + (faults_ ? faults_->version() << 40 : 0);
}

void SimulatedEngine::set_costs(EngineCosts costs) {
  search_cost_ = costs.search_ms;
  input_cost_ = costs.input_ms;
}

void SimulatedEngine::spend(std::int64_t ms) {
  // The real clock moves by itself; waiting there would only slow the
  // caller down. On a simulated clock this hands the turn to the other
  // workers (a stop requested meanwhile throws WorkerStopped, as any wait).
  if (ms <= 0 || &current_clock() == &real_clock()) return;
  precise_sleep(ms);
}

int SimulatedEngine::input(int result) {
  spend(input_cost_.load());
  return result;
}

template <typename Search>
std::string SimulatedEngine::cached_search(const std::string& key, Search search) {
  // A window that is gone shows nothing.
  if (window_closed_) {
    spend(search_cost_.load());
    return NOT_FOUND;
  }
  // Timed rules that are due change the screen before it is looked at.
  client_->advance();
  const std::uint64_t version = screen_version();
  std::optional<std::string> result;
  {
    std::lock_guard lock(cache_mutex_);
    if (cache_version_ == version)
      if (const auto it = cache_.find(key); it != cache_.end()) result = it->second;
  }
  if (!result) {
    result = search();
    // Kept only when the screen did not change while it was searched (a
    // keeper sharing the client may act meanwhile).
    if (screen_version() == version) {
      std::lock_guard lock(cache_mutex_);
      if (cache_version_ != version || cache_.size() >= kMaxCachedSearches) cache_.clear();
      cache_version_ = version;
      cache_[key] = *result;
    }
  }
  spend(search_cost_.load());
  return *result;
}

std::string SimulatedEngine::noted(const std::string& names, const std::string& result) {
  // "index|x|y": the client learns what was found, so that a decoy found
  // shows in its record even when the script never clicks it.
  const auto parts = split(result, "|");
  if (parts.size() != 3) return result;
  const int index = to_int(parts[0]);
  const auto list = split(names, "|");
  if (index >= 0 && static_cast<std::size_t>(index) < list.size())
    client_->found(list[static_cast<std::size_t>(index)], to_int(parts[1]), to_int(parts[2]));
  return result;
}

std::string SimulatedEngine::ver() { return engine_.Ver(); }

int SimulatedEngine::set_path(const std::string& folder) {
  const int result = engine_.SetPath(folder);
  std::lock_guard lock(cache_mutex_);
  cache_.clear();
  return result;
}

int SimulatedEngine::set_dict(int index, const std::string& file) {
  const int result = engine_.SetDict(index, file);
  std::lock_guard lock(cache_mutex_);
  cache_.clear();
  return result;
}

int SimulatedEngine::bind_window_ex(WindowHandle hwnd, const std::string&, const std::string&, const std::string&,
                                    const std::string&, int) {
  // Its own window, or another client's the finder knows (a client started
  // again for the row); binding to anything else fails as binding to a
  // window that does not exist would.
  if (hwnd == window_) return 1;
  std::shared_ptr<Client> other = finder_ ? finder_(hwnd) : nullptr;
  if (!other) return 0;
  client_ = std::move(other);
  window_ = hwnd;
  window_closed_ = false;
  bind_client();
  return 1;
}

std::string SimulatedEngine::find_pic_e(int left, int top, int right, int bottom, const std::string& names,
                                        const std::string& delta_color, double similarity, int direction) {
  const std::string key = "pic\x1f" + std::to_string(left) + ',' + std::to_string(top) + ',' + std::to_string(right) +
                          ',' + std::to_string(bottom) + '\x1f' + names + '\x1f' + delta_color + '\x1f' +
                          number_text(similarity) + '\x1f' + std::to_string(direction);
  return cached_search(key, [&] {
    return noted(names, engine_.FindPicE(left, top, right, bottom, names, delta_color, similarity, direction));
  });
}

std::string SimulatedEngine::find_str_e(int left, int top, int right, int bottom, const std::string& words,
                                        const std::string& colors, double similarity) {
  const std::string key = "str\x1f" + std::to_string(left) + ',' + std::to_string(top) + ',' + std::to_string(right) +
                          ',' + std::to_string(bottom) + '\x1f' + words + '\x1f' + colors + '\x1f' +
                          number_text(similarity);
  return cached_search(key, [&] { return noted(words, engine_.FindStrE(left, top, right, bottom, words, colors, similarity)); });
}

int SimulatedEngine::move_to(int x, int y) { return input(engine_.MoveTo(x, y)); }
int SimulatedEngine::left_click() { return input(engine_.LeftClick()); }
int SimulatedEngine::right_click() { return input(engine_.RightClick()); }
int SimulatedEngine::left_double_click() { return input(engine_.LeftDoubleClick()); }
int SimulatedEngine::wheel_down() { return input(engine_.WheelDown()); }
int SimulatedEngine::key_press(int vk) { return input(engine_.KeyPress(vk)); }
int SimulatedEngine::key_down(int vk) { return input(engine_.KeyDown(vk)); }
int SimulatedEngine::key_up(int vk) { return input(engine_.KeyUp(vk)); }
int SimulatedEngine::capture(const std::string& file) {
  if (window_closed_) return 0;
  engine::Image image;
  const engine::Rect all{0, 0, client_->width(), client_->height()};
  client_->render(all, image);
  if (faults_) faults_->over_frame(all, image);
  return write_file_atomic(file, encode_bmp24(image)) ? 1 : 0;
}

int SimulatedEngine::send_string(WindowHandle hwnd, const std::string& text) {
  return input(engine_.SendString(hwnd, text));
}

std::shared_ptr<Client> make_client(const std::string& scenario_path, const std::string& assets_folder,
                                    const std::string& accounts_path, Client::Clock now_ms, int row) {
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
  return std::make_shared<Client>(parsed.scenario, assets, accounts, std::move(now_ms), row);
}

}  // namespace orvo::sim
