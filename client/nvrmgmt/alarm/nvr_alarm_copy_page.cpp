// The copy controls of the motion page: a linked device's actions given to other devices, and
// the shown day written into other sources and days. They change only the cached settings
// and mark them modified; the save sends them.
#include <string>
#include <vector>

#include "client/nvrmgmt/alarm/nvr_alarm_copy.h"
#include "client/nvrmgmt/alarm/nvr_alarm_linkage.h"
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/combo_items.h"
#include "compat/uitk/list.h"

namespace {

constexpr char kDevCopyCombo[] = "nvralarmmd_md_copy_combo", kAiDevCopyCombo[] = "nvralarmmd_ai_copy_combo",
               kVlDevCopyCombo[] = "nvralarmmd_vl_copy_combo", kCopyToSourceCombo[] = "nvralarm_md_copyto_source_combo",
               kCopyToWeekCombo[] = "nvralarm_md_copyto_week_combo",
               kAiSourceCombo[] = "nvralarm_ai_copyto_source_combo",
               kAiInputCombo[] = "nvralarm_ai_copyto_source_chn_combo",
               kAiWeekCombo[] = "nvralarm_ai_copyto_week_combo", kVlSourceCombo[] = "nvralarm_vl_copyto_source_combo";
// An item's tag packs four bytes: the kind on top, then the NVR instance, the device and the
// channel. Camera 5, channel 0 of NVR 1 has the tag 0x06010500.
constexpr uint32_t kTagCamera = 0x06u << 24, kTagNvr = 0x03u << 24;
constexpr uint32_t kKindCamera = 6, kKindNvr = 3;
// The NVR's own alarm inputs.
constexpr int kNvrInputs = 18;
constexpr int kAllText = 50630, kEveryDayText = 50416;
// The week combo: every day, then Monday to Sunday by their day-option texts.
constexpr CTextNo kWeekTexts[] = {TextNo(kEveryDayText), TextNo(11132), TextNo(11133), TextNo(11134),
                                  TextNo(11135),         TextNo(11136), TextNo(11137), TextNo(11131)};

// Returns a raw pointer; the callers hand it straight to a combo's Add.
CListLabelElementUI* Item(const std::string& text, uint32_t tag) {
    auto* item = new CListLabelElementUI;
    item->SetText(text.c_str());
    item->SetTag(tag);
    return item;
}

// Bits 8 to 15 of the selected item's tag, -1 without a selection.
int SelectedCode(CComboUI* combo) {
    if (!combo || combo->GetCurSel() < 0) return -1;
    // For the tag 0x06010500 this gives 5. An "All" or "every day" item has zero in these bits, so
    // 0 means everything and only -1 means no choice.
    return int(combo->GetItemAt(combo->GetCurSel())->GetTag() >> 8 & 0xFF);
}

// "All", then every camera of the NVR; the device id in bits 8 to 15 of a camera's tag.
void FillDeviceCombo(CComboUI* combo, uint8_t nvr, const std::vector<TAlarmChannel>& channels) {
    if (!combo) return;
    combo->RemoveAll();
    combo->Add(Item(LangStr(kAllText), kTagCamera | uint32_t(nvr) << 16));
    for (const TAlarmChannel& c : channels)
        combo->Add(Item(AlarmCameraItemText(c), kTagCamera | uint32_t(nvr) << 16 | uint32_t(c.byDevId) << 8 | c.byChn));
    combo->SelectItem(0, false);
}

// The day code sits in the same bits as a device id, so SelectedCode reads both kinds of combo.
// Monday has the tag 0x100, code 1, which DaysOfCode turns into day 0.
void FillWeekCombo(CComboUI* week) {
    if (!week) return;
    week->RemoveAll();
    for (uint32_t code = 0; code < std::size(kWeekTexts); ++code)
        week->Add(Item(LangStrOf(kWeekTexts[code]), code << 8));
    week->SelectItem(0, false);
}

}  // namespace

void CNVRAlarmManagerWnd::FillMdCopyCombos() {
    const std::vector<TAlarmChannel> channels =
        m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
    // The flag stays up while the code itself changes items and selections. No return may come
    // between the two assignments, or it would stay set.
    m_bFilling = true;
    for (const char* name : {kDevCopyCombo, kCopyToSourceCombo})
        FillDeviceCombo(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(name)), m_byNvrInsId, channels);
    FillWeekCombo(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kCopyToWeekCombo)));
    m_bFilling = false;
}

