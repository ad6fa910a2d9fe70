#include "client/playback/rec_scale_tip_wnd.h"

#include <cstring>

#include "base/byte_order.h"

namespace {

constexpr const char* kDiskPart = "/RECBASE/disk/";
constexpr size_t kTextSize = 250, kFolderAt = 35, kNameAt = 285;

// Control characters, and the quote that ends the picture's image attribute.
bool HasControlChar(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F || c == '\'') return true;
    return false;
}

// True when a part of the folder between separators is "." or "..".
bool StepsOut(const std::string& folder) {
    size_t from = 0;
    while (from <= folder.size()) {
        size_t to = folder.find_first_of("/\\", from);
        if (to == std::string::npos) to = folder.size();
        const std::string part = folder.substr(from, to - from);
        if (part == "." || part == "..") return true;
        from = to + 1;
    }
    return false;
}

std::string Text(const uint8_t* at) {
    const char* s = reinterpret_cast<const char*>(at);
    return std::string(s, strnlen(s, kTextSize));
}

}  // namespace

std::string MotionObjectPicturePath(const std::string& remote, const std::string& folder, const std::string& name) {
    if (folder.empty() || name.empty()) return std::string();
    // The names come from the NVR: nothing may lead out of its share.
    if (HasControlChar(folder) || HasControlChar(name) || StepsOut(folder) || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        return std::string();
    std::string p = "\\\\" + remote + "\\share1\\" + folder;
    const size_t at = p.find(kDiskPart);
    if (at == std::string::npos) return std::string();
    p.erase(at, std::strlen(kDiskPart));
    return p + "/" + name + ".jpg";
}

void CRecScaleTimeTipWnd::SetMotionObject(TMotionObjTip obj) {
    m_tObj = std::move(obj);
    ShowPicture();
}

void CRecScaleTimeTipWnd::UpdateMotionObject(const uint8_t* reply, uint32_t len) {
    if (!reply || len < kReplySize) return;
    if (reply[0] != m_tObj.byNvrId || reply[4] != m_tObj.byChnType || reply[5] != m_tObj.byChnId ||
        LoadLe32(reply + 6) != m_tObj.dwValue || LoadLe32(reply + 10) != m_tObj.dwKey)
        return;
    m_tObj.strFolder = Text(reply + kFolderAt);
    m_tObj.strPicName = Text(reply + kNameAt);
    ShowPicture();
}

void CRecScaleTimeTipWnd::ShowPicture() {
    CControlUI* pic = m_PaintManager.FindControl("summarysnapshotbackground");
    if (!pic) return;
    m_strPath = MotionObjectPicturePath(m_strRemote, m_tObj.strFolder, m_tObj.strPicName);
    pic->SetBkImage(m_strPath.empty() ? "" : ("file='" + m_strPath + "'").c_str());
    pic->Invalidate();
}
