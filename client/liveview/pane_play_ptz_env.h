// The PTZ world of one play window: the monitor window's PTZ world, except that the camera
// steered is the one this window plays, not the window's focus pane.
#pragma once

#include "client/liveview/ptz_ctrl.h"

// Passes every call but GetFocusPanePlayInfo to the base environment. It owns nothing: the base
// and the three id variables must outlive it. Because it keeps pointers to the ids, it reports
// their values at the time of the call and need not be rebuilt when the window changes camera.
class CPlayPtzEnv : public IPtzEnv {
public:
    CPlayPtzEnv(IPtzEnv* base, const uint16_t* ins, const uint8_t* dev, const uint8_t* chn)
        : m_pBase(base), m_pIns(ins), m_pDev(dev), m_pChn(chn) {}
    // Succeeds even when nothing plays; the play state reaches the sender separately, as the first
    // argument of its PtzControl.
    bool GetFocusPanePlayInfo(TPtzFocus* focus) override {
        focus->wIns = *m_pIns;
        focus->byDev = *m_pDev;
        focus->byChn = *m_pChn;
        return true;
    }
    // From here on calls pass through unchanged. Those that concern a camera or NVR receive its
    // ids as arguments, so the base needs no knowledge of this window.
    bool GetNvrVersion(uint16_t ins, uint16_t* version) override { return m_pBase->GetNvrVersion(ins, version); }
    bool CheckChnRight(uint16_t ins, uint8_t dev, uint8_t chn, bool oldNvr, bool show) override {
        return m_pBase->CheckChnRight(ins, dev, chn, oldNvr, show);
    }
    std::string DeviceTypeText(uint16_t ins, uint8_t dev) override { return m_pBase->DeviceTypeText(ins, dev); }
    uint8_t PtzSpeed() override { return m_pBase->PtzSpeed(); }
    int PanelValidTime() override { return m_pBase->PanelValidTime(); }
    int CamCtrl(uint16_t ins, const TNcCamAddr& cam, const TNcPtzCmd& cmd, bool registerWnd) override {
        return m_pBase->CamCtrl(ins, cam, cmd, registerWnd);
    }
    void ShowBox(const std::string& caption, const std::string& text, uint32_t style) override {
        m_pBase->ShowBox(caption, text, style);
    }
    void ShowInfoTip(const std::string& text, int seconds) override { m_pBase->ShowInfoTip(text, seconds); }
    void HideInfoTip() override { m_pBase->HideInfoTip(); }
    std::string LangText(CTextNo text) override { return m_pBase->LangText(text); }
    std::string ErrorText(uint32_t code) override { return m_pBase->ErrorText(code); }

private:
    IPtzEnv* m_pBase;
    const uint16_t* m_pIns;
    const uint8_t* m_pDev;
    const uint8_t* m_pChn;
};