void CNVRAlarmManagerWnd::CopyMdDevActions() { CopyLinkedDevActions(kDevCopyCombo); }
void CNVRAlarmManagerWnd::CopyAiDevActions() { CopyLinkedDevActions(kAiDevCopyCombo); }
void CNVRAlarmManagerWnd::CopyVlDevActions() { CopyLinkedDevActions(kVlDevCopyCombo); }

// Gives the chosen linked device's actions to one camera or to all of them, in every linkage
// shown: the four slots of the day, or the single one of a video-loss setting. The three pages
// differ only in the combo asked for the target, because ShownLinks already follows the alarm
// type. Without a source device, a shown setting or a chosen target nothing happens.
void CNVRAlarmManagerWnd::CopyLinkedDevActions(const char* comboName) {
    const int source = LinkDevice(nullptr);
    const TShownLinks shown = ShownLinks();
    const int target = SelectedCode(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(comboName)));
    if (source <= 0 || shown.links.empty() || target < 0) return;
    const std::vector<TAlarmChannel> channels =
        m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
    for (const TAlarmChannel& c : channels) {
        // Target 0 is "All" and lets every camera through. The source itself is always left out,
        // since it already has these actions.
        if ((target != 0 && c.byDevId != target) || c.byDevId == source) continue;
        for (uint8_t* link : shown.links)
            if (alarmcopy::CopyDevActions(link, uint8_t(source), c.byDevId, c.byChn)) *shown.modified = 1;
    }
    // The cached linkages have changed under the controls, so the panel and the list are both
    // built again from them.
    ShowLinkPanel();
    RefreshLinkageList();
}

// The setting to write a copy into: the held one, or a new one appended to the list of its kind.
// Null only when the kind has no list. The returned pointer stays good when more settings are
// appended, because the list moves its unique_ptrs and not the settings behind them.
TSrvAlarmCfg* CNVRAlarmManagerWnd::CopyTarget(int kind, uint8_t src, uint8_t input) {
    // The copies read the settings not yet held of the NVR first: saved, a new empty one
    // would wipe the days and the name the copy does not write. One the NVR did not give
    // starts empty.
    if (TSrvAlarmCfg* cfg = HeldCfg(kind, src, input)) return cfg;
    auto* vec = KindVector(kind);
    if (!vec) return nullptr;
    auto cfg = std::make_unique<TSrvAlarmCfg>();
    cfg->bySrcId = src;
    cfg->byInput = input;
    vec->push_back(std::move(cfg));
    return vec->back().get();
}

// Writes the shown day into the chosen day or days of one camera or of all cameras. The choices
// are read first, then ReadCfgsThen gets the settings concerned, and the copying runs in its
// callback.
void CNVRAlarmManagerWnd::OnMdCopyToAll() {
    if (!CheckTimeSlots()) return;
    TSrvAlarmCfg* cfg = CurrentCfg();
    const int target = SelectedCode(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kCopyToSourceCombo)));
    const int dayCode = SelectedCode(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kCopyToWeekCombo)));
    if (!cfg || target < 0 || dayCode < 0) return;
    std::vector<uint8_t> sources;
    if (target != 0) {
        sources.push_back(uint8_t(target));
    } else if (m_env.channels) {
        for (const TAlarmChannel& c : m_env.channels(m_byNvrInsId)) sources.push_back(c.byDevId);
    }
    // The shown record is copied from a copy of itself: it may be one of the targets.
    const TSrvAlarmCfg from = *cfg;
    // Day, kind and source are taken now and captured by value, so the copy uses what was shown at
    // the click even if the selection has changed by the time the callback runs.
    const int day = m_nCurDay % alarmcopy::kDays, kind = m_nCurAlarmType, fromSrc = m_nCurSrcId;
    std::vector<TCfgKey> keys;
    // Motion settings have no inputs, so the input part of the key is 0.
    for (uint8_t src : sources) keys.push_back({kind, src, 0});
    ReadCfgsThen(keys, [this, keys, from, day, kind, fromSrc, dayCode] {
        for (const TCfgKey& k : keys) {
            TSrvAlarmCfg* to = CopyTarget(kind, k.src, 0);
            if (!to) continue;
            to->dwModified = 1;
            // "Every day" gives seven copies and fills all 28 slots of the target; a single day
            // changes four slots and leaves the others as they were read. `fromSrc` goes along as
            // the shown source, which the swap for a camera acting on itself depends on.
            for (int d : alarmcopy::DaysOfCode(dayCode)) alarmcopy::CopyDay(from, day, *to, d, fromSrc);
        }
        // The shown setting may have been one of the targets, so its list is built again.
        RefreshLinkageList();
    });
}

