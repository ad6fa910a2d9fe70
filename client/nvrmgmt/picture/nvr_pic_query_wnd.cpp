#include "client/nvrmgmt/picture/nvr_pic_query_wnd.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/byte_order.h"
#include "client/core/nc_global.h"
#include "client/nvrmgmt/alarm/nvr_alarm_env.h"
#include "client/nvrmgmt/picture/nvr_pic_shared.h"
#include "client/nvrmgmt/picture/snap_shot_pic_ctrl.h"
#include "client/nvrmgmt/tip_style.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "client/uikit/combo_items.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/label.h"
#include "compat/uitk/list.h"
#include "compat/uitk/list_text_element_ex.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/render_engine.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

using namespace nvrpic;

constexpr DWORD kTipRed = 0xFFFF0000, kTipBlack = 0xFF000000;
constexpr char kList[] = "nvr_pic_search_list", kCameraCombo[] = "nvr_pic_search_camera_combo",
               kSourceCombo[] = "nvr_pic_search_source_combo", kTypeCombo[] = "nvr_pic_search_type_combo",
               kSelectAll[] = "nvr_pic_query_selectall_check", kTimeCheck[] = "nvr_pic_query_time_check",
               kDateCtrl[] = "nvr_pic_query_date_ctrl", kTimeCtrl[] = "nvr_pic_query_time_ctrl",
               kDuration[] = "nvr_pic_search_duration_edit", kPreview[] = "nvrpicsearch_background",
               kPreviewWait[] = "nvrisnapshot_query_wait_btn", kDownloadWait[] = "nvrpic_download_wait_btn",
               kCover[] = "nvr_picquery_domodal_wnd", kCoverText[] = "nvrpic_download_wait_value",
               kConfirm[] = "nvr_picquery_del_config_wnd", kApply[] = "nvr_picsearch_apply_btn";

// Query fields and flags.
constexpr uint16_t kByTime = 0x01, kByType = 0x02, kByCamera = 0x04, kSourceA = 0x80, kSourceB = 0x100;
constexpr uint16_t kByTag[kTagCount] = {0x10, 0x20, 0x40};
constexpr size_t kQDevAt = 2, kQHasDevAt = 3, kQChnAt = 7, kQTypeAt = 10, kQStartAt = 11, kQEndAt = 15, kQFirstAt = 19,
                 kQSizeAt = 23;
constexpr size_t kFromCameraAt = 9, kKindAt = 523;
constexpr uint8_t kLocalCopy = 100, kOneKind = 2;
constexpr int kHourSeconds = 3600;
// Combo item tags: the kind in the top byte, the NVR in bits 16..23.
constexpr uint32_t kTagAll = 0x03000000u, kTagCamera = 0x06000000u, kTagSource = 0x03000100u;
// The channel record: device, channel and name.
constexpr size_t kChnDevAt = 0, kChnNoAt = 5, kChnNameAt = 26, kChnNameLen = 32;
constexpr int kDelBandFrom = 12, kDelBandTo = 28;

struct TTagRow {
    const char* check;
    const char* edit;
};
constexpr TTagRow kTags[kTagCount] = {
    {"nvr_picsearch_tag1", "nvr_picsearch_tag_edit1"},
    {"nvr_picsearch_tag2", "nvr_picsearch_tag_edit2"},
    {"nvr_picsearch_tag3", "nvr_picsearch_tag_edit3"},
};

// The fixed type items: type code, text, the NVR's picture type.
struct TTypeItem {
    int code;
    CTextNo text;
    uint8_t nvrType;
};
constexpr TTypeItem kTypes[] = {
    {1, TextNo(50408), 0}, {2, TextNo(50410), 1}, {3, TextNo(50409), 3}, {4, TextNo(50634), 4}};
constexpr int kMoreTypesFrom = 50, kMoreTypesTo = 60, kMoreTypesText = 50527, kMoreTypesLastText = 50537,
              kTagCodeFrom = 5;

void SetFlags(TNvrPicQuery& q, uint16_t f) { StoreLe16(q.abyData, f); }
uint32_t IdOf(const TNvrGrabPicInfo& p) { return LoadLe32(p.abyData); }

const char* TypeText(int type) {
    for (const TTypeItem& t : kTypes)
        if (t.nvrType == type) return LangStrOf(t.text);
    if (type >= kMoreTypesFrom && type <= kMoreTypesTo)
        return LangStrOf(TextNoIn(kMoreTypesText, kMoreTypesLastText, type - kMoreTypesFrom));
    return "";
}

// An item whose tooltip is its text, or `tip` when given.
void AddItem(CComboUI* combo, const std::string& text, uint32_t tag, const std::string& tip = {}) {
    AddComboItem(combo, text, tag)->SetToolTip(tip.empty() ? text.c_str() : tip.c_str());
}

// A picture row: its texts as a text row paints them, and its check box over column 0.
class CNvrPicRowUI : public CListTextElementUIEx {
public:
    static constexpr int kColumns = 6;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override {
        CListTextElementUI::DoPaint(dc, rcPaint);
        RECT paint{};
        if (!IntersectRect(&paint, &rcPaint, &m_rcItem)) return;
        for (int c = 0; c < kColumns; ++c)
            if (CControlUI* ctl = GetColumnControl(c); ctl && ctl->IsVisible()) ctl->DoPaint(dc, paint);
    }
};

}  // namespace

