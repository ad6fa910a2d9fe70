// CListTextElementUIEx: a row of a multi-column list that holds one child control per
// column (buttons, check boxes) in place of column texts.
#pragma once

#include <vector>

#include "compat/uitk/list.h"

class CListTextElementUIEx : public CListTextElementUI {
public:
    ~CListTextElementUIEx() override;
    const char* GetClass() const override { return "ListTextElementUIEx"; }
    LPVOID GetInterface(const char* name) override;
    // Places a control into a column (the row owns it); a control already there is deleted.
    void SetColumnControl(int column, CControlUI* control);
    CControlUI* GetColumnControl(int column) const;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;

private:
    // The column's rectangle in this row, less the list's text inset.
    RECT ColumnRect(const TListInfoUI* info, int column) const;
    std::vector<CControlUI*> m_aColumnControls;
};
