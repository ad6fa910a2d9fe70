/*
 * Runs a settings page that reads one block of screens and connectors from an NVR, lets the
 * operator edit it in combo boxes and sends it back whole. LoadData only asks for the block; the
 * answer comes through Notify, which copies it into m_tCur and m_tSnap and fills the combos. Combo
 * events then change m_tCur, and IsModified compares it with m_tSnap. SaveData sends m_tCur, runs
 * a countdown window, and either moves the snapshot forward or sends the old one back. Combos are
 * filled in the order connector, resolution, refresh, because each list is built from the
 * selection before it.
 */
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output5024.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/nvrmgmt/sysmgr/dlg_resolution_restore.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/container.h"
#include "compat/uitk/label.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

using namespace vidout;

namespace {

// The three combos of each screen, and the rows of the minor and third screens.
struct TScreenCombos {
    const char* connector;
    const char* resolution;
    const char* refresh;
};
// The row number is the screen number used in the block's map (0, 1, 2), so the rows must stay in
// this order.
constexpr TScreenCombos kScreens[kConnectors] = {{"mainscreentype", "mainscreensolution", "mainscreenfresh"},
                                                 {"minorscreentype", "minorscreensolution", "minorscreenfresh"},
                                                 {"minorscreen2type", "minorscreen2solution", "minorscreen2fresh"}};
constexpr const char* kContainer = "screenparam1";
// These values serve as the user data of the connector items and as indexes into m_tCur.inter, so
// they must stay within 0 to kConnectors - 1.
constexpr uint16_t kVga = 0, kHdmi = 1, kHdmi2 = 2;
constexpr int kTextRestored = 61246, kNothingToSaveText = 65191;
// The result of a request that could not be made: the page's NVR is not there.
constexpr uint16_t kNotConnected = 56;
constexpr int kRightToLeftCodePage = 1255;  // Hebrew

// The widths of the resolution captions ("ResolutionStr", "ResolutionStr1") by language
// number; other languages keep the skin's.
const struct {
    int language;
    int width, width1;
} kCaptionWidths[] = {{1, 100, 130}, {2, 100, 130}, {3, 420, 400}, {4, 310, 400}, {5, 220, 400},
                      {6, 380, 450}, {7, 410, 400}, {8, 440, 440}, {9, 540, 600}};

bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }

}  // namespace