CNVRPicSnapShotQueryWnd::CNVRPicSnapShotQueryWnd(TNvrPicQueryEnv env) : m_env(std::move(env)) {
    using namespace uinotify;
    On(kBnClick, "nvr_pic_search_btn", [this](TNotifyUI&) { Search(); });
    On(kBnClick, "nvr_pic_query_first_page_btn", [this](TNotifyUI&) { FirstPage(); });
    On(kBnClick, "nvr_pic_query_previous_page_btn", [this](TNotifyUI&) { PrevPage(); });
    On(kBnClick, "nvr_pic_query_next_page_btn", [this](TNotifyUI&) { NextPage(); });
    On(kBnClick, "nvr_pic_query_last_page_btn", [this](TNotifyUI&) { LastPage(); });
    On(kBnClick, kSelectAll, [this](TNotifyUI&) { OnSelectAll(); });
    On(kBnClick, kTimeCheck, [this](TNotifyUI&) { OnTimeCheck(); });
    On(kEnTextchanged, kDuration, [this](TNotifyUI&) { OnDurationChanged(); });
    On(kBnClick, "nvrpicquery_delete_btn", [this](TNotifyUI&) { ShowDeleteConfirm(true); });
    On(kBnClick, "nvr_picquery_del_config_ok_btn", [this](TNotifyUI&) {
        DeleteAllPics();
        ShowDeleteConfirm(false);
    });
    On(kBnClick, "nvr_picquery_del_config_close", [this](TNotifyUI&) { ShowDeleteConfirm(false); });
    On(kBnClick, "nvr_picquery_del_config_cancel_btn", [this](TNotifyUI&) { ShowDeleteConfirm(false); });
    On(kBnClick, "nvrpicquery_download_btn", [this](TNotifyUI&) { DownloadChecked(); });
    On(kBnClick, kApply, [this](TNotifyUI&) { ApplyTags(); });
    On(kBnClick, "nvrsnapshotqueryclosebtn", [this](TNotifyUI&) { OnCloseButton(); });
    On(kLlenItemclick, nullptr, [this](TNotifyUI& msg) { OnListClick(msg); });
    On(kCtrlnTimer, nullptr, [this](TNotifyUI& msg) { OnTimerNotify(msg); });
}

CNVRPicSnapShotQueryWnd::~CNVRPicSnapShotQueryWnd() {
    StopFtpDownload(&m_tPreviewTask);
    StopFtpDownload(&m_tBatchTask);
    RemovePrivateFolder(m_strPrivateFolder);
}

CNCLibData* CNVRPicSnapShotQueryWnd::Lib() const {
    return m_byNvrInsId >= 1 && m_byNvrInsId <= 128 && m_env.lib ? m_env.lib(m_byNvrInsId) : nullptr;
}

IPicDisp* CNVRPicSnapShotQueryWnd::PicDisp() const {
    return Lib() && m_env.picDisp ? m_env.picDisp(m_byNvrInsId) : nullptr;
}

void CNVRPicSnapShotQueryWnd::InitWindow() {
    m_queryReg.Set(this);
    m_pList = Ctl<CListUI>(kList);
    m_wFtpPort = m_env.wDefaultFtpPort;
    CNCLibData* lib = Lib();
    if (!lib) return;
    m_pNvrDisp = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    m_pAsker = std::make_unique<CNvrAsker>(int(m_byNvrInsId));
    const uint16_t ver = lib->GetNvrVersion();
    if (ver > kVerFtpPort2221 && InModelSetAB(lib)) {
        m_wFtpPort = kFtpPortAB;
        AskPicWndParam(*m_pAsker, lib, m_pNvrDisp, kPicWndOpen);
    }
    // Through NAT the pictures come on the port the NVR names; the one above stands until it
    // has, and when it does not.
    if (m_pNvrDisp && lib->GetThroughNat() && NatFtpPortNeeded(lib))
        AskNatFtpPort(*m_pAsker, m_pNvrDisp, [this](uint16_t port) {
            if (port) m_tPreviewTask.wFtpPort = m_tBatchTask.wFtpPort = m_wFtpPort = port;
        });
    if (InModelSetAB(lib))
        if (CControlUI* del = m_PaintManager.FindControl("nvrpicquery_delete_btn"))
            (del->GetParent() ? del->GetParent() : del)->SetVisible(false);
    SetShown("nvrpicquery_deletepage_btn", false);
    m_tPreviewTask.wFtpPort = m_tBatchTask.wFtpPort = m_wFtpPort;
    SetShown(kConfirm, false);
    ClearPreview();
    InitFilters();
    OnTimeCheck();
    ShowDownloadWait(false);
    std::memset(m_tFtpInfo, 0, sizeof m_tFtpInfo);
    if (IPicDisp* pic = PicDisp()) {
        pic->GetFtpInfo(m_tFtpInfo);
        pic->GetGrabPicTagContent20(m_tTagContent);
    }
}

void CNVRPicSnapShotQueryWnd::InitFilters() {
    const uint32_t nvr = uint32_t(m_byNvrInsId) << 16;
    CNCLibData* lib = Lib();
    if (auto* cameras = Ctl<CComboUI>(kCameraCombo)) {
        const int keep = cameras->GetCurSel();
        cameras->RemoveAll();
        AddItem(cameras, AlarmIconText(kAlarmCameraOnlineImage, LangStr(50630)), kTagAll | nvr, LangStr(50630));
        for (const TAlarmChannel& c : AlarmChannelsOf(lib))
            AddItem(cameras, AlarmCameraItemText(c), kTagCamera | nvr | uint32_t(c.byDevId) << 8 | c.byChn, c.name);
        AddItem(cameras, AlarmIconText(kAlarmCameraOfflineImage, LangStr(50631)), kTagCamera | nvr, LangStr(50631));
        cameras->SelectItem(keep >= 0 && keep < cameras->GetCount() ? keep : 0);
    }
    if (auto* sources = Ctl<CComboUI>(kSourceCombo)) {
        sources->RemoveAll();
        AddItem(sources, LangStr(50632), kTagSource | nvr);
        sources->SelectItem(0);
    }
    FillTypeCombo(m_byNvrInsId);
    SetTextOf(kDuration, "24");
    if (auto* check = Ctl<CCheckButtonUI>(kTimeCheck)) check->SetCheck(true);
    const struct tm now = TimeGetLocalTm(GetCurrentTime64());
    char date[40];
    std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    SetTextOf(kDateCtrl, date);
    if (auto* t = dynamic_cast<CDuiTimeCtrl*>(m_PaintManager.FindControl(kTimeCtrl)))
        t->SetTime(MakeTime64(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, 0, 0, 0));
}

