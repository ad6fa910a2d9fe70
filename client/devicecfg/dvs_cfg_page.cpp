#include "client/devicecfg/dvs_cfg_page.h"

#include <cstring>

#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/devicecfg/dvs_cfg_kinds.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"

namespace {

constexpr int kRefusedCodes[] = {43013, 43014};

bool ShownInBalloon(int code) {
    for (int c : kRefusedCodes)
        if (c == code) return true;
    return false;
}

void ShowBalloon(CAnimateHorUI* tip, CPaintManagerUI* pm, const char* text, const char* beside) {
    if (!tip || !pm) return;
    tip->SetText(text);
    tip->ShowBeside(pm->FindControl(beside));
    tip->SetVisible(true);
}

void HideBalloon(CAnimateHorUI* tip) {
    if (tip) tip->SetVisible(false);
}

}  // namespace

void CDvsCfgPage::SetContext(CControlUI* ctrl, int context) {
    IDvsConfigPage::SetContext(ctrl, context);
    m_tCtx = TDvsPageContext::Of(uint32_t(context));
}

bool CDvsCfgPage::NvrReady() const {
    return m_tCtx.insId >= 1 && m_tCtx.insId <= 128 && m_pEnv && m_pEnv->nvrReady && m_pEnv->nvrReady(m_tCtx.insId);
}

uint32_t CDvsCfgPage::NvrVersion() const { return m_pEnv->nvrVersion ? m_pEnv->nvrVersion(m_tCtx.insId) : 0; }