CNcSysMgrVidOutput5024::CNcSysMgrVidOutput5024(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage(kContainer, owner, nvrIndex), m_pTips(tips) {
    LayoutByLanguage();
}

bool CNcSysMgrVidOutput5024::InitPage() {
    LayoutByLanguage();
    return true;
}

// Runs again whenever the language changes or a block is shown, so each step sets its value
// outright instead of adding to what an earlier language left behind.
void CNcSysMgrVidOutput5024::LayoutByLanguage() {
    const int lang = CPaintManagerUI::GetLanguage();
    for (const auto& w : kCaptionWidths) {
        if (w.language != lang) continue;
        if (CControlUI* c = Find("ResolutionStr")) c->SetFixedWidth(w.width);
        // This caption is looked up through the whole window and not through Find, which sees only
        // the page's own container.
        if (CControlUI* c = m_pOwner ? m_pOwner->FindControl("ResolutionStr1") : nullptr) c->SetFixedWidth(w.width1);
    }
    // A right-to-left language reads each caption from its right end: that end stands where
    // the combo below it ends, however wide the caption is.
    const bool rtl = CPaintManagerUI::CodePageOfLanguage(lang) == kRightToLeftCodePage;
    for (const TScreenCombos& s : kScreens)
        for (const char* name : {s.connector, s.resolution, s.refresh}) AlignCaption(Find(name), rtl);
}

// Finds the caption as the first child of the combo's parent container. A combo that is missing,
// or whose container does not start with a label, is left as it is.
void CNcSysMgrVidOutput5024::AlignCaption(CControlUI* combo, bool rtl) {
    CControlUI* parent = combo ? combo->GetParent() : nullptr;
    auto* stack = parent ? static_cast<IContainerUI*>(parent->GetInterface(DUI_CTR_ICONTAINER)) : nullptr;
    CControlUI* item = stack ? stack->GetItemAt(0) : nullptr;
    auto* caption = item ? static_cast<CLabelUI*>(item->GetInterface("Label")) : nullptr;
    if (!caption) return;
    // All horizontal flags are cleared before one is set; otherwise a switch between left-to-right
    // and right-to-left languages would leave two of them combined.
    const UINT style = caption->GetTextStyle() & ~UINT(DT_LEFT | DT_CENTER | DT_RIGHT);
    caption->SetTextStyle(style | (rtl ? DT_RIGHT : DT_LEFT));
    const int comboWidth = combo->GetFixedWidth();
    const std::string name = caption->GetName().GetData();
    const bool sized = name == "ResolutionStr" || name == "ResolutionStr1";  // widths by language
    // Only captions without a width by language are resized: to the combo's width when
    // right-to-left, and back to 0, no fixed width, otherwise.
    if (!sized) caption->SetFixedWidth(rtl ? comboWidth : 0);
    RECT pad = caption->GetTextPadding();
    const int width = caption->GetFixedWidth();
    // The padding takes up whatever the caption has beyond its combo. A caption 420 wide over a
    // combo of 200 gets 220 on the right, so its text ends at 200. In a left-to-right language the
    // padding returns to 0.
    pad.right = rtl && width > comboWidth ? width - comboWidth : 0;
    caption->SetTextPadding(pad);
}

// The page can be destroyed while SaveData is still waiting in its countdown. End() makes that
// wait finish, and the release of m_pAlive along with the members is what SaveData's weak pointer
// notices afterwards. m_pRestore points to a local of SaveData, so it is set only while that
// window runs.
CNcSysMgrVidOutput5024::~CNcSysMgrVidOutput5024() {
    *m_pAlive = false;
    if (m_pRestore) m_pRestore->End();
}

// Returns null when there is no owner, no page container or no such control. Callers rely on this
// and skip the control, so a skin without one of the names still works.
CControlUI* CNcSysMgrVidOutput5024::Find(const char* name) const {
    CControlUI* page = m_pOwner ? m_pOwner->FindControl(kContainer) : nullptr;
    return page ? m_pOwner->FindSubControlByName(page, name) : nullptr;
}

CComboUI* CNcSysMgrVidOutput5024::Combo(const char* name) const {
    CControlUI* c = Find(name);
    return c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
}

// A filled combo can still have no selection, since Fill selects nothing when the list's selected
// index is negative.
bool CNcSysMgrVidOutput5024::HasSelection(const char* combo) const {
    CComboUI* c = Combo(combo);
    return c && c->GetCurSel() >= 0 && c->GetItemAt(c->GetCurSel());
}

// Reads back the decimal number that Fill stored as the item's user data. No selection gives -1,
// so callers check HasSelection or the range before they cast or unpack the result.
long CNcSysMgrVidOutput5024::Value(const char* combo) const {
    if (!HasSelection(combo)) return -1;
    CComboUI* c = Combo(combo);
    return std::strtol(c->GetItemAt(c->GetCurSel())->GetUserData().GetData(), nullptr, 10);
}

// Replaces the whole content of the combo; an empty list simply clears it.
void CNcSysMgrVidOutput5024::Fill(const char* combo, const TListResult& r) {
    CComboUI* c = Combo(combo);
    if (!c) return;
    // While this count is above zero Notify ignores events, so selecting an item from code does
    // not run the handlers meant for the operator's choice. It is a count and not a flag so that
    // nested fills would stay covered until the outermost one ends.
    ++m_nFilling;
    c->RemoveAll();
    for (const TListItem& i : r.items) {
        auto* item = new CListLabelElementUI;
        item->SetText(i.text.c_str());
        item->SetUserData(std::to_string(i.value).c_str());
        c->Add(item);
    }
    if (r.selected >= 0) c->SelectItem(r.selected, false);
    --m_nFilling;
}

// Goes by what the connector combo shows, not by the map in m_tCur.info. The result is null until
// a connector is selected; otherwise it points into m_tCur, so a write through it is a pending
// edit.
TDisplayInterface* CNcSysMgrVidOutput5024::InterfaceOf(int screen) {
    const long connector = Value(kScreens[screen].connector);
    return connector >= kVga && connector <= kHdmi2 ? &m_tCur.inter[connector] : nullptr;
}

// True means only that the request was issued. The page stays unloaded, and ignores its combos,
// until the answer reaches Notify.
bool CNcSysMgrVidOutput5024::LoadData(CControlUI*) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (!disp) return false;
    disp->GetDisplayParamter();
    return true;
}

