#include "client/nvrmgmt/admin/devices/add_dev_send.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"

namespace {

constexpr size_t kAuthField = 33;
// Results of the waited add that mean the request never went out.
constexpr int kAddNotConnected = 56;
// The record kind of an RTSP add.
constexpr uint8_t kRtspRecordKind = 2;

void PutField(const std::string& text, uint8_t* field) {
    const size_t n = std::min(text.size(), kAuthField - 1);
    memcpy(field, text.data(), n);
}

}  // namespace

void PackOnvifAuth(const TOnvifLogin& login, uint8_t out[kOnvifAuthLen]) {
    memset(out, 0, kOnvifAuthLen);
    PutField(login.strUser, out);
    PutField(login.strPwd, out + kAuthField);
}

void PackRtspAdd(const std::string& url, const TDevInfo& dev, uint8_t out[kRtspAddLen]) {
    constexpr size_t kUrlAt = 130, kUrlMax = 255, kDevAt = 386;
    memset(out, 0, kRtspAddLen);
    memcpy(out + kUrlAt, url.data(), std::min(url.size(), kUrlMax));
    memcpy(out + kDevAt, &dev, sizeof dev);
}

void PackVtcpAdd(const TDevInfo& dev, uint8_t out[kVtcpAddLen]) {
    memset(out, 0, kVtcpAddLen);
    memcpy(out, &dev, sizeof dev);
}

bool SendAddDevId(IPUDisp* pu, const TDevInfo& dev, const TOnvifLogin& login, uint8_t devId) {
    if (!pu) return false;
    uint8_t auth[kOnvifAuthLen];
    PackOnvifAuth(login, auth);
    const int rc = pu->AddDevId(dev, auth, devId);
    explicit_bzero(auth, sizeof(auth));
    return rc == 0;
}

bool SendVtcpAdd(IPUDisp* pu, const TDevInfo& dev) {
    if (!pu) return false;
    uint8_t rec[kVtcpAddLen];
    PackVtcpAdd(dev, rec);
    return pu->AddVtcpDev30(rec) == 0;
}

bool SendRtspAdd(IPUDisp* pu, const TDevInfo& dev, const std::string& url) {
    if (!pu) return false;
    uint8_t rec[kRtspAddLen];
    PackRtspAdd(url, dev, rec);
    const int rc = pu->AddRtspDvs40(kRtspRecordKind, rec);
    explicit_bzero(rec, sizeof(rec));  // the address may carry the source's login
    return rc == 0;
}

bool SendDeviceAdd(IPUDisp* pu, const TDevInfo& dev, const TOnvifLogin* login) {
    if (!pu) return false;
    if (login) {
        uint8_t auth[kOnvifAuthLen];
        PackOnvifAuth(*login, auth);
        const int rc = pu->AddDev(dev, auth);
        explicit_bzero(auth, sizeof(auth));  // the password leaves no copy on the stack
        return rc == 0;
    }
    const int rc = pu->AddWorkingDevice(dev, 1);
    return rc != NCLIB_ERROR && rc != kAddNotConnected;
}
