// The notification types the toolkit's controls send (TNotifyUI::sType). Senders and
// handlers use these names; a type that no control sends has no name here, so it cannot
// be written in a handler (scripts/check_notify_types holds the tree to that).
#pragma once

namespace uinotify {

// Buttons and options.
inline constexpr char kBnClick[] = "bn_click";
inline constexpr char kBnMenu[] = "bn_menu";
inline constexpr char kOpnSelectchanged[] = "opn_selectchanged";
// Combo boxes.
inline constexpr char kCbnDropdown[] = "cbn_dropdown";
inline constexpr char kCbnItemselect[] = "cbn_itemselect";
// Every control: its timers and its context menu.
inline constexpr char kCtrlnTimer[] = "ctrln_timer";
inline constexpr char kCtrlnMenu[] = "ctrln_menu";
// Edits, the IP address control, the date-time control and the drag area.
inline constexpr char kEnTextchanged[] = "en_textchanged";
inline constexpr char kEnReturn[] = "en_return";
inline constexpr char kIpFiledChanged[] = "ip_filed_changed";
inline constexpr char kTmctrlTimeChanged[] = "tmctrl_time_changed";
inline constexpr char kDragareaevent[] = "dragareaevent";
// Focus, sent by the paint manager.
inline constexpr char kSetfocus[] = "setfocus";
inline constexpr char kKillfocus[] = "killfocus";
// Lists: the list itself, its header, its label rows, its text rows and its container rows.
inline constexpr char kLnItemselect[] = "ln_itemselect";
inline constexpr char kLhinHeaderclick[] = "lhin_headerclick";
inline constexpr char kLenItemactivate[] = "len_itemactivate";
inline constexpr char kLlenItemclick[] = "llen_itemclick";
inline constexpr char kLlenItemdbclick[] = "llen_itemdbclick";
inline constexpr char kLlenItemrclick[] = "llen_itemrclick";
inline constexpr char kLtenCheckboxClick[] = "lten_checkbox_click";
inline constexpr char kLcenItemactivate[] = "lcen_itemactivate";
inline constexpr char kLcenItemclick[] = "lcen_itemclick";
// The paint manager's first layout and the window's first show.
inline constexpr char kPnPrefirstlayout[] = "pn_prefirstlayout";
inline constexpr char kPnWindowinit[] = "pn_windowinit";
// Scroll bars, sliders, tab layouts and link labels.
inline constexpr char kScrnScroll[] = "scrn_scroll";
inline constexpr char kSnValuechanged[] = "sn_valuechanged";
inline constexpr char kSnValuechanging[] = "sn_valuechanging";
inline constexpr char kTbnTabselect[] = "tbn_tabselect";
inline constexpr char kTnLink[] = "tn_link";

}  // namespace uinotify