namespace {

// The block as it arrived: each line on its own, then all of them in one.
void LogDisplayParam(const TDisplayParam& in) {
    std::string joined;
    char line[128];
    const auto add = [&](int len) {
        if (len <= 0) return;
        UikitLogInfo("%s", line);
        joined += line;
    };
    const TDisplayMap* map = in.info.m_tDisplaymap;
    add(std::snprintf(line, sizeof line, "m_tDisplaynum = %d, m_tDisplaymap[0].screen = %d, interface = %d\n",
                      in.info.m_tDisplaynum, map[0].screen, map[0].interface));
    for (int i = 1; i < 3 && i < kMapEntries; ++i)
        add(std::snprintf(line, sizeof line, "m_tDisplaymap[%d].screen = %d, interface = %d\n", i, map[i].screen,
                          map[i].interface));
    for (int i = 0; i < kConnectors; ++i)
        add(std::snprintf(line, sizeof line, "inter%d interface = %d, x= %d, y= %d, rate = %d\n", i + 1,
                          in.inter[i].interface, in.inter[i].x, in.inter[i].y, in.inter[i].rate));
    UikitLogInfo("[Debug] %s", joined.c_str());
}

}  // namespace

// The block must hold at least sizeof(TDisplayParam) bytes, 1054, since that many are copied
// whatever the sender supplied. Copying into a local first avoids reading the records through a
// byte pointer of unknown alignment.
void CNcSysMgrVidOutput5024::OnDisplayParamRes(const uint8_t* block) {
    TDisplayParam in;
    std::memcpy(static_cast<void*>(&in), block, sizeof in);
    m_tCur.info = in.info;
    LogDisplayParam(in);
    // Each record goes to its connector; one of another connector is dropped.
    for (const TDisplayInterface& rec : in.inter)
        if (rec.interface <= kHdmi2) m_tCur.inter[rec.interface] = rec;
    // Only a count of exactly 2 or 3 has its first connectors normalised; with any other count the
    // modes stay as they arrived.
    const int normalised = m_tCur.info.m_tDisplaynum == 2 ? 2 : m_tCur.info.m_tDisplaynum == 3 ? 3 : 0;
    for (int i = 0; i < normalised; ++i) NormaliseInterface(m_tCur.inter[i]);
    // The snapshot is taken after normalising, so a mode corrected here does not count as an edit
    // by the operator. It also means that a later restore sends the normalised block.
    m_tSnap = m_tCur;
    m_bLoaded = true;
    // SetChannel(0) goes with a page that matches its snapshot; the change handlers call
    // SetChannel(1) after an edit.
    SetChannel(0);
    ShowDisplayParam();
}

