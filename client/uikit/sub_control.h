// The control of a name below a container of the skin, as T; null when there is none or it
// is of another kind. For the pages that are containers rather than windows (the windows
// have CDialogBase::Ctl).
#pragma once

#include "compat/uitk/container.h"

template <class T = CControlUI>
T* SubCtl(const CContainerUI* parent, const char* name) {
    return parent ? dynamic_cast<T*>(const_cast<CContainerUI*>(parent)->FindSubControl(name)) : nullptr;
}
