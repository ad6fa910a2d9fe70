// CNvrShowPicCtrlUI: a container that draws one picture whole and centred in its rectangle
// ("ShowPicCtrl" in a skin), over what a plain control paints.
#pragma once

#include <memory>

#include "compat/uitk/container.h"
#include "compat/uitk/render_engine.h"

class CNvrShowPicCtrlUI : public CContainerUI {
public:
    const char* GetClass() const override { return "ShowPicCtrlUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    // Takes the picture (null: none) and repaints.
    void SetPicture(std::unique_ptr<TImageInfo> picture);
    const TImageInfo* Picture() const { return m_pPicture.get(); }

private:
    std::unique_ptr<TImageInfo> m_pPicture;
};
