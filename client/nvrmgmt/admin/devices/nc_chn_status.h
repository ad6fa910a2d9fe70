// CNcChnstatus: the state of one encoder channel of a connected NVR, read once from the
// NVR's data cache when the window opens.
#pragma once

#include <cstdint>
#include <functional>

#include "client/core/nc_nvr_gone.h"
#include "client/uikit/dialog_base.h"
#include "nvrlink/core/msg/dev_records.h"

class CNcNvrData;
class INCLibData;

class CNcChnstatus : public CDialogBase {
public:
    // `cache` is the NVR's data cache, or null when the NVR has none.
    CNcChnstatus(CNcNvrData* nvr, INCLibData* cache);
    const char* GetWindowClassName() const override { return "CNcChnstatus"; }
    LPCSTR GetSkinFile() override { return "NcChnStatus.xml"; }
    void OnFinalMessage(HWND hWnd) override;
    void SetClosed(std::function<void()> fn) { m_fnClosed = std::move(fn); }
    // An NVR went away: the window closes when it is this window's NVR.
    void OnNvrGone(uint16_t insId);

    uint8_t m_byNvrId = 0;
    uint8_t m_byDevId = 1;
    uint8_t m_byChnId = 0;
    TChnInfo m_tChnInfo{};

private:
    void OnWindowInit();
    CNcNvrData* m_pNvr;
    INCLibData* m_pCache;
    std::function<void()> m_fnClosed;
    CNcNvrGoneHooks::Registration m_nvrGoneReg{[this](uint16_t ins) { OnNvrGone(ins); }};
};
