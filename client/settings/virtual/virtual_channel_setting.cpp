/*
 * Runs the dialog in which an operator sets an NVR's virtual channel to off, zero encode or a
 * mosaic of several sources, and writes that choice to the device. InitWindow fills the combos and
 * the source list, ReadConfig then loads the NVR's record into m_tMosaic, the working copy for
 * both kinds, and ShowConfig brings the controls into line with it. m_nKind is what the window is
 * set to and m_nLastKind what the NVR last held; SaveConfig moves the second only after a
 * successful write. A pane's tag is an index into m_atRes, so that list has to be loaded before a
 * configuration is shown. OpenEditor saves first and then opens the pixel editor on the result.
 * The CVirtualChnWnd methods at the end supply message boxes, number entry, registration and the
 * window's self-deletion.
 */
#include "client/settings/virtual/virtual_channel_setting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/settings/virtual/screen_style.h"
#include "client/settings/virtual/video_pixel_mosaic.h"
#include "client/settings/virtual/virtual_chn_write.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr int kCaption = 10732;
constexpr int kEndPip = 11741;
constexpr UINT kOneButton = 0;
constexpr UINT kTwoButtons = 1;
constexpr UINT kQuestionTwoButtons = 49;
constexpr UINT kWarning = 48;
constexpr UINT kYesNo = 4;
// The message box result that counts as consent. Any other result, including a closed box, is
// taken as a refusal.
constexpr int kFirstButton = 6;
constexpr uint16_t kVersionSixRow = 12839;
constexpr uint16_t kVersionPipMessage = 12836;
constexpr uint8_t kSwitchOn = 1, kSwitchOff = 2;
// Index of the byte in the four-byte ONVIF word that carries kSwitchOn or kSwitchOff.
constexpr size_t kSwitchByte = 2;
constexpr uint32_t kCfgBuffer = 2048;
// Start values for the size comparison in BuildSources: the first source replaces both, so one
// 1280-wide source gives a maximum and a minimum of 1280. If no source was seen they stay 0 and
// 10000, which can't pass as equal.
constexpr int kNoMax = 0, kNoMin = 10000;
constexpr int kEditorWidth = 1222, kEditorHeight = 790;
constexpr char kVirtualDeviceType[] = "VXVIRTUAL-IPC";

// The offered picture sizes; the last four are not offered by picture-in-picture models.
constexpr std::pair<uint16_t, uint16_t> kResolutions[] = {
    {704, 576},  {704, 400},  {576, 704},  {400, 704},  {704, 480},  {480, 704},   {1280, 720},
    {1280, 960}, {720, 1280}, {960, 1280}, {1920, 270}, {1920, 428}, {1920, 1080}, {1080, 1920},
    {270, 1920}, {428, 1920}, {1920, 360}, {1920, 540}, {540, 1920}, {360, 1920},
};
// Counts from the front of kResolutions, so a new size inserted among the first sixteen pushes one
// out of the picture-in-picture list. It also shifts the item numbers that the default and the
// presets use.
constexpr size_t kPipResolutions = 16;
// An index into kResolutions, here 704 x 400. ShowConfig falls back on this item when the stored
// size is not in the list.
constexpr int kDefaultResolution = 1;

// One bit-rate item: the text is what the combo shows, kbps becomes the item's tag and is what
// goes into the record.
struct TBitRate {
    const char* text;
    uint16_t kbps;
};
constexpr TBitRate kPipBitRate = {"128K", 128};
constexpr TBitRate kBitRates[] = {{"256K", 256}, {"512K", 512}, {"1M", 1024}, {"2M", 2048}, {"4M", 4096}, {"6M", 6144}};
constexpr uint16_t kDefaultBitRate = 1024;

// The four zero-encode edits and their upper limits.
struct TEditLimit {
    const char* name;
    int max;
};
// The order is a contract with ApplyPreset, which writes preset text i into edit i. The limits for
// the frame interval (250) and the delay (60) also keep those values within the single byte they
// are cast to on saving.
constexpr TEditLimit kEdits[] = {{"Edit_EncodeBitRate", 6144},
                                 {"Edit_IFrameRateInterval", 250},
                                 {"Edit_UploadBandwidthCap", 6144},
                                 {"Edit_MaximumDelay", 60}};

// Defaults of a configuration that is neither kind.
constexpr uint16_t kDefaultCap = 1024;
constexpr uint8_t kDefaultDelay = 15, kDefaultIFrame = 150;

// The presets: resolution item, frame-rate item and the four edit texts.
constexpr int kHdResolution = 6, kHdFrameRate = 11;
// Item numbers, not values: resolution item 0 is 704 x 576 and frame-rate item 24 means 25 frames,
// since the rates start at 1. The HD preset likewise gives 1280 x 720 (item 6) at 12 frames (item
// 11).
constexpr int kSmoothResolution = 0, kSmoothFrameRate = 24;
const char* const kHdTexts[4] = {"512", "150", "512", "15"};
const char* const kSmoothTexts[4] = {"128", "75", "128", "15"};

// The groups ShowView switches between the two kinds. Two of them, Hor_MosaicStyle and
// Hor_MosaicStreamInfo, stay visible for zero encode as well.
const char* const kStyleGroups[] = {"Hor_MosaicStyle", "Hor_SelectStyle", "Hor_StyleSetting", "Hor_MosaicStreamInfo",
                                    "HOR_MPUSTYLE_Show"};

}  // namespace

// Ties each layout button to the style code stored in wStyle. InitWindow also sets the code as the
// button's tag, which is how ShowConfig finds the button to mark for a stored style.
const CVirtualChannelSetting::TStyleButton CVirtualChannelSetting::kStyleButtons[] = {
    {"Button_Style_Ver_2", 2},      {"Button_Style_Ver_3", 3},     {"Button_Style_Ver_2_2", 7},
    {"Button_Style_Hor_2_6", 9},    {"Button_Style_Hor_2", 32},    {"Button_Style_Hor_3", 33},
    {"Button_Style_HOR_FOUR", 34},  {"Button_Style_HOR_FIVE", 35}, {"Button_Style_HOR_SIX", 36},
    {"Button_Style_HOR_EIGHT", 38},
};

