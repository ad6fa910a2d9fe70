/*
 * Fills the combos of the video output page from the mode lists in the NVR's cache and rebuilds
 * them whenever a notice, a monitor state or the operator changes what they depend on. Loading is
 * a chain: LoadData reads one record away from the window thread, then requests the output modes,
 * whose notices reach Notify and go on through OnScreenModeNotify to RefreshOutputs and
 * ShowOutputs. Each screen has a current record, a snapshot of it and a mode list; the combos hold
 * what the operator picked, and IsModified compares those picks with the snapshots. While the page
 * changes its own combos m_nFilling is raised, so that Notify does not take these changes for the
 * operator's. The resolution of a screen has to be rebuilt before its refresh rates, which belong
 * to the resolution selected.
 */
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "client/nvrmgmt/sysmgr/dlg_resolution_restore.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nc_output_data.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/nclib_wm.h"

using namespace vidout;
using G = EVoGroup;

namespace {

// Bits of the screens in a mask. TakeMonitorState makes them as 1 << output for outputs 0, 1 and
// 2, so the values have to stay 1, 2 and 4 in this order.
constexpr int kMaskMain = 1, kMaskMinor = 2, kMaskThird = 4;
constexpr uint32_t kOnvifWmsLen = 4;
// Index into the ONVIF record, so it has to stay below kOnvifWmsLen.
constexpr int kOnvifSingleByte = 2;
constexpr LPARAM kResultVideoConfigTip = 2;
// How long the load waits for the NVR's notices (output modes, monitor states).
constexpr UINT kAwaitTimer = 170, kAwaitMs = 30000;
constexpr int kNotReadText = 65102;
// Values of the connector items. They are compared directly with byOutputType of the main screen's
// record, so they follow the record's coding and not the order of the items.
enum { kOutVga = 0, kOutHdmi = 3, kOutHdmi1 = 4, kOutHdmi2 = 5 };
// Values of the "screentype" items, which differ from their indexes: three screens has value 3 but
// stands at index 2.
enum { kModeSingle = 0, kModeDual = 1, kModeThree = 3 };

// The combos of each screen.
struct TScreenCombos {
    const char* resolution;
    const char* refresh;
};
// In the order main, minor, third: CombosOf uses the EScreen value as the index.
constexpr TScreenCombos kCombos[] = {{"mainscreenresolution", "mainscreenrefresh"},
                                     {"minorwinresolution", "minorwinrefresh"},
                                     {"minorwinresolution2", "minorwinrefresh2"}};
const char* const kMinorRows[] = {"horminorwinmode", "horminorwinresolution", "horminorwinrefresh"};
const char* const kThirdRows[] = {"horminorwinmode2", "horminorwinresolution2", "horminorwinrefresh2"};

const TScreenCombos& CombosOf(EScreen s) { return kCombos[int(s)]; }

bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }

}  // namespace

