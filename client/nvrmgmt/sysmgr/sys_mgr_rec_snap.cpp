// The record and snapshot page: its controls, the load of the schedule, the record rules and
// the snapshot settings, and the save of what changed.
#include "client/nvrmgmt/sysmgr/sys_mgr_rec_snap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/core/nc_global.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/date_time_ctrl.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace sysmgr_recsnap;
using sysmgr_net::G;
using sysmgr_net::InAny;

namespace {

constexpr int kEnglish = 3, kStrategyWidthEnglish = 190, kStrategyWidth = 140;
constexpr int kStrategyTitleHeight = 335, kSnapAreaHeight = 81;
constexpr int kAfterAlarmChars = 3, kSnapChars = 2;
constexpr uint16_t kNotConnected = 56;
// The day every time control shows: 1 January 2007.
constexpr int kTimeYear = 2007, kTimeMonth = 1, kTimeDay = 1;

const char* const kSegChecks[kSegs] = {"checkone", "checktwo", "checkthree", "checkfour"};
const char* const kBegins[kSegs] = {"timebeginone", "timebegintwo", "timebeginthree", "timebeginfour"};
const char* const kEnds[kSegs] = {"timeendone", "timeendtwo", "timeendthree", "timeendfour"};

// The n-th enclosing container of a control.
CControlUI* Enclosing(CControlUI* c, int n) {
    for (int i = 0; c && i < n; ++i) c = c->GetParent();
    return c;
}

int64_t TimeOfDay(int hour, int minute) { return MakeTime64(kTimeYear, kTimeMonth, kTimeDay, hour, minute, 0); }

}  // namespace