// Binds control notifications to methods by control name. No control is touched here; filling
// waits for InitWindow, when the controls can be looked up.
CVirtualChannelSetting::CVirtualChannelSetting(TVirtualChnEnv env) : CVirtualChnWnd(std::move(env)) {
    using namespace uinotify;
    On(kBnClick, "btnclose", [this](TNotifyUI&) { CloseWith(0); });
    On(kBnClick, "CHK_VirtualSetting", [this](TNotifyUI&) { OnSwitch(); });
    On(kBnClick, "Button_Mosaic", [this](TNotifyUI&) { OpenEditor(); });
    On(kBnClick, "Button_SetDevice", [this](TNotifyUI&) { AssignSource(); });
    On(kBnClick, "Button_DelDevice", [this](TNotifyUI&) { ClearFocusedSource(); });
    // The preview flag only matters to OpenEditor, so it is dropped here. Passing true lets
    // SaveConfig ask about the ONVIF switch and a restart.
    On(kBnClick, "Button_OK", [this](TNotifyUI&) {
        uint8_t preview = 0;
        SaveConfig(true, &preview);
    });
    On(kBnClick, "Btn_HD", [this](TNotifyUI&) { ApplyPreset(kHdResolution, kHdFrameRate, kHdTexts); });
    On(kBnClick, "Btn_Smooth", [this](TNotifyUI&) { ApplyPreset(kSmoothResolution, kSmoothFrameRate, kSmoothTexts); });
    for (const TStyleButton& b : kStyleButtons) {
        const int code = b.code;
        On(kBnClick, b.name, [this, code](TNotifyUI&) { SelectStyle(code); });
    }
    // A select-changed notification can also come from the option that has just lost its
    // selection. Testing IsSelected keeps the losing option from switching the view back.
    On(kOpnSelectchanged, "Radio_ZeroEncode", [this](TNotifyUI& m) {
        if (auto* o = dynamic_cast<COptionUI*>(m.pSender); o && o->IsSelected()) ShowZeroEncodeView();
    });
    On(kOpnSelectchanged, "Radio_CustomMosaic", [this](TNotifyUI& m) {
        if (auto* o = dynamic_cast<COptionUI*>(m.pSender); o && o->IsSelected()) ShowMosaicView();
    });
    On(kOpnSelectchanged, "Radio_CloseVirtualChn", [this](TNotifyUI&) { OnSwitch(); });
    for (const char* combo : {"Combo_EncodeResolution", "Combo_EncodeBitRate", "Combo_EncodeFrameRate"})
        On(kCbnItemselect, combo, [this](TNotifyUI& m) { OnComboSelect(m); });
    for (const TEditLimit& e : kEdits) On(kEnTextchanged, e.name, [this](TNotifyUI& m) { OnEditChanged(m); });
    // Registered without a control name, so the sender may be something other than a pane;
    // FocusPane sorts that out.
    On(kEventFocusItemChanged, nullptr, [this](TNotifyUI& m) { FocusPane(m.pSender); });
    // The sender can be a row or a control nested in it, so the parents are climbed until
    // List_DeviceList is met. A double-click in some other list reaches the top without a match
    // and does nothing.
    On(kLlenItemdbclick, nullptr, [this](TNotifyUI& m) {
        CControlUI* list = m_PaintManager.FindControl("List_DeviceList");
        for (CControlUI* c = m.pSender; c; c = c->GetParent())
            if (c == list) {
                AssignSource();
                return;
            }
    });
    On(kVerPosChanged, nullptr, [this](TNotifyUI&) { LayoutStoredStyle(); });
}

// The editor's window may already be gone while the object is still held, hence the IsWindow test
// before destroying it.
CVirtualChannelSetting::~CVirtualChannelSetting() {
    if (m_pEditor && ::IsWindow(m_pEditor->GetHWND())) ::DestroyWindow(m_pEditor->GetHWND());
}

// Supplies the two pane classes named in the layout description and leaves other names to the base
// class. A mosaic pane gets a callback into DeviceName, so it can turn a source key into a name
// without knowing the environment.
CControlUI* CVirtualChannelSetting::CreateControl(const char* cls) {
    if (std::strcmp(cls, "ScreenStyle") == 0)
        return new CScreenStyleUI([this](uint32_t key) { return DeviceName(key); });
    if (std::strcmp(cls, "CScreenStyleVer") == 0) return new CScreenStyleVerUI;
    return CDialogBase::CreateControl(cls);
}

// Takes a source key apart as SourceValue packs it: NVR index in bits 16 to 23, device in bits 8
// to 15, channel in the low byte. Key 0x010502 is NVR 1, device 5, channel 2, and the channel
// plays no part in the name. An index outside 1 to 128, an unknown NVR or an unknown device gives
// an empty string.
std::string CVirtualChannelSetting::DeviceName(uint32_t key) {
    const uint8_t ins = uint8_t(key >> 16), dev = uint8_t(key >> 8);
    if (ins < 1 || ins > 128 || !m_env.nvrKnown || !m_env.nvrKnown() || !m_env.devInfo) return "";
    TDevInfo info;
    if (!m_env.devInfo(dev, &info)) return "";
    // strnlen bounds the read, because an alias that fills its array has no terminating zero.
    std::string name(info.achAlias, strnlen(info.achAlias, sizeof(info.achAlias)));
    // Starts at 1 so that the suffix appears only when the state was really read and is 0; a
    // failed query leaves the plain alias.
    uint32_t state = 1;
    if (m_env.devState && m_env.devState(dev, &state) && state == 0) name += std::string("(") + LangStr(10201) + ")";
    return name;
}

void CVirtualChannelSetting::ShowError(int code) {
    const std::string text = m_env.errorText ? m_env.errorText(code) : std::to_string(code);
    Box(text.c_str(), LangStr(kCaption), kOneButton);
}

