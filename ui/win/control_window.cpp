#ifdef _WIN32
#include "ui/win/control_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "ui/control_layout.h"
#include "ui/win/wide.h"

namespace orvo {

namespace {

constexpr wchar_t kWindowClass[] = L"OrvoControlWindow";
// Status writes arrive from hundreds of workers; the roster is redrawn at
// most this often so that clicks never wait behind a stream of redraws. On
// a machine whose cores are busy a redraw takes many times longer, and the
// pause between redraws grows with it: the window spends at most about
// 1/kRosterRedrawShare of its time redrawing, up to kRosterRefreshMaxMs
// between redraws, so that a click still finds it free.
constexpr DWORD kRosterRefreshMs = 100;
constexpr DWORD kRosterRefreshMaxMs = 1000;
constexpr DWORD kRosterRedrawShare = 10;
constexpr UINT_PTR kRosterTimer = 1;
constexpr int kStopHotKeyId = 1;

int CALLBACK note_font_found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Wine and Chinese Windows ship different CJK faces; take the first one the
// system has, so the captions never render as boxes.
HFONT create_ui_font() {
  const wchar_t* faces[] = {L"Microsoft YaHei", L"SimSun", L"WenQuanYi Micro Hei", L"WenQuanYi Zen Hei",
                            L"Noto Sans CJK SC"};
  HDC dc = GetDC(nullptr);
  for (const wchar_t* face : faces) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, note_font_found, reinterpret_cast<LPARAM>(&found), 0);
    if (found) {
      ReleaseDC(nullptr, dc);
      return CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    }
  }
  ReleaseDC(nullptr, dc);
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::wstring window_text(HWND control) {
  int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

}  // namespace

ControlWindow::ControlWindow(Roster& roster, ControlValues& values) : roster_(roster), values_(values) {}

ControlWindow::~ControlWindow() {
  roster_.set_change_notifier(nullptr);
  if (window_) DestroyWindow(window_);
  if (menu_) DestroyMenu(menu_);
  if (font_ && font_ != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(font_);
}

HWND ControlWindow::control(const std::string& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

bool ControlWindow::create(WindowEvents& events) {
  events_ = &events;
  INITCOMMONCONTROLSEX common{sizeof common, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES |
                                                 ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);

  // Workers mostly sleep; when many wake at once the window still comes
  // first, so a click is answered while they write.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);

  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &ControlWindow::window_proc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /*IDC_ARROW*/);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  window_class.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512) /*IDI_APPLICATION*/);
  RegisterClassExW(&window_class);

  // The window's menu exists but has no action; it is not shown as a menu
  // bar, which would push the lowest controls out of the window.
  menu_ = CreateMenu();
  HMENU popup = CreatePopupMenu();
  UINT item_id = 40001;
  for (const std::string& item : menu_items()) AppendMenuW(popup, MF_STRING, item_id++, wide(item).c_str());
  AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"菜单");

  const WindowSpec& layout = control_window_spec();
  window_ = CreateWindowExW(0, kWindowClass, wide(layout.title).c_str(),
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, layout.left,
                            layout.top, layout.width, layout.height, nullptr, nullptr, instance, this);
  if (!window_) return false;
  font_ = create_ui_font();
  create_controls();
  attach_tooltips();
  roster_.set_change_notifier([window = window_] { PostMessageW(window, kRosterChangedMessage, 0, 0); });
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  events_->on_window_created();
  refresh_roster();
  return true;
}

