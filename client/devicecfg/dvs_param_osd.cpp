#include "client/devicecfg/dvs_param_osd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"
#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/notify_types.h"

namespace {

// Fields of a caption entry.
constexpr size_t kMode = 0, kX = 6, kY = 8, kAlign = 10, kText = 11, kTextField = 65;
constexpr size_t kTimeEntry = 3, kAlarmEntry = 4, kCaptionCount = 3;
constexpr UINT kCaptionChars = 61;  // one caption's three lines with their breaks
// The old single-caption form: caption mode, time mode, the 4-byte field, X, Y, text.
constexpr size_t kOldTimeMode = 1, kOldField = 2, kOldX = 6, kOldY = 8, kOldText = 10;
// The caption bytes of the extended capabilities.
constexpr size_t kCaptionCapAt = 3, kSmallCapAt = 4;
// The line break and the blank of the device's texts.
constexpr char kDeviceBreak[] = "\xA1\xF6";
constexpr char kDeviceBlank[] = "\xA1\xF5";
constexpr const char* kTabs[] = {"osd1", "osd2", "osd3", "timealarm"};
// The row of the device's video inputs, and their count in the device record.
constexpr const char* kInputRow = "osdoption";
constexpr size_t kVideoInputCount = 7;
constexpr const char* kPanels[] = {"caption1", "caption2", "caption3", "alarmtimer"};
constexpr const char* kSuffix[] = {"", "2", "3", "4", "5"};
constexpr int kDefaultXMax = 1200, kDefaultYMax = 720;
constexpr UINT kTaskModal = 0x2000;
// The skin's font of the preview captions.
constexpr int kCaptionFont = 1;

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The entry's text for the operator: line breaks and blanks of the device decoded, no more
// than two line breaks.
std::string ShownText(const uint8_t* entry) {
    std::string text(reinterpret_cast<const char*>(entry + kText),
                     strnlen(reinterpret_cast<const char*>(entry + kText), kTextField));
    text = Replaced(Replaced(text, kDeviceBreak, "\n"), kDeviceBlank, " ");
    size_t breaks = 0;
    std::string out;
    for (char c : text)
        if (c != '\n' || ++breaks <= 2) out += c;
    return out;
}

std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void SetEnabledOf(CControlUI* c, bool on) {
    if (c) c->SetEnabled(on);
}

void SetNumber(CControlUI* c, int v) {
    if (c) c->SetText(std::to_string(v).c_str());
}

void SetNumberRange(CEditUI* edit, int low, int high) {
    if (!edit) return;
    edit->SetAttribute("minnumber", std::to_string(low).c_str());
    edit->SetAttribute("maxnumber", std::to_string(high).c_str());
}

}  // namespace

std::string CDvsParamOsd::ComposeCaptionText(const std::string& l1, const std::string& l2, const std::string& l3,
                                             bool forDevice) {
    const std::string brk = forDevice ? kDeviceBreak : "\n";
    std::string text = l1;
    if (!l2.empty()) {
        text += brk + l2;
        if (!l3.empty()) text += brk + l3;
    } else if (!l3.empty()) {
        text += brk + brk + l3;
    }
    return text;
}

CDvsParamOsd::CDvsParamOsd(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsCfgPage("osd_paramsetting", owner, env, tips) {
    UpdateData(nullptr, false);
    for (const char* tab : kTabs)
        if (auto* option = owner ? dynamic_cast<COptionUI*>(owner->FindControl(tab)) : nullptr)
            m_vecTabs.push_back(option);
    for (const char* panel : kPanels)
        if (CControlUI* c = owner ? owner->FindControl(panel) : nullptr) m_vecPanels.push_back(c);
    m_vecInputs = CollectTabs(owner, kInputRow);
    InitPage();
}

bool CDvsParamOsd::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    char name[48];
    for (size_t c = 0; c < m_atCaptions.size(); ++c) {
        TCaption& cap = m_atCaptions[c];
        if (c < kCaptionCount) {
            std::snprintf(name, sizeof name, "IDC_CHECK_OSDSHOW%s", kSuffix[c]);
            BindCheckButton(&dx, name, cap.show);
            std::snprintf(name, sizeof name, "IDC_CHECK_OSD_ALIGN%zu", c + 1);
            BindCheckButton(&dx, name, cap.align);
            for (size_t l = 0; l < cap.lines.size(); ++l) {
                std::snprintf(name, sizeof name, "IDC_EDIT_TITLE%zu%zu", c + 1, l + 1);
                BindEdit(&dx, name, cap.lines[l]);
            }
        }
        std::snprintf(name, sizeof name, "IDC_EDIT_TOPLEFTX%s", kSuffix[c]);
        BindEdit(&dx, name, cap.x);
        std::snprintf(name, sizeof name, "IDC_EDIT_TOPLEFTY%s", kSuffix[c]);
        BindEdit(&dx, name, cap.y);
        std::snprintf(name, sizeof name, "IDC_STATIC_TOPLEFTX%s", kSuffix[c]);
        BindLabel(&dx, name, cap.xRange);
        std::snprintf(name, sizeof name, "IDC_STATIC_TOPLEFTY%s", kSuffix[c]);
        BindLabel(&dx, name, cap.yRange);
    }
    BindCheckButton(&dx, "IDC_CHK_SHOWTIME", m_pShowTime);
    return true;
}