// The order matters. Style tags and panes are collected first because ShowConfig uses both, and
// the source list is loaded before ReadConfig because stored sources are looked up in it. With an
// invalid index or an unknown NVR the window stays unfilled and m_bFilled stays false.
void CVirtualChannelSetting::InitWindow() {
    for (const TStyleButton& b : kStyleButtons)
        if (CControlUI* c = m_PaintManager.FindControl(b.name)) c->SetTag(UINT_PTR(b.code));
    if (CControlUI* area = m_PaintManager.FindControl("Cfg_Area"))
        if (auto* box = dynamic_cast<CContainerUI*>(area))
            for (int i = 0; i < box->GetCount(); ++i)
                if (auto* pane = dynamic_cast<CScreenStyleUI*>(box->GetItemAt(i))) m_vPanes.push_back(pane);
    const uint8_t ins = m_env.byNvrIndex;
    if (ins < 1 || ins > 128 || !m_env.nvrKnown || !m_env.nvrKnown()) return;
    // Set before ReadConfig, because ShowConfig can call OnSwitch, which leaves the stream groups
    // alone while this is false.
    m_bFilled = true;
    const bool pip = m_env.isPipModel && m_env.isPipModel();
    FillCombos();
    const bool wide = m_env.regFlag16 && m_env.regFlag16();
    for (const char* n : {"Button_Style_HOR_FIVE", "Button_Style_HOR_SIX", "Button_Style_HOR_EIGHT"}) SetShown(n, wide);
    if (m_env.nvrVersion && m_env.nvrVersion() < kVersionSixRow) SetShown("Button_Style_Hor_2_6", false);
    JoinDispatchers();
    if (!pip && m_env.getPuResList) {
        uint16_t count = kPuResMax;
        // A failed query counts as an empty list, and the returned count is capped at the array
        // size, since m_wResCount bounds later indexing of m_atRes.
        m_wResCount = m_env.getPuResList(m_atRes, &count) == 0 ? std::min<uint16_t>(count, kPuResMax) : 0;
    }
    ReadConfig();
}

// Builds the three combos for the model. m_vResolutions keeps the same order as the resolution
// items, so an item's position, its tag and the vector index are one and the same number.
void CVirtualChannelSetting::FillCombos() {
    const bool pip = m_env.isPipModel && m_env.isPipModel();
    const size_t n = pip ? kPipResolutions : std::size(kResolutions);
    m_vResolutions.assign(kResolutions, kResolutions + n);
    if (auto* res = Ctl<CComboUI>("Combo_EncodeResolution")) {
        res->RemoveAll();
        char text[32];
        for (size_t i = 0; i < n; ++i) {
            auto* item = new CListLabelElementUI;
            std::snprintf(text, sizeof(text), "%d * %d", m_vResolutions[i].first, m_vResolutions[i].second);
            item->SetText(text);
            item->SetTag(i);
            res->Add(item);
        }
        res->SelectItem(kDefaultResolution);
    }
    FillFrameRates(Ctl<CComboUI>("Combo_EncodeFrameRate"));
    if (auto* br = Ctl<CComboUI>("Combo_EncodeBitRate")) {
        br->RemoveAll();
        std::vector<TBitRate> rates;
        if (pip) rates.push_back(kPipBitRate);
        rates.insert(rates.end(), std::begin(kBitRates), std::end(kBitRates));
        int select = 0;
        for (size_t i = 0; i < rates.size(); ++i) {
            auto* item = new CListLabelElementUI;
            item->SetText(rates[i].text);
            item->SetTag(rates[i].kbps);
            br->Add(item);
            // The default is found by value because its position differs: 1M is item 2 normally,
            // but item 3 when the 128K entry stands in front for picture-in-picture models.
            if (rates[i].kbps == kDefaultBitRate) select = int(i);
        }
        br->SelectItem(select);
    }
}

// Loads the NVR's record and derives the window's state from it. If the query fails it returns
// early, so the controls, the kinds and the device list keep what they had.
void CVirtualChannelSetting::ReadConfig() {
    std::vector<uint8_t> buf(kCfgBuffer, 0);
    uint8_t kind = 0;
    uint16_t len = kCfgBuffer;
    if (!m_env.getCfg || m_env.getCfg(&kind, buf.data(), kCfgBuffer, &len) != 0) {
        NcLogError("获取前端列表分辨率失败");
        return;
    }
    if (kind == kVirtualMosaic && len != sizeof(TVirtualChnMosaicCfg)) {
        // A mosaic record of another length cannot be read: the mosaic stays empty, to be
        // built anew by the operator, and the channel counts as on.
        NcLogError("virtual channel: a mosaic record of %u bytes\n", len);
        m_tMosaic = TVirtualChnMosaicCfg{};
        m_tLastMosaic = m_tMosaic;
        m_bWasOn = true;
    } else if (kind == kVirtualMosaic) {
        std::memcpy(&m_tMosaic, buf.data(), sizeof(m_tMosaic));
        m_tLastMosaic = m_tMosaic;
        m_bWasOn = true;
    } else if (kind == kVirtualZeroEncode) {
        // Copies no more than the structure holds; a shorter record leaves the remaining fields as
        // they were. The record is also carried into m_tMosaic, from which the combos are set and
        // SaveConfig later takes size, frame rate and the offline byte.
        std::memcpy(&m_tLastZero, buf.data(), std::min<size_t>(len, sizeof(m_tLastZero)));
        CopyZeroEncodeIntoMosaic(buf.data(), len, &m_tMosaic);
        m_bWasOn = true;
    } else {
        m_tMosaic = TVirtualChnMosaicCfg{};
        m_tLastMosaic = m_tMosaic;
        m_tMosaic.wBitRate = kDefaultBitRate;
        m_tLastZero = TVirtualChnZeroEncCfg{};
        m_tLastZero.wBitRate = kDefaultBitRate;
        m_tLastZero.wUploadCap = kDefaultCap;
        m_tLastZero.byMaxDelay = kDefaultDelay;
        m_tLastZero.byIFrameInterval = kDefaultIFrame;
        m_bWasOn = false;
    }
    // m_nLastKind keeps what the NVR reported, while m_nKind may be changed straight away by
    // ShowConfig. For a picture-in-picture channel the first stays kVirtualPip and the second
    // becomes kVirtualOff.
    m_nLastKind = kind;
    m_nKind = kind;
    ShowConfig();
    if (auto* chk = Ctl<CCheckButtonUI>("CHK_VirtualSetting"); chk && chk->GetCheck()) ShowStreamGroups();
    FillDeviceList();
}

