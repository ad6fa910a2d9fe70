// CNameDialog: the small dialog that collects one name: an edit, OK, Cancel and a close
// button in the window's skin. Cancel and the close button end it with 2; OK asks the
// concrete dialog's Commit, which applies its own rules (and shows its own errors), and ends
// it with 1 when the name was taken.
#pragma once

#include "client/uikit/dialog_base.h"

// The names of the dialog's controls in its skin; names compare without regard to case when
// `noCase`.
struct TNameDialogParts {
    const char* edit;
    const char* ok;
    const char* cancel;
    const char* close;
    bool noCase = false;
};

class CNameDialog : public CDialogBase {
public:
    explicit CNameDialog(TNameDialogParts parts);
    // The OK button; true when the dialog may close.
    virtual bool Commit() = 0;

protected:
    // The first show ("pn_windowinit").
    virtual void OnWindowInit() {}
    // The text of the name edit.
    std::string TypedName() { return TextOf(m_tParts.edit); }

    TNameDialogParts m_tParts;
};
