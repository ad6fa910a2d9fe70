// The small window beside a pane's scale that shows the snapshot of a synopsis motion object:
// the picture lies on the NVR's file share, under the folder and name the NVR reports for
// the object (in the object's record, or in the reply that brings its details later).
#pragma once

#include <cstdint>
#include <string>

#include "client/playback/playback_records.h"
#include "client/uikit/wnd_base.h"

// A motion object as the tip keeps it: camera, its two keys, and the folder and name of its
// picture on the NVR.
struct TMotionObjTip {
    uint8_t byNvrId = 0, byChnType = 0, byChnId = 0;
    uint32_t dwValue = 0, dwKey = 0;
    std::string strFolder, strPicName;
};

// The picture of an object on the NVR's share: "\\<address>\share1\<folder>/<name>.jpg", the
// first "/RECBASE/disk/" of the share path dropped; "" when the folder or the name is empty,
// or when either would step out of the share or the image attribute (a "." or ".." part, a
// control character or quote, a name with a path separator).
std::string MotionObjectPicturePath(const std::string& remote, const std::string& folder, const std::string& name);

class CRecScaleTimeTipWnd : public CWndBase {
public:
    explicit CRecScaleTimeTipWnd(std::string remote = {}) : m_strRemote(std::move(remote)) {}
    const char* GetWindowClassName() const override { return "RecScaleTipWnd"; }
    LPCSTR GetSkinFile() override { return "RecScaleTipWnd.xml"; }
    void Notify(TNotifyUI&) override {}

    void SetRemoteAddress(std::string remote) { m_strRemote = std::move(remote); }
    void SetMotionObject(TMotionObjTip obj);
    // The details of one object as the NVR sent them (its snapshot's folder and name): taken
    // only for the object the tip shows (same NVR, camera and keys).
    void UpdateMotionObject(const TSummaryMotionObj& details);
    const TMotionObjTip& MotionObject() const { return m_tObj; }
    const std::string& PicturePath() const { return m_strPath; }

private:
    void ShowPicture();

    std::string m_strRemote;
    TMotionObjTip m_tObj;
    std::string m_strPath;
};