// Brings the controls into line with m_tMosaic and m_tLastZero, and where a stored value has no
// matching item, adopts the selected one. The window and the record to be saved then agree on size
// and frame rate.
void CVirtualChannelSetting::ShowConfig() {
    auto* chk = Ctl<CCheckButtonUI>("CHK_VirtualSetting");
    const int kind = m_nLastKind;
    if (kind == kVirtualMosaic || kind == kVirtualZeroEncode) {
        if (chk) chk->SetCheck(true);
        const bool mosaic = kind == kVirtualMosaic;
        if (auto* o = Ctl<COptionUI>(mosaic ? "Radio_CustomMosaic" : "Radio_ZeroEncode")) o->Selected(true);
        ShowView(mosaic);
    } else {
        if (chk) chk->SetCheck(false);
        // Also reached for a picture-in-picture channel, which this window shows as switched off.
        // Saving then still writes kVirtualOff, because m_nLastKind differs, and the operator is
        // first asked about ending that channel.
        OnSwitch();
    }
    // The picture-in-picture channel is another kind the NVR holds: it is said, not hidden.
    SetShown("Label_PipPresent", kind == kVirtualPip);
    if (auto* res = Ctl<CComboUI>("Combo_EncodeResolution")) {
        for (size_t i = 0; i < m_vResolutions.size(); ++i)
            if (m_vResolutions[i].first == m_tMosaic.wWidth && m_vResolutions[i].second == m_tMosaic.wHeight) {
                res->SelectItem(int(i));
                break;
            }
        // Without a match the current selection stands and is written back. After a fresh fill, a
        // record of 0 x 0 thus becomes 704 x 400.
        const int cur = res->GetCurSel();
        if (cur >= 0 && size_t(cur) < m_vResolutions.size()) {
            m_tMosaic.wWidth = m_vResolutions[cur].first;
            m_tMosaic.wHeight = m_vResolutions[cur].second;
        }
    }
    if (auto* fr = Ctl<CComboUI>("Combo_EncodeFrameRate")) {
        // Item n stands for n + 1 frames, so a stored 12 selects item 11. Zero and values above
        // kFrameRates select the last item, and the next line writes the resulting rate back.
        fr->SelectItem(m_tMosaic.byFrameRate ? std::min<int>(m_tMosaic.byFrameRate, kFrameRates) - 1 : kFrameRates - 1);
        m_tMosaic.byFrameRate = uint8_t(fr->GetCurSel() + 1);
    }
    if (auto* br = Ctl<CComboUI>("Combo_EncodeBitRate"))
        for (int i = 0; i < br->GetCount(); ++i)
            if (br->GetItemAt(i)->GetTag() == m_tMosaic.wBitRate) {
                br->SelectItem(i);
                break;
            }
    for (CScreenStyleUI* p : m_vPanes) p->Clear();
    SetTextOf("Edit_EncodeBitRate", std::to_string(m_tMosaic.wBitRate).c_str());
    SetTextOf("Edit_IFrameRateInterval", std::to_string(m_tLastZero.byIFrameInterval).c_str());
    SetTextOf("Edit_UploadBandwidthCap", std::to_string(m_tLastZero.wUploadCap).c_str());
    SetTextOf("Edit_MaximumDelay", std::to_string(m_tLastZero.byMaxDelay).c_str());
    const int panes = ScreenStylePanes(m_tMosaic.wStyle);
    for (int i = 0; i < panes && i < int(m_vPanes.size()) && i < kMosaicSourceKeys; ++i) {
        const uint8_t d = m_tMosaic.abySource[i][kSourceDevAt], n = m_tMosaic.abySource[i][kSourceChnAt];
        // m_wResCount serves as "not in the list": a stored source the NVR no longer offers is
        // still shown in its pane, but BuildSources refuses the index, so it has to be replaced
        // before saving.
        int t = m_wResCount;
        for (int k = 0; k < m_wResCount; ++k)
            if (m_atRes[k].abyKey[kSourceDevAt] == d && m_atRes[k].abyKey[kSourceChnAt] == n) {
                t = k;
                break;
            }
        // Device 0 marks an empty cell; SelectStyle and SaveConfig write the same mark.
        if (d == 0) continue;
        const uint32_t v = uint32_t(m_env.byNvrIndex) << 16 | uint32_t(d) << 8 | n;
        m_vPanes[i]->SetSource(v, v);
        m_vPanes[i]->SetTag(UINT_PTR(t));
    }
    LayoutStoredStyle();
    if (CControlUI* group = m_PaintManager.FindControl("Hor_SelectStyle"))
        if (auto* box = dynamic_cast<CContainerUI*>(group))
            for (int i = 0; i < box->GetCount(); ++i)
                if (auto* o = dynamic_cast<COptionUI*>(box->GetItemAt(i)); o && o->GetTag() == m_tMosaic.wStyle)
                    o->Selected(true);
}

void CVirtualChannelSetting::ShowStreamGroups() {
    const bool pip = m_env.isPipModel && m_env.isPipModel();
    SetShown("Hor_ZeroEncode", pip);
    SetShown("Hor_OtherStreamInfo", pip);
    SetShown("Hor_Mosaice", !pip);
}

// Lists the sources that may be put into a pane. Devices that can't be looked up are skipped, and
// so is the virtual device type, which keeps a virtual channel from being offered as its own
// source.
void CVirtualChannelSetting::FillDeviceList() {
    auto* list = Ctl<CListUI>("List_DeviceList");
    if (!list) return;
    list->RemoveAll();
    for (int i = 0; i < m_wResCount; ++i) {
        const uint8_t dev = m_atRes[i].abyKey[kSourceDevAt];
        TDevInfo info;
        if (!m_env.devInfo || !m_env.devInfo(dev, &info)) continue;
        if (std::strncmp(info.achTypeName, kVirtualDeviceType, sizeof(info.achTypeName)) == 0) continue;
        auto* row = new CListTextElementUI;
        // Skipped devices make row numbers and resource numbers drift apart: if resource 0 is
        // skipped, row 0 carries tag 1. AssignSource therefore goes by the tag, not the row.
        row->SetTag(UINT_PTR(i));
        list->Add(row);
        uint32_t state = 0;
        if (!m_env.devState || !m_env.devState(dev, &state)) {
            NcLogError("tDevInfo.GetId = %d 设备 未找到 \n", dev);
            continue;
        }
        std::string name(info.achAlias, strnlen(info.achAlias, sizeof(info.achAlias)));
        if (state == 0) name += std::string("(") + LangStr(10201) + ")";
        char res[32];
        std::snprintf(res, sizeof(res), "%d * %d", m_atRes[i].wWidth, m_atRes[i].wHeight);
        row->SetText(0, name.c_str());
        row->SetText(1, res);
    }
}

