// CControlUI: the base of every windowless control.
#pragma once

#include "compat/uitk/render_engine.h"
#include "compat/uitk/ui_base.h"

class CControlUI;
typedef CControlUI*(CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    virtual CDuiString GetName() const { return m_sName; }
    virtual void SetName(const char* name) { m_sName = name; }
    virtual CDuiString GetClassChain() const { return m_sClassChain; }
    virtual void SetClassChain(const char* chain) { m_sClassChain = chain; }
    virtual const char* GetClass() const { return "ControlUI"; }
    virtual LPVOID GetInterface(const char* name);
    virtual UINT GetControlFlags() const { return 0; }
    virtual bool Activate();
    virtual CPaintManagerUI* GetManager() const { return m_pManager; }
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    virtual CControlUI* GetParent() const { return m_pParent; }
    virtual CDuiString GetText() const { return m_sText; }
    virtual int GetTextLangNum() const { return m_iTextLangNum; }
    virtual void SetText(const char* text);
    virtual void ReloadLangText();

    // Position and size.
    virtual const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool needInvalidate = true);
    virtual int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    virtual int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    virtual int GetX() const { return m_rcItem.left; }
    virtual int GetY() const { return m_rcItem.top; }
    virtual RECT GetPadding() const { return m_rcPadding; }
    virtual void SetPadding(RECT rc) {
        m_rcPadding = rc;
        NeedParentUpdate();
    }
    virtual SIZE GetFixedXY() const { return m_cXY; }
    virtual void SetFixedXY(SIZE sz) {
        m_cXY = sz;
        NeedParentUpdate();
    }
    virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
    virtual void SetFixedWidth(int cx) {
        if (cx >= 0) {
            m_cxyFixed.cx = cx;
            NeedParentUpdate();
        }
    }
    virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
    virtual void SetFixedHeight(int cy) {
        if (cy >= 0) {
            m_cxyFixed.cy = cy;
            NeedParentUpdate();
        }
    }
    virtual int GetMinWidth() const { return m_cxyMin.cx; }
    virtual void SetMinWidth(int cx) {
        m_cxyMin.cx = cx;
        NeedParentUpdate();
    }
    virtual int GetMaxWidth() const { return m_cxyMax.cx; }
    virtual void SetMaxWidth(int cx) {
        m_cxyMax.cx = cx;
        NeedParentUpdate();
    }
    virtual int GetMinHeight() const { return m_cxyMin.cy; }
    virtual void SetMinHeight(int cy) {
        m_cxyMin.cy = cy;
        NeedParentUpdate();
    }
    virtual int GetMaxHeight() const { return m_cxyMax.cy; }
    virtual void SetMaxHeight(int cy) {
        m_cxyMax.cy = cy;
        NeedParentUpdate();
    }

    virtual CDuiString GetToolTip() const { return m_sToolTip; }
    virtual void SetToolTip(const char* text);
    virtual void ReloadLangToolTip();
    virtual bool IsContextMenuUsed() const { return m_bMenuUsed; }
    virtual void SetContextMenuUsed(bool b) { m_bMenuUsed = b; }
    virtual const CDuiString& GetUserData() const { return m_sUserData; }
    virtual void SetUserData(const char* text) { m_sUserData = text; }
    virtual UINT_PTR GetTag() const { return m_pTag; }
    virtual void SetTag(UINT_PTR tag) { m_pTag = tag; }
    virtual void SetHitFirst(bool b) { m_bHitFirst = b; }
    virtual bool IsHitFirst() const { return m_bHitFirst; }

    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    virtual void SetVisible(bool visible = true);
    virtual void SetInternVisible(bool visible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enable = true);
    virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool enable = true) { m_bMouseEnabled = enable; }
    virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    virtual void SetKeyboardEnabled(bool enable = true) { m_bKeyboardEnabled = enable; }
    virtual bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();
    virtual bool IsFloat() const { return m_bFloat; }
    virtual void SetFloat(bool b = true) {
        m_bFloat = b;
        NeedParentUpdate();
    }

    virtual CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags);

    void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();

    virtual void Init();
    virtual void DoInit() {}
    virtual void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);
    virtual void SetAttribute(const char* name, const char* value);
    CControlUI* ApplyAttributeList(const char* list);
    virtual SIZE EstimateSize(SIZE available);
    virtual void DoPaint(CUiCanvas* dc, const RECT& rcPaint);
    virtual void PaintBkColor(CUiCanvas* dc);
    virtual void PaintBkImage(CUiCanvas* dc);
    virtual void PaintStatusImage(CUiCanvas* dc) { (void)dc; }
    virtual void PaintText(CUiCanvas* dc) { (void)dc; }
    virtual void PaintBorder(CUiCanvas* dc);
    // The dotted frame of keyboard focus, inside the control, on the controls that show one.
    void PaintFocusFrame(CUiCanvas* dc);
    virtual bool ShowsFocusFrame() const { return false; }
    virtual void DoPostPaint(CUiCanvas* dc, const RECT& rcPaint) {
        (void)dc;
        (void)rcPaint;
    }

    DWORD GetBkColor() const { return m_dwBackColor; }
    DWORD GetBkColor2() const { return m_dwBackColor2; }
    void SetBkColor(DWORD c) {
        m_dwBackColor = c;
        Invalidate();
    }
    // The second colour of the background: a top-to-bottom gradient when not 0.
    void SetBkColor2(DWORD c) {
        m_dwBackColor2 = c;
        Invalidate();
    }
    const char* GetBkImage() const { return m_sBkImage.GetData(); }
    void SetBkImage(const char* s) {
        m_sBkImage = s;
        Invalidate();
    }
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD c) {
        m_dwBorderColor = c;
        Invalidate();
    }
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int n) {
        m_nBorderSize = n;
        Invalidate();
    }
    // The width and height of the ellipse that rounds the border's corners; 0 for square ones.
    SIZE GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(SIZE round) {
        m_cxyBorderRound = round;
        Invalidate();
    }
    bool DrawImage(CUiCanvas* dc, const char* image, const char* modify = nullptr);
    // Colour adjustment ("colorhsl"): the control's colours follow the process-wide hue,
    // saturation and lightness of CPaintManagerUI::SetHSL.
    bool IsColorHSL() const { return m_bColorHSL; }
    void SetColorHSL(bool on) {
        m_bColorHSL = on;
        Invalidate();
    }
    // The colour as this control draws it: adjusted while its switch and the process-wide
    // setting are on, else as given.
    DWORD GetAdjustColor(DWORD color) const;

    // The tracking tip of a control (shown through the manager's tooltip).
    static void ShowTip(CControlUI* control, const char* text);
    static void HideTip(CControlUI* control);