// ---- alarm inputs

void CNVRAlarmManagerWnd::FillAiCopyCombos() {
    auto* sources = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kAiSourceCombo));
    if (!sources) return;
    m_bFilling = true;
    sources->RemoveAll();
    const uint32_t nvr = uint32_t(m_byNvrInsId) << 16;
    // The tag is 0 altogether, so "All" has kind 0 and cannot be taken for the NVR's own item,
    // which has device 0 too but kind 3.
    sources->Add(Item(LangStr(kAllText), 0));
    // Models without alarm inputs and outputs of their own get no NVR item.
    if (!IsNoAlarmIoModel(Model())) sources->Add(Item(AlarmNvrItemText(), kTagNvr | nvr));
    for (const TAlarmChannel& c : m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{})
        sources->Add(Item(AlarmCameraItemText(c), kTagCamera | nvr | uint32_t(c.byDevId) << 8 | c.byChn));
    sources->SelectItem(0, false);
    FillWeekCombo(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kAiWeekCombo)));
    FillDeviceCombo(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kAiDevCopyCombo)), m_byNvrInsId,
                    m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{});
    m_bFilling = false;
    // Comes last because the list of inputs depends on the source just selected, and because it
    // raises and lowers the filling flag itself.
    FillAiCopyToInputCombo();
}

// Lists the inputs of the selected source: 18 for the NVR, the reported number for a camera. For
// the "All" source, or a camera without inputs, just the "All" item remains.
void CNVRAlarmManagerWnd::FillAiCopyToInputCombo() {
    auto* sources = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kAiSourceCombo));
    auto* inputs = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kAiInputCombo));
    if (!sources || !inputs || sources->GetCurSel() < 0) return;
    const uint32_t tag = uint32_t(SelectedComboTag(sources)), kind = tag >> 24;
    const uint8_t dev = uint8_t(tag >> 8);
    // The "All" item of the kinds the Part names; the combo's own "All" source item (kind 0)
    // takes every input too.
    if (kind != kKindCamera && kind != kKindNvr && tag != 0) return;
    m_bFilling = true;
    inputs->RemoveAll();
    // "All" gets the NVR kind and the single inputs the camera kind. The kind has to tell them
    // apart, because input 1 has index 0 and its index bits are therefore as empty as those of
    // "All".
    inputs->Add(Item(LangStr(kAllText), kTagNvr | uint32_t(m_byNvrInsId) << 16));
    int count = 0;
    if (kind == kKindNvr)
        count = kNvrInputs;
    else if (kind == kKindCamera && dev != 0 && m_env.alarmInputs)
        count = m_env.alarmInputs(m_byNvrInsId, dev);
    const uint32_t owner = kind == kKindNvr ? uint32_t(m_byNvrInsId) : dev;
    // The text counts from 1 and the tag from 0: the item " 3" carries index 2.
    for (int i = 0; i < count; ++i)
        inputs->Add(Item(" " + std::to_string(i + 1), kTagCamera | owner << 16 | uint32_t(i) << 8));
    inputs->SelectItem(0, false);
    m_bFilling = false;
}

// The settings an input copy writes for one source, 0 being the NVR. A negative input means all of
// them: for a camera with four inputs, -1 gives the indexes 0 to 3, 2 gives only index 2, and 4
// gives nothing.
std::vector<CNVRAlarmManagerWnd::TCfgKey> CNVRAlarmManagerWnd::AiCopyTargets(uint8_t src, int input) {
    const int count = src == 0 ? kNvrInputs : (m_env.alarmInputs ? m_env.alarmInputs(m_byNvrInsId, src) : 0);
    std::vector<TCfgKey> keys;
    // A camera's input beyond its count is not written.
    if (count <= 0 || (input >= 0 && src != 0 && input >= count)) return keys;
    // With one input chosen the loop runs once, from `input` to `input` + 1.
    for (int i = input < 0 ? 0 : input; i < (input < 0 ? count : input + 1); ++i)
        keys.push_back({kAlarmTypeAi, src, uint8_t(i)});
    return keys;
}