// Shows the first rows * cols panes by name and divides Cfg_Area among them. The rest are hidden,
// and the focus stays on its pane if that is still visible, otherwise it moves to the first one.
void CVirtualChannelSetting::LayoutGrid(int rows, int cols) {
    // Keeps the divisions below from dividing by zero when a style yields no grid.
    rows = std::max(1, rows), cols = std::max(1, cols);
    auto* area = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl("Cfg_Area"));
    if (!area || area->GetCount() == 0) return;
    CScreenStyleUI* focused = FocusedPane();
    CControlUI* remembered = focused ? static_cast<CControlUI*>(focused) : area->GetItemAt(0);
    for (int i = 0; i < area->GetCount(); ++i) {
        area->GetItemAt(i)->SetVisible(false);
        if (auto* p = dynamic_cast<CScreenStyleUI*>(area->GetItemAt(i))) p->SetFocused(false);
    }
    const RECT rc = area->GetPos();
    const int w = (rc.right - rc.left) / cols, h = (rc.bottom - rc.top) / rows;
    char name[16];
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // Names count from 1, row by row: in a 2 x 2 grid, row 1, column 0 is id_3.
            std::snprintf(name, sizeof(name), "id_%d", i * cols + j + 1);
            CControlUI* pane = m_PaintManager.FindControl(name);
            if (!pane) continue;
            pane->SetVisible(true);
            // The last column and row run to the edge of the area and so take up the remainder of
            // the division. With a width of 1000 and three columns, w is 333 and the panes span 1
            // to 333, 334 to 666 and 667 to 999.
            RECT r{rc.left + j * w + 1, rc.top + i * h + 1, j == cols - 1 ? rc.right - 1 : rc.left + (j + 1) * w,
                   i == rows - 1 ? rc.bottom - 1 : rc.top + (i + 1) * h - 1};
            // Kept as the pane's place in the area, so that a new layout of the area keeps it.
            pane->SetFixedXY(SIZE{r.left - rc.left, r.top - rc.top});
            pane->SetFixedWidth(r.right - r.left);
            pane->SetFixedHeight(r.bottom - r.top);
            pane->SetPos(r);
        }
    if (!remembered->IsVisible()) remembered = area->GetItemAt(0);
    if (auto* p = dynamic_cast<CScreenStyleUI*>(remembered)) p->SetFocused(true);
}

void CVirtualChannelSetting::LayoutStoredStyle() {
    const TScreenGrid g = ScreenStyleGrid(m_tMosaic.wStyle);
    LayoutGrid(g.rows, g.cols);
}

// A new style starts with empty panes. The device bytes are cleared along with them, otherwise the
// stored keys would still describe the former layout.
void CVirtualChannelSetting::SelectStyle(int code) {
    for (CScreenStyleUI* p : m_vPanes) p->Clear();
    for (auto& key : m_tMosaic.abySource) key[kSourceDevAt] = 0;
    m_tMosaic.wStyle = uint16_t(code);
    LayoutStoredStyle();
}

CScreenStyleUI* CVirtualChannelSetting::FocusedPane() {
    for (CScreenStyleUI* p : m_vPanes)
        if (p->IsFocused()) return p;
    return nullptr;
}

// Keeps one pane focused at a time by clearing the others first. Senders that are not mosaic panes
// are ignored, so moving the focus to a button or the list doesn't lose the chosen pane.
void CVirtualChannelSetting::FocusPane(CControlUI* sender) {
    auto* pane = dynamic_cast<CScreenStyleUI*>(sender);
    if (!pane) return;
    for (CScreenStyleUI* p : m_vPanes) p->SetFocused(false);
    pane->SetFocused(true);
}

// Packs a source into the key the panes hold. NVR 1, device 5 and channel 2 give 0x010502.
uint32_t CVirtualChannelSetting::SourceValue(const TPuResItem& item) const {
    return uint32_t(m_env.byNvrIndex) << 16 | uint32_t(item.abyKey[kSourceDevAt]) << 8 | item.abyKey[kSourceChnAt];
}

// Precondition: t is a valid index into m_atRes. The source and the tag have to change together,
// because BuildSources takes the key from one and the picture size from the other.
void CVirtualChannelSetting::SetPaneSource(CScreenStyleUI* pane, int t) {
    const uint32_t v = SourceValue(m_atRes[t]);
    pane->SetSource(v, v);
    pane->SetTag(UINT_PTR(t));
}

// Moves the selected list entry into the focused pane. A pane already showing that source is
// cleared first, so the source changes place instead of appearing twice.
void CVirtualChannelSetting::AssignSource() {
    auto* list = Ctl<CListUI>("List_DeviceList");
    if (!list || list->GetCurSel() < 0) return;
    CControlUI* row = list->GetItemAt(list->GetCurSel());
    const int t = row ? int(row->GetTag()) : -1;
    if (t < 0 || t >= m_wResCount) return;
    for (CScreenStyleUI* p : m_vPanes)
        if (int(p->GetTag()) == t) {
            p->Clear();
            break;
        }
    if (CScreenStyleUI* focused = FocusedPane()) SetPaneSource(focused, t);
}

void CVirtualChannelSetting::ClearFocusedSource() {
    if (CScreenStyleUI* focused = FocusedPane()) focused->Clear();
}

bool CVirtualChannelSetting::ShowView(bool mosaic) {
    // The kind is set before the groups are looked up, so it holds even when the layout lacks them
    // and false is returned.
    m_nKind = mosaic ? kVirtualMosaic : kVirtualZeroEncode;
    for (const char* g : {"Hor_MosaicStyle", "Hor_SelectStyle"})
        if (!m_PaintManager.FindControl(g)) return false;
    for (const char* g : kStyleGroups) {
        const bool always = std::strcmp(g, "Hor_MosaicStyle") == 0 || std::strcmp(g, "Hor_MosaicStreamInfo") == 0;
        SetShown(g, mosaic || always);
    }
    if (mosaic) LayoutStoredStyle();
    return true;
}

void CVirtualChannelSetting::ShowZeroEncodeView() { ShowView(false); }
void CVirtualChannelSetting::ShowMosaicView() { ShowView(true); }

