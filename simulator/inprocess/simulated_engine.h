#pragma once
// The in-process host: the program's engine interface over a simulated
// client. Searches run our real engine (orvo::engine::Engine) on frames the
// client renders; moves, clicks, keys and typed text go to the client's
// scenario; timed rules run on the clock the client was made with (a test
// passes its simulated clock's time). One engine per client, as the program
// has one engine per row bound to that row's window.
#include <memory>
#include <string>

#include "runtime/automation_engine.h"
#include "engine/core/engine.h"
#include "simulator/client.h"

namespace orvo::sim {

class SimulatedEngine final : public AutomationEngine {
 public:
  // Bound to client from the start, with the template folder and "zk.txt"
  // of assets_folder set (a script's own SetPath/SetDict still replace them).
  SimulatedEngine(std::shared_ptr<Client> client, const std::string& assets_folder);
  ~SimulatedEngine() override;

  Client& client() { return *client_; }
  // The handle scripts pass to SendString and BindWindowEx for this client;
  // unique in the process.
  WindowHandle window() const { return window_; }

 protected:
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
  std::shared_ptr<Client> client_;
  WindowHandle window_;
  engine::Engine engine_;
};

// A client of the scenario file with the assets and accounts files given
// (accounts_path may be empty: any account logs in), on the clock now_ms.
// Throws std::runtime_error listing every problem of the scenario or assets.
std::shared_ptr<Client> make_client(const std::string& scenario_path, const std::string& assets_folder,
                                    const std::string& accounts_path, Client::Clock now_ms);

}  // namespace orvo::sim