void CNVRPicSnapShotQueryWnd::FillTypeCombo(uint8_t insId) {
    auto* types = insId == m_byNvrInsId ? Ctl<CComboUI>(kTypeCombo) : nullptr;
    if (!types) return;
    const int keep = types->GetCurSel() < 0 ? 0 : types->GetCurSel();
    types->RemoveAll();
    const uint32_t nvr = uint32_t(m_byNvrInsId) << 16;
    AddItem(types, LangStr(50630), kTagAll | nvr);
    for (const TTypeItem& t : kTypes) AddItem(types, LangStrOf(t.text), kTagAll | nvr | uint32_t(t.code) << 8);
    CNCLibData* lib = Lib();
    if (lib && lib->GetNvrVersion() > kVerMoreTypes)
        for (int code = kMoreTypesFrom; code <= kMoreTypesTo; ++code)
            AddItem(types, LangStrOf(TextNoIn(kMoreTypesText, kMoreTypesLastText, code - kMoreTypesFrom)),
                    kTagAll | nvr | uint32_t(code) << 8);
    const auto names = TagNamesOf(m_tTagContent);
    for (size_t i = 0; i < kTagCount; ++i) AddItem(types, names[i], kTagAll | nvr | uint32_t(kTagCodeFrom + i) << 8);
    types->SelectItem(keep < types->GetCount() ? keep : 0);
}

void CNVRPicSnapShotQueryWnd::OnTimeCheck() {
    auto* check = Ctl<CCheckButtonUI>(kTimeCheck);
    const bool on = check && check->GetCheck();
    for (const char* name : {kDateCtrl, kTimeCtrl, kDuration})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(on);
}

void CNVRPicSnapShotQueryWnd::OnDurationChanged() {
    const std::string text = TextOf(kDuration);
    char* end = nullptr;
    const long hours = std::strtol(text.c_str(), &end, 10);
    if (!text.empty() && (hours < kMinHours || hours > kMaxHours)) SetTextOf(kDuration, "1");
}

void CNVRPicSnapShotQueryWnd::Search() {
    m_tQuery = TNvrPicQuery{};
    m_nPicStart = m_nPicTotal = m_nPicCount = 0;
    uint16_t flags = 0;
    auto* check = Ctl<CCheckButtonUI>(kTimeCheck);
    if (check && check->GetCheck()) {
        int y = 0, mo = 0, d = 0;
        auto* t = dynamic_cast<CDuiTimeCtrl*>(m_PaintManager.FindControl(kTimeCtrl));
        const int64_t tod = t ? t->GetTime() : 0;
        int64_t local = -1;
        if (std::sscanf(TextOf(kDateCtrl).c_str(), "%d-%d-%d", &y, &mo, &d) == 3)
            local = MakeTime64(y, mo, d, TimeGetHour(tod), TimeGetMinute(tod), TimeGetSecond(tod));
        if (local < 0) {
            ShowErrorTip(m_byNvrInsId, LangStr(50523), true);
            return;
        }
        const int zone = m_env.timeZone ? m_env.timeZone(m_byNvrInsId) : 0;
        const uint32_t start = uint32_t(local + int64_t(zone) * kHourSeconds);
        const long hours = m_PaintManager.FindControl(kDuration) ? std::atol(TextOf(kDuration).c_str()) : 1;
        flags |= kByTime;
        StoreLe32(m_tQuery.abyData + kQStartAt, start);
        StoreLe32(m_tQuery.abyData + kQEndAt, uint32_t(start + kHourSeconds * hours));
    }
    const int code = int(SelectedComboTag(Ctl<CComboUI>(kTypeCombo)) >> 8 & 0xFF);
    if (code >= kTagCodeFrom && code < kTagCodeFrom + int(kTagCount)) {
        flags |= kByTag[code - kTagCodeFrom];
        m_tQuery.abyData[kQTypeAt] = uint8_t(code);
    } else if (code != 0) {
        flags |= kByType;
        uint8_t type = uint8_t(code);
        for (const TTypeItem& t : kTypes)
            if (t.code == code) type = t.nvrType;
        m_tQuery.abyData[kQTypeAt] = type;
    }
    const int source = int(SelectedComboTag(Ctl<CComboUI>(kSourceCombo)) >> 8 & 0xFF);
    flags |= source == 1 ? kSourceA : source == 2 ? kSourceB : uint16_t(kSourceA | kSourceB);
    const UINT_PTR camera = SelectedComboTag(Ctl<CComboUI>(kCameraCombo));
    if ((camera >> 24) == (kTagCamera >> 24)) {
        flags |= kByCamera;
        if (const uint8_t dev = uint8_t(camera >> 8 & 0xFF)) {
            m_tQuery.abyData[kQDevAt] = dev;
            m_tQuery.abyData[kQChnAt] = uint8_t(camera & 0xFF);
            m_tQuery.abyData[kQHasDevAt] = 2;
        }
    }
    SetFlags(m_tQuery, flags);
    StoreLe32(m_tQuery.abyData + kQSizeAt, kPage);
    SendQuery(0);
}

void CNVRPicSnapShotQueryWnd::SendQuery(int start) {
    m_nPicStart = start;
    StoreLe32(m_tQuery.abyData + kQFirstAt, uint32_t(start));
    if (auto* all = Ctl<CCheckButtonUI>(kSelectAll)) all->SetCheck(false);
    if (IPicDisp* pic = PicDisp()) pic->QueryGrabPic(m_tQuery);
}

