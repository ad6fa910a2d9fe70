// CColourChooserWnd: the programs' colour chooser, drawn by the toolkit: 48 basic colours,
// the caller's 16 custom colours, red, green and blue typed by hand, a sample of the colour
// and "add to custom colours". The colour comes back as the colour dialog's callers read it
// (red in the low byte, then green and blue).
#pragma once

#include "client/uikit/dialog_base.h"

class CColourChooserWnd : public CDialogBase {
public:
    // `custom` holds the caller's 16 custom colours; Add changes them there.
    CColourChooserWnd(COLORREF initial, COLORREF* custom);

    const char* GetWindowClassName() const override { return "ColourChooserWnd"; }
    LPCSTR GetSkinFile() override { return "ColourChooser.xml"; }
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    COLORREF Chosen() const { return m_colour; }
    static constexpr int kBasicCount = 48;
    static constexpr int kCustomCount = 16;

private:
    void OnWindowInit();
    void FillGrid(const char* container, const char* prefix, int count, const COLORREF* colours);
    void OnSwatch(TNotifyUI& msg);
    void OnTyped();
    void AddCustom();
    void Show(COLORREF colour, bool edits);

    COLORREF m_colour;
    COLORREF* m_pCustom;
    int m_nNextCustom = 0;
};

// Runs the chooser modally over its owner; true with the chosen colour on OK.
bool RunColourChooser(HWND owner, COLORREF initial, COLORREF* custom16, COLORREF* chosen);
// Makes the chooser the one the colour dialog of this program opens.
void InstallColourChooser();
