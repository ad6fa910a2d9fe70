// CZIDirOzoviRavidiViv: the GB/T 28181 attributes of the 256 camera channels of one NVR
// (place, camera type, installation, use, fill light, direction), read from the NVR's 16
// user-data blocks when the window opens; Save writes the blocks that changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/nvrmgmt/admin/gb_attrs/gb_attr_blocks.h"
#include "client/uikit/dialog_base.h"

class INVRDisp;

class CZIDirOzoviRavidiViv : public CDialogBase {
public:
    // `nvrDisp` gives the NVR dispatcher of a connected NVR (null otherwise); `tell` shows a
    // message over the window (empty: the client's box).
    CZIDirOzoviRavidiViv(std::function<INVRDisp*()> nvrDisp, std::function<void(const std::string&)> tell = {})
        : m_nvrDisp(std::move(nvrDisp)), m_tell(std::move(tell)) {}
    const char* GetWindowClassName() const override { return "ZIDirOzoviRavidiViv"; }
    LPCSTR GetSkinFile() override { return "ZIDirOzoviRavidiViv.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;

    // Writes the changed blocks; false when the NVR took not all of them.
    bool Save();

    TGbAttrTable m_abyAttr{};
    TGbAttrTable m_abyLoaded{};
    uint8_t m_byNvrIndex = 0;
    // The window deletes itself with its window (the main window's copy); tests keep theirs.
    bool m_bDeleteSelf = true;
    std::function<void()> m_fnClosed;

private:
    INVRDisp* Disp() const;
    void Load();
    void FillCombos();
    void ShowCamera(size_t camera);
    size_t SelectedCamera() const;

    std::function<INVRDisp*()> m_nvrDisp;
    std::function<void(const std::string&)> m_tell;
};