CNcSysMgrRecSnap::CNcSysMgrRecSnap(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("recsnapparam", owner, nvrIndex),
      m_pTips(tips),
      m_pSched(std::make_unique<CRecSchedule>()),
      m_asker(nvrIndex) {
    UpdateData(nullptr, false);
    InitPage();
}

CNcSysMgrRecSnap::~CNcSysMgrRecSnap() { UnregisterAll(); }

IUikitNvr* CNcSysMgrRecSnap::Nvr() const {
    return m_byNvrIndex >= 1 && m_byNvrIndex <= 128 ? UikitNvr(m_byNvrIndex) : nullptr;
}

CNcSysMgrRecSnap::TKind CNcSysMgrRecSnap::Kind() const {
    TKind k;
    if (IUikitNvr* nvr = Nvr()) {
        k.version = uint16_t(nvr->GetNvrVersion());
        k.type = nvr->GetNvrType();
        k.ab = InAny(k.type, {G::A, G::B});
    }
    return k;
}

CComboUI* CNcSysMgrRecSnap::Combo(const char* name) const {
    CControlUI* c = Find(name);
    return c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
}
void CNcSysMgrRecSnap::Select(const char* option) {
    CControlUI* c = Find(option);
    if (auto* o = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr) o->Selected(true);
}
void CNcSysMgrRecSnap::SetText(const char* name, const std::string& text) {
    if (CControlUI* c = Find(name)) c->SetText(text.c_str());
}
int CNcSysMgrRecSnap::Number(const char* name) const {
    CControlUI* c = Find(name);
    return c ? int(std::strtol(c->GetText().GetData(), nullptr, 10)) : 0;
}

HWND CNcSysMgrRecSnap::Window() const { return m_pOwner ? m_pOwner->GetPaintWindow() : nullptr; }

void CNcSysMgrRecSnap::Register(IDispEvent* disp) {
    if (disp && Window()) disp->SetWnd(reinterpret_cast<uintptr_t>(Window()));
}

void CNcSysMgrRecSnap::UnregisterAll() {
    IUikitNvr* nvr = Nvr();
    if (!nvr) return;
    // The dispatchers are looked up again: the NVR may have gone since they were used.
    const uintptr_t wnd = reinterpret_cast<uintptr_t>(m_hManagerWnd ? m_hManagerWnd : Window());
    if (!wnd) return;
    if (m_hManagerWnd) nvr->UnSetWnd(m_hManagerWnd);
    if (IPicDisp* pic = nvr->PictureDispatcher()) pic->UnSetWnd(wnd);
    if (INVRRecord* rec = nvr->RecordDispatcher()) rec->UnSetWnd(wnd);
    if (IPUDisp* pu = nvr->FrontEndDispatcher()) pu->UnSetWnd(wnd);
}

void CNcSysMgrRecSnap::SetStrategyWidth() {
    if (CControlUI* c = Find("recStrategy"))
        c->SetFixedWidth(CPaintManagerUI::GetLanguage() == kEnglish ? kStrategyWidthEnglish : kStrategyWidth);
}

bool CNcSysMgrRecSnap::InitPage() {
    IUikitNvr* nvr = Nvr();
    if (nvr && Window()) {
        nvr->SetWnd(Window());
        m_hManagerWnd = Window();
    }
    Enable("recsnapbtncopy", false);
    for (int s = 0; s < kSegs; ++s) {
        m_atBegin[s] = m_atEnd[s] = TimeOfDay(0, 0);
        Enable(kSegChecks[s], false);
        Enable(kBegins[s], false);
        Enable(kEnds[s], false);
    }
    UpdateData(nullptr, false);
    SetStrategyWidth();
    if (!nvr) return false;
    if (IsTypeInGroup(G::C, nvr->GetNvrType())) {
        Show("recSchedule", false);
        Show("horrecschedule", false);
        Show("horrecstrategy", true);
        if (CControlUI* c = Find("horscheduletitle")) c->SetFixedHeight(kStrategyTitleHeight);
        Show("horrectime", false);
    }
    const struct {
        const char* edit;
        int chars;
    } kLimits[] = {
        {"editsnaptime", kSnapChars}, {"editsnapnum", kSnapChars}, {"editrectimeafteralarm", kAfterAlarmChars}};
    for (const auto& l : kLimits)
        if (CControlUI* c = Find(l.edit))
            if (auto* edit = static_cast<CEditUI*>(c->GetInterface("Edit"))) edit->SetMaxChar(l.chars);
    return true;
}

bool CNcSysMgrRecSnap::UpdateData(CControlUI*, bool bSave) {
    for (int s = 0; s < kSegs; ++s) {
        const struct {
            const char* name;
            int64_t* value;
        } kTimes[] = {{kBegins[s], &m_atBegin[s]}, {kEnds[s], &m_atEnd[s]}};
        for (const auto& t : kTimes) {
            CControlUI* c = Find(t.name);
            auto* clock = c ? static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl")) : nullptr;
            if (!clock) continue;
            if (bSave)
                *t.value = clock->GetTime();
            else
                clock->SetTime(*t.value);
        }
    }
    if (bSave)
        m_nAfterAlarm = Number("editrectimeafteralarm");
    else
        SetText("editrectimeafteralarm", std::to_string(m_nAfterAlarm));
    return true;
}

void CNcSysMgrRecSnap::FillChannels(const char* name) {
    CComboUI* combo = Combo(name);
    if (!combo) return;
    CNcGlobal::FillChnCombo(combo, m_byNvrIndex, m_pCache, true);
}

std::string CNcSysMgrRecSnap::ChannelName(int entry) const {
    const uint8_t* rec = m_pSched->Record(entry);
    uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
    if (!m_pCache || m_pCache->GetEncChnInfo(rec[1], rec[0], chn) != 1) return std::to_string(entry + 1);
    return CNcGlobal::GetChnDisplayName(chn);
}

bool CNcSysMgrRecSnap::LoadData(CControlUI*) {
    SetStrategyWidth();
    bool snap = false;
    if (Nvr()) {
        const TKind k = Kind();
        CControlUI* snapArea = Enclosing(Find("combosnapspace"), 3);
        if (k.version < kSnapRowVersion) {
            if (k.ab) {
                if (snapArea) snapArea->SetVisible(false);
                Show("recsnap_snapTextLabel", false);
            } else {
                snap = true;
            }
        } else {
            if (k.ab) {
                Show("horsnap", false);
                if (snapArea) snapArea->SetFixedHeight(kSnapAreaHeight);
            }
            snap = true;
        }
    }
    StartLoad(snap);
    SetChannel(0);
    return true;
}

void CNcSysMgrRecSnap::ShowLoading(bool loading) {
    // While the NVR has not answered nothing of the page can be edited or saved.
    CControlUI* page = Find(GetName().GetData());
    SysMgrTakeInput(page, !loading);
    // The sign and the save button are the dialog's, below the pages (the sign there fits
    // in every language and is not greyed with the page): another page in view keeps its own.
    if (!page || !page->IsVisible() || !m_pTips) return;
    if (m_pTips->busy) m_pTips->busy->SetVisible(loading);
    if (m_pTips->save) m_pTips->save->SetEnabled(!loading);
}

void CNcSysMgrRecSnap::StartLoad(bool snap) {
    IUikitNvr* nvr = Nvr();
    m_pCache = nvr ? nvr->Cache() : nullptr;
    m_pPicDisp = snap && nvr ? nvr->PictureDispatcher() : nullptr;
    m_pSched->Load({});
    // The devices' notices of the channels shown and the picture answers reach the dialog
    // while it is open.
    if (m_pCache) Register(nvr->FrontEndDispatcher());
    if (m_pPicDisp) Register(m_pPicDisp);
    const TKind k = Kind();
    m_bExtended = UsesExtendedGlobal(k.version, k.ab);
    INCLibData* cache = m_pCache;
    INVRRecord* rec = nvr ? nvr->RecordDispatcher() : nullptr;
    IPicDisp* pic = m_pPicDisp;
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    const size_t rulesLen = m_bExtended ? kGlobalExtLen : kGlobalLen;
    // A channel's record parameter the cache lacks, the record rules and the snapshot
    // settings each wait for the NVR: they are read on the asker's thread.
    auto read = [cache, rec, pic, disp, snap, rulesLen]() {
        auto r = std::make_shared<TRecSnapRead>();
        r->haveCache = cache != nullptr;
        if (!cache) return r;
        const int count = cache->GetEncChnCount() < kMaxChannels ? cache->GetEncChnCount() : kMaxChannels;
        r->records.assign(size_t(count), std::vector<uint8_t>(kChnRecLen, 0));
        for (int i = 0; i < count && r->channelsRead; ++i) {
            uint8_t chn = 0, dev = 0;
            if (cache->GetEncChnIdByIndex(&chn, &dev, uint16_t(i)) != 1) continue;
            r->channelsRead = cache->GetRecParam(dev, chn, r->records[size_t(i)].data()) == 1;
        }
        // A channel that cannot be read leaves the record settings unread; the snapshot
        // settings are read all the same.
        if (r->channelsRead) {
            r->rules.assign(rulesLen, 0);
            r->rulesResult = rec ? rec->GetRecordParam(r->rules.data(), uint32_t(rulesLen)) : kNotConnected;
        }
        if (snap) {
            r->snap = true;
            r->snapResult = pic ? uint16_t(pic->GetSnapParam(r->grab)) : kNotConnected;
            r->spaceListRead = disp && disp->GetSystemParam(kSpaceListType, r->spaceList, kSpaceListLen) == 0;
        }
        return r;
    };
    const int load = ++m_nLastLoad;
    ++m_nLoadsOut;
    ShowLoading(true);
    const bool asked = m_asker.Ask([this, read, load]() -> CNvrAsker::Answer {
        std::shared_ptr<TRecSnapRead> r = read();
        return [this, r, load]() { TakeLoad(load, *r); };
    });
    if (!asked) {
        --m_nLoadsOut;
        ShowLoading(Loading());
    }
}

void CNcSysMgrRecSnap::TakeLoad(int load, const TRecSnapRead& read) {
    --m_nLoadsOut;
    ShowLoading(Loading());
    // A load asked after this one (the refresh button, the page shown again) brings the
    // page's answer: this one is dropped.
    if (load != m_nLastLoad) return;
    TakeRecordParams(read);
    if (read.snap) TakeSnapParams(read);
    // What the answer filled in is what was loaded, not an edit.
    SetChannel(0);
}

void CNcSysMgrRecSnap::TakeRecordParams(const TRecSnapRead& read) {
    if (!read.haveCache) return;
    if (!read.channelsRead) {
        m_pTips->ShowError(LangStr(29032));
        return;
    }
    m_pSched->Load(read.records);

    m_bFilling = true;
    FillChannels("recsnapcombochannel");
    FillChannels("ipcRecChannelCombo");
    for (const char* name : {"recsnapcombochannel", "recsnapweek"})
        if (CComboUI* c = Combo(name); c && c->GetCount() > 0) c->SelectItem(0, false);
    m_bFilling = false;
    m_nLastChannel = m_nLastDay = -1;
    OnSelection(nullptr);

    const TKind k = Kind();
    m_tGlobal = m_tGlobalLoaded = TGlobalRecExt{};
    if (read.rulesResult != 0 || read.rules.size() < (m_bExtended ? kGlobalExtLen : kGlobalLen)) {
        m_pTips->ShowError(LangStr(29029));
        return;
    }
    if (m_bExtended)
        m_tGlobal = ParseGlobalRecExt(read.rules.data());
    else
        m_tGlobal.base = ParseGlobalRec(read.rules.data());
    m_tGlobalLoaded = m_tGlobal;
    m_bFilling = true;
    if (m_bExtended) {
        SetChecked("checkEnableRecByTime", m_tGlobal.keepByTime != 0);
        ShowKeepTime();
    }
    Select(m_tGlobal.base.fullPolicy == 0 ? "radiorecstop" : "radiorecoldfile");
    m_nAfterAlarm = m_tGlobal.base.afterAlarm;
    SetChecked("checkrecrestore", m_tGlobal.base.restore != 0);
    if (k.ab) Show("checkrecrestore", k.version >= kRestoreVersion && IsTypeInGroup(G::A2, k.type));
    UpdateData(nullptr, false);
    m_bFilling = false;
}

void CNcSysMgrRecSnap::ShowKeepTime() {
    CComboUI* combo = Combo("ipcRecChannelCombo");
    if (!combo || combo->GetCurSel() < 0) return;
    const uint8_t dev = TagDevice(uint32_t(combo->GetItemAt(combo->GetCurSel())->GetTag()));
    const uint32_t seconds = dev < kKeepDevices ? m_tGlobal.keep[dev] : 0;
    const bool filling = m_bFilling;
    m_bFilling = true;
    SetText("ipcRecDay", std::to_string(KeepDays(seconds)));
    SetText("ipcRecHour", std::to_string(KeepHours(seconds)));
    m_bFilling = filling;
}

void CNcSysMgrRecSnap::TakeSnapParams(const TRecSnapRead& read) {
    uint8_t grab[kGrabLen] = {};
    if (read.snapResult != 0)
        m_pTips->ShowError(TSysMgrTips::ResultText(read.snapResult).c_str());
    else
        std::memcpy(grab, read.grab, sizeof grab);
    m_dwMaxSpace = LoadLe32(grab);
    m_dwSpace = m_dwLoadedSpace = LoadLe32(grab + 4);
    m_nInterval = m_nLoadedInterval = LoadLe16(grab + 8);
    m_nCount = m_nLoadedCount = LoadLe16(grab + 10);
    UikitLogInfo("dwMaxSpace = %d\n", int(m_dwMaxSpace));
    FillSnapSpaceCombo(read);
}

void CNcSysMgrRecSnap::FillSnapSpaceCombo(const TRecSnapRead& read) {
    const bool small =
        SnapSmallList(read.spaceListRead ? read.spaceList : nullptr, kSpaceListLen, IsTypeInGroup(G::D, Kind().type));
    const std::vector<TSpaceItem> items = SnapSpaceItems(m_dwMaxSpace, small);
    m_bFilling = true;
    if (CComboUI* combo = Combo("combosnapspace")) {
        combo->RemoveAll();
        for (const TSpaceItem& it : items) {
            auto* item = new CListLabelElementUI;
            item->SetText(it.text.c_str());
            item->SetTag(it.megabytes);
            combo->Add(item);
        }
        const uint32_t least = small ? 5 : 50;
        if (m_dwSpace < least) m_dwSpace = least;
        const int pick = SnapSpacePick(items, m_dwSpace, small);
        if (pick >= 0) combo->SelectItem(pick, false);
    }
    SetText("editsnaptime", std::to_string(m_nInterval < kIntervalMin ? kIntervalMin : m_nInterval));
    SetText("editsnapnum", std::to_string(m_nCount == 0 ? kCountMin : m_nCount));
    m_bFilling = false;
}

int CNcSysMgrRecSnap::SelectedEntry() const {
    CComboUI* combo = Combo("recsnapcombochannel");
    if (!combo || combo->GetCurSel() < 0 || !Combo("recsnapweek") || Combo("recsnapweek")->GetCurSel() < 0) return -1;
    return m_pSched->FindChannelIndex(uint32_t(combo->GetItemAt(combo->GetCurSel())->GetTag()));
}

int CNcSysMgrRecSnap::SelectedDay() const {
    CComboUI* week = Combo("recsnapweek");
    return week ? week->GetCurSel() : -1;
}

unsigned CNcSysMgrRecSnap::CheckedMask() const {
    unsigned mask = 0;
    for (int s = 0; s < kSegs; ++s)
        if (Checked(kSegChecks[s])) mask |= 1u << s;
    return mask;
}

bool CNcSysMgrRecSnap::LastShownHasDuplicate() const {
    CComboUI* combo = Combo("recsnapcombochannel");
    if (!combo || m_nLastChannel < 0 || m_nLastChannel >= combo->GetCount() || m_nLastDay < 0) return false;
    const int entry = m_pSched->FindChannelIndex(uint32_t(combo->GetItemAt(m_nLastChannel)->GetTag()));
    return m_pSched->HasDuplicateSegment(entry, m_nLastDay, CheckedMask());
}

void CNcSysMgrRecSnap::ShowDay() {
    const int entry = SelectedEntry(), day = SelectedDay();
    if (entry < 0 || day < 0 || day >= kDays) return;
    const bool filling = m_bFilling;
    m_bFilling = true;
    for (int s = 0; s < kSegs; ++s) {
        const uint8_t* g = m_pSched->Seg(entry, day, s);
        SetChecked(kSegChecks[s], g[kEnable] != 0);
        Enable(kBegins[s], g[kEnable] != 0);
        Enable(kEnds[s], g[kEnable] != 0);
        m_atBegin[s] = TimeOfDay(g[kStartHour], g[kStartMin]);
        m_atEnd[s] = TimeOfDay(g[kEndHour], g[kEndMin]);
    }
    UpdateData(nullptr, false);
    m_bFilling = filling;
}

bool CNcSysMgrRecSnap::CheckData(CControlUI*) {
    CComboUI* combo = Combo("recsnapcombochannel");
    if (!combo || combo->GetCurSel() < 0) return true;
    const TSegFault f = m_pSched->CheckSegments();
    if (f.entry < 0) return true;
    char text[512];
    std::snprintf(text, sizeof text, "%s%s%s%d%s%d%s", LangStr(29033), ChannelName(f.entry).c_str(), LangStr(29034),
                  f.day + 1, LangStr(29035), f.seg + 1, LangStr(29036));
    m_pTips->ShowError(text);
    return false;
}

bool CNcSysMgrRecSnap::GlobalChanged() const {
    uint8_t now[kGlobalExtLen] = {}, then[kGlobalExtLen] = {};
    PackGlobalRecExt(m_tGlobal, now);
    PackGlobalRecExt(m_tGlobalLoaded, then);
    return std::memcmp(now, then, m_bExtended ? kGlobalExtLen : kGlobalLen) != 0;
}

bool CNcSysMgrRecSnap::IsModified(CControlUI*) {
    if (m_pSched->RecordsChanged()) {
        UikitLogInfo("[Debug] RecordParam changed\n");
        return true;
    }
    if (m_pSched->WeeksChanged()) {
        UikitLogInfo("[Debug] TimeTable changed\n");
        return true;
    }
    if (GlobalChanged()) {
        UikitLogInfo("[Debug] GlobalRecordParam changed\n");
        return true;
    }
    if (m_dwSpace != m_dwLoadedSpace || m_nInterval != m_nLoadedInterval || m_nCount != m_nLoadedCount) {
        UikitLogInfo("[Debug]GrabParam changed\n");
        UikitLogInfo("[Debug]oldSpace = %d,Space = %d, oldInterval = %d, Interval = %d, oldPicNum = %d, PicNum = %d\n ",
                     int(m_dwLoadedSpace), int(m_dwSpace), m_nLoadedInterval, m_nInterval, m_nLoadedCount, m_nCount);
        return true;
    }
    return m_dwSnapFull != m_dwLoadedSnapFull;
}

void CNcSysMgrRecSnap::UpdateLanguage(CControlUI*) {
    CComboUI* combo = Combo("recsnapcombochannel");
    const int sel = combo ? combo->GetCurSel() : -1;
    m_bFilling = true;
    FillChannels("recsnapcombochannel");
    if (combo && sel >= 0 && sel < combo->GetCount()) combo->SelectItem(sel, false);
    if (CComboUI* week = Combo("recsnapweek")) week->Invalidate();
    m_bFilling = false;
    SetStrategyWidth();
}

bool CNcSysMgrRecSnap::SaveData(CControlUI*) {
    UpdateData(nullptr, true);
    if (!GetChannel()) return false;
    if (m_pSched->HasDuplicateSegment(SelectedEntry(), SelectedDay(), CheckedMask())) {
        m_pTips->ShowError(LangStr(28054));
        return false;
    }
    const TKind k = Kind();
    if (!(k.ab && k.version < kSnapRowVersion) && !SaveSnapParams()) return false;
    m_pSched->StoreWeeks();
    if (m_pSched->RecordsChanged() || GlobalChanged()) {
        if (!CheckData(nullptr)) return false;
        if (m_pSched->RecordsChanged() && !SaveChannelRecParams()) return false;
        if (GlobalChanged() && !SaveGlobalRecParam()) return false;
    }
    m_pTips->ShowSuccess(LangStr(29112));
    SetChannel(0);
    return true;
}

bool CNcSysMgrRecSnap::SaveSnapParams() {
    UpdateData(nullptr, true);
    const int interval = Number("editsnaptime"), count = Number("editsnapnum");
    // A refused value names what is wrong beside its edit, with the note that nothing was saved.
    const struct {
        bool valid;
        CTextNo text;
        const char* edit;
    } kChecks[] = {{IntervalValid(interval), TextNo(29030), "editsnaptime"},
                   {CountValid(count), TextNo(29031), "editsnapnum"}};
    for (const auto& c : kChecks)
        if (!c.valid) {
            m_pTips->ShowError((std::string(LangStrOf(c.text)) + "\n" + LangStr(29116)).c_str(), Find(c.edit));
            return false;
        }
    m_nInterval = interval;
    m_nCount = count;
    if (m_dwSpace == m_dwLoadedSpace && m_nInterval == m_nLoadedInterval && m_nCount == m_nLoadedCount &&
        m_dwSnapFull == m_dwLoadedSnapFull)
        return true;
    uint8_t set[kGrabSetLen];
    PackGrabSet(m_dwSpace, uint16_t(m_nInterval), uint16_t(m_nCount), set);
    IUikitNvr* nvr = Nvr();
    IPicDisp* pic = nvr ? nvr->PictureDispatcher() : nullptr;
    const uint16_t r =
        pic ? uint16_t(SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return pic->SetGrabPicConfig(set); })) : kNotConnected;
    if (r != 0) {
        m_pTips->ShowError(TSysMgrTips::ResultText(r).c_str(), Find("editsnapnum"));
    } else {
        m_dwLoadedSpace = m_dwSpace;
        m_nLoadedInterval = m_nInterval;
        m_nLoadedCount = m_nCount;
    }
    if (Kind().version >= kSnapFullVersion && m_dwSnapFull != m_dwLoadedSnapFull) {
        uint8_t block[kSnapFullLen];
        StoreLe32(block, m_dwSnapFull);
        if (SetNvrCfgParam(this, kSnapFullType, block, kSnapFullLen, 1)) m_dwLoadedSnapFull = m_dwSnapFull;
    }
    return true;
}

