/*
 * Fills and drives the playback window's controls and turns user input into calls of the play
 * controller. Clicks, list, calendar and scale notifications arrive in Notify and go on to m_ctrl;
 * the controller answers through the ITvWallPlayView methods, which update the calendar, scale,
 * camera icons and play bar. Playback state stays in the task, so the window can move to another
 * task by changing the controller's target and refilling its controls. Task indexes count from 0
 * in the controller but from 1 on the scale and in its notifications. Controls are looked up by
 * name at each use.
 */
#include "client/tvwall/tv_wall_playback_wnd.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "client/playback/playback_progress_bar.h"
#include "client/tvwall/tv_wall_rec_scale.h"
#include "client/uikit/lang_str.h"
#include "client/tvwall/tv_wall_roll_parts.h"
#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/label.h"
#include "compat/uitk/tree.h"
#include "client/uikit/client_notify.h"

namespace {

// Six weeks of seven days. A month of 31 days that starts on a Saturday needs 6 + 31 = 37 cells,
// so every month fits.
constexpr int kDayCells = 42;
// The line of the large area above the play state.
constexpr int kOutputStateText = 51420;
constexpr DWORD kRed = 0xFFFF0000, kBlack = 0xFF000000;
// The rounding of the border of today's, the shown day's and a recorded day's cell.
constexpr SIZE kCellRound{2, 2}, kNoRound{0, 0};
constexpr char kDateButton[] = "tvwall_calendar_date";

// Tags of the camera list's nodes.
uint32_t NvrNodeTag(uint8_t nvr) { return 0x1200FFFFu + nvr * 0x10000u; }
// NVR 5, device 1, channel 2 gives 0x13050102. The top byte 0x13 tells a camera from an NVR node,
// whose tag for the same NVR is 0x1205FFFF.
uint32_t CameraNodeTag(uint8_t nvr, uint8_t dev, uint8_t chn) {
    return 0x13000000u + nvr * 0x10000u + dev * 0x100u + chn;
}
bool IsCameraTag(uint32_t tag) { return (tag >> 24) == 0x13; }

// The attribute makes the compiler check the arguments against the format. The result is cut at
// 255 bytes, the size of the buffer less its terminator.
std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

const char* CameraIcon(bool online) { return online ? "playback_camera_online.png" : "playback_camera_offline.png"; }

// The play bar's controls and in which states their containers are shown (bit n: state n).
struct TPlayBarControl {
    const char* name;
    unsigned states;
};
// Bits count from the right: 0b11010 shows the play button with records on the day (1), while
// playing (3) and while paused (4). 0b01000 is playing only, and 0b11110 is every state except no
// camera.
constexpr TPlayBarControl kPlayBar[] = {
    {"tvwall_ctrl_play", 0b11010},       {"tvwall_ctrl_stop", 0b11000},         {"tvwall_ctrl_slow", 0b01000},
    {"tvwall_ctrl_fast", 0b01000},       {"tvwall_ctrl_oneframe", 0b11000},     {"tvwall_ctrl_lastevent", 0b01000},
    {"tvwall_ctrl_nextevent", 0b01000},  {"tvwall_toolbar_cameratag", 0b11110}, {"tvwall_toolbar_timepic", 0b11110},
    {"tvwall_toolbar_datetip", 0b11110}, {"tvwall_toolbar_timetip", 0b11000},
};

}  // namespace

// m_tEnv must stay declared before m_ctrl, because the controller is built from m_tEnv.play and
// members are initialised in declaration order. The controller receives this window as its view
// while the window is still under construction, and its constructor only stores the pointer.
CTvWallPlaybackWnd::CTvWallPlaybackWnd(TTvWallPlaybackEnv env, uint8_t nvr, int task, std::function<void()> closed)
    : m_tEnv(std::move(env)), m_ctrl(m_tEnv.play, this), m_fnClosed(std::move(closed)) {
    m_ctrl.SetTarget(nvr, task);
}