// The kind has to be known before InitPage runs, since the kind decides which items each combo
// gets. Without an NVR the kind keeps its default.
CNcSysMgrVidOutput::CNcSysMgrVidOutput(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("screenparam", owner, nvrIndex),
      m_pTips(tips),
      m_monitorAsk(nvrIndex),
      m_load(owner, "screenparam", tips, nvrIndex) {
    if (IUikitNvr* nvr = UikitNvr(m_byNvrIndex)) {
        m_tKind.typeCode = nvr->GetNvrType();
        m_tKind.version = uint16_t(nvr->GetNvrVersion());
    }
    InitPage();
}

CNcSysMgrVidOutput::~CNcSysMgrVidOutput() {
    // A countdown still open ends with the page; its save sees the page gone and stops.
    *m_pAlive = false;
    if (m_pRestore) m_pRestore->End();
}

// ---- controls ----

CComboUI* CNcSysMgrVidOutput::Combo(const char* name) const {
    CControlUI* c = Find(name);
    return c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
}

// The way to tell whether something is selected. The -1 of Value cannot serve for that, because
// the values of supported modes are negative too.
bool CNcSysMgrVidOutput::HasSelection(const char* combo) const {
    CComboUI* c = Combo(combo);
    return c && c->GetCurSel() >= 0 && c->GetItemAt(c->GetCurSel());
}

// Parses the number that AddItem stored as decimal text in the item's user data.
long CNcSysMgrVidOutput::Value(const char* combo) const {
    if (!HasSelection(combo)) return -1;
    CComboUI* c = Combo(combo);
    return std::strtol(c->GetItemAt(c->GetCurSel())->GetUserData().GetData(), nullptr, 10);
}

// The value travels as text in the item's user data, where Value and SelectValue parse it back. A
// missing combo is found before the item is allocated, so nothing is left without an owner.
void CNcSysMgrVidOutput::AddItem(const char* combo, const char* text, long value) {
    CComboUI* c = Combo(combo);
    if (!c) return;
    auto* item = new CListLabelElementUI;
    item->SetText(text);
    item->SetUserData(std::to_string(value).c_str());
    c->Add(item);
}

// An index outside the list leaves the selection as it was; callers count on this when a kind has
// fewer items than the index they ask for. The raised counter makes Notify drop a selection notice
// sent during the call.
void CNcSysMgrVidOutput::Select(const char* combo, int index) {
    CComboUI* c = Combo(combo);
    if (!c || index < 0 || index >= c->GetCount()) return;
    ++m_nFilling;
    c->SelectItem(index, false);
    --m_nFilling;
}

// Searches from the end, so of several items with one value the last is taken. Without a match the
// old selection stays, and a caller that needs to know has to compare Value afterwards.
void CNcSysMgrVidOutput::SelectValue(const char* combo, long value) {
    CComboUI* c = Combo(combo);
    if (!c) return;
    for (int i = c->GetCount() - 1; i >= 0; --i)
        if (std::strtol(c->GetItemAt(i)->GetUserData().GetData(), nullptr, 10) == value) return Select(combo, i);
}

// Changes the first label directly inside the row and stops there; further labels and the controls
// beside them keep their texts.
void CNcSysMgrVidOutput::SetRowCaption(const char* row, const char* text) {
    auto* box = dynamic_cast<CContainerUI*>(Find(row));
    for (int i = 0; box && i < box->GetCount(); ++i)
        if (CControlUI* c = box->GetItemAt(i); c && strcasecmp(c->GetClass(), "LabelUI") == 0) {
            c->SetText(text);
            return;
        }
}

bool CNcSysMgrVidOutput::SupportedOnly() const {
    auto* box = dynamic_cast<CCheckButtonUI*>(Find("SupportResolution"));
    return box && box->GetCheck();
}

void CNcSysMgrVidOutput::SetSupportedOnly(bool checked) {
    if (auto* box = dynamic_cast<CCheckButtonUI*>(Find("SupportResolution"))) box->SetCheck(checked);
}

// Replaces all items and selects r.selected. An empty result just clears the combo, and an index
// outside the new list selects nothing.
void CNcSysMgrVidOutput::Fill(const char* combo, const TListResult& r) {
    if (CComboUI* c = Combo(combo)) {
        ++m_nFilling;
        c->RemoveAll();
        --m_nFilling;
    }
    for (const TListItem& item : r.items) AddItem(combo, item.text.c_str(), item.value);
    Select(combo, r.selected);
}

// ---- start-up and loading ----

bool CNcSysMgrVidOutput::InitPage() {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    // Having no NVR counts as success here: the combos simply stay as they are.
    if (!nvr) return true;
    const TVoKind& k = m_tKind;
    SetSupportedOnly(false);
    m_bRestoreTip = false;
    // Emptied first, so that a repeated call does not add the items twice. The resolution and
    // refresh combos need no such step, as Fill clears them itself.
    for (const char* c : {"screentype", "outputtype", "minorwinmode", "minorwinmode2"})
        if (CComboUI* combo = Combo(c)) combo->RemoveAll();
    // Screen modes.
    AddItem("screentype", LangStr(20116), kModeSingle);
    Select("screentype", 0);
    // The kind decides how many screens are offered. "Single" is there for each kind and stands at
    // index 0, "dual" comes at index 1 and "three" at index 2; ApplyScreenMode selects by these
    // indexes.
    if (k.AB()) {
        Show("hordescripition", false);
        Show("horsupportresolution", false);
        Enable("screentype", false);
        if (k.CoreDual() || k.In(G::L)) AddItem("screentype", LangStr(20117), kModeDual);
    } else if (!(k.In(G::V) || k.In(G::F) || k.In(G::R) || k.In(G::G))) {
        AddItem("screentype", LangStr(20117), kModeDual);
        if (k.JN()) AddItem("screentype", LangStr(20419), kModeThree);
        // Locked until the first mode notice: OnScreenModeNotify unlocks it for the kinds that may
        // change the screen count.
        Enable("screentype", false);
    }
    // Connectors of the main screen.
    const bool l = k.In(G::L);
    // Kinds of group L name the connectors differently, but the item values stay the same, so the
    // rest of the page needs no special case for them.
    AddItem("outputtype", l ? "HDMI1/VGA" : "VGA", kOutVga);
    AddItem("outputtype", l ? "HDMI2" : "HDMI", kOutHdmi);
    if (!k.AB()) {
        AddItem("outputtype", "HDMI1", kOutHdmi1);
        AddItem("outputtype", "HDMI2", kOutHdmi2);
    }
    // Nothing can be edited before the modes are there. OnScreenModeNotify enables the resolution
    // and refresh combos, ShowOutputs the connector, and that for AN kinds.
    for (const char* c : {"outputtype", "mainscreenresolution", "mainscreenrefresh"}) Enable(c, false);
    // Connectors of the minor and third screens, shown only.
    if (k.In(G::W) || k.In(G::X)) {
        AddItem("minorwinmode", "HDMI", kOutHdmi);
    } else if (k.JN()) {
        // VGA at index 0 and HDMI2 at index 1 in both combos; ApplyMinorOutput selects by these
        // indexes.
        for (const char* c : {"minorwinmode", "minorwinmode2"}) {
            AddItem(c, "VGA", kOutVga);
            AddItem(c, "HDMI2", kOutHdmi2);
        }
    } else {
        // Where both items exist, their order is the reverse of "outputtype". Equal indexes
        // therefore give the two screens different connectors: main on VGA (index 0) pairs with
        // minor on HDMI (index 0), main on HDMI (index 1) with minor on VGA (index 1).
        if (k.CoreDual() || k.In(G::AM)) AddItem("minorwinmode", l ? "HDMI2" : "HDMI", kOutHdmi);
        AddItem("minorwinmode", l ? "HDMI1/VGA" : "VGA", kOutVga);
    }
    if (k.HI() || k.JN()) Enable("screentype", false);
    CComboUI* minor = Combo("minorwinmode");
    if (!minor || minor->GetCount() == 0) return false;
    Select("minorwinmode", 0);
    Enable("minorwinmode", false);
    const char* const captions[] = {k.JN() ? LangStr(20420) : LangStr(20104), k.JN() ? LangStr(20421) : LangStr(20105),
                                    k.JN() ? LangStr(20422) : LangStr(20106)};
    // Pairs the captions with kMinorRows by position: mode, resolution, refresh rate. The rows
    // stay hidden until ShowMinorRows learns the screen mode.
    for (int i = 0; i < 3; ++i) {
        SetRowCaption(kMinorRows[i], captions[i]);
        Show(kMinorRows[i], false);
    }
    Enable("minorwinresolution", false);
    Enable("minorwinrefresh", false);
    CComboUI* third = Combo("minorwinmode2");
    if (!third || third->GetCount() == 0) return false;
    Select("minorwinmode2", 0);
    Enable("minorwinmode2", false);
    for (const char* row : kThirdRows) Show(row, false);
    Enable("minorwinresolution2", false);
    Enable("minorwinrefresh2", false);
    // Leaves out the main screen's bit, so the lists are shown at once from the cache and no read
    // of the NVR is started.
    RefreshOutputs(kMaskMinor | kMaskThird);
    return true;
}

// True means that the read was handed over, not that data has come; false means there is no NVR or
// no dispatcher to ask.
bool CNcSysMgrVidOutput::LoadData(CControlUI*) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (!disp) return false;
    // Carries the answer from the reading thread to the window's handler, so the read itself
    // touches no member of the page.
    struct TRead {
        uint8_t status[kOnvifWmsLen] = {};
        bool read = false;
    };
    // The ONVIF switch record waits for the NVR: it is read on the asker's thread; the
    // output modes are asked once it has answered and come as the NVR's notices.
    m_load.Ask<TRead>(
        TRead{}, [disp](TRead& r) { r.read = disp->GetSystemOnvifWmsCfg(r.status, kOnvifWmsLen) == 0; },
        [this](const TRead& r) {
            // A failed read keeps the earlier value, and the output modes are requested all the
            // same.
            if (r.read) m_bySingleForced = r.status[kOnvifSingleByte];
            // Looked up again, because the answer runs later than the request and the NVR may have
            // gone in between.
            IUikitNvr* now = UikitNvr(m_byNvrIndex);
            INVRDisp* modes = now ? now->Dispatcher() : nullptr;
            if (!modes) return;
            // The main and the minor screen's modes come as notices: the load lasts until then.
            if (modes->GetOutputModeInfo30() == NCLIB_OK) {
                // Set once the request is accepted; a refused one leaves nothing to wait for. Both
                // bits make 3: the main screen's notice leaves 2, the minor one's leaves 0, which
                // ends this part of the wait in whichever order they come.
                m_nModesDue = kMaskMain | kMaskMinor;
                UpdateAwaited();
            }
            UikitLogInfo("[nc双屏]发送获取视频数据请求，等待nty...\n");
        });
    return true;
}