bool CNcSysMgrRecSnap::SaveChannelRecParams() {
    IUikitNvr* nvr = Nvr();
    INVRRecord* rec = nvr ? nvr->RecordDispatcher() : nullptr;
    Register(rec);
    bool result = true;
    for (int i = 0; i < m_pSched->Count(); ++i) {
        if (!m_pSched->Marked(i)) continue;
        const std::vector<uint8_t> req = m_pSched->ChannelRequest(i);
        const uint16_t r =
            rec ? uint16_t(SysMgrAwait(m_byNvrIndex, m_pTips,
                                       [&] { return rec->SetRecordParam(req.data(), uint32_t(req.size()), true); }))
                : kNotConnected;
        if (r != 0) {
            char text[512];
            std::snprintf(text, sizeof text, LangStr(29046), i + 1, TSysMgrTips::ResultText(r).c_str());
            m_pTips->ShowError(text);
            UikitLogError("(CDlgRecParamNvrSetCfg30)保存%d通道录像时间表失败\n", i);
            result = false;
            continue;
        }
        m_pSched->Saved(i);
    }
    if (rec && Window()) rec->UnSetWnd(reinterpret_cast<uintptr_t>(Window()));
    return result;
}

bool CNcSysMgrRecSnap::SaveGlobalRecParam() {
    m_tGlobal.base.afterAlarm = uint16_t(m_nAfterAlarm);
    m_tGlobal.keepByTime = Checked("checkEnableRecByTime") ? 1 : 0;
    uint8_t buf[kGlobalExtLen] = {};
    PackGlobalRecExt(m_tGlobal, buf);
    const uint32_t size = uint32_t(m_bExtended ? kGlobalExtLen : kGlobalLen);
    IUikitNvr* nvr = Nvr();
    INVRRecord* rec = nvr ? nvr->RecordDispatcher() : nullptr;
    const uint16_t r =
        rec ? uint16_t(SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return rec->SetGlobalRecParam30(buf, size); }))
            : kNotConnected;
    if (r != 0) {
        char text[512];
        std::snprintf(text, sizeof text, LangStr(29000), TSysMgrTips::ResultText(r).c_str());
        m_pTips->ShowError(text);
        return false;
    }
    m_tGlobalLoaded = m_tGlobal;
    return true;
}