// Supplies the control classes that belong to this window and leaves other class names to the base
// dialog. The scale reads its tasks through a lambda that captures this window, so it must not be
// used after the window is gone.
CControlUI* CTvWallPlaybackWnd::CreateControl(const char* pstrClass) {
    if (std::strcmp(pstrClass, "TvWallRecScale") == 0) {
        auto* scale = new CTvWallRecScaleUI();
        scale->SetTaskSource([this](int i) { return m_ctrl.TaskInfo(i); });
        scale->SetEventShow(m_tEnv.fnEventShow);
        scale->SetScaleViewHook(m_tEnv.fnScaleView);
        return scale;
    }
    if (std::strcmp(pstrClass, "PlaybackList") == 0) return new CPlaybackListUI();
    if (std::strcmp(pstrClass, "PlaybackProgressBar") == 0) return new CPlaybackProgressBarUI();
    return CDialogBase::CreateControl(pstrClass);
}

CControlUI* CTvWallPlaybackWnd::Find(const char* name) const {
    // FindControl is not a const method, hence the cast; it lets the const lookup helpers below
    // share this one.
    return const_cast<CPaintManagerUI&>(m_PaintManager).FindControl(name);
}

CTvWallRecScaleUI* CTvWallPlaybackWnd::Scale() const {
    CControlUI* c = Find("tvwall_scale");
    return c ? static_cast<CTvWallRecScaleUI*>(c->GetInterface("TvWallRecScale")) : nullptr;
}

CPlaybackListUI* CTvWallPlaybackWnd::CameraList() const {
    CControlUI* c = Find("tvwall_camera_list");
    return c ? static_cast<CPlaybackListUI*>(c->GetInterface("PlaybackList")) : nullptr;
}

// Brings all controls in line with the current task. It runs on window initialisation and again
// from ShowForTask, so each step has to be repeatable.
void CTvWallPlaybackWnd::OnFirstShow() {
    TRecPlayTaskInfo* t = CurTask();
    if (!t) return;
    // Only a task without a complete date gets today's; one that was shown before keeps the day it
    // had. The date must be set before the calendar and the scale below read it.
    if (!t->m_nYear || !t->m_nMonth || !t->m_nDay) {
        int today[3];
        (m_tEnv.play.fnToday ? m_tEnv.play.fnToday : TvWallToday)(today);
        t->m_nYear = today[0], t->m_nMonth = today[1], t->m_nDay = today[2];
    }
    if (CTvWallRecScaleUI* s = Scale()) s->SetTaskNumber(m_ctrl.Task() + 1);
    FillCameraList();
    // InitCalendar lays out the month of today; UpdateDateIndex then rewrites the cells for the
    // task's shown month.
    InitCalendar();
    m_ctrl.UpdatePlayState(m_ctrl.Task());
    UpdateDateIndex();
    if (m_tEnv.play.fnMakeNvrTime)
        SetScaleStart(m_tEnv.play.fnMakeNvrTime(t->m_nYear, t->m_nMonth, t->m_nDay, 0, 0, 0, m_ctrl.Nvr()));
}

// The target has to change first, because CurTask and OnFirstShow both go by the controller's
// task. The decoder output is stored in the task, from where TvWallStartReq copies it into the
// start request.
void CTvWallPlaybackWnd::ShowForTask(uint8_t nvr, int task, uint8_t decDev, uint8_t decChn) {
    m_ctrl.SetTarget(nvr, task);
    TRecPlayTaskInfo* t = CurTask();
    if (!t) return;
    t->m_byDecDev = decDev;
    t->m_byDecChn = decChn;
    if (CTvWallRecScaleUI* s = Scale()) {
        s->SetTaskNumber(task + 1);
        // A task that has no date yet is skipped here; OnFirstShow gives it one and sets the start
        // of the scale.
        if (t->m_nYear && m_tEnv.play.fnMakeNvrTime)
            s->SetCurTime(m_tEnv.play.fnMakeNvrTime(t->m_nYear, t->m_nMonth, t->m_nDay, 0, 0, 0, nvr), false);
    }
    OnFirstShow();
}