namespace {

struct TTypeRange {
    int32_t first, last;
};
constexpr TTypeRange kTypesBelow3[] = {{0, 2}};
constexpr TTypeRange kTypesSetA[] = {{6, 19}, {21, 66}, {69, 205}};
constexpr TTypeRange kTypes20Or33[] = {{20, 20}, {33, 33}};
constexpr TTypeRange kTypes33[] = {{33, 33}};
constexpr TTypeRange kTypes35[] = {{35, 35}};
constexpr TTypeRange kTypes46[] = {{46, 46}};
constexpr int kSmallCeiling = 8192, kLargeCeiling = 32768;
// The NVR's bandwidth for all its channels, kbit/s, by channel class; 64-channel NVRs of set A
// carry far more, every other class as much as 16 channels.
struct TClassBandwidth {
    int channelClass;
    int64_t kbps;
};
constexpr TClassBandwidth kClassBandwidth[] = {{4, 6144}, {9, 9216}, {16, 12288}};
constexpr int kWideClass = 64;
constexpr int64_t kWideBandwidth = 262144, kDefaultBandwidth = 12288;

template <size_t N>
bool InRanges(int32_t code, const TTypeRange (&ranges)[N]) {
    for (const TTypeRange& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

int32_t TypeCodeOf(const TDvsCfgEnv* env, uint8_t ins) { return env->nvrTypeCode ? env->nvrTypeCode(ins) : -1; }

}  // namespace

bool CDvsCfgPage::NvrTypeBelow3() const { return InRanges(TypeCodeOf(m_pEnv, m_tCtx.insId), kTypesBelow3); }
bool CDvsCfgPage::NvrTypeSetA() const { return InRanges(TypeCodeOf(m_pEnv, m_tCtx.insId), kTypesSetA); }
bool CDvsCfgPage::NvrType20Or33() const { return InRanges(TypeCodeOf(m_pEnv, m_tCtx.insId), kTypes20Or33); }
bool CDvsCfgPage::NvrType33() const { return InRanges(TypeCodeOf(m_pEnv, m_tCtx.insId), kTypes33); }
bool CDvsCfgPage::NvrType35() const { return InRanges(TypeCodeOf(m_pEnv, m_tCtx.insId), kTypes35); }
bool CDvsCfgPage::NvrType46() const { return InRanges(TypeCodeOf(m_pEnv, m_tCtx.insId), kTypes46); }

bool CDvsCfgPage::WithinNvrBandwidth(int kbps, int ownChn) const {
    const int channelClass = m_pEnv->nvrChannelClass ? m_pEnv->nvrChannelClass(m_tCtx.insId) : 0;
    int64_t ceiling = channelClass == kWideClass && NvrTypeSetA() ? kWideBandwidth : kDefaultBandwidth;
    for (const TClassBandwidth& c : kClassBandwidth)
        if (c.channelClass == channelClass) ceiling = c.kbps;
    int64_t total = kbps;
    if (m_pEnv->chnBitRates)
        for (const TDvsCfgChnRate& r : m_pEnv->chnBitRates(m_tCtx.insId))
            if (r.dev != m_tCtx.dvsId || int(r.chn) != ownChn) total += r.kbps;
    return total <= ceiling;
}

int CDvsCfgPage::NvrBitRateCeiling() const {
    return NvrTypeSetA() || NvrType20Or33() || NvrType33() ? kSmallCeiling : kLargeCeiling;
}

bool CDvsCfgPage::ReadDevice(TDvsCfgDevice* out) const {
    return m_pEnv && m_pEnv->device && m_pEnv->device(m_tCtx.insId, m_tCtx.dvsId, out);
}

bool CDvsCfgPage::ChannelParam(uint8_t chn, int type, void* buf, int len, bool write) {
    const uint8_t own = m_tCtx.chnId;
    m_tCtx.chnId = chn;
    const bool ok = write ? SetDvsParam(type, buf, len) : GetDvsParam(type, buf, len);
    m_tCtx.chnId = own;
    return ok;
}

void CDvsCfgPage::SizeChnBlocks(CDvsChnBlocks* blocks, const std::vector<COptionUI*>& tabs, size_t capIndex) {
    blocks->Reset(0);
    if (m_tCtx.insId < 1 || m_tCtx.insId > 128) return;
    ShowTabs(tabs, 0);
    TDvsCfgDevice dev;
    if (!ReadDevice(&dev) || capIndex >= sizeof dev.cap) return;
    // A device with more ports or inputs than the page has tabs shows its first ones.
    blocks->Reset(ShowTabs(tabs, dev.cap[capIndex]));
}

bool CDvsCfgPage::LoadChnBlocks(CDvsChnBlocks* blocks, size_t* failedAt) {
    for (size_t i = 0; i < blocks->Count(); ++i) {
        if (!ChannelParam(uint8_t(i), blocks->Type(), blocks->Edited(i), int(blocks->Len()), false)) {
            if (failedAt) *failedAt = i;
            return false;
        }
        blocks->Keep(i);
    }
    return true;
}

bool CDvsCfgPage::SaveChnBlocks(CDvsChnBlocks* blocks, size_t* failedAt) {
    for (size_t i = 0; i < blocks->Count(); ++i) {
        if (!blocks->Changed(i)) continue;
        if (!ChannelParam(uint8_t(i), blocks->Type(), blocks->Edited(i), int(blocks->Len()), true)) {
            if (failedAt) *failedAt = i;
            return false;
        }
        blocks->Keep(i);
        ShowSuccess(LangStr(29112));
    }
    return true;
}

bool CDvsCfgPage::DvsPageHasBaseConfig() const {
    if (!NvrReady()) return false;
    TDvsCfgDevice dev;
    return !ReadDevice(&dev) || IsDvsWithBaseConfig(dev.typeText);
}

bool CDvsCfgPage::GetDvsParam(int type, void* buf, int size) {
    if (!NvrReady() || !m_pEnv->getConfig) return false;
    uint8_t addr[kDvsChnAddrLen];
    BuildDvsChnAddr(m_tCtx, uint8_t(type), addr);
    const int rc = m_pEnv->getConfig(m_tCtx.insId, addr, uint8_t(type), buf, uint32_t(size));
    if (rc == 0) return true;
    UikitLogError("取得设备参数失败, 类型: %d\n", type);
    return false;
}

bool CDvsCfgPage::SetDvsParam(int type, const void* buf, int len) {
    m_bRefusalShown = false;
    if (!NvrReady() || !m_pEnv->sendConfig) return false;
    const std::vector<uint8_t> body = len < 0 || len > 0xFFFF
                                          ? std::vector<uint8_t>()
                                          : BuildDvsCfgBody(m_tCtx, uint8_t(type), buf, uint16_t(len), NvrVersion());
    if (body.empty()) {
        UikitLogError("设置设备参数失败, 类型: %d, %d 字节过长\n", type, len);
        return false;
    }
    const int rc = m_pEnv->sendConfig(m_tCtx.insId, body.data(), uint32_t(body.size()));
    if (rc == 0) return true;
    UikitLogError("设置设备参数失败, 类型: %d\n", type);
    const std::string text = m_pEnv->errorText ? m_pEnv->errorText(uint32_t(rc)) : std::string();
    UikitLogError(" %s\n", text.c_str());
    if (ShownInBalloon(rc) && m_pTips && m_pTips->error) {
        HideBalloon(m_pTips->success);
        ShowBalloon(m_pTips->error, GetOwner(), text.c_str(), "save");
        m_bRefusalShown = true;
    }
    return false;
}

void CDvsCfgPage::ShowError(const char* text, const char* beside) {
    if (m_pTips) HideBalloon(m_pTips->success);
    if (m_pTips) ShowBalloon(m_pTips->error, GetOwner(), text, beside);
}

bool CDvsCfgPage::RefuseAt(const char* option, const char* text, const char* beside, const char* focus) {
    CPaintManagerUI* pm = GetOwner();
    if (option && pm)
        if (auto* o = dynamic_cast<COptionUI*>(pm->FindControl(option))) o->Selected(true);
    ShowError(text, beside);
    if (focus && pm)
        if (CControlUI* c = pm->FindControl(focus)) c->SetFocus();
    return false;
}

bool CDvsCfgPage::WriteChanged(int type, uint8_t* block, uint8_t* loaded, int len, const char* failLog) {
    if (std::memcmp(block, loaded, size_t(len)) == 0) return true;
    if (!SetDvsParam(type, block, len)) {
        if (failLog) UikitLogError("%s", failLog);
        return false;
    }
    std::memcpy(loaded, block, size_t(len));
    ShowSuccess(LangStr(29112));
    return true;
}

bool CDvsCfgPage::StartExchange(TDataExchange* dx, bool bSave) const {
    dx->bSave = bSave;
    dx->pManager = GetOwner();
    return dx->pManager != nullptr;
}

void CDvsCfgPage::BindLabels(TDataExchange* dx, std::initializer_list<const char*> names) {
    CLabelUI* label = nullptr;
    for (const char* name : names) BindLabel(dx, name, label);
}

void CDvsCfgPage::ShowSuccess(const char* text, const char* beside) {
    if (m_pTips) HideBalloon(m_pTips->error);
    if (m_pTips) ShowBalloon(m_pTips->success, GetOwner(), text, beside);
}
