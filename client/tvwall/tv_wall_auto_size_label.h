// A label of a TV-wall pane: a name and its close button side by side ("EncName"/"EncClose",
// "DecName"/"DecClose", "PlayStatus"/"StopPlay"); the button shows only beside a name.
#pragma once

#include <string>

#include "compat/uitk/container.h"

class CTVWallAutoSizeLabelUI : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "TVWallAutoSizeLabelUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetLabelText(const std::string& text);
    std::string GetLabelText();
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    // While set on the encoder label the label shows what an output plays back, and its close
    // button stays hidden.
    bool m_bPlaybackName = false;

private:
    // The name child and the close button of the label's kind; false when the label holds none.
    bool Parts(CControlUI** name, CControlUI** button);
};
