#include "client/nvrmgmt/admin/users/local_user_edits.h"

#include <string>

#include "client/nvrmgmt/admin/users/local_user_pwd.h"
#include "compat/uitk/edit.h"

void DropTypedQuotes(CControlUI* field) {
    if (!field) return;
    std::string text = field->GetText().GetData();
    if (!StripQuotes(&text)) return;
    field->SetText(text.c_str());
    if (auto* edit = dynamic_cast<CEditUI*>(field)) edit->SetSel(long(text.size()), long(text.size()));
}