// Copies the shown day of an alarm input into the same or other inputs of one source or of all. It
// goes the way of the motion copy, but a target here is a pair of source and input, so the keys
// are collected by AiCopyTargets before the settings are read.
void CNVRAlarmManagerWnd::OnAiCopyToAll() {
    if (!CheckTimeSlots() || !CurrentCfg()) return;
    auto* sources = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kAiSourceCombo));
    const int dayCode = SelectedCode(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kAiWeekCombo)));
    if (!sources || sources->GetCurSel() < 0 || dayCode < 0) return;
    auto* inputs = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kAiInputCombo));
    const uint32_t inputTag = uint32_t(SelectedComboTag(inputs));
    // Only a numbered input has the camera kind; the "All" item or no selection gives -1, which
    // AiCopyTargets takes as every input.
    const int input =
        inputs && inputs->GetCurSel() >= 0 && (inputTag >> 24) == kKindCamera ? int(inputTag >> 8 & 0xFF) : -1;
    const uint32_t tag = uint32_t(SelectedComboTag(sources)), kind = tag >> 24;
    const uint8_t dev = uint8_t(tag >> 8);
    std::vector<TCfgKey> keys;
    auto add = [&](uint8_t src) {
        for (const TCfgKey& k : AiCopyTargets(src, input)) keys.push_back(k);
    };
    if (kind == kKindNvr) {
        add(0);
    } else if (kind == kKindCamera && dev != 0) {
        add(dev);
    } else {
        // "All" means the NVR's own inputs, under source 0, and then those of each camera.
        add(0);
        for (const TAlarmChannel& c : m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{})
            add(c.byDevId);
    }
    // A copy by value: the shown setting may itself be among the targets, and the callback must
    // not depend on the cached one staying unchanged.
    const TSrvAlarmCfg shown = *CurrentCfg();
    const int day = m_nCurDay % alarmcopy::kDays, fromSrc = m_nCurSrcId;
    ReadCfgsThen(keys, [this, keys, shown, day, fromSrc, dayCode] {
        for (const TCfgKey& k : keys) {
            TSrvAlarmCfg* to = CopyTarget(kAlarmTypeAi, k.src, k.input);
            if (!to) continue;
            to->dwModified = 1;
            // Each target input gets the shown day under every day the code names, with the time
            // slots and linkages together.
            for (int d : alarmcopy::DaysOfCode(dayCode)) alarmcopy::CopyDay(shown, day, *to, d, fromSrc);
        }
    });
}

// ---- video loss

void CNVRAlarmManagerWnd::FillVlCopyCombo() {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kVlSourceCombo));
    if (!combo) return;
    m_bFilling = true;
    combo->RemoveAll();
    const uint32_t nvr = uint32_t(m_byNvrInsId) << 16;
    // Here "All" has the NVR kind, unlike in the alarm input combo. OnVlCopyToAll does not look at
    // the kind, only at the device bits, which are zero.
    combo->Add(Item(LangStr(kAllText), kTagNvr | nvr));
    for (const TAlarmChannel& c : m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{})
        combo->Add(Item(AlarmCameraItemText(c), kTagCamera | nvr | uint32_t(c.byDevId) << 8 | c.byChn));
    combo->SelectItem(0, false);
    FillDeviceCombo(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kVlDevCopyCombo)), m_byNvrInsId,
                    m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{});
    m_bFilling = false;
}

// Writes the shown video-loss setting over that of one camera or of all. There is no schedule, so
// no time slots are checked and no day is asked for; the whole linkage goes across.
void CNVRAlarmManagerWnd::OnVlCopyToAll() {
    TSrvAlarmCfgVl* cfg = CurrentVlCfg();
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kVlSourceCombo));
    if (!cfg || !combo || combo->GetCurSel() < 0) return;
    const uint32_t tag = uint32_t(SelectedComboTag(combo));
    std::vector<uint8_t> targets;
    // True when the device bits are not zero: camera 5 on channel 0 gives 0x0500, which is above
    // 0xFF, while "All" gives 0.
    if ((tag & 0xFFFF) > 0xFF) {
        targets.push_back(uint8_t(tag >> 8));
    } else if (m_env.channels) {
        for (const TAlarmChannel& c : m_env.channels(m_byNvrInsId)) targets.push_back(c.byDevId);
    }
    // Taken by value because the shown camera is among the targets when "All" is chosen.
    const TSrvAlarmCfgVl shown = *cfg;
    const int fromSrc = m_nCurSrcId;
    std::vector<TCfgKey> keys;
    for (uint8_t m : targets) keys.push_back({kAlarmTypeVl, m, 0});
    ReadCfgsThen(keys, [this, targets, shown, fromSrc] {
        for (uint8_t m : targets) {
            TSrvAlarmCfgVl* to = HeldVlCfg(m);
            if (!to) {
                auto fresh = std::make_unique<TSrvAlarmCfgVl>();
                // CopyVl leaves the target's source and origin as they are, so a new setting must
                // get both here, or it would be kept under source 0.
                fresh->bySrcId = m;
                fresh->handle[alarmrec::kHandleOriginAt] = m;
                m_pStore->vl.push_back(std::move(fresh));
                to = m_pStore->vl.back().get();
            }
            to->dwModified = 1;
            alarmcopy::CopyVl(shown, *to, fromSrc);
        }
        // The list shows the current setting, which may just have been written over.
        RefreshLinkageList();
    });
}

