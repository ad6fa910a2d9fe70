// The GB/T 28181 camera attribute window of one NVR: the main window keeps one, opened from
// the GB/T 28181 settings page's expand button, and closes it when its NVR goes away. The
// settings page offers the button when the profile's [GB28181] CameraAttributes is 1.
#pragma once

#include <cstdint>

class CMainFrame;
class CZIDirOzoviRavidiViv;

class CGbAttrOwner {
public:
    explicit CGbAttrOwner(CMainFrame* frame) : m_pFrame(frame) {}

    // The window of an NVR: shown (made once), and closed when its NVR goes away; the opener
    // the settings page asks is registered while the main window lives.
    void ShowZIDirozoviRavidiViv(uint8_t insId);
    void CloseGbAttrWindowOf(uint16_t insId);
    void RegisterGbAttrOpener(bool on);
    CZIDirOzoviRavidiViv* GbAttrWnd() const { return m_pGbAttrWnd; }

private:
    CMainFrame* m_pFrame;
    CZIDirOzoviRavidiViv* m_pGbAttrWnd = nullptr;  // deletes itself with its window
};
