/*
 * Keeps one motion object and shows its picture as the background of a skin control. Setting a new
 * object and filling in the folder and name of the current one both end in ShowPicture, which
 * builds the path anew. When no path can be built it is empty, and the control is given an empty
 * image.
 */
#include "client/playback/rec_scale_tip_wnd.h"

#include <cstring>

namespace {

constexpr const char* kDiskPart = "/RECBASE/disk/";

// Control characters, and the quote that ends the picture's image attribute.
bool HasControlChar(const std::string& s) {
    // The bytes are compared unsigned, so UTF-8 names with bytes from 0x80 up pass; as signed
    // values they would be below 0x20.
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
        // Whole parts are compared: "a/../b" is refused while "a..b" passes.
        if (part == "." || part == "..") return true;
        from = to + 1;
    }
    return false;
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
    // Without the disk part there is no path. Remote nvr, folder /RECBASE/disk/a and name p give
    // \\nvr\share1\a/p.jpg.
    if (at == std::string::npos) return std::string();
    p.erase(at, std::strlen(kDiskPart));
    return p + "/" + name + ".jpg";
}

void CRecScaleTimeTipWnd::SetMotionObject(TMotionObjTip obj) {
    m_tObj = std::move(obj);
    ShowPicture();
}

void CRecScaleTimeTipWnd::UpdateMotionObject(const TSummaryMotionObj& details) {
    // m_dwKey1 pairs with dwValue and m_dwKey2 with dwKey; a late reply for another object changes
    // nothing.
    if (details.m_byNvrId != m_tObj.byNvrId || details.m_byChnType != m_tObj.byChnType ||
        details.m_byChnId != m_tObj.byChnId || details.m_dwKey1 != m_tObj.dwValue || details.m_dwKey2 != m_tObj.dwKey)
        return;
    m_tObj.strFolder = details.m_strFolder;
    m_tObj.strPicName = details.m_strPicName;
    ShowPicture();
}

void CRecScaleTimeTipWnd::ShowPicture() {
    CControlUI* pic = m_PaintManager.FindControl("summarysnapshotbackground");
    if (!pic) return;
    m_strPath = MotionObjectPicturePath(m_strRemote, m_tObj.strFolder, m_tObj.strPicName);
    pic->SetBkImage(m_strPath.empty() ? "" : ("file='" + m_strPath + "'").c_str());
    pic->Invalidate();
}