// ---- camera list --------------------------------------------------------------------------

void CTvWallPlaybackWnd::FillCameraList() {
    CPlaybackListUI* list = CameraList();
    const uint8_t nvr = m_ctrl.Nvr();
    // Without a valid NVR number or a record dispatcher the list keeps its present rows, since
    // this check comes before RemoveAll.
    if (!list || nvr < 1 || nvr > 128 || !m_tEnv.play.fnRecord || !m_tEnv.play.fnRecord(nvr)) return;
    list->RemoveAll();
    const std::string name = m_tEnv.fnNvrName ? m_tEnv.fnNvrName(nvr) : std::string();
    TreeNode* top = list->AddNode(Printf("{x %d}{i %s}{x %d} %s", 0, "playback_nvr.png", 0, name.c_str()).c_str());
    if (!top) return;
    top->userValue = NvrNodeTag(nvr);
    if (!m_tEnv.fnCameras) return;
    for (const TTvWallCamera& c : m_tEnv.fnCameras(nvr)) {
        const std::string text =
            Printf("{x %d}{i %s}{x %d} %.2d %s", 0, CameraIcon(c.bOnline), 0, c.byNo, c.strName.c_str());
        // The tag is what OnCameraActivated later passes to SelectCamera, and
        // UpdateCameraListIcons finds the row by it.
        if (TreeNode* n = list->AddNode(text.c_str(), top)) n->userValue = CameraNodeTag(nvr, c.byDev, c.byChn);
    }
}

// Rewrites the rows in place instead of refilling the list, so the nodes and their expanded state
// stay as they are.
void CTvWallPlaybackWnd::UpdateCameraListIcons(uint8_t nvr) {
    CPlaybackListUI* list = CameraList();
    if (!list || !m_tEnv.fnCameras) return;
    TreeNode* top = nullptr;
    for (auto& n : list->GetRoot()->children)
        if (n->userValue == NvrNodeTag(nvr)) top = n.get();
    if (!top) return;
    const std::vector<TTvWallCamera> cams = m_tEnv.fnCameras(nvr);
    for (auto& child : top->children) {
        const TTvWallCamera* cam = nullptr;
        for (const TTvWallCamera& c : cams)
            if (child->userValue == CameraNodeTag(nvr, c.byDev, c.byChn)) cam = &c;
        // A row whose camera is no longer reported, or that has no list element, keeps its text.
        if (!cam || !child->element) continue;
        std::string icon = CameraIcon(cam->bOnline);
        for (int i = 0; i < kTvWallPlayTasks; ++i) {
            const TRecPlayTaskInfo* t = m_ctrl.TaskInfo(i);
            if (!t || t->m_byNvrId != nvr || t->m_byDevId != cam->byDev || t->m_byChnId != cam->byChn) continue;
            // Only the camera of the task shown here is marked: a play icon while playing or
            // paused, otherwise a selection icon. A camera held by another task keeps the plain
            // online or offline icon.
            if (i == m_ctrl.Task())
                icon = t->IsActive()
                           ? (cam->bOnline ? "playback_camera_online_play.png" : "playback_camera_offline_play.png")
                           : (cam->bOnline ? "playback_camera_online_sel.png" : "playback_camera_offline_sel.png");
            break;
        }
        // The icon's name is part of the row's text, so a new icon means writing the whole text
        // again, with number and name.
        child->element->SetText(
            Printf("<x 6><x 24>{x %d}{i %s}{x %d} %.2d %s", 0, icon.c_str(), 0, cam->byNo, cam->strName.c_str())
                .c_str());
    }
}

