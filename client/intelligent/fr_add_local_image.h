// The add-picture dialog of the library tab: a picture from this PC and the person's data,
// handed to the comparison client, which copies the picture onto the NVR's share and puts
// it into the chosen library.
#pragma once

#include "client/intelligent/face_page_env.h"
#include "client/uikit/dialog_base.h"

struct TFaceLibPutParam;

class CFRAddLocalImageIntoLib : public CDialogBase {
public:
    static constexpr int kCustomRows = 4;
    explicit CFRAddLocalImageIntoLib(const TFacePageEnv& env);
    const char* GetWindowClassName() const override { return "FRAddLocalImageIntoLib"; }
    LPCSTR GetSkinFile() override { return "FRAddLocalImageIntoLib.xml"; }
    CControlUI* CreateControl(const char* cls) override;

    // The picture pane's click: the open-file dialog for the picture.
    void ChooseLocalPicture();
    void AddImageIntoLib();
    // The record of the form for the put; false when no picture was chosen.
    bool BuildRecord(TFaceLibPutParam& param, const std::string& address, const std::string& share);

    int m_nLib = 0;    // 1 blacklist, 2 whitelist, 3 real-time library, 0 none
    int m_nIns = 255;  // the page's NVR

private:
    void OnWindowInit();
    void ShowNextCustomRow();
    void DeleteCustomRow(CControlUI* button);
    bool RowShown(int row);
    // The client's message box (caption 168).
    void Say(const std::string& text);

    const TFacePageEnv& m_env;
};
