#include "client/app/frame.h"

void CFrameBase::ListedButWired() { Follow(); }

void CFrame::EmptyOutside() {
    // nothing yet
}

void CFrame::FullOutside() { Follow(); }
