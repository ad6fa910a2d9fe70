// CMultiLineLabelUI: a label that always wraps its text at word boundaries from the top
// left of its text area, whatever alignment the skin gives ("MultiLineLabel" in skins).
#pragma once

#include "compat/uitk/label.h"

// A label that draws its text in a style of its own; an enabled plain-text label of fixed
// length first takes the width its FixedTextWidth() measures.
class CMeasuredLabelUI : public CLabelUI {
protected:
    void PaintMeasuredText(CUiCanvas* dc, UINT style);
    virtual int FixedTextWidth() = 0;
};

class CMultiLineLabelUI : public CMeasuredLabelUI {
public:
    const char* GetClass() const override { return "MultiLineLabelUI"; }
    // Answers "MultiLineLabel" and "Control" only, not "Label".
    LPVOID GetInterface(const char* name) override;
    void PaintText(CUiCanvas* dc) override;

protected:
    int FixedTextWidth() override;
};

// The width of a text measured byte by byte: a byte of 0x80 or above starts a double-byte
// character measured as the character 0xD6D7, in every interface language.
int MeasureDoubleByteText(CPaintManagerUI* manager, int font, const std::string& text);
