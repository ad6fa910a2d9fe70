// A snapshot of one front-end device: the NVR takes the picture, and the picture file is
// fetched from the NVR's FTP server into the caller's local file.
#pragma once

#include <memory>

#include "nvrlink/core/msg/disp_records.h"
#include "sdk/source/sdk_ftp_client.h"
#include "sdk/task_info.h"

namespace recsdk {

// Device in the device word; raw parameter: the caller's local file path (checked by the
// export: not null, shorter than 260 characters).
class CTaskDeviceSnapShot : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    ~CTaskDeviceSnapShot() override;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override {
        SetParamBuffer(param, len);
        return 1;
    }
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;

    static constexpr size_t kFolderAt = 17;
    static constexpr size_t kFileAt = 267;
    static constexpr size_t kNameLen = 250;

private:
    bool Download();

    uint16_t m_wFtpPort = 0;
    TNvrPicRec m_tGrabPic{};
    uint8_t m_tFtpAccount[66] = {};  // user name and password, 33 bytes each
    std::unique_ptr<CSdkFtpClient> m_pFtp;
    char m_szLocalFile[260] = {};
};

}  // namespace recsdk
