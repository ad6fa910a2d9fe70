// The notification types the client's own controls send, beside the toolkit's
// (compat/uitk/notify_types.h). Each names the control that sends it.
#pragma once

#include "compat/uitk/notify_types.h"

namespace uinotify {

// Screen-style panes of the virtual channel window (client/settings/virtual/screen_style.cpp):
// a pane was pressed; the vertical layout of the window was placed again.
inline constexpr char kEventFocusItemChanged[] = "EVENT_FOCUSITEM_CHANGED";
inline constexpr char kVerPosChanged[] = "VerPosChanged";
// Calendar month (client/uikit/calendar_month.cpp).
inline constexpr char kMthDateChanged[] = "Mth_Date_changed";
inline constexpr char kDropdown[] = "dropdown";
// Multi-item list rows (client/uikit/multi_item_list.cpp).
inline constexpr char kECRSchemeItemClick[] = "ECR_Scheme_item_click";
inline constexpr char kECREncSrcItemClick[] = "ECR_Enc_Src_item_click";
inline constexpr char kGroupItemClick[] = "Group_item_click";
// Device-tree rows of the live view (client/monitor/monitor_list_items.cpp and tool items).
inline constexpr char kMonitorAreaItemClick[] = "monitor_area_item_click";
inline constexpr char kMonitorAreaItemDoubleClick[] = "monitor_area_item_double_click";
inline constexpr char kMonitorNvrItemClick[] = "monitor_nvr_item_click";
inline constexpr char kMonitorNvrItemDoubleClick[] = "monitor_nvr_item_double_click";
inline constexpr char kMonitorNvrItemContextmenu[] = "monitor_nvr_item_contextmenu";
inline constexpr char kMonitorEncItemClick[] = "monitor_enc_item_click";
inline constexpr char kMonitorEncItemDoubleClick[] = "monitor_enc_item_double_click";
inline constexpr char kMonitorEncItemContextmenu[] = "monitor_enc_item_contextmenu";
inline constexpr char kMonitorEncToolItemClick[] = "monitor_enc_tool_item_click";
inline constexpr char kMonitorNvrToolItemClick[] = "monitor_nvr_tool_item_click";
// Pane play region (client/liveview/pane_controls.cpp).
inline constexpr char kMonitorBodyPanePlayRgnClick[] = "MonitorBodyPanePlayRgn_click";
inline constexpr char kMonitorBodyPanePlayRgnDoubleClick[] = "MonitorBodyPanePlayRgn_double_click";
// PTZ panel: the focus buttons, the preset buttons and the direction pad (client/liveview).
inline constexpr char kBnLbutton[] = "bn_lbutton";
inline constexpr char kPtzBnClick[] = "ptz_bn_click";
inline constexpr char kLbuttonDown[] = "lbutton_down";
// The record scales (client/playback/playback_scale.cpp, client/tvwall/tv_wall_rec_scale.cpp):
// the time tip shown and hidden, the time moved to, dragged and let go, the bar dragged.
inline constexpr char kRecscaleTimetipshow[] = "recscale_timetipshow";
inline constexpr char kRecscaleTimetiphide[] = "recscale_timetiphide";
inline constexpr char kRecscaleTimechanged[] = "recscale_timechanged";
inline constexpr char kRecscaleTimechangedquery[] = "recscale_timechangedquery";
inline constexpr char kRecscaleTimechangedmove[] = "recscale_timechangedmove";
inline constexpr char kRecscaleTimechangedfinish[] = "recscale_timechangedfinish";
inline constexpr char kRecscaleProgressbarchanged[] = "recscale_progressbarchanged";
// The playback scale alone: the wheel zoomed it, a double click seeks, a synopsis stretch was
// moved or its edge dragged, a synopsis task's button clicked.
inline constexpr char kRecscaleScalezoom[] = "recscale_scalezoom";
inline constexpr char kRecscaleDbclickSeek[] = "recscale_dbclick_seek";
inline constexpr char kRecscaleVideosummaryRectchanged[] = "recscale_videosummary_rectchanged";
inline constexpr char kRecscaleSummarytaskclick[] = "recscale_summarytaskclick";
// The draggable bar of a time scale (client/playback/playback_progress_bar.cpp).
inline constexpr char kRecscaleProgressbarmove[] = "recscale_progressbarmove";
// Download scale and bars (client/playback/playback_download_scale.cpp).
inline constexpr char kRecscaleRecdownloadbarmove[] = "recscale_recdownloadbarmove";
inline constexpr char kRecscaleRecdownloadbarchanged[] = "recscale_recdownloadbarchanged";
inline constexpr char kRecscaleRecdownloadscalemove[] = "recscale_recdownloadscalemove";
inline constexpr char kRecscaleRecdownloadscalewheel[] = "recscale_recdownloadscalewheel";
inline constexpr char kRecscaleRecdownloadscaleTimechangedquery[] = "recscale_recdownloadscale_timechangedquery";
// The synopsis record scale and its play marker (client/summary/summary_rec_scale_ui.cpp):
// the button released on the scale, the scale dragged, the wheel turned over it, the marker
// dragged and released.
inline constexpr char kRecscaleRecSummaryscaleTimechangedfinish[] = "recscale_recSummaryscale_timechangedfinish";
inline constexpr char kRecscaleRecSummaryscalemove[] = "recscale_recSummaryscalemove";
inline constexpr char kRecscaleRecSummaryscalewheel[] = "recscale_recSummaryscalewheel";
inline constexpr char kRecscaleRecSummarybarmove[] = "recscale_recSummarybarmove";
inline constexpr char kRecscaleRecSummarybarchanged[] = "recscale_recSummarybarchanged";
// TV-wall scheme rows and device rows.
inline constexpr char kTvwallSchemeListItemDoubleClick[] = "tvwall_scheme_list_item_double_click";
inline constexpr char kTvwallListDevItemClick[] = "tvwall_list_dev_item_click";
inline constexpr char kTvwallListChnItemDoubleClick[] = "tvwall_list_chn_item_double_click";

}  // namespace uinotify