void CNVRPicSnapShotQueryWnd::FirstPage() {
    if (m_nPicStart != 0) SendQuery(0);
}
void CNVRPicSnapShotQueryWnd::PrevPage() {
    if (m_nPicStart != 0 && m_nPicStart - kPage >= 0) SendQuery(m_nPicStart - kPage);
}
void CNVRPicSnapShotQueryWnd::NextPage() {
    if (m_nPicStart + kPage < m_nPicTotal) SendQuery(m_nPicStart + kPage);
}
void CNVRPicSnapShotQueryWnd::LastPage() {
    if (m_nPicTotal >= m_nPicStart + kPage)
        SendQuery(m_nPicTotal % kPage ? m_nPicTotal / kPage * kPage : m_nPicTotal - kPage);
}

void CNVRPicSnapShotQueryWnd::OnQueryResult(LPARAM rec) {
    // The list as the dispatcher hands it: the count of records, the NVR's total, the records.
    const auto* p = reinterpret_cast<const uint8_t*>(rec);
    if (!p) {
        UpdatePicList(0, 0, nullptr);
        return;
    }
    const uint32_t count = LoadLe32(p), total = LoadLe32(p + 4);
    UpdatePicList(int(total < count ? count : total), int(count), p + 8);
}

void CNVRPicSnapShotQueryWnd::UpdatePicList(int total, int count, const uint8_t* records) {
    if (count < 0 || !records) count = 0;
    if (count > kPage) count = kPage;
    if (count == 0) total = 0;
    m_nPicTotal = total;
    m_nPicCount = count;
    for (int i = 0; i < kPage; ++i) m_atPic[i] = m_atPicCopy[i] = TNvrGrabPicInfo{};
    if (count == 0) ShowErrorTip(m_byNvrInsId, LangStr(50635), true);
    for (int i = 0; i < count; ++i) {
        std::memcpy(m_atPic[i].abyData, records + size_t(i) * kPicLen, kPicLen);
        m_atPicCopy[i] = m_atPic[i];
    }
    RebuildPicList(true);
    SetPageLabel();
}

std::string CNVRPicSnapShotQueryWnd::SourceText(const TNvrGrabPicInfo& pic) const {
    if (pic.abyData[kKindAt] == kOneKind) return LangStr(50633);
    if (pic.abyData[kFromCameraAt]) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        CNCLibData* lib = Lib();
        if (lib && lib->GetEncChnInfo(0, pic.abyData[kDevAt], rec) == 1) {
            const char* n = reinterpret_cast<const char*>(rec + kChnNameAt);
            return std::string(n, strnlen(n, kChnNameLen));
        }
        return "";
    }
    return LangStr(50631);
}

