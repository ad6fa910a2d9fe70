// The common part of the pages that draw on the camera's live picture (motion detection and
// privacy masks): the area editor they own, a child window of the dialog hosted by a layout
// of the page, and the camera tabs.
#pragma once

#include <memory>
#include <vector>

#include "client/devicecfg/dvs_cfg_page.h"
#include "client/uikit/areas_edit.h"

// Marker of the pages with live video.
class ISupportVideoPage {
public:
    virtual ~ISupportVideoPage() = default;
};

class CDvsVideoPage : public CDvsCfgPage, public ISupportVideoPage {
public:
    CDvsVideoPage(const char* name, CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips,
                  const char* host, const char* tabs);
    ~CDvsVideoPage() override;
    bool OnPageClose(int) override;

    CWndAreasEdit* Editor() { return m_pEditor.get(); }
    const TDvsCfgEnv* Env() const { return m_pEnv; }
    HWND DialogWnd() const;
    bool NvrOk() const { return NvrReady(); }
    uint32_t Version() const { return NvrVersion(); }
    const std::vector<COptionUI*>& Tabs() const { return m_vecTabs; }

protected:
    // Marking on the editor allowed or not (its edit flag and its window's style bit).
    void SetMarking(bool on);
    // The host layout shown once a record of the device is there.
    void ShowHost(bool on);
    // One tab and one record pair per video channel of the device, no more than the tabs.
    size_t ChannelCount();
    // The dialog's option of this page selected, then the notice over the dialog.
    void Refuse(const char* option, const char* text);
    bool IsTab(CControlUI* sender) const;
    // The preview's share of a notification, then whether it is the page's own option being
    // chosen (the editor then takes the picture).
    bool PreviewNotify(TNotifyUI& msg, const char* option);

    std::unique_ptr<CWndAreasEdit> m_pEditor;
    CDvsVerticalLayoutUI* m_pHost = nullptr;
    std::vector<COptionUI*> m_vecTabs;
};