// Derives m_nKind from the check box and, on models that are not picture-in-picture, from the
// selected kind option. Nothing is sent to the NVR here; that waits for SaveConfig.
void CVirtualChannelSetting::OnSwitch() {
    auto* chk = Ctl<CCheckButtonUI>("CHK_VirtualSetting");
    const bool on = chk && chk->GetCheck();
    const bool pip = m_env.isPipModel && m_env.isPipModel();
    if (on) {
        // A picture-in-picture model composes no mosaic: its virtual channel is zero encode.
        if (pip && m_env.nvrVersion && m_env.nvrVersion() >= kVersionPipMessage) Message(TextNo(11749), kOneButton);
        if (pip) {
            // The kind options say what the window shows.
            if (auto* zero = Ctl<COptionUI>("Radio_ZeroEncode")) zero->Selected(true);
            ShowZeroEncodeView();
        } else {
            auto* mosaic = Ctl<COptionUI>("Radio_CustomMosaic");
            m_nKind = mosaic && mosaic->IsSelected() ? kVirtualMosaic : kVirtualZeroEncode;
        }
    } else {
        m_nKind = kVirtualOff;
    }
    SetShown("Hor_MosaicStyle", on);
    SetShown("Hor_MosaicStreamInfo", on);
    // Before InitWindow has filled the window, only the kind and the two shared groups follow the
    // switch.
    if (!m_bFilled) return;
    if (on) {
        ShowStreamGroups();
        ShowView(m_nKind == kVirtualMosaic);
    } else {
        SetShown("Hor_Mosaice", false);
        SetShown("Hor_ZeroEncode", false);
    }
}

// Carries a selection into m_tMosaic at once, so a save needn't read the combos. Resolution and
// bit rate go by the item's tag; frame-rate items have none, so position plus one is the rate.
void CVirtualChannelSetting::OnComboSelect(TNotifyUI& msg) {
    auto* combo = dynamic_cast<CComboUI*>(msg.pSender);
    if (!combo || combo->GetCurSel() < 0) return;
    CControlUI* item = combo->GetItemAt(combo->GetCurSel());
    const std::string name = combo->GetName().GetData();
    if (name == "Combo_EncodeResolution") {
        const size_t i = item ? size_t(item->GetTag()) : m_vResolutions.size();
        if (i < m_vResolutions.size()) {
            m_tMosaic.wWidth = m_vResolutions[i].first;
            m_tMosaic.wHeight = m_vResolutions[i].second;
        }
    } else if (name == "Combo_EncodeBitRate") {
        if (item) m_tMosaic.wBitRate = uint16_t(item->GetTag());
    } else {
        m_tMosaic.byFrameRate = uint8_t(combo->GetCurSel() + 1);
    }
}

void CVirtualChannelSetting::OnEditChanged(TNotifyUI& msg) {
    auto* edit = dynamic_cast<CEditUI*>(msg.pSender);
    if (!edit) return;
    const std::string name = edit->GetName().GetData();
    for (const TEditLimit& e : kEdits) {
        if (name != e.name) continue;
        const int v = HoldEditNumber(edit, e.max);
        // Of the four edits only the bit rate has a place in the mosaic record, so it alone is
        // stored as it is typed. The other three are read from their controls when zero encode is
        // saved.
        if (std::strcmp(e.name, "Edit_EncodeBitRate") == 0) m_tMosaic.wBitRate = uint16_t(v);
        return;
    }
}

// The four texts have to follow the order of kEdits: bit rate, frame interval, upload cap, delay.
void CVirtualChannelSetting::ApplyPreset(int resolution, int frameRate, const char* const texts[4]) {
    if (auto* res = Ctl<CComboUI>("Combo_EncodeResolution")) res->SelectItem(resolution);
    if (auto* fr = Ctl<CComboUI>("Combo_EncodeFrameRate")) fr->SelectItem(frameRate);
    for (int i = 0; i < 4; ++i) SetTextOf(kEdits[i].name, texts[i]);
    // What the preset sets is what is saved, also when the field is not edited afterwards.
    m_tMosaic.wBitRate = uint16_t(TypedNumber(texts[0]));
}

// Collects the visible panes' sources and checks that they may form a mosaic: each pane filled and
// all pictures the same size. As a side effect it writes the device and channel bytes into
// m_tMosaic. On false the operator has been told why, and out may hold a partial list.
bool CVirtualChannelSetting::BuildSources(std::vector<TMosaicSource>* out) {
    out->clear();
    auto* area = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl("Cfg_Area"));
    int maxX = kNoMax, minX = kNoMin, maxY = kNoMax, minY = kNoMin;
    if (area && area->GetCount() > 0) {
        for (int k = 0; k < area->GetCount(); ++k) {
            auto* pane = dynamic_cast<CScreenStyleUI*>(area->GetItemAt(k));
            // The first hidden or foreign child ends the walk, so this relies on the visible panes
            // standing first in the area.
            if (!pane || !pane->IsVisible()) break;
            const int t = int(pane->GetTag());
            if (pane->GetSource() == 0 || pane->GetSource() == CScreenStyleUI::kNone || t >= m_wResCount) {
                // A visible pane without a valid source: the operator is told, nothing is written.
                NcLogError("pScreenStyle->GetDeviceItem() == 0 %s \n", pane->GetName().GetData());
                Message(TextNo(11733), kOneButton);
                return false;
            }
            const TPuResItem& e = m_atRes[t];
            maxX = std::max<int>(maxX, e.wWidth), minX = std::min<int>(minX, e.wWidth);
            maxY = std::max<int>(maxY, e.wHeight), minY = std::min<int>(minY, e.wHeight);
            // The pane's number, counted from 1, goes into the top byte above the source key: the
            // first pane with 0x010502 yields 0x01010502.
            out->push_back({uint32_t(k + 1) << 24 | pane->GetSource(), e.wWidth, e.wHeight});
            if (k < kMosaicSourceKeys) {
                m_tMosaic.abySource[k][kSourceDevAt] = e.abyKey[kSourceDevAt];
                m_tMosaic.abySource[k][kSourceChnAt] = e.abyKey[kSourceChnAt];
            }
        }
        // Maximum equals minimum only when all sizes agree. With 1280 x 720 beside 1920 x 1080,
        // maxX is 1920 and minX 1280, and the mosaic is refused.
        if (!out->empty() && maxX == minX && maxY == minY && maxX != 0 && maxY != 0) return true;
    }
    NcLogError("分辨率不相等\n nMaxX = %d , nMinX = %d, nMaxY = %d, nMinY = %d \n", maxX, minX, maxY, minY);
    Message(TextNo(11734), kOneButton);
    return false;
}

