// CDlgUserInfoAdd: a new user account on one connected NVR: its name and password, with
// the NVR's password rules and a strength meter. The new user is an ordinary user with the
// usual rights; it reaches the user manager's list through the NVR's change notice. The
// add is asked of the NVR away from the window thread: the dialog shows its wait sign and
// takes no OK meanwhile, and closes or says the refusal when the answer comes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/nvrmgmt/admin/users/nvr_pwd_dlg.h"
#include "nvrlink/core/msg/user_records.h"

// A camera channel of the NVR: its device and the channel within the device.
using TNvrChannel = std::pair<uint8_t, uint8_t>;

// The record of a new user: the name and password in their fields, recording and
// snapshots, device, alarm, TV wall and parameter management, and PTZ control, live view
// and playback on channel 0 of every device. The further channels of the NVR's devices with
// more than one (of `channels`) take the entries of device numbers the NVR does not have,
// from the last one back, so that they are granted too.
TNvrUserInfo NewNvrUserRecord(const std::string& name, const std::string& pwd,
                              const std::vector<TNvrChannel>& channels = {});

class CDlgUserInfoAdd : public CNvrPwdDlg {
public:
    CDlgUserInfoAdd(std::function<IUserDisp*()> userDisp, std::function<IDispEvent*()> events);
    ~CDlgUserInfoAdd() override;
    const char* GetWindowClassName() const override { return "DlgUserInfoAdd"; }
    LPCSTR GetSkinFile() override { return "dlguserinfoadd.xml"; }
    void InitWindow() override;

    bool CheckPwdStrength();
    void OnOK();
    // True while the NVR's answer to the add is awaited.
    bool Adding() const { return Asking(); }

private:
    void ShowAdding(bool adding);
    void OnAdded(int rc);
};
