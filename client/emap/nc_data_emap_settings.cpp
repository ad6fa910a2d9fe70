// The e-map settings of the client profile's section "EmapInfo".
#include <sys/stat.h>

#include <cstring>

#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/win32/core.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {
// Loads the display settings and the e-map folder from the client profile and writes changes back
// one value at a time. InitSettings sets the manager's starting state, reads each setting with a
// default and calls ReadConfigPath, which picks and creates the folder. Most setters go through
// StoreSetting, which changes the member, writes the profile and then notifies. All writes end in
// the text form of WriteSetting, which retries and logs an error when it gives up.
const char kSection[] = "EmapInfo";
constexpr int kWriteTries = 9;
constexpr char kDataFolderName[] = "My NVR EMaps";
}  // namespace

void CNCDataEMapManagerEx::InitSettings() {
    m_bLoaded = 0;
    m_byCurUserId = m_byCurMapId = m_byStartMapId = m_byViewType = m_byEditMode = m_byTopMapId = 0;
    m_bFitView = 1;
    m_bChildMode = 0;
    m_bLocateDuplicate = m_bAnimation = m_bHoverZone = 1;
    m_bAreaLoading = 0;
    m_nActivePlayWnd = m_nHoverPlayWnd = -1;
    m_bAlarmShow = 0;
    m_dwViewQuality = 0;
    // The profile supplies the value and the last argument is the default for a missing key, so
    // the camera names are shown unless the profile says otherwise.
    m_bShowCameraName = uint32_t(m_tProfile.GetInt("CameraShowCameraName", kSection, 1));
    m_bShowNvrName = uint32_t(m_tProfile.GetInt("CameraShowNvrName", kSection, 1));
    m_nCameraFontHeight = uint32_t(m_tProfile.GetInt("CameraFontHeight", kSection, 10));
    m_strCameraFontSet = m_tProfile.GetString(kSection, "CameraFontSet", "Arial").substr(0, 1000);
    m_dwCameraFontColor = uint32_t(m_tProfile.GetInt("CameraFontColorSet", kSection, 0));
    m_bLittlemapShowCamera = uint32_t(m_tProfile.GetInt("LittlemapShowCamera", kSection, 1));
    m_bLittlemapShowChildArea = uint32_t(m_tProfile.GetInt("LittlemapShowChildArea", kSection, 0));
    m_dwViewQuality = uint32_t(m_tProfile.GetInt("EMapViewQuality", kSection, 1));
    m_bAutoFindAlarmCamera = uint32_t(m_tProfile.GetInt("CameraAutoFindAlarmCamara", kSection, 1));
    m_nAreaViewType = m_tProfile.GetInt("AreaViewType", kSection, 0);
    ReadConfigPath();
    memset(m_abAreaPicMark, 0, sizeof m_abAreaPicMark);
    memset(m_abyAreaOrder, 0, sizeof m_abyAreaOrder);
    m_tMapNameFont = TEMapFont{};
    // Needs m_strCameraFontSet, read above. At most size - 1 characters are copied, so a longer
    // face name is cut and the last byte stays as TEMapFont{} left it.
    strncpy(m_tMapNameFont.lfFaceName, m_strCameraFontSet.c_str(), sizeof m_tMapNameFont.lfFaceName - 1);
    m_nScreenThirdW = GetSystemMetrics(SM_CXSCREEN) / 3;
    m_nScreenThirdH = GetSystemMetrics(SM_CYSCREEN) / 3;
    NcLogInfo("CNCDataEMapManagerEx 初始化数据完毕！");
}

void CNCDataEMapManagerEx::ReadConfigPath() {
    m_strConfigPath = m_tProfile.GetString(kSection, "ConfigPath", "");
    if (m_strConfigPath.empty()) {
        // The user's documents folder (made when missing); the client's own data folder,
        // where the profile lives, when the documents folder cannot be had.
        char documents[MAX_PATH] = {};
        std::string base;
        if (SHGetSpecialFolderPathA(m_hMainWnd, documents, CSIDL_PERSONAL, TRUE) && documents[0]) {
            base = documents;
        } else {
            const std::string& p = m_tProfile.Path();
            // The folder part of the profile's path: "/data/client.ini" gives "/data".
            base = p.substr(0, p.rfind('/'));
        }
        m_strConfigPath = base + "/" + kDataFolderName;
        // The chosen default is stored at once, so the next start reads the same folder from the
        // profile instead of working it out again.
        SetConfigPath(m_strConfigPath.c_str());
    }
    const std::string native = corvane::win32::detail::NativePath(m_strConfigPath.c_str());
    struct stat st {};
    // A folder that exists is left alone. A plain mkdir makes one level; MakeDirs takes over when
    // that fails, for example because a parent folder is missing.
    if (stat(native.c_str(), &st) != 0 && mkdir(native.c_str(), 0755) != 0) corvane::win32::detail::MakeDirs(native);
}

