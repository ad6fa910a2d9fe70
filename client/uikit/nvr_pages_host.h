// What a window that hosts NVR pages gives them while it lives: where their failures are told
// (its balloon beside its save button) and how their requests reach the NVR (in turn with the
// NVR's other requests, away from the window thread). The window registers it for its paint
// manager; pages of a window that registered nothing ask at once and tell nobody.
#pragma once

#include <functional>

class CPaintManagerUI;

struct TNvrPagesHost {
    std::function<void(const char* text)> showFailure;
    std::function<int(int nvrIndex, const std::function<int()>& request)> run;
};

void SetNvrPagesHost(CPaintManagerUI* owner, TNvrPagesHost host);
void ClearNvrPagesHost(CPaintManagerUI* owner);
// The host of the window of `owner`, empty when none registered.
TNvrPagesHost NvrPagesHostOf(CPaintManagerUI* owner);