// ---- the NVR's notices ----

void CNcSysMgrVidOutput::OnScreenModeNotify(int mask) {
    // Clears just the bits of this notice, so a repeated or unasked one changes nothing in the
    // wait.
    m_nModesDue &= ~mask;
    const TVoKind& k = m_tKind;
    // For HI, AB and JN kinds the screen count is shown but cannot be changed here.
    Enable("screentype", !(k.HI() || k.AB() || k.JN()));
    Enable("mainscreenresolution", true);
    Enable("mainscreenrefresh", true);
    Enable("minorwinresolution", k.In(G::U));
    Enable("minorwinrefresh", k.In(G::U));
    Enable("minorwinresolution2", k.JN());
    Enable("minorwinrefresh2", k.JN());
    // The current mode being one the monitor does not support turns the filter off.
    TMainScrMode main;
    TScreenModes modes;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INCLibData* cache = nvr ? nvr->Cache() : nullptr;
    if (cache) {
        // The list and the capability array run in parallel: caps entry i tells whether mode i of
        // the list is supported.
        TNcScreenInfo rec{}, list[kModes]{};
        uint8_t caps[kModes * sizeof(TScrModeCap)] = {};
        cache->GetMainScreenInfo(&rec, list, caps);
        // Copies the leading bytes of the cache's record into the page's type, which relies on
        // both having the same layout.
        std::memcpy(static_cast<void*>(&main), &rec, sizeof main);
        std::memcpy(static_cast<void*>(modes.caps), caps, sizeof caps);
        bool found = false;
        for (int i = 0; i < kModes; ++i) {
            const TNcScreenInfo& m = list[i];
            if (m.wWidth == main.wX && m.wHeight == main.wY && m.wRate == main.wRate) {
                found = true;
                if (modes.caps[i].dwSupport != 1) SetSupportedOnly(false);
                break;
            }
        }
        // Reached when the main screen's current mode is not in its list. With more than one
        // screen in use the minor screen's current mode is then looked up the same way in its own
        // list.
        if (!found && main.byDoubleScreen != 0) {
            TNcAuxScreenInfo aux{};
            TMinorScrMode minorList[kModes];
            cache->GetAuxScreenInfo(&aux, reinterpret_cast<uint8_t*>(minorList), caps);
            std::memcpy(static_cast<void*>(modes.caps), caps, sizeof caps);
            TMinorScrMode cur;
            std::memcpy(static_cast<void*>(&cur), &aux, sizeof cur);
            for (int i = 0; i < kModes; ++i)
                if (minorList[i].wX == cur.wX && minorList[i].wY == cur.wY && minorList[i].wRate == cur.wRate) {
                    if (modes.caps[i].dwSupport != 1) SetSupportedOnly(false);
                    break;
                }
        }
    }
    // Comes after the filter box is settled, because the lists are built according to it. The
    // argument is false since a notice is no edit by the operator and must not mark the page as
    // changed.
    OnScreenTypeChanged(false);
    RefreshOutputs(mask);
    // Each mode notice sends its own request, so several states can be due at the same time;
    // m_nStatesDue counts them.
    AskMonitorState();
    UpdateAwaited();
}