// Rebuilds the page from m_tCur and changes nothing in it. It serves both a newly arrived block
// and the return to the snapshot after a countdown.
void CNcSysMgrVidOutput5024::ShowDisplayParam() {
    LayoutByLanguage();
    // Every combo is emptied first, including those of screens that are about to be hidden, so
    // that no selection from an earlier block with more screens can be read later.
    for (const TScreenCombos& s : kScreens)
        for (const char* c : {s.connector, s.resolution, s.refresh}) Fill(c, {});
    const int screens = m_tCur.info.m_tDisplaynum;
    const auto connectors = [this](const char* combo, std::initializer_list<std::pair<const char*, long>> items) {
        TListResult r;
        for (const auto& i : items) r.items.push_back({i.first, i.second, true});
        Fill(combo, r);
    };
    // In() looks only at the type code, so the second field can stay 0. An NVR that is gone gives
    // type 0.
    const TVoKind kind{UikitNvr(m_byNvrIndex) ? UikitNvr(m_byNvrIndex)->GetNvrType() : 0, 0};
    const bool x = kind.In(EVoGroup::X);
    if (CControlUI* c = Find("horminor1screentype")) c->SetVisible(screens >= 2);
    if (CControlUI* c = Find("horminor2screentype")) c->SetVisible(screens >= 3);
    if (screens >= 3) {
        for (const TScreenCombos& s : kScreens)
            connectors(s.connector, {{"VGA", kVga}, {"HDMI1", kHdmi}, {"HDMI2", kHdmi2}});
    } else if (screens == 2) {
        const struct {
            const char* label;
            CTextNo text;
        } kCaptions[] = {{"minorscreen1labeltype", TextNo(20104)},
                         {"minorscreen1labelsolution", TextNo(20105)},
                         {"minorscreen1labelfresh", TextNo(20106)}};
        for (const auto& c : kCaptions)
            if (CControlUI* l = Find(c.label)) l->SetText(LangStrOf(c.text));
        // For group X the two lists have no connector in common, and the main one is locked below.
        // Other models offer both connectors on both screens, so the operator can pick the same
        // one twice; SaveData refuses that through SharesConnector.
        if (x) {
            connectors("mainscreentype", {{"VGA", kVga}, {"HDMI1", kHdmi}});
            connectors("minorscreentype", {{"HDMI2", kHdmi2}});
        } else {
            connectors("mainscreentype", {{"VGA", kVga}, {"HDMI", kHdmi}});
            connectors("minorscreentype", {{"VGA", kVga}, {"HDMI", kHdmi}});
        }
        if (CControlUI* c = Find("mainscreentype")) c->SetEnabled(!x);
    } else {
        if (CControlUI* c = Find("mainscreentype"))
            c->SetEnabled(!(kind.In(EVoGroup::Y) || kind.In(EVoGroup::Z) || kind.In(EVoGroup::AA)));
        connectors("mainscreentype", {{"VGA", kVga}, {"HDMI", kHdmi}});
    }
    // The count comes from the NVR and is limited to the 16 entries of the map before it is used
    // as a loop bound.
    const int entries = screens < kMapEntries ? screens : kMapEntries;
    for (int e = 0; e < entries; ++e) {
        const TDisplayMap& m = m_tCur.info.m_tDisplaymap[e];
        // Unused entries carry a screen number such as kNoScreen (16), which would index past
        // kScreens. With a single screen only entry 0, mapped to screen 0, is taken.
        if (m.screen >= kConnectors || (screens == 1 && (e > 0 || m.screen != 0))) continue;
        const TScreenCombos& s = kScreens[m.screen];
        // The item is found by its stored number, because its position differs between lists:
        // HDMI2 is the third item with three screens but the only one on the minor screen of group
        // X.
        if (CComboUI* c = Combo(s.connector))
            for (int i = 0; i < c->GetCount(); ++i)
                if (std::strtol(c->GetItemAt(i)->GetUserData().GetData(), nullptr, 10) == m.interface) {
                    ++m_nFilling;
                    c->SelectItem(i, false);
                    --m_nFilling;
                }
        // Only the minor and third screens can be without a connector. Their resolution and
        // refresh combos are then disabled and stay empty.
        const bool none = m.screen > 0 && m.interface == kNoInterface;
        for (const char* c : {s.resolution, s.refresh})
            if (CControlUI* ctl = Find(c)) ctl->SetEnabled(!none);
        if (none) continue;
        // The connector is selected by now, which FillResolutionList needs; it in turn selects the
        // resolution whose rates FillRefreshList lists.
        FillResolutionList(m.screen, true);
        FillRefreshList(m.screen);
    }
}

void CNcSysMgrVidOutput5024::FillResolutionList(int screen, bool withUnsupported) {
    const TDisplayInterface* i = InterfaceOf(screen);
    if (!i) return;
    Fill(kScreens[screen].resolution, ConnectorResolutions(*i, withUnsupported));
}

// Lists the rates of the resolution selected in the combo. Without a selection it returns early
// and leaves the old rates in place, so a caller that empties the resolutions must clear the rates
// itself.
void CNcSysMgrVidOutput5024::FillRefreshList(int screen) {
    const TDisplayInterface* i = InterfaceOf(screen);
    if (!i || !HasSelection(kScreens[screen].resolution)) return;
    const long v = Value(kScreens[screen].resolution);
    Fill(kScreens[screen].refresh, ConnectorRates(*i, ItemWidth(v), ItemHeight(v)));
}

// Moves the screen to the chosen connector in the map, then carries its mode over to that
// connector's record. The mode the old connector had stays in its own record.
void CNcSysMgrVidOutput5024::OnConnectorChanged(int screen) {
    const long connector = Value(kScreens[screen].connector);
    if (connector < kVga || connector > kHdmi2) return;
    for (TDisplayMap& m : m_tCur.info.m_tDisplaymap)
        if (m.screen == screen) {
            m.interface = uint16_t(connector);
            break;
        }
    // The new connector keeps the screen's mode when it offers it.
    const long res = Value(kScreens[screen].resolution), rate = Value(kScreens[screen].refresh);
    // A screen that had no resolution selected leaves the new connector in the mode its record
    // already has. A missing rate is passed as 0.
    if (HasSelection(kScreens[screen].resolution))
        ApplyResolution(m_tCur.inter[connector], ItemWidth(res), ItemHeight(res), rate > 0 ? uint16_t(rate) : 0);
    FillResolutionList(screen, true);
    FillRefreshList(screen);
    SetChannel(1);
}

