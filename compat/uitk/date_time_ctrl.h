// CDuiTimeCtrl: a time-of-day field (hours, minutes and optionally seconds) with small up
// and down buttons; the skin tag "DateTimeCtrl". The value is a full 64-bit local time, so
// stepping past midnight changes the date. Changes are sent as "tmctrl_time_changed".
#pragma once

#include <cstdint>

#include "compat/uitk/button.h"
#include "compat/uitk/container.h"

class CDuiTimeCtrl : public CContainerUI {
public:
    CDuiTimeCtrl();
    const char* GetClass() const override { return "DuiTimeCtrl"; }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override { return IsEnabled() ? UIFLAG_TABSTOP : 0; }
    void SetTime(int64_t t);
    int64_t GetTime() const { return m_time; }
    int GetCurrentField() const { return m_nField; }
    bool ShowsSeconds() const { return m_bNeedSec; }
    int GetFont() const { return m_iFont; }
    void DoInit() override;
    void SetAttribute(const char* name, const char* value) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void PaintText(CUiCanvas* dc) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    const RECT& GetFieldRect(int field) const { return m_rcField[field]; }
    const RECT& GetUpRect() const { return m_rcUp; }
    const RECT& GetDownRect() const { return m_rcDown; }

    static constexpr UINT kClockTimer = 273;

private:
    enum Image { kNormal, kPushed, kFocused, kHot, kDisabled, kImages };
    void Step(int direction);
    void TypeDigit(int digit);
    void UpdateButtonImages();
    const CDuiString& StateImage(const CDuiString* images, bool over) const;

    int64_t m_time;
    int m_nField = 0;
    int m_nFieldDigits = 0;  // digits typed into the current field since it was picked (0 or 1)
    UINT m_uButtonState = 0;
    DWORD m_dwSelectColor = 0;
    CDuiString m_sUp[kImages], m_sDown[kImages];
    bool m_bTimeAuto = false, m_bNeedSec = true;
    int m_iFont = 0;
    DWORD m_dwTextColor = 0;
    CButtonUI* m_pUp;
    CButtonUI* m_pDown;
    bool m_bButtonsAdded = false;
    RECT m_rcField[3]{};
    RECT m_rcUp{}, m_rcDown{};
    POINT m_ptLast{-1, -1};
};