void CNcSysMgrVidOutput::AskMonitorState() {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (!disp) return;
    // The states come as the NVR's notices, one for each request; the load awaits them.
    ++m_nStatesDue;
    // Takes back the count of a request that will get no notice; otherwise the load would wait for
    // the timeout. The test for zero matters because OnAwaitTimeout may have cleared the count
    // already.
    auto refused = [this](int rc) {
        if (rc == NCLIB_OK) return;
        UikitLogError("[Debug] monitor state request refused (%d)\n", rc);
        if (m_nStatesDue > 0) --m_nStatesDue;
        UpdateAwaited();
    };
    // The request leaves the page's counters alone; they are changed by the function it returns,
    // which is the answer.
    const bool asked = m_monitorAsk.Ask([disp, refused]() -> CNvrAsker::Answer {
        const int rc = disp->GetMonitorConnstat();
        return [refused, rc] { refused(rc); };
    });
    if (!asked) refused(disp->GetMonitorConnstat());  // no hand-over window: sent from here
}

// Sets the timer when the waiting begins and kills it when the waiting ends. Notices in between do
// not restart it, so the 30 seconds cover the whole wait. Await has to come last, as both tests
// compare with the state it replaces.
void CNcSysMgrVidOutput::UpdateAwaited() {
    const bool awaited = m_nModesDue != 0 || m_nStatesDue > 0;
    if (CControlUI* page = Find("screenparam"); page && m_pOwner) {
        if (awaited && !m_load.Awaiting()) m_pOwner->SetTimer(page, kAwaitTimer, kAwaitMs);
        if (!awaited && m_load.Awaiting()) m_pOwner->KillTimer(page, kAwaitTimer);
    }
    m_load.Await(awaited);
}

void CNcSysMgrVidOutput::OnAwaitTimeout() {
    // Logged before the counters are cleared, because the message depends on them.
    UikitLogError("[Debug] video output: %s not come from the NVR in time\n",
                  m_nModesDue ? "the output modes have" : "the monitor states have");
    // Gives up on everything due. Notices that come later are still shown, as their handlers do
    // not require that anything is awaited.
    m_nModesDue = m_nStatesDue = 0;
    UpdateAwaited();
    // The page shows what came; a save without the monitors' state is refused as it would be.
    CControlUI* page = Find("screenparam");
    if (m_pTips && page && page->IsVisible()) m_pTips->ShowError(LangStr(kNotReadText));
}

// Copies the cache's record and mode list of one screen into the page. Without a cache the earlier
// data stays. Support marks come back from the cache with each call, so whoever wants them cleared
// has to do it afterwards.
void CNcSysMgrVidOutput::ReadCache(EScreen screen) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INCLibData* cache = nvr ? nvr->Cache() : nullptr;
    if (!cache) return;
    uint8_t caps[kModes * sizeof(TScrModeCap)] = {};
    if (screen == EScreen::Main) {
        TNcScreenInfo rec{}, list[kModes]{};
        cache->GetMainScreenInfo(&rec, list, caps);
        std::memcpy(static_cast<void*>(&m_tMain), &rec, sizeof m_tMain);
        // The main screen's list has a wider record type, so width, height and rate are picked out
        // one by one. The lists of the other screens are written straight into s.modes below.
        for (int i = 0; i < kModes; ++i) m_tMainModes.modes[i] = {list[i].wWidth, list[i].wHeight, list[i].wRate};
        std::memcpy(static_cast<void*>(m_tMainModes.caps), caps, sizeof caps);
        return;
    }
    TNcAuxScreenInfo aux{};
    TScreenModes& s = screen == EScreen::Minor ? m_tMinorModes : m_tThirdModes;
    TMinorScrMode& rec = screen == EScreen::Minor ? m_tMinor : m_tThird;
    if (screen == EScreen::Minor)
        cache->GetAuxScreenInfo(&aux, reinterpret_cast<uint8_t*>(s.modes), caps);
    else
        cache->GetAuxScreen2Info(&aux, reinterpret_cast<uint8_t*>(s.modes), caps);
    std::memcpy(static_cast<void*>(&rec), &aux, sizeof rec);
    std::memcpy(static_cast<void*>(s.caps), caps, sizeof caps);
}

// The largest resolution to offer. One screen gets the full limit; with more screens it depends on
// the kind.
TLimit CNcSysMgrVidOutput::Limit(bool single) const {
    const TVoKind& k = m_tKind;
    if (single || k.In(G::W) || k.In(G::X) || k.JN() || k.HI() || k.CoreDual() || k.In(G::A2)) return kLimitFull;
    return kLimitDual;
}

// Builds the resolution list of one screen and selects the item for w x h that the builder names.
// The screen mode and the filter are taken from the controls, but the main connector from the
// record last read.
void CNcSysMgrVidOutput::RebuildResolution(EScreen screen, uint16_t w, uint16_t h, TLimit limit) {
    TScreenModes& s = screen == EScreen::Main ? m_tMainModes : screen == EScreen::Minor ? m_tMinorModes : m_tThirdModes;
    TResolutionArgs a;
    a.screen = screen;
    a.width = w;
    a.height = h;
    a.maxWidth = limit.w;
    a.maxHeight = limit.h;
    a.mainOutputType = m_tMain.byOutputType;
    a.screenType = int(Value("screentype"));
    a.supportedOnly = SupportedOnly();
    if (screen == EScreen::Main) {
        UikitLogInfo("MainWinResolution failed\n");
        IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
        if (!nvr || !nvr->Cache()) {
            UikitLogInfo(nvr ? "UpdateMain return1\n" : "UpdateMain return2\n");
            // An empty result clears the combo, so no modes of an NVR that has gone stay on offer.
            Fill(CombosOf(screen).resolution, {});
            return;
        }
        UikitLogInfo("bShowSupportResolutionOnly=%d", a.supportedOnly ? 1 : 0);
    }
    const TListResult r = BuildResolutionList(m_tKind, s, a);
    // The builder can ask for the filter to be switched off; the box then follows, and the list is
    // not built a second time.
    if (r.uncheck) SetSupportedOnly(false);
    Fill(CombosOf(screen).resolution, r);
}