bool CDvsParamOsd::InitPage() {
    CPaintManagerUI* pm = GetOwner();
    m_pPreview = pm ? dynamic_cast<COsdContainer*>(pm->FindControl("osd_paramset1")) : nullptr;
    if (m_pPreview) m_pPreview->SetMovedHandler([this](int index, POINT at) { OnCaptionMoved(index, at); });
    // The three lines of a caption share one limit: each line counts the others' texts, and
    // one character for each break between them.
    for (TCaption& cap : m_atCaptions)
        for (size_t l = 0; l < cap.lines.size(); ++l) {
            CEditUI* line = cap.lines[l];
            if (!line) continue;
            line->SetMaxChar(kCaptionChars);
            line->m_bSharedLength = true;
            line->m_pPartner1 = cap.lines[(l + 1) % 3];
            line->m_pPartner2 = cap.lines[(l + 2) % 3];
        }
    for (CControlUI* c : m_vecPanels) c->SetVisible(false);
    if (!m_vecPanels.empty()) m_vecPanels[0]->SetVisible(true);
    return true;
}

CDvsParamOsd::Kind CDvsParamOsd::DeviceKind() const {
    TDvsCfgDevice dev;
    if (!ReadDevice(&dev)) return Kind::None;
    const uint8_t caps = dev.extCap[kCaptionCapAt];
    if (caps == 1 || caps == 3) return Kind::Three;
    if (caps == 2) return Kind::One;
    if (caps == 0) return dev.extCap[kSmallCapAt] ? Kind::SmallOne : Kind::OldOne;
    return Kind::None;
}

void CDvsParamOsd::SetContext(CControlUI* ctrl, int context) {
    CDvsCfgPage::SetContext(ctrl, context);
    if (!NvrReady()) return;
    for (COptionUI* tab : m_vecTabs) tab->SetVisible(false);
    TDvsCfgDevice dev;
    if (ReadDevice(&dev)) ShowTabs(m_vecInputs, dev.cap[kVideoInputCount]);
    const Kind kind = DeviceKind();
    if (kind == Kind::None) return;
    m_nXMin = kind == Kind::SmallOne ? 24 : 0;
    m_nXMax = kind == Kind::SmallOne ? 192 : kDefaultXMax;
    m_nYMin = 0;
    m_nYMax = kind == Kind::SmallOne ? 496 : kDefaultYMax;
    // Captions 2 and 3 only on devices with three.
    for (size_t i = 0; i < m_vecTabs.size(); ++i) m_vecTabs[i]->SetVisible(kind == Kind::Three || i == 0 || i == 3);
    if (kind == Kind::OldOne)
        for (size_t c : {kTimeEntry, kAlarmEntry}) {
            SetEnabledOf(m_atCaptions[c].xRange, false);
            SetEnabledOf(m_atCaptions[c].yRange, false);
        }
    ShowRangeLabels();
}

void CDvsParamOsd::ShowRangeLabels() {
    char x[48], y[48];
    std::snprintf(x, sizeof x, "X:(%d-%d)", m_nXMin, m_nXMax);
    std::snprintf(y, sizeof y, "Y:(%d-%d)", m_nYMin, m_nYMax);
    for (TCaption& cap : m_atCaptions) {
        if (cap.xRange) cap.xRange->SetText(x);
        if (cap.yRange) cap.yRange->SetText(y);
    }
}