void CTvWallPlaybackWnd::OnCameraActivated(CControlUI* row) {
    CPlaybackListUI* list = CameraList();
    // The row must be proven to belong to this list before its tag is read, because the tag is
    // cast to a TreeNode pointer and other controls may store something else there.
    if (!list || !row || list->GetItemIndex(row) < 0) return;
    auto* node = reinterpret_cast<TreeNode*>(row->GetTag());
    if (!node) return;
    // Level 0 is the NVR row, which opens or folds its cameras; a camera row selects that camera
    // for the current task.
    if (node->level == 0)
        list->SetChildVisible(node, !node->expanded);
    else if (IsCameraTag(node->userValue))
        m_ctrl.SelectCamera(m_ctrl.Task(), node->userValue);
}

void CTvWallPlaybackWnd::OnCameraClicked(TNotifyUI& msg) {
    CPlaybackListUI* list = CameraList();
    if (!list || !msg.pSender || list->GetItemIndex(msg.pSender) < 0) return;
    auto* node = reinterpret_cast<TreeNode*>(msg.pSender->GetTag());
    if (!node || node->level != 0) return;
    // The SIZE is used as a pair of x positions within the row, left edge in cx and right edge in
    // cy, not as width and height. So the mouse position is first made relative to the row.
    const SIZE zone = list->GetExpanderRect(node);
    const int x = msg.ptMouse.x - msg.pSender->GetPos().left;
    if (x >= zone.cx && x <= zone.cy) list->SetChildVisible(node, !node->expanded);
}

// ---- calendar -----------------------------------------------------------------------------

void CTvWallPlaybackWnd::InitCalendar() {
    int today[3];
    (m_tEnv.play.fnToday ? m_tEnv.play.fnToday : TvWallToday)(today);
    const int first = FirstWeekdayOfMonth(today[0], today[1]), days = DaysOfMonth(today[0], today[1]);
    for (int n = 1; n <= kDayCells; ++n) {
        auto* cell = static_cast<CLabelUI*>(Find(Printf("tvwall_dateindex%d", n).c_str()));
        if (!cell) continue;
        // With Sunday as 0, a month that starts on a Wednesday has first = 3, so cell 4 holds day
        // 1 and cells 1 to 3 stay blank and disabled.
        const int d = n - first;
        const bool in = d >= 1 && d <= days;
        cell->SetText(in ? std::to_string(d).c_str() : "");
        cell->SetUserData(in ? std::to_string(d).c_str() : "");
        cell->SetEnabled(in);
        if (in && d == today[2]) {
            cell->SetTextColor(kRed);
            cell->SetBorderSize(1);
            cell->SetBorderRound(kCellRound);
        }
    }
}

void CTvWallPlaybackWnd::UpdateDateIndex() {
    const TRecPlayTaskInfo* t = CurTask();
    if (!t) return;
    int y = t->m_nYear, m = t->m_nMonth, d = t->m_nDay;
    // An incomplete date shows today's month without being written back to the task.
    if (!y || !m || !d) {
        int today[3];
        (m_tEnv.play.fnToday ? m_tEnv.play.fnToday : TvWallToday)(today);
        y = today[0], m = today[1], d = today[2];
    }
    // The mask stays 0 when the month's list is not held, so no day is coloured as recorded.
    uint32_t mask = 0;
    t->GetMonthDaysEx(y, m, &mask);
    // The drop-down month shows the date without reporting it as chosen.
    if (auto* date = dynamic_cast<CCMonthUI*>(Find(kDateButton))) date->SetTimeSilent(MakeTime64(y, m, d, 0, 0, 0));
    const int first = FirstWeekdayOfMonth(y, m), days = DaysOfMonth(y, m);
    for (int n = 1; n <= kDayCells; ++n) {
        auto* cell = static_cast<CLabelUI*>(Find(Printf("tvwall_dateindex%d", n).c_str()));
        if (!cell) continue;
        // Every cell is cleared first, since the same 42 cells serve each month and would
        // otherwise keep the colours, border or day of the previous one.
        cell->SetText("");
        cell->SetUserData("");
        cell->SetEnabled(false);
        cell->SetTextColor(0);
        cell->SetBorderSize(0);
        cell->SetBorderRound(kNoRound);
        cell->SetAttribute("bkcolor", "#00000000");
        cell->SetAttribute("bkcolor2", "#00000000");
        const int day = n - first;
        if (day < 1 || day > days) continue;
        cell->SetText(std::to_string(day).c_str());
        cell->SetUserData(std::to_string(day).c_str());
        cell->SetEnabled(true);
        // Bit 0 stands for day 1: a mask of 0b101 colours days 1 and 3. The day of the last play
        // position gets its own pair of colours.
        if (mask >> (day - 1) & 1u) {
            const bool played = t->m_nPlayYear == y && t->m_nPlayMonth == m && t->m_nPlayDay == day;
            cell->SetAttribute("bkcolor", played ? "#FF7BE31D" : "#FF1DB2E3");
            cell->SetAttribute("bkcolor2", played ? "#FFC9FF30" : "#FF308DFF");
            cell->SetBorderRound(kCellRound);
        }
        // Comes after the colouring, so a recorded day that is also the shown day keeps its
        // background and gains the red text and border.
        if (day == d) {
            cell->SetTextColor(kRed);
            cell->SetBorderSize(1);
            cell->SetBorderRound(kCellRound);
        }
    }
}