void CNCDataEMapManagerEx::WriteSetting(const char* key, const char* text) {
    for (int i = 0; i < kWriteTries; ++i)
        if (WritePrivateProfileStringA(kSection, key, text, m_tProfile.Path().c_str())) return;
    NcLogError("CNCDataEMapManagerEx: %s not written", key);
}

void CNCDataEMapManagerEx::WriteSetting(const char* key, uint32_t value) {
    char text[16];
    // Written as a signed number, so 0xFFFFFFFF becomes "-1"; InitSettings casts what it reads
    // back to uint32_t. The longest text, "-2147483648", takes 12 bytes with its end mark and fits
    // the buffer.
    snprintf(text, sizeof text, "%i", int(value));
    WriteSetting(key, text);
}

void CNCDataEMapManagerEx::StoreSetting(uint32_t* member, uint32_t value, const char* key, uint32_t hint) {
    *member = value;
    // The member is already set and the hint comes last, so an observer that reads the setting on
    // the hint sees the new value. A failed write is logged and the new value still holds for this
    // run.
    WriteSetting(key, value);
    Notify(hint, 0);
}

// Changes the profile only; m_strConfigPath keeps its value until ReadConfigPath runs again. Null
// is stored as an empty path, which makes ReadConfigPath choose the default.
void CNCDataEMapManagerEx::SetConfigPath(const char* path) { WriteSetting("ConfigPath", path ? path : ""); }

void CNCDataEMapManagerEx::SetShowCameraName(uint32_t on) {
    StoreSetting(&m_bShowCameraName, on, "CameraShowCameraName", HINT_EMAP_CAMERA_MODIFY);
}

void CNCDataEMapManagerEx::SetShowNvrName(uint32_t on) {
    StoreSetting(&m_bShowNvrName, on, "CameraShowNvrName", HINT_EMAP_CAMERA_MODIFY);
}

void CNCDataEMapManagerEx::SetCameraFontHeight(uint32_t height) {
    StoreSetting(&m_nCameraFontHeight, height, "CameraFontHeight", HINT_EMAP_CAMERA_FONT);
}

void CNCDataEMapManagerEx::SetCameraFontSet(const char* face) {
    m_strCameraFontSet = face ? face : "";
    WriteSetting("CameraFontSet", m_strCameraFontSet.c_str());
    Notify(HINT_EMAP_CAMERA_FONT, 0);
}

void CNCDataEMapManagerEx::SetCameraFontColorSet(uint32_t colour) {
    StoreSetting(&m_dwCameraFontColor, colour, "CameraFontColorSet", HINT_EMAP_CAMERA_FONT);
}

void CNCDataEMapManagerEx::SetLittlemapShowCamera(uint32_t on) {
    StoreSetting(&m_bLittlemapShowCamera, on, "LittlemapShowCamera", HINT_EMAP_VIEW);
}

void CNCDataEMapManagerEx::SetLittlemapShowChildArea(uint32_t on) {
    StoreSetting(&m_bLittlemapShowChildArea, on, "LittlemapShowChildArea", HINT_EMAP_LITTLEMAP_AREA);
}

// Sends no hint, unlike the setters that use StoreSetting.
void CNCDataEMapManagerEx::SetEMapViewQuality(uint32_t quality) {
    m_dwViewQuality = quality;
    WriteSetting("EMapViewQuality", quality);
}

void CNCDataEMapManagerEx::SetAutoFindAlarmCamera(uint32_t on) {
    m_bAutoFindAlarmCamera = on;
    WriteSetting("CameraAutoFindAlarmCamara", on);
}
