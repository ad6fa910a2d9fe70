// The history pane's filters: the alarm class, the alarm types of that class and the sources
// an alarm of that type can come from, and the query fields they give.
#include <cstdio>
#include <iterator>

#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/combo_items.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/list.h"

namespace {

constexpr char kClassCombo[] = "nvrhisalarm_combo", kTypeCombo[] = "nvrhisalarm_type_combo",
               kSourceCombo[] = "nvrhisalarm_source_combo";
constexpr int kClassService = 1, kClassDevice = 2;
// Item tags: the kind in bits 24..31, the device or code in bits 8..15.
constexpr uint32_t kTagCode = 0x06000000u, kTagNvr = 0x03000000u, kTagOther = 0x05000000u, kTagDecoder = 0x0A000000u;
constexpr uint32_t kChannelMark = 0x00010000u;
constexpr uint8_t kSourceOtherOld = 65, kSourceOther = 255;
constexpr uint16_t kVerFurtherTypes = 12828, kVerDeviceCode8 = 12830, kVerOtherSource = 12822;

// The service types by item code (1..3 and the further kinds) and the NVR's type of each.
struct TTypeItem {
    int code;
    CTextNo text;
    int nvrType;
};
constexpr TTypeItem kServiceTypes[] = {{1, TextNo(50506), 0}, {2, TextNo(50507), 3}, {3, TextNo(50508), 1}};
constexpr int kFurtherCodes[] = {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 71};
constexpr CTextNo kFurtherTexts[] = {TextNo(50527), TextNo(50528), TextNo(50529), TextNo(50530), TextNo(50531),
                                     TextNo(50532), TextNo(50533), TextNo(50534), TextNo(50535), TextNo(50536),
                                     TextNo(50537), TextNo(273),   TextNo(50538)};
// The device types 1..10 and the NVR's type of each.
constexpr TTypeItem kDeviceTypes[] = {{1, TextNo(50509), 4},  {2, TextNo(50510), 5},  {3, TextNo(50511), 6},
                                      {4, TextNo(50512), 7},  {5, TextNo(50513), 8},  {6, TextNo(50514), 9},
                                      {7, TextNo(50515), 10}, {8, TextNo(50516), 11}, {9, TextNo(50517), 15},
                                      {10, TextNo(41179), 17}};

int CodeOf(UINT_PTR tag) { return int(tag >> 8 & 0xFF); }

}  // namespace

CComboUI* CNVRAlarmManagerWnd::HisCombo(const char* name) {
    return dynamic_cast<CComboUI*>(m_PaintManager.FindControl(name));
}

int CNVRAlarmManagerWnd::HisClass() {
    const UINT_PTR tag = SelectedComboTag(HisCombo(kClassCombo));
    return (tag & 0xFFFF) >= 256 ? CodeOf(tag) : -1;
}

void CNVRAlarmManagerWnd::FillHisTypes(int kind) {
    CComboUI* types = HisCombo(kTypeCombo);
    if (!types) return;
    types->RemoveAll();
    AddComboItem(types, LangStr(50503), kTagCode);
    const TAlarmNvrModel m = m_env.model ? m_env.model(m_byNvrInsId) : TAlarmNvrModel{};
    const bool ab = InSet(m, kNvrSet_IsModelSetA) || InSet(m, kNvrSet_IsModelSetB);
    if (kind == kClassService) {
        for (const TTypeItem& t : kServiceTypes)
            AddComboItem(types, LangStrOf(t.text), kTagCode | uint32_t(t.code) << 8);
        if (m.bFound && m.wVersion > kVerFurtherTypes)
            for (size_t i = 0; i < std::size(kFurtherCodes); ++i)
                AddComboItem(types, std::string(" ") + LangStrOf(kFurtherTexts[i]),
                             kTagCode | uint32_t(kFurtherCodes[i]) << 8);
    } else if (kind == kClassDevice) {
        for (const TTypeItem& t : kDeviceTypes) {
            if (t.code == 10 && (ab || !InSet(m, kNvrSet_IsModelSetX))) continue;
            if (t.code == 8 && ab && m.wVersion <= kVerDeviceCode8) continue;
            AddComboItem(types, LangStrOf(t.text), kTagCode | uint32_t(t.code) << 8);
        }
    }
    types->SelectItem(0, false);
}

void CNVRAlarmManagerWnd::FillHisSources(unsigned groups) {
    CComboUI* sources = HisCombo(kSourceCombo);
    if (!sources) return;
    sources->RemoveAll();
    if (groups & kHisSrcAll) AddComboItem(sources, LangStr(50504), kTagCode);
    if (groups & kHisSrcNvr) AddComboItem(sources, AlarmNvrItemText(), kTagNvr);
    if (groups & kHisSrcCameras) {
        const std::vector<TAlarmChannel> channels =
            m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
        for (const TAlarmChannel& c : channels)
            AddComboItem(sources, AlarmCameraItemText(c), kTagCode | kChannelMark | uint32_t(c.byDevId) << 8);
    }
    if (groups & kHisSrcDecoders) {
        const std::vector<TAlarmDecoder> decoders =
            m_env.decoders ? m_env.decoders(m_byNvrInsId) : std::vector<TAlarmDecoder>{};
        for (const TAlarmDecoder& d : decoders)
            AddComboItem(sources, AlarmDecoderItemText(d.name, d.bOnline),
                         kTagDecoder | uint32_t(m_byNvrInsId) << 16 | uint32_t(d.byId) << 8);
    }
    if (groups & kHisSrcOther) AddComboItem(sources, LangStr(50505), kTagOther);
    sources->SelectItem(0, false);
}