// ---- scale and play bar -------------------------------------------------------------------

void CTvWallPlaybackWnd::ResetScale() {
    if (CTvWallRecScaleUI* s = Scale()) s->ResetPaintCache();
}

void CTvWallPlaybackWnd::SetScaleStart(uint32_t t) {
    CTvWallRecScaleUI* s = Scale();
    // An unchanged start returns early and keeps the paint cache; a new start makes the cache
    // stale, so it is dropped.
    if (!s || s->ViewStart() == t) return;
    s->SetViewStart(t);
    s->ResetPaintCache();
}

void CTvWallPlaybackWnd::SetScaleCurTime(uint32_t t, bool force) {
    if (CTvWallRecScaleUI* s = Scale()) s->SetCurTime(t, force);
}

uint32_t CTvWallPlaybackWnd::ScaleProgressTime() {
    CTvWallRecScaleUI* s = Scale();
    // 0 means that there is no scale, and the callers then do not seek.
    return s ? s->GetProgressTime() : 0;
}

void CTvWallPlaybackWnd::SetShown(const char* name, bool shown) {
    CControlUI* c = Find(name);
    if (!c) return;
    // The parent container is switched rather than the control itself, so whatever else sits in
    // that container is shown or hidden with it.
    CControlUI* box = c->GetParent() ? c->GetParent() : c;
    box->SetVisible(shown);
}

void CTvWallPlaybackWnd::ShowPlayControls(int state) {
    for (const TPlayBarControl& c : kPlayBar) SetShown(c.name, (c.states >> state & 1u) != 0);
    // The one button serves both actions: it shows the pause image while playing and the play
    // image in every other state.
    if (CControlUI* play = Find("tvwall_ctrl_play"))
        play->SetAttribute("normalimage", state == kPlayPlaying ? "file='playback_toolbar_pause.png'"
                                                                : "file='playback_toolbar_play.png'");
}

void CTvWallPlaybackWnd::SetCameraText(const std::string& text) {
    if (CControlUI* c = Find("tvwall_toolbar_cameraname")) {
        c->SetText(text.c_str());
        c->SetToolTip(text.c_str());
    }
    // The video shows on the wall, not here: the window's large area says so, with the state.
    if (CControlUI* c = Find("tvwall_output_state")) {
        const std::string where = LangStr(kOutputStateText);
        // With no camera text only the fixed line remains; otherwise the text follows on a second
        // line.
        c->SetText((text.empty() ? where : where + "\n" + text).c_str());
    }
}

void CTvWallPlaybackWnd::SetDateText(const std::string& text) {
    if (CControlUI* c = Find("tvwall_toolbar_datetip")) c->SetText(text.c_str());
}