// Lists the rates that go with w x h. Callers pass rate 0 when the resolution is not the one the
// NVR reported, as there is then no known rate to select.
void CNcSysMgrVidOutput::RebuildRefresh(EScreen screen, uint16_t w, uint16_t h, uint16_t rate) {
    const TScreenModes& s = screen == EScreen::Main    ? m_tMainModes
                            : screen == EScreen::Minor ? m_tMinorModes
                                                       : m_tThirdModes;
    Fill(CombosOf(screen).refresh, BuildRefreshList(m_tKind, s, screen, w, h, rate));
}

void CNcSysMgrVidOutput::RefreshOutputs(int mask) {
    // Screens other than the main one need nothing from block 4 and are shown before this returns.
    if (!(mask & kMaskMain)) return ShowOutputs(mask, false);
    // The main screen's mode record waits for the NVR: it is read on the asker's thread and
    // the outputs are shown with its answer, with those of the refreshes asked meanwhile.
    m_nRefreshMask |= mask;
    struct TRead {
        uint8_t block[sizeof(TMainScrMode)] = {};
        bool read = false;
    };
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    m_load.Ask<TRead>(
        TRead{}, [nvr](TRead& r) { r.read = nvr && nvr->GetSystemParam(kBlockMain, r.block, sizeof r.block) == 0; },
        [this](const TRead& r) {
            // Copied only after a successful read; otherwise ShowOutputs keeps the values that
            // came with the cache's record.
            if (r.read) std::memcpy(m_abyBlock4, r.block, sizeof m_abyBlock4);
            // The mask is taken and zeroed in one step, so one answer shows everything collected
            // so far. A further answer that finds 0 refreshes no screen.
            ShowOutputs(std::exchange(m_nRefreshMask, 0), r.read);
            // Moved out of the member first, because taking a state can start another refresh of
            // the main screen. With three states held and the first starting such a refresh, the
            // second and third go back into the member and keep their order.
            const auto states = std::exchange(m_vMonitorStates, {});
            for (size_t i = 0; i < states.size(); ++i) {
                if (m_nRefreshMask & kMaskMain) {  // the rest wait for the next answer
                    m_vMonitorStates.assign(states.begin() + long(i), states.end());
                    break;
                }
                TakeMonitorState(states[i].first, states[i].second);
            }
        });
}

// Brings the screens of the mask onto the page: cache to record, record to snapshot, then the
// combos. Runs with block 4 already read or given up, so it does not wait for the NVR.
void CNcSysMgrVidOutput::ShowOutputs(int mask, bool block4Read) {
    const TVoKind& k = m_tKind;
    const bool single = Combo("screentype") && Combo("screentype")->GetCurSel() == 0;
    bool found = false;
    if (mask & kMaskMain) {
        ReadCache(EScreen::Main);
        // Without a monitor there is nothing that could support a mode, so the marks just read
        // from the cache are cleared before the lists are built.
        if (m_nMainMonitor == 0) {
            ClearSupport(m_tMainModes);
            UikitLogInfo("[Debug] 主屏支持列表置空，m_bGetMainMonitorState = FALSE\n");
        }
        if (k.HI()) ComputeCounters(m_tMainModes);
        // For these two fields block 4 overrides the cache's record; everything else stays as
        // cached.
        if (block4Read) {
            TMainScrMode block;
            std::memcpy(static_cast<void*>(&block), m_abyBlock4, sizeof block);
            m_tMain.byTransparency = block.byTransparency;
            m_tMain.byDoubleScreen = block.byDoubleScreen;
        }
        // Taken after block 4's fields are merged in. A snapshot from before that would make
        // IsModified see a change the operator never made.
        m_tMainSnap = m_tMain;
        ApplyScreenMode(m_tMain.byDoubleScreen);
        ShowMinorRows(m_tMain.byDoubleScreen);
        ApplyMinorOutput(m_tMain.byDoubleScreen);
        SelectValue("outputtype", m_tMain.byOutputType);
        // SelectValue keeps the old selection for a connector that is not in the list, so the
        // result is checked. When it matches, the minor and third screens are refreshed below even
        // if the mask lacks their bits.
        found = Value("outputtype") == m_tMain.byOutputType;
        if (k.CoreDual() || k.In(G::A2)) {
            // Sets the minor screen to the connector the main one leaves free, by the item order
            // made in InitPage.
            if (m_tMain.byOutputType == kOutVga) Select("minorwinmode", 0);
            if (m_tMain.byOutputType == kOutHdmi) Select("minorwinmode", 1);
        }
        if (k.AN()) Enable("outputtype", true);
        RebuildResolution(EScreen::Main, m_tMain.wX, m_tMain.wY, Limit(single));
        // Rates belong to a resolution, so without a selected one the rate list is left alone.
        if (HasSelection("mainscreenresolution")) RebuildRefresh(EScreen::Main, m_tMain.wX, m_tMain.wY, m_tMain.wRate);
    }
    if ((mask & kMaskMinor) || found) {
        ReadCache(EScreen::Minor);
        m_tMinorSnap = m_tMinor;
        if (m_nMinorMonitor == 0) {
            ClearSupport(m_tMinorModes);
            UikitLogInfo("[Debug] 辅屏支持列表置空，m_bGetMainMonitorState = FALSE\n");
        }
        if (k.HI()) ComputeCounters(m_tMinorModes);
        RebuildResolution(EScreen::Minor, m_tMinor.wX, m_tMinor.wY, Limit(single));
        RebuildRefresh(EScreen::Minor, m_tMinor.wX, m_tMinor.wY, m_tMinor.wRate);
    }
    if ((mask & kMaskThird) || found) {
        ReadCache(EScreen::Third);
        m_tThirdSnap = m_tThird;
        if (m_nThirdMonitor == 0) ClearSupport(m_tThirdModes);
        if (k.HI()) ComputeCounters(m_tThirdModes);
        // Kinds of groups W and J offer the third screen the full limit whatever the screen mode
        // is.
        const TLimit limit = k.In(G::W) || k.In(G::J) ? kLimitFull : Limit(single);
        RebuildResolution(EScreen::Third, m_tThird.wX, m_tThird.wY, limit);
        RebuildRefresh(EScreen::Third, m_tThird.wX, m_tThird.wY, m_tThird.wRate);
    }
    UikitLogInfo("[Nc双屏控制]当前主屏显示参数:[%d*%d:%dHz].透明度:%d.双屏模式:%d;辅屏显示参数:[%d*%d:%dHz].\n",
                 m_tMain.wX, m_tMain.wY, m_tMain.wRate, m_tMain.byTransparency, m_tMain.byDoubleScreen, m_tMinor.wX,
                 m_tMinor.wY, m_tMinor.wRate);
}