bool CDvsParamOsd::LoadData(CControlUI*) {
    if (m_pPreview) m_pPreview->HideAllCaptions();
    m_bTimeAlarmPos = true;
    m_bMultiCaption = true;
    if (!NvrReady()) return false;
    TDvsCfgDevice dev;
    ReadDevice(&dev);
    UikitLogInfo("[[OSD]]tLibDvs.m_tDvsExtCap.m_abyExtCap[3] = [%d], tLibDvs.m_tDvsExtCap.m_abyExtCap[4] = [%d] \n",
                 dev.extCap[kCaptionCapAt], dev.extCap[kSmallCapAt]);
    const Kind kind = DeviceKind();
    if (kind == Kind::None) return true;
    if (kind != Kind::Three) m_bMultiCaption = false;
    if (kind == Kind::SmallOne || kind == Kind::OldOne) m_bTimeAlarmPos = false;
    if (kind == Kind::OldOne) {
        uint8_t old[kDvsOsdOldLen] = {};
        if (!GetDvsParam(DVS_CONFIG_OSD, old, kDvsOsdOldLen)) {
            UikitLogInfo("获取OSD参数失败  \n");
            return false;
        }
        uint8_t* e0 = Entry(0);
        e0[kMode] = old[0];
        std::memcpy(e0 + 1, old + kOldTimeMode, 5);
        std::memcpy(e0 + kX, old + kOldX, 4);
        std::memset(e0 + kText, 0, kTextField);
        std::memcpy(e0 + kText, old + kOldText, kTextField);
        Entry(kTimeEntry)[kMode] = old[kOldTimeMode];
    } else if (!GetDvsParam(DVS_CONFIG_OSD, m_abyOsd.data(), kDvsOsdLen)) {
        UikitLogInfo(kind == Kind::One ? "获取OSD参数失败\t\n" : "获取OSD参数失败\n");
        return false;
    }
    m_abyLoaded = m_abyOsd;
    for (size_t c = 0; c < (m_bMultiCaption ? kCaptionCount : 1); ++c)
        if (Entry(c)[kMode] == 1 || Entry(c)[kMode] == 3) PlaceCaption(c);
    UikitLogInfo("m_tOsdNames[0] = [%s] \n", ShownText(Entry(0)).c_str());
    ShowOsdParam();
    for (COptionUI* tab : m_vecTabs)
        if (tab->IsVisible()) {
            tab->Selected(true);
            break;
        }
    if (!m_vecInputs.empty() && m_vecInputs[0]->IsVisible()) m_vecInputs[0]->Selected(true);
    for (TCaption& cap : m_atCaptions) {
        SetNumberRange(cap.x, m_nXMin, m_nXMax);
        SetNumberRange(cap.y, m_nYMin, m_nYMax);
    }
    return true;
}

void CDvsParamOsd::ShowCaptionEnabled(size_t c, bool on) {
    TCaption& cap = m_atCaptions[c];
    for (CControlUI* ctl : {(CControlUI*)cap.align, (CControlUI*)cap.xRange, (CControlUI*)cap.yRange,
                            (CControlUI*)cap.x, (CControlUI*)cap.y})
        SetEnabledOf(ctl, on);
    for (CEditUI* line : cap.lines) SetEnabledOf(line, on);
}

void CDvsParamOsd::ShowTimeEnabled() {
    const bool time = m_pShowTime && m_pShowTime->GetCheck();
    TCaption& t = m_atCaptions[kTimeEntry];
    for (CControlUI* ctl : {(CControlUI*)t.xRange, (CControlUI*)t.yRange, (CControlUI*)t.x, (CControlUI*)t.y})
        SetEnabledOf(ctl, time && m_bTimeAlarmPos);
    TCaption& a = m_atCaptions[kAlarmEntry];
    for (CControlUI* ctl : {(CControlUI*)a.xRange, (CControlUI*)a.yRange}) SetEnabledOf(ctl, time && m_bTimeAlarmPos);
    SetEnabledOf(a.x, m_bTimeAlarmPos);
    SetEnabledOf(a.y, m_bTimeAlarmPos);
}

