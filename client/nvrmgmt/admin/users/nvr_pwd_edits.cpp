/*
 * Limits what a password box accepts and shows how strong the typed text is. The character set and
 * the rating both come from the password rules, so the box and the meter follow one source.
 */
#include "client/nvrmgmt/admin/users/nvr_pwd_edits.h"

#include "client/nvrmgmt/admin/users/nvr_user_pwd_rules.h"
#include "compat/uitk/uitk.h"

namespace {

constexpr DWORD kLit = 0xFFFF0000, kUnlit = 0xFFFFFFFF;

// The strength meter's labels and the strength each one shows.
struct TMeterLabel {
    const char* name;
    ENvrPwdStrength strength;
};
constexpr TMeterLabel kMeter[] = {{"labelWeek", ENvrPwdStrength::Weak},
                                  {"labelMedium", ENvrPwdStrength::Medium},
                                  {"labelStrong", ENvrPwdStrength::Strong}};

}  // namespace

void SetNvrPwdEdit(CEditUI* edit, int maxChars) {
    if (!edit) return;
    edit->SetMaxChar(maxChars);
    edit->SetAttribute("charfilter", "true");
    edit->m_bFilterAllow = true;
    edit->SetFilterChars(kNvrPwdChars);
}

// An empty password rates None, which no label carries, so the whole meter goes unlit.
bool ShowNvrPwdStrength(CPaintManagerUI& pm, const std::string& pwd) {
    const TNvrPwdRating r = RateNvrPassword(pwd);
    for (const TMeterLabel& l : kMeter)
        if (CControlUI* label = pm.FindControl(l.name)) {
            const DWORD colour = r.strength == l.strength ? kLit : kUnlit;
            if (label->GetBkColor() != colour) label->SetBkColor(colour);
        }
    // Independent of the lit label: "abcd1234" lights labelWeek and still returns true.
    return r.acceptable;
}
