// CWndAreasEdit: a child window over a live picture on which the operator marks the motion
// or mask areas of a camera in a grid of 16 x 12 cells; the marked cells go to and from at
// most a given number of rectangles in the camera's 720 x 576 area space.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/uikit/wnd_base.h"
#include "compat/draw/draw.h"

class IDataPage;

// Drawing over each decoded picture.
class IVideoOverlayDraw {
public:
    virtual ~IVideoOverlayDraw() = default;
    virtual void Draw(corvane::draw::DrawContext* dc) = 0;
};

// The camera's area record: one count byte, then per area x, y, width, height as
// little-endian 16-bit values.
struct TAreaRect {
    int x, y, w, h;
};
constexpr size_t kAreaRecordSize(int areas) { return 1 + 8 * size_t(areas); }

// A vertical layout that carries one child window: the window follows the layout's place
// and is shown and hidden with it.
class CDvsVerticalLayoutUI : public CVerticalLayoutUI {
public:
    const char* GetClass() const override { return "DvsVerticalLayoutUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void AttachWindow(HWND hwnd);

    HWND m_hHosted = nullptr;

private:
    void PlaceHosted();
};

class CWndAreasEdit : public CWndBase, public IVideoOverlayDraw {
public:
    static constexpr int kCols = 16, kRows = 12, kCellW = 45, kCellH = 48;

    const char* GetWindowClassName() const override { return "WndAreasEdit"; }
    LPCSTR GetSkinFile() override { return "wndArea.xml"; }
    UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW; }
    void Notify(TNotifyUI&) override {}
    CControlUI* CreateControl(const char* pstrClass) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) override;

    // The record holds len bytes; areas beyond them are not read.
    void SetAreas(const uint8_t* record, size_t len, int maxCount);
    // Writes the count and the areas into the record (len bytes, room for 4 areas) when
    // editable and sets *flag to 1; false when the cells need more than m_nMaxAreas
    // rectangles or the record is too small.
    bool GetAreas(uint8_t* record, size_t len, uint8_t* flag);
    int GetMarkedCellCount() const;
    void Draw(corvane::draw::DrawContext* dc) override;

    static POINT PixelToCell(int x, int y);  // (column, row)
    POINT PointToCell(int x, int y) const;
    RECT CellRect(int row, int col) const;

    int m_nMaxAreas = 0;
    int m_bModified = 0;
    int m_bEditable = 0;
    int m_nUnused = 0;
    uint32_t m_aCells[16][16] = {};
    RECT m_rcClient{0, 0, 0, 0};
    int m_bDragging = 0;
    POINT m_ptDragStart{-1, -1};  // (column, row)
    POINT m_ptDragEnd{-1, -1};
    IDataPage* m_pViewHandler = nullptr;

private:
    struct Canvas {
        uint32_t* pixels;
        int width, height, pitch;
    };
    static bool SplitIntoRects(uint32_t cells[16][16], int n, RECT* out, int* count);
    static bool TakeRect(uint32_t cells[16][16], RECT* out);
    bool FitsAreaLimit() const;
    void DrawGrid(const Canvas& c) const;
    void DrawCell(const Canvas& c, int row, int col) const;
    void DrawDragBand(const Canvas& c) const;
    void WithOwnSurface(void (CWndAreasEdit::*fn)(const Canvas&) const);
    void DrawCellOnScreen(int row, int col);
    void BeginDrag(POINT pt);
    void DragMove(POINT pt);
    void EndDrag(POINT pt);
    void ApplyDragRect();
    int PitchX() const { return (m_rcClient.right - m_rcClient.left - 34) / 16 + 2; }
    int PitchY() const { return (m_rcClient.bottom - m_rcClient.top - 26) / 12 + 2; }
};