// Turns the NVR's mode number into an index of "screentype": 0 gives 0; 1, 4 and 5 give 1; 3 gives
// 2; 2 gives 0 for JN kinds and 1 for the others. If the kind has no item at that index, Select
// leaves the combo alone.
void CNcSysMgrVidOutput::ApplyScreenMode(int mode) {
    UikitLogInfo("[双屏变换]双屏模式:%d\n", mode);
    int item = 0;
    if (mode == 1 || mode == 4 || mode == 5) item = 1;
    if (mode == 2) item = m_tKind.JN() ? 0 : 1;
    if (mode == 3) item = 2;
    // The byte read from the ONVIF record overrides the mode: JN kinds are then shown as single.
    // ShowMinorRows makes the same exception, and the two have to agree.
    if (m_tKind.JN() && m_bySingleForced == 1) item = 0;
    Select("screentype", item);
}

// Takes the NVR's mode numbers as well as the values of "screentype", which are 0, 1 and 3 and
// mean the same in both.
void CNcSysMgrVidOutput::ShowMinorRows(int mode) {
    bool minor = mode == 1 || mode == 3 || mode == 4 || mode == 5 || (mode == 2 && !m_tKind.JN());
    bool third = mode == 3;
    if (m_tKind.JN() && m_bySingleForced == 1) minor = third = false;
    for (const char* row : kMinorRows) Show(row, minor);
    for (const char* row : kThirdRows) Show(row, third);
}

void CNcSysMgrVidOutput::ApplyMinorOutput(int mode) {
    // Kinds other than JN show the first connector here; ShowOutputs may correct it afterwards for
    // those with a choice, so this has to run before that.
    if (!m_tKind.JN()) return Select("minorwinmode", 0);
    if (mode < 1 || mode > 5) return;
    // With three screens the minor one is on HDMI2 and the third on VGA. With two, mode 4 means
    // HDMI2 and the others VGA.
    if (mode == 3) {
        Select("minorwinmode", 1);
        Select("minorwinmode2", 0);
    } else {
        Select("minorwinmode", mode == 4 ? 1 : 0);
    }
}

// Shows the rows for the selected screen mode and rebuilds the lists of all three screens, since
// the size limit depends on that mode. setChanged is true when the operator made the choice.
void CNcSysMgrVidOutput::OnScreenTypeChanged(bool setChanged) {
    if (!HasSelection("screentype")) {
        UikitLogInfo("[Debug]获取单双屏失败1\n");
        return;
    }
    const int v = int(Value("screentype"));
    ShowMinorRows(v);
    const TLimit limit = Limit(v == kModeSingle);
    // Copies of the values, with the main screen's record cut down to size and rate, so that one
    // loop can treat the three screens alike.
    const struct {
        EScreen screen;
        const TMinorScrMode cur;
        const TMinorScrMode snap;
    } screens[] = {
        {EScreen::Main, {m_tMain.wX, m_tMain.wY, m_tMain.wRate}, {m_tMainSnap.wX, m_tMainSnap.wY, m_tMainSnap.wRate}},
        {EScreen::Minor, m_tMinor, m_tMinorSnap},
        {EScreen::Third, m_tThird, m_tThirdSnap}};
    for (const auto& s : screens) {
        RebuildResolution(s.screen, s.cur.wX, s.cur.wY, limit);
        // A supported mode's value is negative: a selection is asked for, not a sign.
        if (!HasSelection(CombosOf(s.screen).resolution)) {
            if (s.screen == EScreen::Main) UikitLogInfo("[Debug]获取主分辨率失败3\n");
            if (s.screen == EScreen::Minor) UikitLogInfo("[Debug]获取辅屏分辨率失败1\n");
            continue;
        }
        const long item = Value(CombosOf(s.screen).resolution);
        CComboUI* refresh = Combo(CombosOf(s.screen).refresh);
        const bool same = ItemWidth(item) == s.cur.wX && ItemHeight(item) == s.cur.wY;
        // The resolution is still the recorded one and its rates are listed, so the list stays,
        // and with it a rate the operator may have picked.
        if (same && refresh && refresh->GetCount() > 0) continue;
        const bool snap = ItemWidth(item) == s.snap.wX && ItemHeight(item) == s.snap.wY;
        // The snapshot's rate is passed on just when the selected resolution is the snapshot's;
        // for another one it is 0.
        RebuildRefresh(s.screen, ItemWidth(item), ItemHeight(item), snap ? s.snap.wRate : 0);
    }
    if (setChanged) SetChannel(1);
}

