// CShowTextLabel: the label that draws a message box's text.
#pragma once

#include "client/uikit/multi_line_label.h"

class CShowTextLabel : public CMeasuredLabelUI {
public:
    const char* GetClass() const override { return "ShowTextLabel"; }
    LPVOID GetInterface(const char* name) override;
    void PaintText(CUiCanvas* dc) override;
    // The width of the text measured character by character: a byte of 0x80 or above
    // starts a double-byte character measured as the character 0xD6D7.
    int MeasureFixLength();

protected:
    int FixedTextWidth() override { return MeasureFixLength(); }
};
