// Snapshots and stored pictures of one NVR: snapshot configuration, taking, searching,
// downloading, saving, backing up and deleting pictures, picture tags and the FTP account.
// Several operations have an asynchronous and a synchronous form sharing their events;
// while a synchronous form waits, the shared replies go to it.
#ifndef NVRLINK_DISPATCH_PIC_DISP_H
#define NVRLINK_DISPATCH_PIC_DISP_H

#include "nvrlink/dispatch/disp_base.h"

class CPicDisp : public CDispBase<IPicDisp, CPicDisp> {
public:
    static constexpr uint32_t kPicLen = sizeof(TNvrPicRec);
    static constexpr uint32_t kPicPageMax = 10488;

    int GetSnapParam(uint8_t rec[12]) override;
    int SetGrabPicConfig(const uint8_t rec[8]) override;
    int StartGrabPic(const TNvrPicRec& pic) override;
    int SnapSyn(TNvrPicRec& pic) override;
    int QueryGrabPic(TNvrPicQuery query) override;
    int QueryPictureSyn(TNvrPicQuery query) override;
    int DownloadGrabPic(const uint8_t first[520], const uint8_t second[520]) override;
    int PicDownloadSuc20(uint32_t success) override;
    int BakGrabPic(const uint8_t rec[518]) override;
    int DelGrabPic(const TNvrPicRec* pics, uint32_t count, bool all) override;
    int DelPictureSyn(TNvrPicRec* pics, uint32_t count, bool all) override;
    int GetFtpInfo(const uint8_t rec[66]) override;
    int GetFtpInfoSyn(uint8_t rec[66]) override;
    int GrabPicTimeOut(const TNvrPicRec& pic) override;
    int SaveGrabPic(const TNvrPicRec& pic) override;
    int DelPic(const TNvrPicRec& pic) override;
    int StartGrpBackUp20(const TNvrPicRec& pic, const uint8_t backup[365]) override;
    int GetGrapPicPathByVerC(TNvrPicRec& pic) override;
    int StopGrpBackUp20() override;
    int GetGrabPicTagContent20(const uint8_t tag[99]) override;
    int GetPicTagContentSyn(uint8_t tag[99]) override;
    int SetGrabPicTagContent20(const uint8_t tag[99]) override;
    int SetPicTagContentSyn(uint8_t tag[99]) override;
    int SetPicTag20(const void* rec, uint32_t size) override;
    int AddPicTagSyn(void* rec, uint32_t size) override;

    using Row = TDispEvDef<CPicDisp>;
    // One handler for every event: a waiting synchronous form takes the final replies of
    // its operation, the windows get the rest.
    void OnPicReply(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();

private:
    int SynCall(const char* who, EDispOpId op, const void* body, uint32_t len, void* out, uint32_t outSize,
                bool shared);
    std::atomic<bool> m_bInSynCall{false};
};

#endif