int ControlWindow::run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab and arrow keys move between the controls as in a dialog.
    if (window_ && IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

void ControlWindow::create_controls() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RECT page_area{};  // the tab control's display area, in window client pixels
  for (const ControlSpec& layout : control_specs()) {
    int left = layout.left, top = layout.top, height = layout.height;
    if (layout.page > 0) {
      left += page_area.left;
      top += page_area.top;
    }
    const wchar_t* window_class = L"BUTTON";
    DWORD style = WS_CHILD | WS_TABSTOP;
    DWORD ex_style = 0;
    switch (layout.kind) {
      case ControlKind::button: style |= BS_PUSHBUTTON; break;
      case ControlKind::check_box: style |= BS_AUTOCHECKBOX; break;
      case ControlKind::label: window_class = L"STATIC"; style &= ~WS_TABSTOP; break;
      case ControlKind::text_box:
        window_class = L"EDIT";
        style |= ES_AUTOHSCROLL;
        ex_style = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::drop_down:
        window_class = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL;
        height += 240;  // the height of the opened list
        break;
      case ControlKind::list_view:
        window_class = WC_LISTVIEWW;
        // Owner data: the list asks for the cells of the rows it paints, so
        // a status write costs a redraw of one visible row, not a copy.
        style |= LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_OWNERDATA;
        ex_style = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::tab:
        window_class = WC_TABCONTROLW;
        style |= WS_CLIPSIBLINGS;
        break;
    }
    if (layout.page <= 1) style |= WS_VISIBLE;  // page 1 is the tab shown first
    HWND control = CreateWindowExW(ex_style, window_class, wide(layout.caption).c_str(), style, left, top, layout.width,
                                   height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)), instance,
                                   nullptr);
    if (!control) continue;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    controls_[layout.name] = control;

    if (layout.kind == ControlKind::drop_down) {
      for (const std::string& item : layout.items)
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(item).c_str()));
      if (!layout.none_selected) SendMessageW(control, CB_SETCURSEL, 0, 0);
    } else if (layout.kind == ControlKind::tab) {
      int index = 0;
      for (const std::string& item : layout.items) {
        std::wstring caption = wide(item);
        TCITEMW tab_item{};
        tab_item.mask = TCIF_TEXT;
        tab_item.pszText = caption.data();
        SendMessageW(control, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&tab_item));
      }
      tab_ = control;
      RECT area{0, 0, layout.width, layout.height};
      SendMessageW(control, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
      page_area = RECT{layout.left + area.left, layout.top + area.top, layout.left + area.right, layout.top + area.bottom};
    } else if (layout.kind == ControlKind::list_view) {
      create_roster_view(control);
    }
    record_value(layout.name);
  }
  // Siblings created later lie below earlier ones; the tab control goes to
  // the bottom so the page controls and the lower area paint over it.
  if (tab_) SetWindowPos(tab_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ControlWindow::create_roster_view(HWND list) {
  roster_view_ = list;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The ticks come from the roster model too.
  SendMessageW(list, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
  int index = 0;
  for (const ColumnSpec& column : roster_columns()) {
    std::wstring title = wide(column.title);
    LVCOLUMNW lv_column{};
    lv_column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    lv_column.pszText = title.data();
    lv_column.cx = column.width;
    lv_column.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&lv_column));
  }
}