void CDvsParamOsd::ShowOsdParam() {
    for (size_t c = 0; c < kCaptionCount; ++c) {
        const uint8_t mode = Entry(c)[kMode];
        const bool shown = mode != 0 && mode != 2;
        if (m_atCaptions[c].show) m_atCaptions[c].show->SetCheck(shown);
        ShowCaptionEnabled(c, shown);
    }
    if (m_pShowTime) m_pShowTime->SetCheck(Entry(kTimeEntry)[kMode] != 0 && Entry(kTimeEntry)[kMode] != 2);
    ShowTimeEnabled();
    for (size_t c = 0; c < kCaptionCount; ++c) {
        if (c > 0 && !m_bMultiCaption) continue;
        std::string text = ShownText(Entry(c));
        if (text.empty()) text = "Camera";
        TCaption& cap = m_atCaptions[c];
        size_t from = 0;
        for (size_t l = 0; l < cap.lines.size(); ++l) {
            const size_t brk = l < 2 ? text.find('\n', from) : std::string::npos;
            const std::string line = from > text.size() ? std::string() : text.substr(from, brk - from);
            if (cap.lines[l]) cap.lines[l]->SetText(line.c_str());
            from = brk == std::string::npos ? text.size() + 1 : brk + 1;
        }
        SetNumber(cap.x, LoadLe16(Entry(c) + kX));
        SetNumber(cap.y, LoadLe16(Entry(c) + kY));
        if (cap.align) cap.align->SetCheck(Entry(c)[kAlign] != 0);
    }
    if (m_bTimeAlarmPos)
        for (size_t c : {kTimeEntry, kAlarmEntry}) {
            SetNumber(m_atCaptions[c].x, LoadLe16(Entry(c) + kX));
            SetNumber(m_atCaptions[c].y, LoadLe16(Entry(c) + kY));
        }
}

int CDvsParamOsd::ReadPosition(CEditUI* edit, int low, int high) const {
    const int v = edit ? std::atoi(edit->GetText().GetData()) : low;
    return std::clamp(v, low, high);
}

void CDvsParamOsd::StorePositions() {
    for (size_t c = 0; c < m_atCaptions.size(); ++c) {
        if ((c == 1 || c == 2) && !m_bMultiCaption) continue;
        if (c >= kTimeEntry && !m_bTimeAlarmPos) continue;
        TCaption& cap = m_atCaptions[c];
        const int x = ReadPosition(cap.x, m_nXMin, m_nXMax), y = ReadPosition(cap.y, m_nYMin, m_nYMax);
        StoreLe16(Entry(c) + kX, x);
        StoreLe16(Entry(c) + kY, y);
        SetNumber(cap.x, x);
        SetNumber(cap.y, y);
    }
}

void CDvsParamOsd::SelectTab(const char* tab) {
    CPaintManagerUI* pm = GetOwner();
    if (auto* option = pm ? dynamic_cast<COptionUI*>(pm->FindControl("osdparam")) : nullptr) option->Selected(true);
    if (auto* option = pm ? dynamic_cast<COptionUI*>(pm->FindControl(tab)) : nullptr) option->Selected(true);
}

bool CDvsParamOsd::CheckCaptionText(size_t c, const char* tab) {
    TCaption& cap = m_atCaptions[c];
    auto line = [&](size_t l) { return cap.lines[l] ? std::string(cap.lines[l]->GetText().GetData()) : std::string(); };
    if (!Trimmed(ComposeCaptionText(line(0), line(1), line(2), false)).empty()) return true;
    SelectTab(tab);
    ShowError(LangStr(11021), cap.lines[0] ? cap.lines[0]->GetName().GetData() : "save");
    if (cap.lines[0]) cap.lines[0]->SetFocus();
    return false;
}

bool CDvsParamOsd::CheckData(CControlUI*) {
    if (m_bMultiCaption) {
        if (m_atCaptions[1].show && m_atCaptions[1].show->GetCheck() && !CheckCaptionText(1, "osd2")) return false;
        if (m_atCaptions[2].show && m_atCaptions[2].show->GetCheck() && !CheckCaptionText(2, "osd3")) return false;
    }
    return CheckCaptionText(0, "osd1");
}

bool CDvsParamOsd::RefuseTooLong() {
    SelectTab("osdparam");
    CPaintManagerUI* pm = GetOwner();
    if (m_pEnv && m_pEnv->tell)
        m_pEnv->tell(LangStr(11020), LangStr(10732));
    else
        ShowNvrMessageBox(pm ? pm->GetPaintWindow() : nullptr, 255, LangStr(11020), LangStr(10732), kTaskModal);
    return false;
}

