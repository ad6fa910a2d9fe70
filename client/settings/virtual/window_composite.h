// CWindowComposite: the crop overlay of the mosaic editor. A layered window over the drag
// area that shows the composite's outer rectangle as a dashed frame with eight handles; the
// operator moves the frame and pulls its edges and corners. Its picture is drawn into a
// memory bitmap and handed to the window with a colour key and a constant opacity.
#pragma once

#include "client/uikit/wnd_base.h"

// Where a point lies on the frame: 0 left, 1 right, 2 top, 3 bottom edge; 4 top-left,
// 5 bottom-left, 6 top-right, 7 bottom-right corner; 8 inside; 9 elsewhere.
int CompositeHitZone(const RECT& frame, POINT pt);
// The frame after dragging zone `zone` to `pt` from `last`, within a client of w x h; every
// edge keeps 50 pixels from the opposite one.
RECT CompositeDrag(RECT frame, int zone, POINT pt, POINT last, int w, int h);

class CWindowComposite : public CWndBase {
public:
    static constexpr int kBitmapWidth = 1500, kBitmapHeight = 1200;
    static constexpr int kClientWidth = 1000, kClientHeight = 750;

    CWindowComposite() = default;
    ~CWindowComposite() override;

    const char* GetWindowClassName() const override { return "windowcomposite"; }
    LPCSTR GetSkinFile() override { return "windowcomposite.xml"; }
    void Notify(TNotifyUI&) override {}
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    void SetCompositeRect(int left, int top, int right, int bottom);
    RECT CompositeRect() const { return m_rcComposite; }
    int HitZone() const { return m_nHitZone; }

private:
    void Redraw();
    void SetZoneCursor();

    HDC m_hMemDc = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    const TImageInfo* m_pBk = nullptr;
    RECT m_rcComposite{0, 0, 0, 0};
    int m_nHitZone = 9;
    POINT m_ptLast{0, 0};
};
