// CVideoDragAreaCtrl: the drag area of the mosaic editor. It shows the canvas of the model
// at the current scale and shown part: every source as its frame with its position number,
// the selected one in the accent colour, and the crop frame of the composite when it is on.
// The operator selects a source by pressing it and moves it by dragging; the place is given
// to the model, which tells every window.
#pragma once

#include <functional>

#include "client/settings/virtual/video_drag_model.h"
#include "compat/uitk/uitk.h"

class CVideoDragAreaCtrl : public CControlUI {
public:
    static constexpr int kViewWidth = 1000, kViewHeight = 750;

    const char* GetClass() const override { return "VideoWindowDragArea"; }
    void SetModel(CVideoDragPixelMgrSubject* model, int senderId) {
        m_pModel = model;
        m_nSender = senderId;
    }
    void SetOnSelect(std::function<void(uint32_t)> fn) { m_fnSelect = std::move(fn); }
    void SetSelected(uint32_t key) {
        m_dwSelected = key;
        Invalidate();
    }
    void ShowCrop(bool on) {
        m_bCrop = on;
        Invalidate();
    }
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;

    // The area point of a composite point, and the shown part's offset in area pixels.
    POINT ToArea(int x, int y) const;
    POINT Scroll() const;

private:
    uint32_t SourceAt(POINT pt) const;

    CVideoDragPixelMgrSubject* m_pModel = nullptr;
    int m_nSender = 0;
    std::function<void(uint32_t)> m_fnSelect;
    uint32_t m_dwSelected = 0;
    bool m_bCrop = false;
    bool m_bDragging = false;
    POINT m_ptGrab{0, 0};  // the press point inside the source's frame, in area pixels
    POINT m_ptDrop{0, 0};
};