protected:
    // Resolves a "StrNum='n'" reference; returns true with the text and number when the
    // language tables hold it.
    static bool ResolveLangRef(const CDuiString& text, CDuiString* resolved, int* number);
    // Replaces a language reference in *text by the string it names, remembering its number.
    static void TakeLangRef(CDuiString* text, int* number, bool* fromLang);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sName, m_sText, m_sToolTip, m_sUserData, m_sBkImage, m_sClassChain;
    int m_iTextLangNum = -1, m_iToolTipLangNum = -1;
    bool m_bTextFromLang = false, m_bToolTipFromLang = false, m_bHitFirst = false;
    bool m_bUpdateNeeded = true, m_bMenuUsed = false, m_bVisible = true, m_bInternVisible = true;
    bool m_bEnabled = true, m_bMouseEnabled = true, m_bKeyboardEnabled = true, m_bFocused = false;
    bool m_bFloat = false, m_bSetPos = false;
    RECT m_rcItem{0, 0, 0, 0}, m_rcPadding{0, 0, 0, 0}, m_rcPaint{0, 0, 0, 0};
    SIZE m_cXY{0, 0}, m_cxyFixed{0, 0}, m_cxyMin{0, 0}, m_cxyMax{9999, 9999};
    UINT_PTR m_pTag = 0;
    DWORD m_dwBackColor = 0, m_dwBackColor2 = 0, m_dwBorderColor = 0, m_dwFocusBorderColor = 0;
    int m_nBorderSize = 0;
    SIZE m_cxyBorderRound{0, 0};
    bool m_bColorHSL = false;
};
