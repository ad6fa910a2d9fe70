// CComboUI: a drop-down list; CComboWnd is its drop-down window.
#pragma once

#include "compat/uitk/container.h"
#include "compat/uitk/list.h"
#include "compat/uitk/window_wnd.h"

class CComboUI;

class CComboWnd : public CWindowWnd, public INotifyUI {
public:
    void Init(CComboUI* owner);
    const char* GetWindowClassName() const override { return "ComboWnd"; }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Notify(TNotifyUI& msg) override;
    CPaintManagerUI* GetManager() { return m_pm.get(); }
    // Ends the drop-down at once: the items go back to the combo.
    void Detach();

private:
    CComboUI* m_pOwner = nullptr;
    CVerticalLayoutUI* m_pLayout = nullptr;
    std::unique_ptr<CPaintManagerUI> m_pm;
    int m_iOldSel = -1;
};

class CComboUI : public CContainerUI, public IListOwnerUI {
    friend class CComboWnd;

public:
    CComboUI();
    ~CComboUI() override;
    const char* GetClass() const override { return "ComboUI"; }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override { return UIFLAG_TABSTOP; }
    bool ShowsFocusFrame() const override { return true; }
    void DoInit() override;
    bool Activate() override;
    CDuiString GetText() const override;
    void SetEnabled(bool enable = true) override;

    TListInfoUI* GetListInfo() override { return &m_ListInfo; }
    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    int FindItemContaining(const char* text) const;
    int FindItemByText(const char* text) const;
    bool IsDropped() const;
    CComboWnd* GetDropWindow() const { return m_pWindow; }
    SIZE GetDropBoxSize() const { return m_szDropBox; }
    const char* GetDropBoxAttributeList() const { return m_sDropBoxAttributes.GetData(); }

    SIZE EstimateSize(SIZE available) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const char* name, const char* value) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    void PaintText(CUiCanvas* dc) override;

private:
    void OpenDropDown();
    void Reindex(int from);
    CComboWnd* m_pWindow = nullptr;
    int m_iCurSel = -1;
    RECT m_rcTextPadding{2, 0, 16, 0};
    CDuiString m_sDropBoxAttributes;
    SIZE m_szDropBox{0, 150};
    UINT m_uButtonState = 0;
    CDuiString m_sNormalImage, m_sHotImage, m_sPushedImage, m_sFocusedImage, m_sDisabledImage;
    TListInfoUI m_ListInfo;
};
