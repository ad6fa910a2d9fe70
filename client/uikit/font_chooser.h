// CFontChooserWnd: the programs' font chooser, drawn by the toolkit: the installed font
// families, the size in points, bold and italic, and a sample in the chosen font. It starts
// on the caller's font record and writes the choice back into it.
#pragma once

#include <string>
#include <vector>

#include "client/uikit/dialog_base.h"

class CFontChooserWnd : public CDialogBase {
public:
    explicit CFontChooserWnd(const LOGFONTA& font);

    const char* GetWindowClassName() const override { return "FontChooserWnd"; }
    LPCSTR GetSkinFile() override { return "FontChooser.xml"; }
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    const LOGFONTA& Chosen() const { return m_font; }
    // The sizes offered, in points.
    static const std::vector<int>& Sizes();

private:
    void OnWindowInit();
    void Take();
    void ShowSample();

    LOGFONTA m_font;
    std::vector<std::string> m_faces;
};

// Runs the chooser modally over its owner; true with `font` changed on OK.
bool RunFontChooser(HWND owner, LOGFONTA* font);
// Makes the chooser the one the font dialog of this program opens.
void InstallFontChooser();
// A font record's height in pixels as points at 96 pixels to the inch, and back (the record
// keeps a character height as a negative number).
int FontPointsOfHeight(LONG height);
LONG FontHeightOfPoints(int points);
