// CNcSysMgrRecParamCopy: where one day's record schedule is copied to ("SysMgrRecParamCopy.xml"):
// every day or one day of the week, and every channel or one channel of the NVR. The window
// only chooses; the record page copies with the two choices it hands back on OK.
#pragma once

#include <cstdint>

#include "client/uikit/dialog_base.h"

class CNcSysMgrRecParamCopy : public CDialogBase {
public:
    // Every channel, as the channel choice.
    static constexpr int kAllChannels = 255;

    // `day` and `channel` are the caller's results, written only on OK.
    CNcSysMgrRecParamCopy(uint8_t nvrIndex, int* day, int* channel);
    ~CNcSysMgrRecParamCopy() override;
    const char* GetWindowClassName() const override { return "SysMgrRecParamCopyDialog"; }
    LPCSTR GetSkinFile() override { return "SysMgrRecParamCopy.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // Opens the window over `owner` and runs it; 1 when the operator confirmed.
    UINT Run(HWND owner);

private:
    void FillChannels();
    void Unregister();
    uint8_t m_byNvrIndex;
    int* m_pDay;
    int* m_pChannel;
    HWND m_hRegistered = nullptr;
};