void CNVRPicSnapShotQueryWnd::RebuildPicList(bool preview) {
    if (!m_pList) return;
    m_pList->RemoveAll();
    for (const TNvrGrabPicInfo& pic : m_atPic) {
        if (IdOf(pic) == 0) continue;
        auto* row = new CNvrPicRowUI;
        row->SetTag(IdOf(pic));
        m_pList->Add(row);
        auto* box = new CCheckButtonUI;
        box->SetAttribute("selnor", "check_on.png");
        box->SetAttribute("unselnor", "check_off.png");
        box->SetAttribute("selhover", "check_on.png");
        box->SetAttribute("unselhover", "check_off.png");
        row->SetColumnControl(0, box);
        const std::string file = FieldText(pic.abyData + kFileAt, kPathLen);
        row->SetText(1, file.c_str());
        row->SetToolTip(file.c_str());
        const int zone = m_env.timeZone ? m_env.timeZone(m_byNvrInsId) : 0;
        const struct tm f = TimeGetLocalTm(int64_t(LoadLe32(pic.abyData + kTimeAt)) - int64_t(zone) * kHourSeconds);
        char time[48];
        std::snprintf(time, sizeof time, "  %.4d-%.2d-%.2d %.2d:%.2d:%.2d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                      f.tm_hour, f.tm_min, f.tm_sec);
        row->SetText(2, time);
        row->SetText(3, TypeText(pic.abyData[kTypeAt]));
        row->SetText(4, SourceText(pic).c_str());
        row->SetText(5, "  <i RecPlayerClose.png>");
    }
    if (m_pList->GetCount() > 0) {
        m_pList->SelectItem(0);
        if (preview) PreviewPicture(UINT(m_pList->GetItemAt(0)->GetTag()));
    }
}

void CNVRPicSnapShotQueryWnd::SetPageLabel() {
    char text[32] = "1 / 1";
    if (m_nPicTotal != 0 && m_nPicCount != 0)
        std::snprintf(text, sizeof text, "%d / %d", m_nPicStart / kPage + 1, (m_nPicTotal + kPage - 1) / kPage);
    SetTextOf("nvr_pic_query_page_num", text);
}

TNvrGrabPicInfo* CNVRPicSnapShotQueryWnd::PicOf(TNvrGrabPicInfo* page, uint32_t id) {
    if (id == 0) return nullptr;
    for (int i = 0; i < kPage; ++i)
        if (IdOf(page[i]) == id) return &page[i];
    return nullptr;
}

uint32_t CNVRPicSnapShotQueryWnd::SelectedId() const {
    if (!m_pList || m_pList->GetCurSel() < 0) return 0;
    CControlUI* row = m_pList->GetItemAt(m_pList->GetCurSel());
    return row ? uint32_t(row->GetTag()) : 0;
}

std::string CNVRPicSnapShotQueryWnd::PreviewFolder() {
    if (m_env.tempFolder) return m_env.tempFolder();
    if (m_strPrivateFolder.empty()) {
        // Readable by this user only, so that no other user can plant or read a preview.
        m_strPrivateFolder = MakePrivateFolder("corvane_picquery");
    }
    return m_strPrivateFolder;
}

bool CNVRPicSnapShotQueryWnd::StartTransfer(TFtpTaskInfo* task, TNvrGrabPicInfo& pic, const char* local) {
    CNCLibData* lib = Lib();
    if (!lib) return false;
    if (PathByVerC(lib)) {
        TNvrGrabPicInfo copy = pic;
        if (IPicDisp* p = PicDisp(); p && p->GetGrapPicPathByVerC(copy) == 0) pic = copy;
    }
    const std::string remote = RemotePathOf(pic);
    const TNvrFtpAccount login = FtpAccountOf(m_tFtpInfo);
    StopFtpDownload(task);
    return StartFtpDownload(login.user.c_str(), task, lib->GetNvrIp(), login.password.c_str(), remote.c_str(), local,
                            this);
}

void CNVRPicSnapShotQueryWnd::PreviewPicture(uint32_t id) {
    if (!m_bPreviewReady) return;
    StopFtpDownload(&m_tPreviewTask);
    ShowPreviewWait(false);
    ClearPreview();
    TNvrGrabPicInfo* pic = PicOf(m_atPic, id);
    if (!pic) return;
    if (pic->abyData[kTakenAt] == kLocalCopy) {
        ShowLocalPicture(FieldText(pic->abyData + kFolderAt, kPathLen).c_str(), id);
        return;
    }
    const std::string folder = PreviewFolder();
    if (folder.empty()) {
        NcLogInfo("CNVRPicSnapShotQueryWnd: no private temporary folder\n");
        return;
    }
    std::snprintf(m_szTempFile, sizeof m_szTempFile, "%snvrgrabquerypic%d.jpeg", folder.c_str(), m_nTempCounter);
    m_nTempCounter = m_nTempCounter >= 1000 ? 0 : m_nTempCounter + 1;
    ShowPreviewWait(true);
    m_bPreviewReady = 0;
    m_dwPreviewId = id;
    if (!StartTransfer(&m_tPreviewTask, *pic, m_szTempFile)) {
        ShowPreviewWait(false);
        m_bPreviewReady = 1;
    }
}

void CNVRPicSnapShotQueryWnd::ShowLocalPicture(const char* path, uint32_t id) {
    if (auto* view = Ctl<CNvrSnapShotPicCtrlUI>(kPreview)) {
        std::snprintf(view->m_szPicFile, sizeof view->m_szPicFile, "%s", path);
        view->Refresh();
    }
    SetTextOf("nvrpicsearch_resolution_value", PicSizeText(path).c_str());
    TNvrGrabPicInfo* pic = PicOf(m_atPic, id);
    if (!pic) return;
    SetTextOf("nvrpicsearch_picture_value", FieldText(pic->abyData + kFileAt, kPathLen).c_str());
    const auto names = TagNamesOf(m_tTagContent);
    for (size_t i = 0; i < kTagCount; ++i) {
        if (auto* box = Ctl<CCheckButtonUI>(kTags[i].check)) {
            box->SetEnabled(true);
            box->SetCheck((pic->abyData[kTagsAt] >> i) & 1);
        }
        if (CControlUI* edit = m_PaintManager.FindControl(kTags[i].edit)) {
            edit->SetEnabled(true);
            edit->SetText(names[i].c_str());
        }
    }
    if (CControlUI* apply = m_PaintManager.FindControl(kApply)) apply->SetEnabled(true);
}

void CNVRPicSnapShotQueryWnd::ClearPreview() {
    if (auto* view = Ctl<CNvrSnapShotPicCtrlUI>(kPreview)) {
        view->m_szPicFile[0] = 0;
        view->Refresh();
    }
    SetTextOf("nvrpicsearch_resolution_value", "");
    SetTextOf("nvrpicsearch_picture_value", "");
    for (const TTagRow& row : kTags) {
        if (auto* box = Ctl<CCheckButtonUI>(row.check)) {
            box->SetCheck(false);
            box->SetEnabled(false);
        }
        if (CControlUI* edit = m_PaintManager.FindControl(row.edit)) {
            edit->SetText("");
            edit->SetEnabled(false);
        }
    }
    if (CControlUI* apply = m_PaintManager.FindControl(kApply)) apply->SetEnabled(false);
}

void CNVRPicSnapShotQueryWnd::OnFtpReport(WPARAM kind, LPARAM value) {
    // A transfer's last report is posted once it has ended. One that comes while the transfer
    // under way still runs was posted by a transfer stopped since (a preview the download
    // stopped before its report was handled): it is not the download's step.
    const bool last = kind == FTP_MSG_FAILED || (kind == FTP_MSG_PROGRESS && value == FTP_PROGRESS_DONE);
    const TFtpTaskInfo& current = m_dwPreviewId != 0 ? m_tPreviewTask : m_tBatchTask;
    if (last && current.hTask.load() != nullptr) return;
    StopFtpDownload(&m_tPreviewTask);
    ShowPreviewWait(false);
    if (kind == FTP_MSG_FAILED) {
        if (const CTextNo text = FtpFailureText(value)) ShowErrorTip(m_byNvrInsId, LangStrOf(text), true);
        // Whatever failed, a batch goes on with its next picture, and its cover (over the whole
        // window, close button included) goes once the queue is done.
        AdvanceDownload();
        m_bPreviewReady = 1;
        return;
    }
    if (kind != FTP_MSG_PROGRESS || value != FTP_PROGRESS_DONE) return;
    m_bPreviewReady = 1;
    if (m_dwPreviewId != 0) {
        const uint32_t done = m_dwPreviewId;
        m_dwPreviewId = 0;
        // The local copy's path takes the place of the NVR's folder, when it fits whole.
        const size_t len = std::strlen(m_szTempFile);
        if (TNvrGrabPicInfo* pic = PicOf(m_atPic, done); pic && len < kPathLen) {
            pic->abyData[kTakenAt] = kLocalCopy;
            std::memset(pic->abyData + kFolderAt, 0, kPathLen);
            std::memcpy(pic->abyData + kFolderAt, m_szTempFile, len);
        }
        if (SelectedId() == done)
            ShowLocalPicture(m_szTempFile, done);
        else
            PreviewPicture(SelectedId());
        return;
    }
    AdvanceDownload();
}

std::string CNVRPicSnapShotQueryWnd::LocalPicFile(const std::string& folder, const std::string& nvrName) {
    // Only the base name of the NVR's name, and never one that could leave the folder.
    const size_t slash = nvrName.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? nvrName : nvrName.substr(slash + 1);
    if (base.empty() || base == "." || base == ".." || folder.empty()) return {};
    for (unsigned char c : base)
        if (c < 0x20 || c == 0x7F || c == ':') return {};
    return folder + base;
}

bool CNVRPicSnapShotQueryWnd::EnsurePicPathExists(const std::string& folder) {
    std::string path = folder;
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return ::mkdir(path.c_str(), 0755) == 0;
}

void CNVRPicSnapShotQueryWnd::DownloadChecked() {
    if (!m_pList) return;
    for (auto& d : m_atDownload) d = TNvrGrabPicInfo{};
    StopFtpDownload(&m_tBatchTask);
    int queued = 0, checked = 0;
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        auto* row = dynamic_cast<CListTextElementUIEx*>(m_pList->GetItemAt(i));
        auto* box = row ? dynamic_cast<CCheckButtonUI*>(row->GetColumnControl(0)) : nullptr;
        if (!box || !box->GetCheck()) continue;
        ++checked;
        if (TNvrGrabPicInfo* pic = PicOf(m_atPicCopy, uint32_t(row->GetTag())); pic && queued < kPage)
            m_atDownload[queued++] = *pic;
    }
    if (checked == 0) {
        ShowErrorTip2(m_byNvrInsId, LangStr(50640), true);
        return;
    }
    const std::string folder = m_env.picPath ? m_env.picPath() : std::string();
    if (queued == 0 || !EnsurePicPathExists(folder)) return;
    // One transfer at a time: a preview still running would report as the download's.
    StopFtpDownload(&m_tPreviewTask);
    ShowPreviewWait(false);
    m_bPreviewReady = 1;
    m_dwPreviewId = 0;
    ShowDownloadWait(true);
    m_nBatchTotal = queued;
    SetTextOf(kCoverText, "0%");
    while (!StartNextDownload()) {
        if (std::none_of(std::begin(m_atDownload), std::end(m_atDownload),
                         [](const TNvrGrabPicInfo& p) { return IdOf(p) != 0; })) {
            m_nBatchTotal = 0;
            ShowDownloadWait(false);
            return;
        }
    }
}

