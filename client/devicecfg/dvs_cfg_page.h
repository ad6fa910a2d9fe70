// The common part of the device configuration pages: the page context, reading and writing
// one parameter block of the page's device through its NVR, and the result balloons.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "client/devicecfg/dvs_cfg_body.h"
#include "client/devicecfg/dvs_chn_blocks.h"
#include "client/devicecfg/dvs_cfg_env.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/data_page.h"

class CDvsCfgPage : public IDvsConfigPage {
public:
    CDvsCfgPage(const char* name, CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
        : IDvsConfigPage(name, owner), m_pEnv(env), m_pTips(tips) {}
    void SetContext(CControlUI* ctrl, int context) override;
    bool GetDvsParam(int type, void* buf, int size) override;
    bool SetDvsParam(int type, const void* buf, int len) override;
    bool Notify(TNotifyUI&) override { return false; }
    // A page without controls to exchange, a check of its own or a first set-up.
    bool UpdateData(CControlUI*, bool) override { return true; }
    bool CheckData(CControlUI*) override { return true; }
    bool InitPage() override { return true; }

    const TDvsPageContext& Context() const { return m_tCtx; }

protected:
    bool NvrReady() const;
    uint32_t NvrVersion() const;
    // The NVR kinds that the video pages treat apart, by the NVR's type code.
    bool NvrTypeBelow3() const;
    bool NvrTypeSetA() const;
    bool NvrType20Or33() const;
    bool NvrType33() const;
    bool NvrType35() const;
    bool NvrType46() const;
    // The highest bit rate the NVR takes for a main stream: 8192 for the kinds of set A and
    // for 20 and 33, else 32768.
    int NvrBitRateCeiling() const;
    // Whether the NVR carries its channels' recorded rates with `kbps` in place of the rate of
    // the device's channel `ownChn` (on top of them all when it is negative), under the
    // ceiling of its channel class.
    bool WithinNvrBandwidth(int kbps, int ownChn) const;
    // The page's device has the base settings of our own front ends (true when its record
    // cannot be read; false without a valid NVR).
    bool DvsPageHasBaseConfig() const;
    // A block of the page's device read or written with another channel byte (the port or
    // input of the pages that keep one block per port or input).
    bool ChannelParam(uint8_t chn, int type, void* buf, int len, bool write);
    // The blocks sized by the device's count at `capIndex` of its record, one shown tab each
    // (no more blocks than tabs); none without a device record.
    void SizeChnBlocks(CDvsChnBlocks* blocks, const std::vector<COptionUI*>& tabs, size_t capIndex);
    // Every block read with its port or input as channel byte; false at the first that is not,
    // whose index goes to `failedAt`.
    bool LoadChnBlocks(CDvsChnBlocks* blocks, size_t* failedAt = nullptr);
    // The changed blocks written, each kept and shown saved; false at the first refused.
    bool SaveChnBlocks(CDvsChnBlocks* blocks, size_t* failedAt = nullptr);
    // The page's device record; false when it cannot be read.
    bool ReadDevice(TDvsCfgDevice* out) const;
    // An exchange of the page's controls in the direction asked; false without the dialog
    // whose controls the page binds.
    bool StartExchange(TDataExchange* dx, bool bSave) const;
    // Labels bound for the language update alone.
    static void BindLabels(TDataExchange* dx, std::initializer_list<const char*> names);
    void ShowError(const char* text, const char* beside = "save");
    // A refusal: the page's `option` selected (none when null), the text in the error balloon
    // beside the control `beside`, the control `focus` focused (none when null). False.
    bool RefuseAt(const char* option, const char* text, const char* beside, const char* focus);
    // The block of `type` written when it differs from `loaded`, then kept as loaded and shown
    // saved; false when the NVR refuses it (`failLog`, when given, logged).
    bool WriteChanged(int type, uint8_t* block, uint8_t* loaded, int len, const char* failLog = nullptr);
    void ShowSuccess(const char* text, const char* beside = "save");
    // The last write failed with a refusal whose text is in the error balloon.
    bool LastRefusalShown() const { return m_bRefusalShown; }

    const TDvsCfgEnv* m_pEnv;
    const TDvsCfgTips* m_pTips;
    TDvsPageContext m_tCtx;
    bool m_bRefusalShown = false;
};

// The place of a page this client does not have: its option stays hidden, it reads and
// saves nothing.
class CDvsNoPage : public IDataPage {
public:
    explicit CDvsNoPage(const char* name) : IDataPage(name, nullptr) {}
    bool LoadData(CControlUI*) override { return false; }
    bool SaveData(CControlUI*) override { return true; }
    bool UpdateData(CControlUI*, bool) override { return true; }
    bool CheckData(CControlUI*) override { return true; }
    bool InitPage() override { return true; }
    bool Notify(TNotifyUI&) override { return false; }
};
