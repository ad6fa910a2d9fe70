// Push buttons and options (check boxes and radio groups).
#pragma once

#include "compat/uitk/label.h"

// A receiver of a button's mouse moves, leaves and enters (the event record as the button
// got it), handed on before the button's own handling.
class IBtnMouseEvent {
public:
    virtual ~IBtnMouseEvent() = default;
    virtual void OnBtnMouseEvent(TEventUI& event) = 0;
};

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    const char* GetClass() const override { return "ButtonUI"; }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override {
        return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
    }
    bool Activate() override;
    bool ShowsFocusFrame() const override { return true; }
    void SetEnabled(bool enable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const char* name, const char* value) override;
    void PaintText(CUiCanvas* dc) override;
    void PaintBkColor(CUiCanvas* dc) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    bool HasBkImage() const;
    UINT GetButtonState() const { return m_uButtonState; }
    // Null takes the receiver away.
    void SetMouseEventReceiver(IBtnMouseEvent* receiver) { m_pMouseReceiver = receiver; }
    IBtnMouseEvent* GetMouseEventReceiver() const { return m_pMouseReceiver; }
    const char* GetNormalImage() const { return m_sNormalImage; }
    const char* GetHotImage() const { return m_sHotImage; }
    const char* GetPushedImage() const { return m_sPushedImage; }
    void SetNormalImage(const char* s) {
        m_sNormalImage = s;
        Invalidate();
    }
    void SetHotImage(const char* s) {
        m_sHotImage = s;
        Invalidate();
    }
    void SetPushedImage(const char* s) {
        m_sPushedImage = s;
        Invalidate();
    }
    void SetDisabledImage(const char* s) {
        m_sDisabledImage = s;
        Invalidate();
    }

protected:
    UINT m_uButtonState = 0;
    IBtnMouseEvent* m_pMouseReceiver = nullptr;
    DWORD m_dwHotTextColor = 0, m_dwPushedTextColor = 0, m_dwFocusedTextColor = 0, m_dwHotBkColor = 0;
    CDuiString m_sNormalImage, m_sHotImage, m_sPushedImage, m_sFocusedImage, m_sDisabledImage, m_sForeImage;
};

class COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;
    const char* GetClass() const override { return "OptionUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    bool Activate() override;
    const char* GetGroup() const { return m_sGroupName.GetData(); }
    void SetGroup(const char* group);
    bool IsSelected() const { return m_bSelected; }
    virtual void Selected(bool selected);
    void SetAttribute(const char* name, const char* value) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    void PaintText(CUiCanvas* dc) override;

protected:
    bool m_bSelected = false;
    CDuiString m_sGroupName, m_sSelectedImage, m_sSelectedHotImage;
    DWORD m_dwSelectedBkColor = 0, m_dwSelectedTextColor = 0;
};
