#pragma once
// The in-process host: the program's engine interface over a simulated
// client. Searches run our real engine (orvo::engine::Engine) on frames the
// client renders; moves, clicks, keys and typed text go to the client's
// scenario; timed rules run on the clock the client was made with (a test
// passes its simulated clock's time). One engine per client, as the program
// has one engine per row bound to that row's window.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/automation_engine.h"
#include "engine/core/engine.h"
#include "simulator/client.h"
#include "simulator/faults.h"

namespace orvo::sim {

// What each engine call costs in simulated time. After a search
// (FindPicE, FindStrE) or an input call (MoveTo, the clicks, WheelDown,
// KeyPress, KeyDown, KeyUp, SendString) the calling thread waits this long
// through precise_sleep, so that on a simulated clock the other workers run
// and time moves even in a loop that only searches. 0: no cost. On the real
// clock nothing is added (real time passes by itself there).
struct EngineCosts {
  std::int64_t search_ms = 20;
  std::int64_t input_ms = 5;
};

class SimulatedEngine final : public AutomationEngine {
 public:
  // Bound to client from the start, with the template folder and "zk.txt"
  // of assets_folder set (a script's own SetPath/SetDict still replace them).
  SimulatedEngine(std::shared_ptr<Client> client, const std::string& assets_folder, EngineCosts costs = {});
  ~SimulatedEngine() override;

  Client& client() { return *client_; }
  // The handle scripts pass to SendString and BindWindowEx for this client;
  // unique in the process.
  WindowHandle window() const { return window_; }

  EngineCosts costs() const { return {search_cost_.load(), input_cost_.load()}; }
  void set_costs(EngineCosts costs);

  // Frames rendered for searches. A search repeated on a screen that has not
  // changed (the client's version()) with the same arguments returns the
  // result found before without rendering: the background noise never
  // changes a search result (the generator's check proves it), so a fresh
  // frame would give the same.
  std::uint64_t captures() const { return captures_->load(); }

  // The client's window goes away (closed or crashed): from now on input
  // and empty searches throw WindowClosed, as on a real engine.
  void close_window() { window_closed_ = true; }

  // Faults injected between the engine and its client (simulator/faults.h);
  // null for none. They stay with the engine when it is bound to another
  // client.
  void set_faults(std::shared_ptr<ClientFaults> faults);
  // Windows other than its own that BindWindowEx may bind to, as a real
  // engine binds to any window: the client behind a handle, or null.
  using WindowFinder = std::function<std::shared_ptr<Client>(WindowHandle)>;
  void set_window_finder(WindowFinder finder) { finder_ = std::move(finder); }
  // The same window shows another client from now on (the game moved on
  // to a scene another scenario holds). Call it while no other call of
  // this engine is under way.
  void replace_client(std::shared_ptr<Client> client);

 protected:
  bool bound_window_alive() override { return !window_closed_; }
  int capture(const std::string& file) override;
  std::string ver() override;
  int set_path(const std::string& folder) override;
  int set_dict(int index, const std::string& file) override;
  int bind_window_ex(WindowHandle hwnd, const std::string& display, const std::string& mouse,
                     const std::string& keypad, const std::string& public_mode, int mode) override;
  std::string find_pic_e(int left, int top, int right, int bottom, const std::string& names,
                         const std::string& delta_color, double similarity, int direction) override;
  std::string find_str_e(int left, int top, int right, int bottom, const std::string& words,
                         const std::string& colors, double similarity) override;
  int move_to(int x, int y) override;
  int left_click() override;
  int right_click() override;
  int left_double_click() override;
  int wheel_down() override;
  int key_press(int vk) override;
  int key_down(int vk) override;
  int key_up(int vk) override;
  int send_string(WindowHandle hwnd, const std::string& text) override;

 private:
  template <typename Search>
  std::string cached_search(const std::string& key, Search search);
  // Tells the client what a search found; returns the result.
  std::string noted(const std::string& names, const std::string& result);
  void spend(std::int64_t ms);
  int input(int result);
  // Binds engine_ to client_ (and the faults) as window_.
  void bind_client();
  // What the engine sees: the client's screen and the faults over it.
  std::uint64_t screen_version() const;

  std::shared_ptr<Client> client_;
  WindowHandle window_;
  engine::Engine engine_;
  std::atomic<std::int64_t> search_cost_;
  std::atomic<std::int64_t> input_cost_;
  std::shared_ptr<std::atomic<std::uint64_t>> captures_;
  std::atomic<bool> window_closed_{false};
  std::shared_ptr<ClientFaults> faults_;
  WindowFinder finder_;

  // Search results for one version of the client's screen.
  std::mutex cache_mutex_;
  std::uint64_t cache_version_ = 0;
  std::map<std::string, std::string> cache_;
};

// A client of the scenario file with the assets and accounts files given
// (accounts_path may be empty: any account logs in), on the clock now_ms,
// for roster row `row` (0: none; the scenario reads it as "row").
// Throws std::runtime_error listing every problem of the scenario or assets.
// A handle for a new client's window, unique in the process (as each
// engine's own).
WindowHandle new_window_handle();

std::shared_ptr<Client> make_client(const std::string& scenario_path, const std::string& assets_folder,
                                    const std::string& accounts_path, Client::Clock now_ms, int row = 0);

}  // namespace orvo::sim
