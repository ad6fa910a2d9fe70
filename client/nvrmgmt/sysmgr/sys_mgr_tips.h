// The balloons and buttons of one system management dialog that its pages use: the error
// and success balloons, shown beside the save button or a control of the page. Each dialog
// has its own, so two dialogs of two NVRs never show each other's messages.
#pragma once

#include <cstdint>
#include <string>

#include "compat/uitk/uitk.h"

class CAnimateHorUI;
class INvrDataPage;

struct TSysMgrTips {
    CAnimateHorUI* error = nullptr;
    CAnimateHorUI* success = nullptr;
    CControlUI* save = nullptr;
    CControlUI* quit = nullptr;
    // The sign that the page in view is being read from the NVR.
    CControlUI* busy = nullptr;

    // The text in the balloon beside `beside` (the save button when null), made visible.
    void ShowError(const char* text, CControlUI* beside = nullptr) const;
    void ShowSuccess(const char* text) const;
    void HideError() const;
    // The error text of an NVR result code (29105 with 256 for 42167, the too-many-items code).
    static std::string ResultText(uint16_t code);
};

// A page's container takes the operator's input or not: while it does not, it is disabled
// (no key reaches it by Tab), none of its controls is hit by the mouse and a veil named
// after the page with "_veil" greys it.
void SysMgrTakeInput(CControlUI* page, bool take);
