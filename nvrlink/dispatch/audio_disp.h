// Talk-back call and broadcast, audio configuration and volumes of one NVR.
#ifndef NVRLINK_DISPATCH_AUDIO_DISP_H
#define NVRLINK_DISPATCH_AUDIO_DISP_H

#include "nvrlink/dispatch/disp_base.h"

// Audio side of one NVR's dispatchers: the overridden calls send requests, the On handlers take
// the answers. A handler may serve several rows, so it reads the window message and event kind
// from the row it is given.
class CAudioDisp : public CDispBase<IAudioDisp, CAudioDisp> {
public:
    int SetAudioConfig20(uint32_t config) override;
    int DecVolumeCtrl20(TNcVolume volume) override;
    int EncVolumeCtrl20(TNcVolume volume) override;
    int GetAudioConfig20(uint32_t query) override;
    // The Ex calls forward to the plain ones, so both use the same operation and the same answer
    // handling.
    int DecVolumeCtrl20Ex(TNcVolume volume) override { return DecVolumeCtrl20(volume); }
    int EncVolumeCtrl20Ex(TNcVolume volume) override { return EncVolumeCtrl20(volume); }
    int StartSendAudioToDvs(const TNcCallRec& call, uint16_t value) override;
    int StopSendAudioToDvs(const TNcCallRec& call, uint16_t value) override;

    using Row = TDispEvDef<CAudioDisp>;
    void OnSetAudioConfig20(const Row& row, const TDispMsg& msg);
    void OnVolumeCtrl20(const Row& row, const TDispMsg& msg);
    void OnBroadcastInfoNty(const Row& row, const TDispMsg& msg);
    // Refreshes the cache only; no window message follows.
    void OnGetAudioConfig20(const Row& row, const TDispMsg& msg);
    void OnStartStopCallorBroadcast(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();
};

#endif