void CNcSysMgrVidOutput5024::OnResolutionChanged(int screen) {
    TDisplayInterface* i = InterfaceOf(screen);
    if (!i || !HasSelection(kScreens[screen].resolution)) return;
    const long v = Value(kScreens[screen].resolution), rate = Value(kScreens[screen].refresh);
    // Choosing the size already in force skips this step, so the rate is not picked anew. For a
    // new size the rate shown is kept if the connector offers it there.
    if (ItemWidth(v) != i->x || ItemHeight(v) != i->y)
        ApplyResolution(*i, ItemWidth(v), ItemHeight(v), rate > 0 ? uint16_t(rate) : 0);
    FillRefreshList(screen);
    SetChannel(1);
}

void CNcSysMgrVidOutput5024::OnRefreshChanged(int screen) {
    TDisplayInterface* i = InterfaceOf(screen);
    if (!i || !HasSelection(kScreens[screen].refresh)) return;
    i->rate = uint16_t(Value(kScreens[screen].refresh));
    SetChannel(1);
}

void CNcSysMgrVidOutput5024::OnSupportResolutionClick() {
    // A missing check box counts as not ticked, so the full lists are shown.
    auto* box = dynamic_cast<CCheckButtonUI*>(Find("SupportResolution"));
    const bool onlySupported = box && box->GetCheck();
    const int screens = m_tCur.info.m_tDisplaynum < kConnectors ? m_tCur.info.m_tDisplaynum : kConnectors;
    for (int s = 0; s < screens; ++s) {
        FillResolutionList(s, !onlySupported);
        CComboUI* res = Combo(kScreens[s].resolution);
        // The filter can drop the connector's current size from the list, which leaves nothing
        // selected. FillRefreshList needs a selection to work from, so the first supported size is
        // taken.
        if (onlySupported && res && res->GetCount() > 0 && res->GetCurSel() < 0) {
            ++m_nFilling;
            res->SelectItem(0, false);
            --m_nFilling;
        }
        // With no resolution left FillRefreshList would return early and keep the old rates on
        // show, so they are cleared here.
        if (res && res->GetCount() == 0)
            Fill(kScreens[s].refresh, {});
        else
            FillRefreshList(s);
    }
}

bool CNcSysMgrVidOutput5024::Notify(TNotifyUI& msg) {
    // The answer is handled ahead of the checks below, because m_bLoaded becomes true only through
    // it. The low 16 bits of wParam hold the result, with 0 for success.
    if (msg.dwTimestamp == WM_NCLIB_GET_DISPLAY_PARAMTER_RES) {
        // A refusal carries no block: the page keeps what it shows.
        if ((msg.wParam & 0xFFFF) == 0 && msg.lParam) OnDisplayParamRes(reinterpret_cast<const uint8_t*>(msg.lParam));
        return false;
    }
    // Events raised by the page's own fills, and those before the first block, must not edit
    // m_tCur.
    if (m_nFilling || !msg.pSender || !m_bLoaded) return false;
    const std::string name = msg.pSender->GetName().GetData();
    // The sender is also compared with the page's own control, as a control elsewhere in the
    // window could bear the same name.
    if (Is(msg, uinotify::kBnClick) && name == "SupportResolution" && Find("SupportResolution") == msg.pSender) {
        OnSupportResolutionClick();
        return true;
    }
    if (!Is(msg, uinotify::kCbnItemselect)) return false;
    for (int s = 0; s < kConnectors; ++s) {
        if (name == kScreens[s].connector) return OnConnectorChanged(s), true;
        if (name == kScreens[s].resolution) return OnResolutionChanged(s), true;
        if (name == kScreens[s].refresh) return OnRefreshChanged(s), true;
    }
    return false;
}