void ControlWindow::attach_tooltips() {
  HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!tips) return;
  for (const ControlSpec& layout : control_specs()) {
    if (!layout.tooltip) continue;
    HWND target = control(layout.name);
    if (!target) continue;
    std::wstring text = wide(layout.tooltip);
    TOOLINFOW info{};
    // The smaller structure size is the one every comctl32 version accepts.
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = window_;
    info.uId = reinterpret_cast<UINT_PTR>(target);
    info.lpszText = text.data();
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void ControlWindow::show_tab_page(int page) {
  for (const ControlSpec& layout : control_specs()) {
    if (layout.page == 0) continue;
    if (HWND target = control(layout.name)) ShowWindow(target, layout.page == page ? SW_SHOW : SW_HIDE);
  }
}

void ControlWindow::record_value(const std::string& name) {
  const ControlSpec* layout = find_control(name);
  HWND target = control(name);
  if (!layout || !target) return;
  switch (layout->kind) {
    case ControlKind::check_box:
      values_.set_checked(name, SendMessageW(target, BM_GETCHECK, 0, 0) == BST_CHECKED);
      break;
    case ControlKind::drop_down: {
      LRESULT selected = SendMessageW(target, CB_GETCURSEL, 0, 0);
      std::wstring text;
      if (selected != CB_ERR) {
        LRESULT length = SendMessageW(target, CB_GETLBTEXTLEN, selected, 0);
        text.assign(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
        SendMessageW(target, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
      }
      values_.set_text(name, narrow(text));
      break;
    }
    case ControlKind::text_box: values_.set_text(name, narrow(window_text(target))); break;
    default: break;
  }
}

LRESULT CALLBACK ControlWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<ControlWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<ControlWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->handle_message(message, wparam, lparam);
}

LRESULT ControlWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      on_command(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_NOTIFY:
      return on_notify(*reinterpret_cast<const NMHDR*>(lparam));
    case kRosterChangedMessage:
      on_roster_changed();
      return 0;
    case kNoticeMessage: {
      std::string notice;
      {
        std::lock_guard lock(notice_mutex_);
        notice = notice_;
      }
      SetWindowTextW(window_, wide(std::string(control_window_spec().title) + "　" + notice).c_str());
      return 0;
    }
    case WM_TIMER:
      if (wparam == kRosterTimer) {
        KillTimer(window_, kRosterTimer);
        refresh_timer_set_ = false;
        refresh_roster();
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(window_);
      return 0;
    case WM_HOTKEY:
      if (static_cast<int>(wparam) == kStopHotKeyId && events_) events_->on_click("全部停止");
      return 0;
    case WM_DESTROY:
      // The key is the system's, not the window's: given back while the
      // window still exists, before anything else can fail on the way out.
      if (stop_hot_key_) UnregisterHotKey(window_, kStopHotKeyId);
      stop_hot_key_ = false;
      if (events_) events_->on_window_destroying();
      roster_.set_change_notifier(nullptr);
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return 0;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void ControlWindow::on_command(int id, int code, HWND) {
  const ControlSpec* layout = find_control(id);
  if (!layout) return;
  switch (layout->kind) {
    case ControlKind::button:
      if (code == BN_CLICKED && events_) events_->on_click(layout->name);
      break;
    case ControlKind::check_box:
      if (code == BN_CLICKED) {
        record_value(layout->name);
        if (events_) events_->on_click(layout->name);
      }
      break;
    case ControlKind::drop_down:
      if (code == CBN_SELCHANGE) record_value(layout->name);
      break;
    case ControlKind::text_box:
      if (code == EN_CHANGE) record_value(layout->name);
      break;
    default: break;
  }
}

LRESULT ControlWindow::on_notify(const NMHDR& header) {
  if (header.hwndFrom == tab_ && header.code == TCN_SELCHANGE) {
    show_tab_page(static_cast<int>(SendMessageW(tab_, TCM_GETCURSEL, 0, 0)) + 1);
    return 0;
  }
  if (header.hwndFrom != roster_view_) return 0;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
      const int index = info.item.iItem;
      if (index < 0 || index >= static_cast<int>(shown_rows_.size())) return 0;
      const ShownRow& row = shown_rows_[index];
      if ((info.item.mask & LVIF_TEXT) && info.item.pszText && info.item.cchTextMax > 0 &&
          info.item.iSubItem >= 0 && info.item.iSubItem < kRosterColumns) {
        const std::wstring& text = row.cells[info.item.iSubItem];
        const size_t n = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
        std::copy_n(text.data(), n, info.item.pszText);
        info.item.pszText[n] = L'\0';
      }
      if (info.item.mask & LVIF_STATE) {
        info.item.state = INDEXTOSTATEIMAGEMASK(row.ticked ? 2 : 1);
        info.item.stateMask = LVIS_STATEIMAGEMASK;
      }
      return 0;
    }
    case NM_CLICK: {
      const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
      LVHITTESTINFO hit{};
      hit.pt = click.ptAction;
      SendMessageW(roster_view_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      if (hit.iItem < 0) return 0;
      // An owner-data list does not tick by itself: the check box toggles
      // the model, and so does a click anywhere else on the row.
      if (hit.flags & LVHT_ONITEMSTATEICON)
        roster_.toggle_tick(hit.iItem + 1);
      else if (events_)
        events_->on_roster_row(hit.iItem + 1);
      return 0;
    }
    case LVN_KEYDOWN: {
      const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
      if (key.wVKey != VK_SPACE) return 0;
      const int selected = static_cast<int>(SendMessageW(roster_view_, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
      if (selected >= 0) roster_.toggle_tick(selected + 1);
      return 0;
    }
  }
  return 0;
}

void ControlWindow::on_roster_changed() {
  const DWORD since = GetTickCount() - last_refresh_;
  if (since >= refresh_interval_ms_) {
    refresh_roster();
  } else if (!refresh_timer_set_) {
    refresh_timer_set_ = SetTimer(window_, kRosterTimer, refresh_interval_ms_ - since, nullptr) != 0;
    if (!refresh_timer_set_) refresh_roster();
  }
}

void ControlWindow::refresh_roster() {
  const DWORD started = GetTickCount();
  last_refresh_ = started;
  if (!roster_view_) return;
  Roster::Changes changes = roster_.take_changes();
  if (!changes.structure && changes.rows.empty()) return;
  auto show = [this](size_t i, const RosterRow& row) {
    for (int column = 0; column < kRosterColumns; ++column) shown_rows_[i].cells[column] = wide(row.cells[column]);
    shown_rows_[i].ticked = row.ticked;
  };
  const int count = roster_.row_count();
  if (changes.structure || count != static_cast<int>(shown_rows_.size())) {
    std::vector<RosterRow> rows = roster_.snapshot();
    shown_rows_.assign(rows.size(), ShownRow{});
    for (size_t i = 0; i < rows.size(); ++i) show(i, rows[i]);
    SendMessageW(roster_view_, LVM_SETITEMCOUNT, rows.size(), 0);
    InvalidateRect(roster_view_, nullptr, FALSE);
    return;
  }
  // Only the rows that changed, each copied on its own: the roster's lock is
  // held for one row at a time, never while hundreds of writers wait on it.
  int first = count, last = -1;
  for (AccountRow row : changes.rows) {
    if (row < 1 || row > count) continue;
    show(static_cast<size_t>(row - 1), roster_.row(row));
    first = std::min(first, row - 1);
    last = std::max(last, row - 1);
  }
  if (last < first) return;
  SendMessageW(roster_view_, LVM_REDRAWITEMS, first, last);
  // Drawn now rather than whenever the queue is empty, so that its cost is
  // known and sets the pause before the next redraw.
  UpdateWindow(roster_view_);
  const DWORD took = GetTickCount() - started;
  refresh_interval_ms_ = std::clamp(took * kRosterRedrawShare, kRosterRefreshMs, kRosterRefreshMaxMs);
}

std::string ControlWindow::text_of(const std::string& name) {
  HWND target = control(name);
  return target ? narrow(window_text(target)) : std::string();
}

void ControlWindow::set_text_of(const std::string& name, const std::string& text) {
  if (HWND target = control(name)) {
    SetWindowTextW(target, wide(text).c_str());
    record_value(name);
  }
}

std::optional<std::string> ControlWindow::choose_file(const std::string& filter, const std::string& initial_folder) {
  // "名称|*.txt|程序|*.exe" becomes the dialog's NUL-separated pairs.
  std::wstring filter_pairs = wide(filter);
  std::replace(filter_pairs.begin(), filter_pairs.end(), L'|', L'\0');
  filter_pairs.push_back(L'\0');
  filter_pairs.push_back(L'\0');
  std::wstring folder = wide(initial_folder);
  std::vector<wchar_t> file(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = filter_pairs.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  // The settings files live in the folder the program started in: the
  // dialog must not move the current folder.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  return narrow(file.data());
}

void ControlWindow::show_message(const std::string& text) {
  MessageBoxW(window_, wide(text).c_str(), wide(control_window_spec().title).c_str(), MB_OK | MB_ICONINFORMATION);
}

HotKeyRegistration ControlWindow::register_stop_hot_key(const HotKey& key) {
  if (!window_) return HotKeyRegistration::failed;
  if (stop_hot_key_) UnregisterHotKey(window_, kStopHotKeyId);
  // Without MOD_NOREPEAT a key held down would stop the rows again and
  // again; systems that do not know the flag get the key without it.
  stop_hot_key_ = RegisterHotKey(window_, kStopHotKeyId, key.modifiers | MOD_NOREPEAT, key.vk) != 0;
  DWORD error = stop_hot_key_ ? 0 : GetLastError();
  if (!stop_hot_key_ && error == ERROR_INVALID_PARAMETER) {
    stop_hot_key_ = RegisterHotKey(window_, kStopHotKeyId, key.modifiers, key.vk) != 0;
    error = stop_hot_key_ ? 0 : GetLastError();
  }
  if (stop_hot_key_) return HotKeyRegistration::registered;
  return error == ERROR_HOTKEY_ALREADY_REGISTERED ? HotKeyRegistration::taken : HotKeyRegistration::failed;
}

void ControlWindow::show_notice(const std::string& text) {
  {
    std::lock_guard lock(notice_mutex_);
    notice_ = text;
  }
  if (HWND window = window_) PostMessageW(window, kNoticeMessage, 0, 0);
}

void ControlWindow::close() {
  if (window_) DestroyWindow(window_);
}

}  // namespace orvo
#endif