void CTvWallPlaybackWnd::SetTimeText(const std::string& text) {
    if (CControlUI* c = Find("tvwall_toolbar_timetip")) c->SetText(text.c_str());
}

void CTvWallPlaybackWnd::ShowTimeTip(uint32_t t, int x, int top) {
    CControlUI* tip = Find("tvwall_playback_timetip");
    if (!tip) return;
    const std::time_t tt = t;
    std::tm tm{};
    localtime_r(&tt, &tm);
    tip->SetText(Printf("%.2d:%.2d:%.2d", tm.tm_hour, tm.tm_min, tm.tm_sec).c_str());
    // The tip is 66 wide and 20 high, centred on x with its lower edge at `top`: x = 100 and top =
    // 50 give the box from 67, 30 to 133, 50.
    tip->SetPos(RECT{x - 33, top - 20, x + 33, top});
    tip->SetVisible(true);
}

void CTvWallPlaybackWnd::ShowErrorTip(uint8_t nvr, int task, const std::string& text, bool show) {
    // A message for another NVR or task is dropped, because the window shows one task at a time.
    if (nvr != m_ctrl.Nvr() || task != m_ctrl.Task()) return;
    auto* tip = static_cast<CLabelUI*>(Find("ntvwall_error_tips"));
    CControlUI* icon = Find("tvwall_error_icon");
    if (!tip) return;
    // The timer of an earlier message is stopped first, or it would clear the new text before its
    // own 5 seconds are over. The timer's notification comes back here with show = false.
    m_PaintManager.KillTimer(tip, kErrorTipTimer);
    tip->SetText(show ? text.c_str() : "");
    tip->SetTextColor(show ? kRed : kBlack);
    if (icon) icon->SetBkImage(show ? "nvr_mpu_style_alarminfo_tip.png" : "");
    if (show) m_PaintManager.SetTimer(tip, kErrorTipTimer, 5000);
}

// ---- notifications ------------------------------------------------------------------------

void CTvWallPlaybackWnd::OnScaleNotify(TNotifyUI& msg) {
    // For the day changes and the end of a drag, lParam is the task number counted from 1. For the
    // time tip it is the tip's vertical position instead, and `task` is not used.
    const int task = int(msg.lParam) - 1;
    if (tvroll::Is(msg, uinotify::kRecscaleTimetipshow))
        return ShowTimeTip(uint32_t(msg.wParam), msg.ptMouse.x, int(msg.lParam));
    if (tvroll::Is(msg, uinotify::kRecscaleTimetiphide)) {
        if (CControlUI* tip = Find("tvwall_playback_timetip")) tip->SetVisible(false);
        return;
    }
    if (tvroll::Is(msg, uinotify::kRecscaleTimechanged)) return m_ctrl.OnScaleDayChanged(task, uint32_t(msg.wParam));
    if (tvroll::Is(msg, uinotify::kRecscaleTimechangedquery)) return m_ctrl.OnScaleDayQuery(task, uint32_t(msg.wParam));
    if (tvroll::Is(msg, uinotify::kRecscaleTimechangedfinish)) {
        // The position is read from the scale, not from the message; 0 means there is nothing to
        // seek to.
        if (const uint32_t t = ScaleProgressTime()) m_ctrl.SeekPlay(task, t);
    }
}

