// Check boxes (CCheckButtonUI) and radio buttons (CRaidoButtonUI, spelled as the skins and
// the code name it): a state image and the text drawn as one markup line.
#pragma once

#include "compat/uitk/button.h"

// The eight state images, checked first.
struct TCheckImages {
    CDuiString img[8];
    enum { SelNor, SelHover, SelDown, SelDisable, UnselNor, UnselHover, UnselDown, UnselDisable };
    // Sets an image from a skin value; "file='x' ..." keeps the file name alone.
    void Set(int index, const char* value);
    bool SetAttribute(const char* name, const char* value);
    const CDuiString& Current(bool checked, bool enabled, UINT buttonState) const;
};

class CCheckButtonUI : public CButtonUI {
public:
    CCheckButtonUI();
    const char* GetClass() const override { return "CheckButtonUI"; }
    LPVOID GetInterface(const char* name) override;
    bool GetCheck() const { return m_bChecked; }
    void SetCheck(bool check);
    void SetEnabled(bool enable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const char* name, const char* value) override;
    void PaintStatusImage(CUiCanvas* dc) override { (void)dc; }
    void PaintText(CUiCanvas* dc) override;
    // The line drawn: the state image, then the text.
    std::string Markup() const;

private:
    bool m_bChecked = false;
    [[maybe_unused]] bool m_bUnused = false;  // kept in the record, never read
    TCheckImages m_images;
};

class CRaidoButtonUI : public COptionUI {
public:
    CRaidoButtonUI();
    const char* GetClass() const override { return "RadioButtonUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const char* name, const char* value) override;
    void PaintStatusImage(CUiCanvas* dc) override { (void)dc; }
    void PaintText(CUiCanvas* dc) override;
    // The line drawn: the state image, then the text.
    std::string Markup() const;

private:
    TCheckImages m_images;
};
