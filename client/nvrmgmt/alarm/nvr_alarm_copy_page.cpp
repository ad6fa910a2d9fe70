// The copy controls of the motion page: a linked device's actions given to other devices, and
// the shown day written into other sources and days. They change only the cached settings
// and mark them modified; the save sends them.
#include <string>

#include "client/nvrmgmt/alarm/nvr_alarm_copy.h"
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr char kDevCopyCombo[] = "nvralarmmd_md_copy_combo", kCopyToSourceCombo[] = "nvralarm_md_copyto_source_combo",
               kCopyToWeekCombo[] = "nvralarm_md_copyto_week_combo";
constexpr uint32_t kTagCamera = 0x06u << 24;
constexpr int kAllText = 50630;
// The week combo: every day, then Monday to Sunday by their day-option texts.
constexpr int kWeekTexts[] = {kAllText, 11132, 11133, 11134, 11135, 11136, 11137, 11131};

CListLabelElementUI* Item(const std::string& text, uint32_t tag) {
    auto* item = new CListLabelElementUI;
    item->SetText(text.c_str());
    item->SetTag(tag);
    return item;
}

// Bits 8 to 15 of the selected item's tag, -1 without a selection.
int SelectedCode(CComboUI* combo) {
    if (!combo || combo->GetCurSel() < 0) return -1;
    return int(combo->GetItemAt(combo->GetCurSel())->GetTag() >> 8 & 0xFF);
}

}  // namespace

void CNVRAlarmManagerWnd::FillMdCopyCombos() {
    const std::vector<TAlarmChannel> channels =
        m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
    m_bFilling = true;
    for (const char* name : {kDevCopyCombo, kCopyToSourceCombo}) {
        auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(name));
        if (!combo) continue;
        combo->RemoveAll();
        combo->Add(Item(LangStr(kAllText), kTagCamera | uint32_t(m_byNvrInsId) << 16));
        for (const TAlarmChannel& c : channels)
            combo->Add(Item(AlarmChannelLabel(c),
                            kTagCamera | uint32_t(m_byNvrInsId) << 16 | uint32_t(c.byDevId) << 8 | c.byChn));
        combo->SelectItem(0, false);
    }
    if (auto* week = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kCopyToWeekCombo))) {
        week->RemoveAll();
        for (uint32_t code = 0; code < std::size(kWeekTexts); ++code)
            week->Add(Item(LangStr(kWeekTexts[code]), code << 8));
        week->SelectItem(0, false);
    }
    m_bFilling = false;
}

void CNVRAlarmManagerWnd::CopyMdDevActions() {
    const int source = LinkDevice(nullptr);
    TSrvAlarmCfg* cfg = CurrentCfg();
    const int target = SelectedCode(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kDevCopyCombo)));
    if (source <= 0 || !cfg || target < 0) return;
    const std::vector<TAlarmChannel> channels =
        m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
    const int day = m_nCurDay % alarmcopy::kDays;
    for (const TAlarmChannel& c : channels) {
        if ((target != 0 && c.byDevId != target) || c.byDevId == source) continue;
        for (int n = 0; n < alarmcopy::kSlotsPerDay; ++n)
            if (alarmcopy::CopyDevActions(cfg->Link(day * alarmcopy::kSlotsPerDay + n), uint8_t(source), c.byDevId,
                                          c.byChn))
                cfg->dwModified = 1;
    }
    ShowLinkPanel();
}

TSrvAlarmCfg* CNVRAlarmManagerWnd::CopyTarget(int kind, uint8_t src, uint8_t input) {
    // A setting not yet read is read from the NVR first: saved, a new empty one would wipe
    // the days and the name the copy does not write.
    if (TSrvAlarmCfg* cfg = FetchCfg(kind, src, input)) return cfg;
    auto* vec = KindVector(kind);
    if (!vec) return nullptr;
    auto cfg = std::make_unique<TSrvAlarmCfg>();
    cfg->bySrcId = src;
    cfg->byInput = input;
    vec->push_back(std::move(cfg));
    return vec->back().get();
}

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
    const int day = m_nCurDay % alarmcopy::kDays;
    for (uint8_t src : sources) {
        TSrvAlarmCfg* to = CopyTarget(m_nCurAlarmType, src, 0);
        if (!to) continue;
        to->dwModified = 1;
        for (int d : alarmcopy::DaysOfCode(dayCode)) alarmcopy::CopyDay(from, day, *to, d, m_nCurSrcId);
    }
}