void CTvWallPlaybackWnd::OnClick(const std::string& name, CControlUI* sender) {
    const int task = m_ctrl.Task();
    TRecPlayTaskInfo* t = CurTask();
    if (name == "tvwall_calendar_left" || name == "tvwall_calendar_right") {
        if (!t) return;
        // Stepping left from January gives month 0, which becomes December of the year before;
        // stepping right from December gives 13, which becomes January of the next year.
        int y = t->m_nYear, m = t->m_nMonth + (name == "tvwall_calendar_left" ? -1 : 1);
        if (m < 1) m = 12, --y;
        if (m > 12) m = 1, ++y;
        return m_ctrl.SelectDate(y, m, t->m_nDay);
    }
    int n = 0;
    // The number in the name is the cell's place in the grid, not the day. The day comes from the
    // user data written by the calendar code: in a month starting on a Wednesday, cell 7 carries
    // day 4.
    if (name.rfind("tvwall_dateindex", 0) == 0 && std::sscanf(name.c_str(), "tvwall_dateindex%d", &n) == 1 && n >= 1 &&
        n <= kDayCells)
        return m_ctrl.SelectDateCell(std::atoi(sender->GetUserData().GetData()));
    if (name == "tvwall_ctrl_play") return m_ctrl.PlayOrPause(task);
    if (name == "tvwall_ctrl_stop") return m_ctrl.StopPlay(task);
    // Playback is paused before the step is asked for, so the button works from the playing state
    // as well as from pause.
    if (name == "tvwall_ctrl_oneframe") {
        m_ctrl.PausePlay(task);
        return m_ctrl.StepOneFrame(task);
    }
    if (name == "tvwall_ctrl_slow") return m_ctrl.PlaySlower(task);
    if (name == "tvwall_ctrl_fast") return m_ctrl.PlayFaster(task);
    if (name == "tvwall_ctrl_lastevent") return m_ctrl.SeekPrevEvent(task);
    if (name == "tvwall_ctrl_nextevent") return m_ctrl.SeekNextEvent(task);
    if (name == "tvwall_player_close") return m_ctrl.ClosePlayer(task);
    if (name == "tvwallplaybackclosebtn") {
        CloseWith(1);
    }
}

// The order of the tests matters: specific notifications are matched first, and what remains from
// the scale control goes to OnScaleNotify.
void CTvWallPlaybackWnd::Notify(TNotifyUI& msg) {
    if (tvroll::Is(msg, uinotify::kPnWindowinit)) return OnFirstShow();
    const std::string name = tvroll::SenderName(msg);
    if (tvroll::Is(msg, uinotify::kBnClick)) return OnClick(name, msg.pSender);
    if (tvroll::Is(msg, uinotify::kLenItemactivate)) return OnCameraActivated(msg.pSender);
    if (tvroll::Is(msg, uinotify::kLlenItemclick)) return OnCameraClicked(msg);
    if (tvroll::Is(msg, uinotify::kMthDateChanged) && name == kDateButton) {
        auto* date = static_cast<CCMonthUI*>(msg.pSender->GetInterface("CMonth"));
        if (date) m_ctrl.SelectDate(date->GetYear(), date->GetMonth(), date->GetDay());
        return;
    }
    // The message names the task in wParam, counted from 1, unlike the scale's own notifications,
    // which use lParam. The time to seek to is still read from the scale.
    if (tvroll::Is(msg, uinotify::kRecscaleProgressbarchanged)) {
        if (name.find("tvwall_progress") == std::string::npos) return;
        if (CControlUI* tip = Find("tvwall_playback_timetip")) tip->SetVisible(false);
        if (const uint32_t t = ScaleProgressTime()) m_ctrl.SeekPlay(int(msg.wParam) - 1, t);
        return;
    }
    if (msg.pSender && msg.pSender->GetInterface("TvWallRecScale")) return OnScaleNotify(msg);
    // The 5 seconds of an error message are over; an empty text with show = false clears the tip
    // and its icon.
    if (tvroll::Is(msg, uinotify::kCtrlnTimer) && name == "ntvwall_error_tips" && msg.wParam == kErrorTipTimer)
        ShowErrorTip(m_ctrl.Nvr(), m_ctrl.Task(), "", false);
}

LRESULT CTvWallPlaybackWnd::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    // The base class switches the language first; dropping the paint cache afterwards makes the
    // scale draw itself anew.
    ResetScale();
    return r;
}

// The window owns itself and must be created with new. The closed callback runs while the object
// still exists, and `delete this` has to stay last because no member may be touched after it.
void CTvWallPlaybackWnd::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_fnClosed) m_fnClosed();
    delete this;
}