// Bundles the window's question box, its error box and the configuration callback for
// WriteVirtualKind. The lambdas hold this, so the writer must not outlive the window.
TKindWriter CVirtualChannelSetting::Writer() {
    TKindWriter w;
    w.ask = [this](CTextNo text, UINT flags) { return Message(text, flags); };
    w.failed = [this](int rc) { ShowError(rc); };
    w.setCfg = m_env.setCfg;
    return w;
}

CTextNo CVirtualChannelSetting::EndQuestion() const {
    // The NVR runs a picture-in-picture channel: writing another kind ends it.
    return m_nLastKind == kVirtualPip ? TextNo(kEndPip) : CTextNo();
}

// Writes the kind the window is set to, then, if prompts is true, settles the ONVIF switch and
// offers a restart. Returns 0 when the sources are refused or the write does not end as Written,
// and 1 otherwise, also when there was nothing to write. preview receives the NVR's flag, or 0
// when no record was sent.
int CVirtualChannelSetting::SaveConfig(bool prompts, uint8_t* preview) {
    if (preview) *preview = 0;
    uint32_t restart = 0;
    uint8_t pv = 0;
    if (m_nKind == kVirtualMosaic) {
        std::vector<TMosaicSource> sources;
        if (!BuildSources(&sources)) return 0;
        const int panes = ScreenStylePanes(m_tMosaic.wStyle);
        for (int i = 0; i < kMosaicSourceKeys; ++i) {
            if (i < panes && i < int(m_vPanes.size())) {
                const int t = int(m_vPanes[i]->GetTag());
                if (t == CScreenStyleUI::kNone || t >= m_wResCount) {
                    Message(TextNo(11733), kOneButton);
                    return 0;
                }
                m_tMosaic.abySource[i][kSourceDevAt] = m_atRes[t].abyKey[kSourceDevAt];
                m_tMosaic.abySource[i][kSourceChnAt] = m_atRes[t].abyKey[kSourceChnAt];
            } else {
                // Cells beyond the current layout are zeroed, so keys left from a larger style
                // don't reach the NVR.
                m_tMosaic.abySource[i][kSourceDevAt] = 0;
                m_tMosaic.abySource[i][kSourceChnAt] = 0;
            }
        }
        // The mosaic record is sent on every save, changed or not: the NVR's reply carries the
        // preview flag the editor opens with.
        if (WriteVirtualKind(Writer(), {kVirtualMosaic, &m_tMosaic, sizeof(m_tMosaic), EndQuestion()}, &restart, &pv) !=
            EKindWrite::Written)
            return 0;
        // The last known state moves only after a successful write; after a refusal or failure the
        // next save still sees the difference.
        m_tLastMosaic = m_tMosaic;
        m_nLastKind = kVirtualMosaic;
        if (preview) *preview = pv;
    } else if (m_nKind == kVirtualZeroEncode) {
        TVirtualChnZeroEncCfg z{};
        z.byFrameRate = m_tMosaic.byFrameRate;
        z.wWidth = m_tMosaic.wWidth;
        z.wHeight = m_tMosaic.wHeight;
        z.byOffline = m_tMosaic.byOffline;
        // Zero encode takes its bit rate from the edit, whereas a mosaic uses m_tMosaic.wBitRate.
        z.wBitRate = uint16_t(TypedNumber(TextOf("Edit_EncodeBitRate")));
        z.byIFrameInterval = uint8_t(TypedNumber(TextOf("Edit_IFrameRateInterval")));
        z.wUploadCap = uint16_t(TypedNumber(TextOf("Edit_UploadBandwidthCap")));
        z.byMaxDelay = uint8_t(TypedNumber(TextOf("Edit_MaximumDelay")));
        // A record equal to the last one is not sent again, unless the NVR held another kind, in
        // which case it has to be written even if the values match.
        if (m_nLastKind != kVirtualZeroEncode || std::memcmp(&z, &m_tLastZero, sizeof(z)) != 0) {
            if (WriteVirtualKind(Writer(), {kVirtualZeroEncode, &z, sizeof(z), EndQuestion()}, &restart, &pv) !=
                EKindWrite::Written)
                return 0;
            m_tLastZero = z;
            m_nLastKind = kVirtualZeroEncode;
            if (preview) *preview = pv;
        } else if (preview) {
            *preview = 0;  // nothing written: no preview
        }
    } else if (m_nLastKind != kVirtualOff) {
        // Switching off carries no record, hence the null pointer and zero length. An NVR that is
        // already off is not written to at all.
        if (WriteVirtualKind(Writer(), {kVirtualOff, nullptr, 0, EndQuestion()}, &restart, &pv) != EKindWrite::Written)
            return 0;
        m_nLastKind = kVirtualOff;
    }
    const bool pip = m_env.isPipModel && m_env.isPipModel();
    // Picture-in-picture models and the call from OpenEditor end here, so neither the ONVIF
    // questions nor the restart question appears for them.
    if (pip || !prompts) return 1;
    const bool on = m_nKind == kVirtualMosaic || m_nKind == kVirtualZeroEncode;
    // m_bWasOn changes only when the ONVIF word was accepted, so an operator who declines is asked
    // again on the next save. Changing between mosaic and zero encode counts as staying on and
    // asks nothing.
    if (on != m_bWasOn) {
        uint8_t value = 0;
        if (on) {
            if (Message(TextNo(11737), kTwoButtons) == kFirstButton)
                value = kSwitchOn;
            else
                Message(TextNo(11738), kWarning);
        } else {
            if (Message(TextNo(11739), kQuestionTwoButtons) == kFirstButton)
                value = kSwitchOff;
            else
                Message(TextNo(11760), kWarning);
        }
        // The flag follows what the NVR was told, and only when it took it.
        if (value) {
            uint8_t word[4] = {};
            // The word is read first and only one byte replaced, which preserves the other three.
            // A missing callback counts as error 1, so the flag stays as it was.
            int rc = m_env.getOnvifWms ? m_env.getOnvifWms(word) : 1;
            if (rc == 0) {
                word[kSwitchByte] = value;
                rc = m_env.setOnvifWms ? m_env.setOnvifWms(word) : 1;
            }
            if (rc == 0) {
                m_bWasOn = on;
                restart = 1;
            } else {
                ShowError(rc);
            }
        }
    }
    if (restart && Message(TextNo(9356), kYesNo) == kFirstButton && m_env.reboot) m_env.reboot();
    return 1;
}

