// The floating picture of a dragged thing, and the base of small boxes that the user moves
// inside their parent window with the mouse or the arrow keys.
#pragma once

#include "client/uikit/wnd_base.h"
#include "client/uikit/skin_files.h"

class CFloatWndBkCtrlUI : public CHorizontalLayoutUI {
public:
    explicit CFloatWndBkCtrlUI(const TImageInfo* image) : m_hDragImage(image) {}
    void PaintBkImage(CUiCanvas* dc) override;
    const TImageInfo* m_hDragImage;
};

class CWndFloatDraggingUI : public CWndBase {
public:
    explicit CWndFloatDraggingUI(const TImageInfo* image) : m_hDragImage(image) {}
    const char* GetWindowClassName() const override { return "WndFloatDraggingUI"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinFloatDragging>(); }
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(const char* pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override { return wParam == VK_ESCAPE ? 1 : 0; }
    const TImageInfo* m_hDragImage;
};

#define WM_BOX_MOVED 1056
#define WM_BOX_PRESSED 1057
#define WM_BOX_SELECTED 1058

// The number of the box pressed last.
extern int g_nActiveBoxId;

class CWindowAutomaticCloser : public CWndBase {
public:
    explicit CWindowAutomaticCloser(int boxId) : m_nBoxId(boxId) {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void BeginDrag(POINT press);
    void DragMove();
    void EndDrag();
    void MoveBy();

    RECT m_rcBox{0, 0, 0, 0};
    POINT m_ptLastCursor{0, 0};
    int m_nStepX = 0, m_nStepY = 0;
    POINT m_ptPress{0, 0};
    POINT m_ptLimit{0, 0};
    int m_nBoxId;
    int m_nReserved1 = 0, m_nReserved2 = 0;
    RECT m_rcMargin{0, 0, 0, 0};

private:
    RECT BoxInParent() const;
    bool LimitInside(RECT r, int dx, int dy) const;
};

// The open and save file dialogs.
class CFileDialogST {
public:
    CFileDialogST(bool open, const char* defExt, const char* fileName, DWORD flags, const char* filter, HWND owner);
    virtual ~CFileDialogST() = default;
    // 1 when the user chose a file, 2 otherwise.
    virtual int DoModal();
    std::string GetPathName() const { return m_szFile; }

private:
    OPENFILENAMEA m_ofn{};
    int m_bOpen;
    char m_szFile[260] = {0};
    char m_szFileTitle[260] = {0};
    char m_szUnused[260] = {0};
};
