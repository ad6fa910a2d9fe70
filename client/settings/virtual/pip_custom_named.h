// CPIPCustomNamed: asks for a new name of a picture-in-picture channel. The edit refuses
// punctuation the NVR does not keep in a name; the modal result is 1 when a name was saved
// (it is in the name buffer) and 2 when the dialog was closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"

class CPIPCustomNamed : public CDialogBase {
public:
    // `messageBox`: the client's message box bound to the NVR; null uses the dialog's own.
    using MessageFn = std::function<int(HWND owner, const char* text, const char* caption, UINT flags)>;
    explicit CPIPCustomNamed(uint8_t nvrIndex, const std::string& oldName, MessageFn messageBox = nullptr);

    const char* GetWindowClassName() const override { return "pipcustomnamed"; }
    LPCSTR GetSkinFile() override { return "pipcustomnamed.xml"; }
    void InitWindow() override;

    // The new name: at most 32 bytes, whole characters.
    std::string Name() const;

    // The characters a name may not hold, in the code page of the edit.
    static const char* RefusedCharacters();

private:
    void OnSave();

    uint8_t m_byNvrIndex = 255;
    char m_achName[32] = {};
    MessageFn m_messageBox;
};