// Saves the mosaic and opens the pixel editor with its sources, size and preview flag. Zero encode
// or off is saved too, but then no editor follows.
void CVirtualChannelSetting::OpenEditor() {
    // The checks come before anything is written.
    auto* res = Ctl<CComboUI>("Combo_EncodeResolution");
    const int cur = res ? res->GetCurSel() : -1;
    if (cur < 0 || size_t(cur) >= m_vResolutions.size()) {
        Message(TextNo(11735), kOneButton);
        NcLogError("nCurSelect < 0 \n");
        return;
    }
    std::vector<TMosaicSource> sources;
    // Run before SaveConfig, which does its own check into a private list; this call provides the
    // sources handed to the editor.
    if (m_nKind == kVirtualMosaic && !BuildSources(&sources)) return;
    uint8_t preview = 0;
    if (!SaveConfig(false, &preview)) return;
    if (m_nKind != kVirtualMosaic) return;
    const TScreenGrid g = ScreenStyleGrid(m_tMosaic.wStyle);
    // The editor needs one source per grid cell: a 2 x 2 style requires exactly four.
    if (size_t(g.rows * g.cols) != sources.size()) return;
    m_pEditor.reset();
    TMosaicEditorEnv env;
    env.byNvrIndex = m_env.byNvrIndex;
    env.connected = m_env.connected;
    env.devInfo = m_env.devInfo;
    env.setVideoArea = m_env.setVideoArea;
    env.registerWnd = m_env.registerWnd;
    env.messageBox = m_env.messageBox;
    env.errorText = m_env.errorText;
    env.virtualDevice = m_env.virtualDevice;
    env.center = m_env.center;
    m_pEditor = std::make_unique<CVideoPixelMosaic>(m_vResolutions[cur].first, m_vResolutions[cur].second, env);
    // Type, sources and preview flag are set before the window is created or handed to runEditor,
    // so they are in place when it starts.
    m_pEditor->m_bPreview = preview == 1;
    m_pEditor->m_byMosaicType = uint8_t(m_tMosaic.wStyle);
    m_pEditor->m_vSources = sources;
    // A supplied runEditor takes over showing the editor; otherwise the window is created, centred
    // and run modally here.
    if (m_env.runEditor) {
        m_env.runEditor(*m_pEditor, m_hWnd);
        return;
    }
    if (!m_pEditor->Create(m_hWnd, "VideoPixelMosaic",
                           WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 0,
                           kEditorWidth, kEditorHeight))
        return;
    CenterWindowOnOwner(m_pEditor.get(), m_hWnd);
    m_pEditor->ShowModal();
}

// Closes the window when its own NVR disconnects. The index is the byte at bits 16 to 23 of
// wParam, so 0x00030000 means NVR 3; a notice about another NVR goes on to the base class.
LRESULT CVirtualChannelSetting::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY) {
        NcLogDebug("CVirtualChannelSetting::HandleMessage WM_NCLIB_DISC_OSP_NTY \n");
        if (uint8_t(wParam >> 16) == m_env.byNvrIndex) {
            // The editor goes first, as it is owned by this window and works on the same NVR.
            // Nothing touches the members after CloseWith.
            if (m_pEditor && ::IsWindow(m_pEditor->GetHWND())) m_pEditor->Close(2);
            CloseWith(2);
            return 0;
        }
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

// Undoes JoinDispatchers with the handle that was registered. Clearing it afterwards keeps a
// second pass from unregistering again.
LRESULT CVirtualChnWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (m_hRegistered && m_env.registerWnd) m_env.registerWnd(m_hRegistered, false);
    m_hRegistered = nullptr;
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

// The object deletes itself after its last window message, so it must be created with new and not
// be used afterwards. The closed callback runs before that, while m_env still exists.
void CVirtualChnWnd::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_env.closed) m_env.closed();
    delete this;
}

// Fills the items 1 to kFrameRates and selects the highest. The items carry no tag, so users of
// this combo rely on rate = position + 1. A null combo is accepted, which lets FillCombos pass a
// lookup result straight in.
void FillFrameRates(CComboUI* combo) {
    if (!combo) return;
    combo->RemoveAll();
    for (int i = 1; i <= kFrameRates; ++i) {
        auto* item = new CListLabelElementUI;
        item->SetText(std::to_string(i).c_str());
        combo->Add(item);
    }
    combo->SelectItem(kFrameRates - 1);
}

int CVirtualChnWnd::Box(const char* text, const char* caption, UINT flags) {
    return m_env.messageBox ? m_env.messageBox(m_hWnd, text, caption, flags) : ShowMessage(text, caption, flags);
}

int CVirtualChnWnd::Message(CTextNo text, UINT flags) { return Box(LangStrOf(text), LangStr(kCaption), flags); }

// Reads plain decimal digits. Empty text gives 0, and so does text with another character, such as
// "12a" or "-5".
int CVirtualChnWnd::TypedNumber(const std::string& text) {
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
        // Stops before the next multiplication could overflow an int. The result is then above
        // 1000000, which is enough for the limits in HoldEditNumber to cut it down.
        if (v > 1000000) return v;
    }
    return v;
}

// Forces the edit to a whole number from 1 to max and returns it. With a maximum of 60, "75"
// becomes "60", an empty field becomes "1" and "015" becomes "15".
int CVirtualChnWnd::HoldEditNumber(CEditUI* edit, int max) {
    const std::string text = edit->GetText().GetData();
    const int v = std::clamp(TypedNumber(text), 1, max);
    // Text that is already in its final form is left alone, so a change notice caused by the
    // rewrite has nothing more to correct. The rewritten text is selected, so the next key
    // replaces it.
    if (std::to_string(v) != text) {
        edit->SetText(std::to_string(v).c_str());
        edit->SetSel(0, -1);
    }
    return v;
}

// Remembers the handle only when a registration was really made; OnDestroy uses it to decide
// whether there is something to undo.
void CVirtualChnWnd::JoinDispatchers() {
    if (!m_env.registerWnd) return;
    m_env.registerWnd(m_hWnd, true);
    m_hRegistered = m_hWnd;
}