void CNVRAlarmManagerWnd::OnHisClassSelected() {
    const int kind = HisClass();
    const TAlarmNvrModel m = m_env.model ? m_env.model(m_byNvrInsId) : TAlarmNvrModel{};
    const bool ab = InSet(m, kNvrSet_IsModelSetA) || InSet(m, kNvrSet_IsModelSetB);
    FillHisTypes(kind);
    if (kind == kClassService)
        FillHisSources(kHisSrcAll | (ab ? 0u : kHisSrcNvr) | kHisSrcCameras | kHisSrcOther);
    else
        FillHisSources(kHisSrcEvery);
}

void CNVRAlarmManagerWnd::OnHisTypeSelected() {
    const int kind = HisClass();
    const int code = CodeOf(SelectedComboTag(HisCombo(kTypeCombo)));
    const TAlarmNvrModel m = m_env.model ? m_env.model(m_byNvrInsId) : TAlarmNvrModel{};
    const bool ab = InSet(m, kNvrSet_IsModelSetA) || InSet(m, kNvrSet_IsModelSetB);
    if (kind == kClassService) {
        if (code == 0 || code == 2) FillHisSources(kHisSrcAll | (ab ? 0u : kHisSrcNvr) | kHisSrcCameras | kHisSrcOther);
        if (code == 1 || code == 3) FillHisSources(kHisSrcAll | kHisSrcCameras | kHisSrcOther);
    } else if (kind == kClassDevice) {
        FillHisSources(code == 0   ? kHisSrcEvery
                       : code == 1 ? (kHisSrcAll | kHisSrcCameras | kHisSrcDecoders | kHisSrcOther)
                                   : kHisSrcNvr);
    }
}

void CNVRAlarmManagerWnd::ReadHisFilters() {
    m_nHisQueryKind = HisClass();
    m_nHisQueryType = -1;
    if (m_nHisQueryKind == kClassService || m_nHisQueryKind == kClassDevice) {
        const int code = CodeOf(SelectedComboTag(HisCombo(kTypeCombo)));
        if (code != 0) {
            if (m_nHisQueryKind == kClassService) {
                m_nHisQueryType = code;  // codes 50 and above are the NVR's types themselves
                for (const TTypeItem& t : kServiceTypes)
                    if (t.code == code) m_nHisQueryType = t.nvrType;
            } else {
                for (const TTypeItem& t : kDeviceTypes)
                    if (t.code == code) m_nHisQueryType = t.nvrType;
            }
        }
    }
    const UINT_PTR tag = SelectedComboTag(HisCombo(kSourceCombo));
    const TAlarmNvrModel m = m_env.model ? m_env.model(m_byNvrInsId) : TAlarmNvrModel{};
    const bool ab = InSet(m, kNvrSet_IsModelSetA) || InSet(m, kNvrSet_IsModelSetB);
    switch (tag & 0xFF000000u) {
        case kTagCode: m_nHisQuerySrc = (tag & 0xFFFFFF) == 0 ? -1 : CodeOf(tag); break;
        case kTagNvr: m_nHisQuerySrc = 0; break;
        case kTagDecoder: m_nHisQuerySrc = CodeOf(tag); break;
        case kTagOther: m_nHisQuerySrc = (m.wVersion < kVerOtherSource || ab) ? kSourceOtherOld : kSourceOther; break;
        default: m_nHisQuerySrc = -1; break;
    }
}

void CNVRAlarmManagerWnd::ReTextHisCombos() {
    if (CComboUI* classes = HisCombo(kClassCombo)) {
        constexpr CTextNo kClassTexts[] = {TextNo(50500), TextNo(50501), TextNo(50502)};
        for (int i = 0; i < classes->GetCount() && i < int(std::size(kClassTexts)); ++i)
            classes->GetItemAt(i)->SetText(LangStrOf(kClassTexts[i]));
        classes->Invalidate();
    }
    // A type item's text by its code in its class; the "All" item has code 0.
    auto typeText = [kind = HisClass()](int code) -> std::string {
        if (code == 0) return LangStr(50503);
        if (kind == kClassDevice) {
            for (const TTypeItem& t : kDeviceTypes)
                if (t.code == code) return LangStrOf(t.text);
            return {};
        }
        for (const TTypeItem& t : kServiceTypes)
            if (t.code == code) return LangStrOf(t.text);
        for (size_t i = 0; i < std::size(kFurtherCodes); ++i)
            if (kFurtherCodes[i] == code) return std::string(" ") + LangStrOf(kFurtherTexts[i]);
        return {};
    };
    if (CComboUI* types = HisCombo(kTypeCombo)) {
        for (int i = 0; i < types->GetCount(); ++i)
            types->GetItemAt(i)->SetText(typeText(CodeOf(types->GetItemAt(i)->GetTag())).c_str());
        types->Invalidate();
    }
    if (CComboUI* sources = HisCombo(kSourceCombo)) {
        for (int i = 0; i < sources->GetCount(); ++i) {
            CControlUI* item = sources->GetItemAt(i);
            const UINT_PTR tag = item->GetTag();
            if (tag == kTagCode) item->SetText(LangStr(50504));
            if (tag == kTagOther) item->SetText(LangStr(50505));
        }
        sources->Invalidate();
    }
}