void CNcSysMgrVidOutput::OnOutputTypeChanged() {
    // Pairs the connectors by index; an index that "minorwinmode" does not have leaves it
    // unchanged.
    if (CComboUI* out = Combo("outputtype")) Select("minorwinmode", out->GetCurSel());
    SetChannel(1);
    if (!m_tKind.In(G::A2)) return;
    // The two screens change places: the main screen takes the minor one's modes.
    const TMinorScrMode oldMain = {m_tMain.wX, m_tMain.wY, m_tMain.wRate}, oldMinor = m_tMinor;
    // Only the mode lists change places. The records and snapshots stay as read, so IsModified can
    // still compare the operator's choice with them. The lists have to be swapped before the
    // rebuilds below, which read them.
    std::swap(m_tMainModes, m_tMinorModes);
    const TLimit limit = Limit(Value("screentype") == kModeSingle);
    RebuildResolution(EScreen::Main, oldMinor.wX, oldMinor.wY, limit);
    RebuildRefresh(EScreen::Main, oldMinor.wX, oldMinor.wY, oldMinor.wRate);
    RebuildResolution(EScreen::Minor, oldMain.wX, oldMain.wY, limit);
    RebuildRefresh(EScreen::Minor, oldMain.wX, oldMain.wY, oldMain.wRate);
}

void CNcSysMgrVidOutput::OnResolutionChanged(EScreen screen) {
    if (HasSelection(CombosOf(screen).resolution)) {
        const long item = Value(CombosOf(screen).resolution);
        const TMinorScrMode snap = screen == EScreen::Main
                                       ? TMinorScrMode{m_tMainSnap.wX, m_tMainSnap.wY, m_tMainSnap.wRate}
                                   : screen == EScreen::Minor ? m_tMinorSnap
                                                              : m_tThirdSnap;
        const bool same = ItemWidth(item) == snap.wX && ItemHeight(item) == snap.wY;
        // With a snapshot of 1920 x 1080 at 60, choosing 1920 x 1080 passes 60 on to be selected
        // again, while choosing 1280 x 720 passes 0.
        RebuildRefresh(screen, ItemWidth(item), ItemHeight(item), same ? snap.wRate : 0);
    }
    // Marks the page as edited; without this mark IsModified reports no change whatever the combos
    // show.
    SetChannel(1);
}

void CNcSysMgrVidOutput::OnMonitorConnState(WPARAM wParam, LPARAM lParam) {
    // The NVR's index is in bits 16 to 23 of wParam: 0x00030000 gives 3.
    const int ins = int((wParam >> 16) & 0xFF);
    if (!UikitNvr(ins) || !lParam) {
        UikitLogInfo("接收显示器状态失败\n");
        return;
    }
    // The notice points at two 32-bit words, the output and whether a monitor is connected. They
    // are copied here because a state may be held back until after this call.
    uint32_t rec[2];
    std::memcpy(rec, reinterpret_cast<const void*>(lParam), sizeof rec);
    // States can also come unasked, when a monitor is plugged in for example, so the count must
    // not go below zero.
    if (m_nStatesDue > 0) --m_nStatesDue;
    // A state is taken against the outputs as shown: one that comes while the main screen's
    // record is being read waits for its answer.
    if (m_nRefreshMask & kMaskMain)
        m_vMonitorStates.push_back({rec[0], rec[1]});
    else
        TakeMonitorState(rec[0], rec[1]);
    UpdateAwaited();
}

// Notes the state of one output and refreshes the screen it concerns. What the output number means
// depends on the kind, which is why there are three separate branches.
void CNcSysMgrVidOutput::TakeMonitorState(uint32_t output, uint32_t connected) {
    // Counts a held state when it is taken, not when it arrives, and also counts one that the
    // branches below ignore.
    ++m_nMonitorNotices;
    const TVoKind& k = m_tKind;
    // Here the output number is the screen itself. Shifting gives its mask bit: output 2 gives 4,
    // the third screen.
    if (k.In(G::J)) {
        int* states[] = {&m_nMainMonitor, &m_nMinorMonitor, &m_nThirdMonitor};
        if (output > 2) return;
        *states[output] = connected != 0;
        return RefreshOutputs(1 << output);
    }
    // Output 0 is the main screen and any other number the minor one. The connector is not told
    // apart, so both main flags follow the same state.
    if (k.In(G::S) || k.HI()) {
        if (output == 0) {
            m_nMainMonitor = connected != 0;
            m_bVgaMain = m_bHdmiMain = connected != 0;
            return RefreshOutputs(kMaskMain);
        }
        m_nMinorMonitor = connected != 0;
        return RefreshOutputs(kMaskMinor);
    }
    // For the remaining kinds, values other than 0 and 1 are no usable state and are dropped.
    if (connected > 1) return;
    // Outputs 0 and 1 stand for the VGA and HDMI connectors. A state counts for the main screen
    // just when "outputtype" shows that connector; otherwise it is ignored.
    if (output == 0 && Value("outputtype") == kOutVga) {
        m_nMainMonitor = int(connected);
        m_bVgaMain = connected != 0;
        UikitLogInfo(connected ? "[Debug] m_bVgaMainState = true;\n" : "[Debug] m_bVgaMainState = false;\n");
        RefreshOutputs(kMaskMain);
    } else if (output == 1 && Value("outputtype") == kOutHdmi) {
        m_nMinorMonitor = int(connected);
        m_bHdmiMain = connected != 0;
        UikitLogInfo(connected ? "[Debug] m_bHdmiMainState = true\n" : "[Debug] m_bHdmiMainState = false\n");
        RefreshOutputs(kMaskMain);
    } else if (output == 2) {
        m_nMinorMonitor = int(connected);
        RefreshOutputs(kMaskMinor);
    }
}