// ---- the linkage lists

CNVRAlarmManagerWnd::TShownLinks CNVRAlarmManagerWnd::ShownLinks() {
    // The linkages the page shows at present: one for video loss, four for a scheduled kind. They
    // are pointers into the cached records, so writing through them changes the cache, and the
    // caller then sets *modified. Without a current setting the list is empty and `modified` stays
    // null, so it must be tested before use.
    TShownLinks shown;
    if (m_nCurAlarmType == kAlarmTypeVl) {
        if (TSrvAlarmCfgVl* cfg = CurrentVlCfg()) {
            shown.links.push_back(cfg->Link());
            shown.modified = &cfg->dwModified;
        }
    } else if (TSrvAlarmCfg* cfg = CurrentCfg()) {
        const int day = m_nCurDay % alarmcopy::kDays;
        // The day's slots lie next to each other: day 2 gives the linkages 8 to 11.
        for (int n = 0; n < alarmcopy::kSlotsPerDay; ++n)
            shown.links.push_back(cfg->Link(day * alarmcopy::kSlotsPerDay + n));
        shown.modified = &cfg->dwModified;
    }
    return shown;
}

std::string CNVRAlarmManagerWnd::DecoderChannelName(uint8_t decDev, uint8_t decChn) const {
    return m_env.decoderChannelName ? m_env.decoderChannelName(m_byNvrInsId, decDev, decChn) : std::string();
}

// Rebuilds the list of linked devices on the page of the current alarm type from the cached
// linkages. The control's name is put together from the page's word, so a page without such a list
// is passed over.
void CNVRAlarmManagerWnd::RefreshLinkageList() {
    const bool vl = m_nCurAlarmType == kAlarmTypeVl;
    const std::string name = std::string("nvralarmmd_") + (vl ? "vl" : PageWord()) + "_linkage_list";
    auto* list = dynamic_cast<CListUI*>(m_PaintManager.FindControl(name.c_str()));
    if (!list) return;
    // Emptied before the linkages are looked at, so a source without a setting shows no rows left
    // from the previous one.
    list->RemoveAll();
    const TShownLinks shown = ShownLinks();
    const std::vector<const uint8_t*> links(shown.links.begin(), shown.links.end());
    if (links.empty()) return;
    // Must live as long as `cells`, whose channel lookup refers to it and returns pointers into
    // it.
    const std::vector<TAlarmChannel> all = m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
    alarmlink::TLinkageCells cells;
    cells.outputBits = m_adwOutputBit;
    cells.actionBits = m_adwActionBit;
    cells.model = Model();
    cells.shownSrc = m_nCurSrcId;
    cells.channel = [&all](uint8_t dev, uint8_t chn) -> const TAlarmChannel* {
        for (const TAlarmChannel& c : all)
            if (c.byDevId == dev && c.byChn == chn) return &c;
        return nullptr;
    };
    cells.tvWallName = [this](uint8_t decDev, uint8_t decChn) { return DecoderChannelName(decDev, decChn); };
    for (uint32_t tag : alarmlink::LinkageRows(all, links, cells, !IsNoAlarmIoModel(cells.model))) {
        auto* row = new CListTextElementUI;
        row->SetTag(tag);
        list->Add(row);
        // Column 0 comes before one column for each linkage, hence the <=: five columns for a day
        // of four slots, two for video loss.
        for (int column = 0; column <= int(links.size()); ++column)
            row->SetText(column, alarmlink::LinkageCellText(tag, column, links, cells).c_str());
    }
}
