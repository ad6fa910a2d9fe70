// PTZ control, camera selection, capabilities, state and locks, the default PTZ command
// set and serial data to front-end devices of one NVR.
#ifndef NVRLINK_DISPATCH_CAMERA_DISP_H
#define NVRLINK_DISPATCH_CAMERA_DISP_H

#include "nvrlink/dispatch/disp_base.h"

// Camera side of one NVR's dispatchers. Only the two default PTZ set calls wait for the NVR; they
// share the single synchronous slot of the core, so one of them fails while another synchronous
// call is running.
class CCameraDisp : public CDispBase<ICameraDisp, CCameraDisp> {
public:
    static constexpr uint32_t kPtzSetLen = 400;
    // Upper limit and padded size of the serial data in every form but 2.
    static constexpr uint32_t kSerialMax = 128;

    int DvsSelectCamera(const TNcCamAddr& cam, uint32_t select) override;
    int GetCameraCap(const TNcCamAddr& cam) override;
    int CamCtrl(const TNcCamAddr& cam, const TNcPtzCmd& cmd) override;
    int GetCamParam(const TNcCamAddr& cam) override;
    int LockCamera(const TNcCamAddr& cam) override;
    int UnlockCamera(const TNcCamAddr& cam) override;
    // The array size in the parameter is not checked by the compiler; the caller must supply 400
    // readable bytes.
    int SavePtzDefCmd(const uint8_t set[400]) override;
    // The buffer is input as well as output: fill it before the call.
    int LoadPtzDefCmd(uint8_t set[400]) override;
    int DvsSendSerialData(uint32_t head1, uint32_t head2, uint16_t len, const uint8_t* data, uint8_t flag,
                          uint8_t form) override;

    using Row = TDispEvDef<CCameraDisp>;
    void OnSavePtzDefCmd(const Row& row, const TDispMsg& msg);
    void OnLoadPtzDefCmd(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();
};

#endif