void CNcSysMgrVidOutput::OnSupportResolutionClick() {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) {
        UikitLogInfo("[Debug] CheckSuuport failed1!\n");
        return;
    }
    if (!nvr->Cache()) {
        UikitLogInfo("[Debug] CheckSupport failed!\n");
        return;
    }
    if (m_tKind.Supports()) {
        if (!HasSelection("screentype")) {
            UikitLogInfo("[Debug] GetDisplayMode failed \n");
            return;
        }
        const long v = Value("screentype");
        // Tells the operator which screens have no supported mode: text 29051 for main and minor,
        // 29050 for the main one, 29052 for the minor one. The minor screen matters only when more
        // than one screen is selected. In each case the filter is switched off again, as it would
        // leave nothing to choose.
        if (m_tMainModes.noSupported) {
            m_pTips->ShowError(v != 0 && m_tMinorModes.noSupported ? LangStr(29051) : LangStr(29050));
            SetSupportedOnly(false);
        } else if (v != 0 && m_tMinorModes.noSupported) {
            m_pTips->ShowError(LangStr(29052));
            SetSupportedOnly(false);
        }
        UikitLogInfo("[Debug]Click Support Resultion\n");
    }
    // Rebuilds the lists with the box as it stands now, possibly just cleared above. It has to
    // come after the checks for that reason.
    OnScreenTypeChanged(false);
    SetChannel(1);
}

bool CNcSysMgrVidOutput::Notify(TNotifyUI& msg) {
    // The NVR's notices carry their message number in dwTimestamp. They are handled before the
    // m_nFilling test, so they are not lost while the page changes its combos.
    switch (msg.dwTimestamp) {
        case WM_NCLIB_NVR_MAINSCRMODE_NTY30: OnScreenModeNotify(kMaskMain); return false;
        case WM_NCLIB_NVR_MINORSCRMODE_NTY30: OnScreenModeNotify(kMaskMinor); return false;
        case WM_NCLIB_SET_VIDEOCONFIG_RES:
            // Noted only with more than one screen selected; with nothing selected Value gives -1,
            // which does not count either.
            if (msg.lParam == kResultVideoConfigTip && Value("screentype") > 0) m_bRestoreTip = true;
            return false;
        case WM_NCLIB_MON_CONNSTAT_NTY: OnMonitorConnState(msg.wParam, msg.lParam); return false;
        default: break;
    }
    if (Is(msg, uinotify::kCtrlnTimer) && msg.wParam == kAwaitTimer && msg.pSender &&
        msg.pSender == Find("screenparam")) {
        // The timer would fire again every 30 seconds, so it is stopped at its first tick.
        if (m_pOwner) m_pOwner->KillTimer(msg.pSender, kAwaitTimer);
        OnAwaitTimeout();
        return true;
    }
    // Drops events the page caused itself. Without this, filling a combo would mark the page as
    // edited and start further rebuilds.
    if (m_nFilling || !msg.pSender) return false;
    const std::string name = msg.pSender->GetName().GetData();
    if (Is(msg, uinotify::kBnClick) && name == "SupportResolution") {
        OnSupportResolutionClick();
        return true;
    }
    if (!Is(msg, uinotify::kCbnItemselect)) return false;
    if (name == "outputtype") {
        OnOutputTypeChanged();
    } else if (name == "screentype") {
        OnScreenTypeChanged(true);
    } else if (name == "mainscreenresolution") {
        OnResolutionChanged(EScreen::Main);
    } else if (name == "minorwinresolution") {
        OnResolutionChanged(EScreen::Minor);
    } else if (name == "minorwinresolution2") {
        OnResolutionChanged(EScreen::Third);
    } else if (name == "mainscreenrefresh" || name == "minorwinrefresh" || name == "minorwinrefresh2") {
        // No other list depends on a refresh rate, so marking the page as edited is enough.
        SetChannel(1);
    } else {
        return false;
    }
    return true;
}

bool CNcSysMgrVidOutput::IsModified(CControlUI*) {
    // What the operator chose against what was read: the page's records change only on a save.
    if (Loading() || !GetChannel()) return false;
    // Starts from the record as read and lays the selected values over it. A combo without a
    // selection leaves its field as it was, so an empty list does not count as a change.
    TMainScrMode main = m_tMain;
    if (HasSelection("screentype")) main.byDoubleScreen = uint8_t(Value("screentype"));
    if (HasSelection("outputtype")) main.byOutputType = uint8_t(Value("outputtype"));
    if (HasSelection("mainscreenresolution")) {
        main.wX = ItemWidth(Value("mainscreenresolution"));
        main.wY = ItemHeight(Value("mainscreenresolution"));
    }
    if (HasSelection("mainscreenrefresh")) main.wRate = ItemRate(Value("mainscreenrefresh"));
    // Compares the whole record, including fields the page does not offer; these come from the
    // same read on both sides and so do not differ.
    if (std::memcmp(&main, &m_tMainSnap, sizeof main) != 0) {
        UikitLogInfo("[Debug] MainScrMode changed\n");
        return true;
    }
    TMinorScrMode minor = m_tMinor;
    if (HasSelection("minorwinresolution")) {
        minor.wX = ItemWidth(Value("minorwinresolution"));
        minor.wY = ItemHeight(Value("minorwinresolution"));
    }
    if (HasSelection("minorwinrefresh")) minor.wRate = ItemRate(Value("minorwinrefresh"));
    if (std::memcmp(&minor, &m_tMinorSnap, sizeof minor) != 0) {
        UikitLogInfo("[Debug] MinorScrMode changed\n");
        return true;
    }
    return false;
}

// Replaces the texts in place and finds each by the item's value, since the number of items
// depends on the kind. Items are neither removed nor added, so the selection stays.
void CNcSysMgrVidOutput::UpdateLanguage(CControlUI*) {
    CComboUI* c = Combo("screentype");
    if (!c) return;
    const struct {
        long value;
        CTextNo text;
    } kTexts[] = {{kModeSingle, TextNo(20116)}, {kModeDual, TextNo(20117)}, {kModeThree, TextNo(20419)}};
    for (int i = 0; i < c->GetCount(); ++i)
        for (const auto& t : kTexts)
            if (std::strtol(c->GetItemAt(i)->GetUserData().GetData(), nullptr, 10) == t.value)
                c->GetItemAt(i)->SetText(LangStrOf(t.text));
    c->Invalidate();
}
