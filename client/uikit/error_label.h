// CErrorLabel: the label that draws a balloon's text, word-wrapped, with 2 pixels on the left
// and 10 at the bottom kept free.
#pragma once

#include "compat/uitk/label.h"

class CErrorLabel : public CLabelUI {
public:
    void PaintText(CUiCanvas* dc) override;
};