// Compares bytes, so values set back to what they were count as unmodified again. The log line
// names the first part that differs: the map first, then the connectors in index order.
bool CNcSysMgrVidOutput5024::IsModified(CControlUI*) {
    if (!m_bLoaded) return false;
    const char* const kParts[] = {"[Debug] tDisplayinfo changed!\n", "[Debug] tInterfaceVga changed!\n",
                                  "[Debug] tInterfaceHdmi changed!\n", "[Debug] tInterfaceHdimi2 changed!\n"};
    if (std::memcmp(&m_tCur.info, &m_tSnap.info, sizeof m_tCur.info) != 0) {
        UikitLogInfo("%s", kParts[0]);
        return true;
    }
    for (int i = 0; i < kConnectors; ++i)
        if (std::memcmp(&m_tCur.inter[i], &m_tSnap.inter[i], sizeof m_tCur.inter[i]) != 0) {
            UikitLogInfo("%s", kParts[1 + i]);
            return true;
        }
    return false;
}

// Reports a failure to the operator itself, so callers only need the result. It is used both for a
// save and for putting the snapshot back.
bool CNcSysMgrVidOutput5024::Send(const TDisplayParam& block) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    // The request is one byte longer than the block, 1055 against 1054, and zero-filled, so the
    // last byte goes out as 0.
    uint8_t request[kDisplayRequestLen] = {};
    std::memcpy(request, &block, sizeof block);
    // Without a dispatcher nothing is sent, and the result 1 takes the same error path as a
    // refusal.
    const int r =
        disp ? SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return disp->SetDisplayParamter(request, kDisplayRequestLen); })
             : 1;
    if (r == 0) return true;
    m_pTips->ShowError(TSysMgrTips::ResultText(uint16_t(r)).c_str());
    return false;
}

// The checks run from local to remote: shared connectors, nothing changed, NVR gone, then the
// request. True is returned for a kept save, for nothing to save and for a declined countdown;
// false means the save was refused or the page went away.
bool CNcSysMgrVidOutput5024::SaveData(CControlUI*) {
    for (int i = 0; i < kConnectors; ++i)
        UikitLogInfo("%s x= %d, y= %d, rate = %d\n",
                     i == 0   ? "vga"
                     : i == 1 ? "hdmi"
                              : "hdmi2",
                     m_tCur.inter[i].x, m_tCur.inter[i].y, m_tCur.inter[i].rate);
    int check = 0, compare = 0;
    // This comes before the check for changes, so a block that already arrived with two screens on
    // one connector is refused even when it was not edited.
    if (SharesConnector(m_tCur.info, &check, &compare)) {
        UikitLogInfo("nCheck = %d, nCompare = %d\n", check, compare);
        m_pTips->ShowError(LangStr(28058));
        return false;
    }
    // A save with nothing changed sends nothing, and says so as the other pages do.
    if (!IsModified(nullptr)) {
        m_pTips->ShowSuccess(LangStr(kNothingToSaveText));
        return true;
    }
    // An NVR gone meanwhile takes nothing: told as the refusal it is, never as a save.
    if (!UikitNvr(m_byNvrIndex)) {
        m_pTips->ShowError(TSysMgrTips::ResultText(kNotConnected).c_str());
        return false;
    }
    if (!Send(m_tCur)) return false;
    // Run can outlast the page. The weak pointer and the countdown are locals, so they can still
    // be used after it returns, when `this` may be gone; no member may be touched before the
    // expired() check.
    const std::weak_ptr<bool> alive = m_pAlive;
    CDlgResolutionRestore countdown(false);
    m_pRestore = &countdown;
    const UINT answer = countdown.Run(m_pOwner ? m_pOwner->GetPaintWindow() : nullptr);
    if (alive.expired()) return false;  // the dialog closed under the countdown
    // The countdown ends with this function, so the destructor must not find a pointer to it.
    m_pRestore = nullptr;
    // Any answer other than kKeep restores the old settings. The page follows only once the NVR
    // has accepted the snapshot.
    if (answer != CDlgResolutionRestore::kKeep) {
        // The block that arrived last goes back.
        if (Send(m_tSnap)) {
            m_tCur = m_tSnap;
            ShowDisplayParam();
        }
    } else {
        // The kept block becomes the new baseline, for IsModified as well as for the next restore.
        m_tSnap = m_tCur;
    }
    SetChannel(0);
    // A restore is no save: the operator is told which settings are in force.
    m_pTips->ShowSuccess(answer == CDlgResolutionRestore::kKeep ? LangStr(29112) : LangStr(kTextRestored));
    return true;
}