bool CNVRPicSnapShotQueryWnd::StartNextDownload() {
    for (TNvrGrabPicInfo& pic : m_atDownload) {
        if (IdOf(pic) == 0) continue;
        const std::string folder = m_env.picPath ? m_env.picPath() : std::string();
        const std::string local = LocalPicFile(folder, FieldText(pic.abyData + kFileAt, kPathLen));
        if (local.empty()) {
            NcLogInfo("CNVRPicSnapShotQueryWnd: picture %u has no usable file name\n", IdOf(pic));
            pic = TNvrGrabPicInfo{};
            return false;
        }
        if (m_env.throughProxy && m_env.throughProxy(m_byNvrInsId)) ShowErrorTip(m_byNvrInsId, LangStr(50638), true);
        if (!StartTransfer(&m_tBatchTask, pic, local.c_str())) {
            pic = TNvrGrabPicInfo{};
            return false;
        }
        return true;
    }
    return false;
}

void CNVRPicSnapShotQueryWnd::AdvanceDownload() {
    if (m_nBatchTotal == 0) return;
    for (TNvrGrabPicInfo& pic : m_atDownload)
        if (IdOf(pic) != 0) {
            pic = TNvrGrabPicInfo{};
            break;
        }
    int left = 0;
    for (const TNvrGrabPicInfo& pic : m_atDownload) left += IdOf(pic) != 0;
    char text[16] = "";
    if (m_nBatchTotal >= 1 && m_nBatchTotal >= left)
        std::snprintf(text, sizeof text, "%d%%", (m_nBatchTotal - left) * 100 / m_nBatchTotal);
    SetTextOf(kCoverText, text);
    while (left > 0) {
        if (StartNextDownload()) return;
        left = 0;
        for (const TNvrGrabPicInfo& pic : m_atDownload) left += IdOf(pic) != 0;
    }
    m_nBatchTotal = 0;
    ShowDownloadWait(false);
}

void CNVRPicSnapShotQueryWnd::OnListClick(TNotifyUI& msg) {
    CControlUI* row = msg.pSender;
    if (!m_pList || !row || row->GetParent() == nullptr) return;
    const int index = m_pList->GetItemIndex(row);
    if (index < 0) return;
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    const RECT r = row->GetPos();
    CControlUI* header = m_PaintManager.FindControl("pic_search_list_del");
    const RECT h = header ? header->GetPos() : RECT{};
    const uint32_t id = uint32_t(row->GetTag());
    if (header && pt.y >= r.top && pt.y < r.bottom && pt.x >= h.left + kDelBandFrom && pt.x < h.left + kDelBandTo) {
        m_pList->SelectItem(index);
        if (ShowMessage(LangStr(50641), LangStr(37999), MB_YESNO) == IDYES) DeletePic(id);
        return;
    }
    auto* ex = dynamic_cast<CListTextElementUIEx*>(row);
    auto* box = ex ? dynamic_cast<CCheckButtonUI*>(ex->GetColumnControl(0)) : nullptr;
    if (box && !box->GetCheck())
        if (auto* all = Ctl<CCheckButtonUI>(kSelectAll)) all->SetCheck(false);
    PreviewPicture(id);
}

void CNVRPicSnapShotQueryWnd::OnSelectAll() {
    auto* all = Ctl<CCheckButtonUI>(kSelectAll);
    if (!all || !m_pList) return;
    for (int i = 0; i < m_pList->GetCount(); ++i)
        if (auto* row = dynamic_cast<CListTextElementUIEx*>(m_pList->GetItemAt(i)))
            if (auto* box = dynamic_cast<CCheckButtonUI*>(row->GetColumnControl(0))) box->SetCheck(all->GetCheck());
}