bool CDvsParamOsd::SaveData(CControlUI*) {
    if (DeviceKind() == Kind::None) return true;
    if (!CheckData(nullptr)) return false;
    // Positions still being typed count as left.
    StorePositions();
    size_t total = 0;
    for (size_t c = 0; c < kCaptionCount; ++c) {
        if (c > 0 && !m_bMultiCaption) continue;
        TCaption& cap = m_atCaptions[c];
        auto line = [&](size_t l) {
            return cap.lines[l] ? std::string(cap.lines[l]->GetText().GetData()) : std::string();
        };
        const std::string text = ComposeCaptionText(line(0), line(1), line(2), true).substr(0, kDvsOsdTextMax);
        uint8_t* e = Entry(c);
        std::memset(e + kText, 0, kTextField);
        std::memcpy(e + kText, text.data(), text.size());
        if (e[kMode] == 1 || e[kMode] == 3) total += text.size();
    }
    if (m_bMultiCaption && total > kDvsOsdTextMax) return RefuseTooLong();
    if (m_abyOsd == m_abyLoaded) return true;
    bool ok;
    if (DeviceKind() != Kind::OldOne) {
        ok = SetDvsParam(DVS_CONFIG_OSD, m_abyOsd.data(), kDvsOsdLen);
    } else {
        uint8_t old[kDvsOsdOldLen] = {};
        const uint8_t* e0 = Entry(0);
        old[0] = e0[kMode];
        old[kOldTimeMode] = Entry(kTimeEntry)[kMode];
        std::memcpy(old + kOldField, e0 + 2, 4);
        std::memcpy(old + kOldX, e0 + kX, 4);
        std::memcpy(old + kOldText, e0 + kText, kTextField);
        ok = SetDvsParam(DVS_CONFIG_OSD, old, kDvsOsdOldLen);
    }
    if (!ok) return false;
    m_abyLoaded = m_abyOsd;
    UploadCaptionBitmaps();
    ShowSuccess(LangStr(29112));
    return true;
}

std::string CDvsParamOsd::CaptionText(size_t c, bool forDevice) const {
    const TCaption& cap = m_atCaptions[c];
    auto line = [&](size_t l) { return cap.lines[l] ? std::string(cap.lines[l]->GetText().GetData()) : std::string(); };
    return ComposeCaptionText(line(0), line(1), line(2), forDevice);
}

void CDvsParamOsd::PlaceCaption(size_t c) {
    if (!m_pPreview || m_nXMax <= m_nXMin || m_nYMax <= m_nYMin) return;
    std::string text;
    const std::vector<std::string> lines = OsdCaptionLines(ShownText(Entry(c)));
    for (size_t l = 0; l < lines.size(); ++l) text += (l ? "\n" : "") + lines[l];
    const int lineHeight = CPaintManagerUI::GetLanguage() == 1 ? 26 : 34;
    int width = 0;
    for (const std::string& l : lines)
        if (!l.empty())
            width =
                std::max<int>(width, CRenderEngine::GetTextSize(GetOwner(), l.c_str(), kCaptionFont, DT_SINGLELINE).cx);
    const int xSpan = m_nXMax - m_nXMin, ySpan = m_nYMax - m_nYMin;
    const int px = (LoadLe16(Entry(c) + kX) - m_nXMin) * kOsdPreviewWidth / xSpan;
    const int py = (LoadLe16(Entry(c) + kY) - m_nYMin) * kOsdPreviewHeight / ySpan;
    const RECT box{px, py, px + width, py + lineHeight * int(lines.size())};
    m_pPreview->PlaceCaption(int(c), text, box);
    m_pPreview->SetCaptionAlign(int(c), Entry(c)[kAlign] ? 0 : 1);
}

void CDvsParamOsd::RefreshCaptionPreview(size_t c) {
    if (m_pPreview && m_atCaptions[c].align)
        m_pPreview->SetCaptionText(CaptionText(c, false), int(c), m_atCaptions[c].align->GetCheck() ? 0 : 1);
}

void CDvsParamOsd::OnCaptionMoved(int index, POINT at) {
    if (index < 0 || index >= int(kCaptionCount) || m_nXMax <= m_nXMin) return;
    const int x = std::min(m_nXMax, m_nXMin + (m_nXMax - m_nXMin) * int(at.x) / kOsdPreviewWidth);
    const int y = std::min(m_nYMax, m_nYMin + (m_nYMax - m_nYMin) * int(at.y) / kOsdPreviewHeight);
    StoreLe16(Entry(size_t(index)) + kX, x);
    StoreLe16(Entry(size_t(index)) + kY, y);
    SetNumber(m_atCaptions[size_t(index)].x, x);
    SetNumber(m_atCaptions[size_t(index)].y, y);
    if (auto* tab = GetOwner() ? dynamic_cast<COptionUI*>(GetOwner()->FindControl(kTabs[index])) : nullptr)
        tab->Selected(true);
}