void CNVRPicSnapShotQueryWnd::DeletePic(uint32_t id) {
    TNvrGrabPicInfo* pic = PicOf(m_atPicCopy, id);
    if (!pic) return;
    const TNvrGrabPicInfo gone = *pic;
    *pic = TNvrGrabPicInfo{};
    if (TNvrGrabPicInfo* shown = PicOf(m_atPic, id)) *shown = TNvrGrabPicInfo{};
    if (m_nPicCount > 0) --m_nPicCount;
    if (m_nPicTotal > 0) --m_nPicTotal;
    if (IPicDisp* p = PicDisp()) p->DelGrabPic(&gone, 1, false);
    RelistAfterDelete();
}

void CNVRPicSnapShotQueryWnd::DeleteAllPics() {
    if (IPicDisp* p = PicDisp()) p->DelGrabPic(nullptr, 0, true);
    m_nPicStart = m_nPicTotal = m_nPicCount = 0;
    for (int i = 0; i < kPage; ++i) m_atPic[i] = m_atPicCopy[i] = TNvrGrabPicInfo{};
    RelistAfterDelete();
}

void CNVRPicSnapShotQueryWnd::RelistAfterDelete() {
    m_bPreviewReady = 1;
    RebuildPicList(true);
    SetPageLabel();
    if (m_nPicCount == 0 || m_nPicTotal == 0) {
        SetTextOf("nvr_pic_query_page_num", "1 / 1");
        if (m_pList && m_pList->GetCount() == 0) ClearPreview();
        Search();
    }
}

void CNVRPicSnapShotQueryWnd::ShowDeleteConfirm(bool show) {
    CControlUI* panel = m_PaintManager.FindControl(kConfirm);
    if (!panel) return;
    if (show && m_nPicCount == 0) return;
    panel->SetVisible(show);
}

bool CNVRPicSnapShotQueryWnd::CheckTagNames() {
    for (const TTagRow& row : kTags)
        if (TextOf(row.edit).find_first_not_of(" \t") == std::string::npos) {
            ShowErrorTip2(m_byNvrInsId, LangStr(50639), true);
            return false;
        }
    return true;
}

void CNVRPicSnapShotQueryWnd::ApplyTags() {
    if (!CheckTagNames()) return;
    TNvrGrabPicInfo* pic = PicOf(m_atPic, SelectedId());
    IPicDisp* p = PicDisp();
    if (!pic || !p) return;
    std::memset(m_tTagContent, 0, sizeof m_tTagContent);
    uint8_t marks = 0;
    for (size_t i = 0; i < kTagCount; ++i) {
        const std::string text = TextOf(kTags[i].edit);
        std::memcpy(m_tTagContent + i * kTagNameLen, text.data(),
                    text.size() < kTagNameLen - 1 ? text.size() : kTagNameLen - 1);
        if (auto* box = Ctl<CCheckButtonUI>(kTags[i].check); box && box->GetCheck()) marks |= uint8_t(1u << i);
    }
    FillTypeCombo(m_byNvrInsId);
    const int namesRc = p->SetGrabPicTagContent20(m_tTagContent);
    pic->abyData[kTagsAt] = marks;
    if (TNvrGrabPicInfo* copy = PicOf(m_atPicCopy, IdOf(*pic))) copy->abyData[kTagsAt] = marks;
    // The record as the NVR keeps it (not the local copy's path), then the marks as 32 bits.
    const TNvrGrabPicInfo* sent = PicOf(m_atPicCopy, IdOf(*pic));
    uint8_t rec[kPicLen + 4] = {};
    std::memcpy(rec, (sent ? sent : pic)->abyData, kPicLen);
    rec[kTagsAt] = marks;
    StoreLe32(rec + kPicLen, marks);
    const int marksRc = p->SetPicTag20(rec, sizeof rec);
    // Both go without waiting for the NVR: what is told is whether they went.
    const bool sentBoth = namesRc == 0 && marksRc == 0;
    ShowErrorTip2(m_byNvrInsId, sentBoth ? LangStr(29112) : LangStr(29116), true, !sentBoth);
}

void CNVRPicSnapShotQueryWnd::SetFtpInfo(const uint8_t* rec) {
    if (rec) std::memcpy(m_tFtpInfo, rec, kFtpInfoLen);
}

void CNVRPicSnapShotQueryWnd::SetPicTags(LPARAM rec) {
    if (!rec) return;
    std::memcpy(m_tTagContent, reinterpret_cast<const void*>(rec), kTagLen);
    FillTypeCombo(m_byNvrInsId);
}

void CNVRPicSnapShotQueryWnd::ShowErrorTip(uint8_t insId, const std::string& text, bool show) {
    if (insId != m_byNvrInsId) return;
    auto* tip = Ctl<CLabelUI>("nvrpicquery_errtips");
    CControlUI* icon = m_PaintManager.FindControl("nvrpicquery_erricon");
    if (!tip) return;
    m_PaintManager.KillTimer(tip);
    tip->SetText(show ? text.c_str() : "");
    tip->SetTextColor(show ? kTipRed : kTipBlack);
    if (icon) icon->SetBkImage(show ? nvrtip::kErrorIcon : "");
    if (show) m_PaintManager.SetTimer(tip, kTimerTip, kTipMs);
}

void CNVRPicSnapShotQueryWnd::ShowErrorTip2(uint8_t insId, const std::string& text, bool show, bool error) {
    if (insId != m_byNvrInsId) return;
    auto* tip = Ctl<CLabelUI>("nvrpicquery2_errtips");
    CControlUI* icon = m_PaintManager.FindControl("nvrpicquery2_erricon");
    if (!tip) return;
    m_PaintManager.KillTimer(tip);
    tip->SetText(show ? text.c_str() : "");
    tip->SetTextColor(show && error ? kTipRed : kTipBlack);
    if (icon) icon->SetBkImage(show && error ? nvrtip::kErrorIcon : "");
    if (show) m_PaintManager.SetTimer(tip, kTimerTip2, kTipMs);
}

void CNVRPicSnapShotQueryWnd::PlaceWaitIcon(CControlUI* icon, CControlUI* area) {
    if (!icon || !area) return;
    const RECT rc = area->GetPos();
    const RECT parent = icon->GetParent() ? icon->GetParent()->GetPos() : RECT{};
    const int x = rc.left + (rc.right - rc.left - kWaitSize) / 2, y = rc.top + (rc.bottom - rc.top - kWaitSize) / 2;
    icon->SetFloat(true);
    icon->SetFixedXY(SIZE{x - parent.left, y - parent.top});
    icon->SetFixedWidth(kWaitSize);
    icon->SetFixedHeight(kWaitSize);
    icon->SetPos(RECT{x, y, x + kWaitSize, y + kWaitSize});
}

void CNVRPicSnapShotQueryWnd::ShowPreviewWait(bool on) {
    CControlUI* wait = m_PaintManager.FindControl(kPreviewWait);
    if (!wait) return;
    m_PaintManager.KillTimer(wait);
    wait->SetVisible(on);
    if (!on) return;
    PlaceWaitIcon(wait, m_PaintManager.FindControl(kPreview));
    wait->SetBkImage("corvanedesk_wait1.png");
    wait->SetTag(1);
    m_PaintManager.SetTimer(wait, kTimerPreviewWait, kWaitFrameMs);
}

void CNVRPicSnapShotQueryWnd::ShowDownloadWait(bool on) {
    CControlUI* cover = m_PaintManager.FindControl(kCover);
    CControlUI* wait = m_PaintManager.FindControl(kDownloadWait);
    if (wait) {
        m_PaintManager.KillTimer(wait);
        wait->SetVisible(on);
        wait->SetBkImage("corvanedesk_wait1.png");
        wait->SetTag(1);
        if (on) m_PaintManager.SetTimer(wait, kTimerDownloadWait, kWaitFrameMs);
    }
    const std::string folder = m_env.picPath ? m_env.picPath() : std::string();
    const std::string tip = on ? NcFormatLangText(TextNo(50637), {folder}) : std::string();
    if (CControlUI* text = m_PaintManager.FindControl("nvrpic_download_wait_tips")) {
        text->SetText(tip.c_str());
        text->SetToolTip(tip.c_str());
        text->SetVisible(on);
    }
    if (!on) SetTextOf(kCoverText, "0%");
    if (cover) {
        if (on)
            if (CControlUI* bk = m_PaintManager.FindControl("_Skin_Bk_Control_")) {
                const RECT rc = bk->GetPos();
                cover->SetFixedXY(SIZE{0, 0});
                cover->SetFixedWidth(rc.right - rc.left);
                cover->SetFixedHeight(rc.bottom - rc.top);
                cover->SetPos(rc);
            }
        cover->SetVisible(on);
    }
}

void CNVRPicSnapShotQueryWnd::OnTimerNotify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    const UINT id = UINT(msg.wParam);
    if (id == kTimerTip && name == "nvrpicquery_errtips") {
        ShowErrorTip(m_byNvrInsId, "", false);
    } else if (id == kTimerTip2 && name == "nvrpicquery2_errtips") {
        ShowErrorTip2(m_byNvrInsId, "", false);
    } else if ((id == kTimerPreviewWait && name == kPreviewWait) ||
               (id == kTimerDownloadWait && name == kDownloadWait)) {
        if (id == kTimerPreviewWait) PlaceWaitIcon(msg.pSender, m_PaintManager.FindControl(kPreview));
        const UINT_PTR frame = msg.pSender->GetTag() >= kWaitFrames ? 1 : msg.pSender->GetTag() + 1;
        msg.pSender->SetTag(frame);
        char image[48];
        std::snprintf(image, sizeof image,
                      id == kTimerPreviewWait ? "corvanedesk_wait%d.png" : "playback_download_flag_wait%d.png",
                      int(frame));
        msg.pSender->SetBkImage(image);
    }
}

void CNVRPicSnapShotQueryWnd::StopTransfers() {
    StopFtpDownload(&m_tPreviewTask);
    StopFtpDownload(&m_tBatchTask);
    for (const char* name : {kPreviewWait, kDownloadWait})
        if (CControlUI* c = m_PaintManager.FindControl(name)) m_PaintManager.KillTimer(c);
}

// The NVR is told that the window closes; the notice waits for the NVR, so it goes out on the
// asker's thread while the window shows that it waits, and the window closes with its answer.
void CNVRPicSnapShotQueryWnd::OnCloseButton() {
    if (m_bClosing) return;
    StopTransfers();
    CNCLibData* lib = Lib();
    INVRDisp* disp = lib && m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    if (!m_pAsker || !lib || !disp) return CloseWith(1);
    m_bClosing = true;
    ShowPreviewWait(true);
    if (CControlUI* close = m_PaintManager.FindControl("nvrsnapshotqueryclosebtn")) close->SetEnabled(false);
    AskPicWndParam(*m_pAsker, lib, disp, kPicWndClose, [this] { CloseWith(1); });
}

void CNVRPicSnapShotQueryWnd::CloseForNvr() {
    StopTransfers();
    CloseWith(1);
}

void CNVRPicSnapShotQueryWnd::OnFinalMessage(HWND hWnd) {
    m_queryReg.Clear();
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

LRESULT CNVRPicSnapShotQueryWnd::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    const int source = Ctl<CComboUI>(kSourceCombo) ? Ctl<CComboUI>(kSourceCombo)->GetCurSel() : 0;
    const std::string duration = TextOf(kDuration), date = TextOf(kDateCtrl);
    InitFilters();
    SetTextOf(kDuration, duration.c_str());
    SetTextOf(kDateCtrl, date.c_str());
    if (auto* sources = Ctl<CComboUI>(kSourceCombo)) sources->SelectItem(source < 0 ? 0 : source);
    RebuildPicList(false);
    return r;
}