void CDvsParamOsd::UploadCaptionBitmap(size_t c, uint8_t deviceCaption) {
    TCaption& cap = m_atCaptions[c];
    std::string text;
    for (size_t l = 0; l < cap.lines.size(); ++l) {
        if (l) text += '\n';
        if (cap.lines[l]) text += cap.lines[l]->GetText().GetData();
    }
    const TOsdGrey grey =
        m_tOsdGen.Generate(OsdCaptionLines(text), Entry(c)[kAlign] != 0, CPaintManagerUI::GetLanguage());
    if (grey.levels.empty() || !NvrReady() || !m_pEnv->sendBmpOsd) return;
    uint8_t addr[kDvsChnAddrLen];
    BuildDvsChnAddr(m_tCtx, DVS_CONFIG_OSD, addr);
    // The packets are posted one after the other; the device's answers are not awaited.
    for (const auto& packet : BuildOsdPackets(BuildOsdBmpFile(grey), deviceCaption))
        m_pEnv->sendBmpOsd(m_tCtx.insId, addr, packet.data());
}

void CDvsParamOsd::UploadCaptionBitmaps() {
    constexpr uint8_t kDeviceCaptions[kCaptionCount] = {0, 3, 4};
    TDvsCfgDevice dev;
    if (!ReadDevice(&dev)) return;
    const bool each = dev.extCap[kCaptionCapAt] || dev.extCap[kSmallCapAt];
    for (size_t c = 0; c < (each ? kCaptionCount : 1); ++c)
        if (Entry(c)[kMode] == 1 || Entry(c)[kMode] == 3) UploadCaptionBitmap(c, kDeviceCaptions[c]);
}

bool CDvsParamOsd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    if (msg.sType == uinotify::kOpnSelectchanged)
        for (size_t i = 0; i < m_vecTabs.size(); ++i)
            if (msg.pSender == m_vecTabs[i]) {
                for (size_t p = 0; p < m_vecPanels.size(); ++p) m_vecPanels[p]->SetVisible(p == i);
                return true;
            }
    if (msg.sType == uinotify::kBnClick) {
        for (size_t c = 0; c < kCaptionCount; ++c) {
            TCaption& cap = m_atCaptions[c];
            uint8_t* e = Entry(c);
            if (msg.pSender == cap.show) {
                const bool on = cap.show->GetCheck();
                ShowCaptionEnabled(c, on);
                e[kMode] = uint8_t((e[kMode] < 2 ? 0 : 2) + (on ? 1 : 0));
                if (on)
                    PlaceCaption(c);
                else if (COsdCaptionUI* shown = m_pPreview ? m_pPreview->Caption(int(c)) : nullptr)
                    shown->SetVisible(false);
                return true;
            }
            if (msg.pSender == cap.align) {
                e[kAlign] = cap.align->GetCheck() ? 1 : 0;
                RefreshCaptionPreview(c);
                return true;
            }
        }
        if (msg.pSender == m_pShowTime) {
            Entry(kTimeEntry)[kMode] = m_pShowTime->GetCheck() ? 1 : 0;
            ShowTimeEnabled();
            return true;
        }
    }
    if (msg.sType == uinotify::kEnTextchanged)
        for (size_t c = 0; c < kCaptionCount; ++c)
            for (CEditUI* line : m_atCaptions[c].lines)
                if (msg.pSender == line) {
                    RefreshCaptionPreview(c);
                    return true;
                }
    if (msg.sType == uinotify::kKillfocus)
        for (size_t c = 0; c < m_atCaptions.size(); ++c) {
            TCaption& cap = m_atCaptions[c];
            if (msg.pSender == cap.x || msg.pSender == cap.y) {
                const bool x = msg.pSender == cap.x;
                const int v = ReadPosition(x ? cap.x : cap.y, x ? m_nXMin : m_nYMin, x ? m_nXMax : m_nYMax);
                StoreLe16(Entry(c) + (x ? kX : kY), v);
                SetNumber(msg.pSender, v);
                if (c < kCaptionCount && m_pPreview && m_pPreview->Caption(int(c)) &&
                    m_pPreview->Caption(int(c))->IsVisible())
                    PlaceCaption(c);
                return true;
            }
        }
    return false;
}
