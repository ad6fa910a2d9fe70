// The answers to the view's requests: the query's result file and its pages of pictures, the
// live pictures of a monitored camera, paging and the selection mode of the grid.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/intelligent/tracking/it_image_select.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/check_button.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr int kTitleNoPictures = 625, kTextFirstPage = 620, kTextLastPage = 619, kTextNoCamera = 618;
constexpr int kTextVehicle = 60129, kTextColour = 60130;
constexpr int kKindPerson = 1, kKindVehicle = 2;
constexpr size_t kVehicleText = 127;

std::string Backslashed(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

}  // namespace

void CUIIntelligentTracking::ClearResults() {
    ITWaitLoadIdle();
    g_ITResultFiles.clear();
    QuitSelectMode();
    if (m_pGrid) m_pGrid->ClearPanes();
    if (m_pBig) m_pBig->Clear();
    SetText("image_name", "");
    SetText("GotoPage", "");
    SetText("CurPage", "");
}

void CUIIntelligentTracking::Refused(uintptr_t value) {
    if (!m_env.message) return;
    if (value == kNvrBusyCode && m_env.errorText)
        m_env.message(m_env.errorText(kNvrBusyCode));
    else
        m_env.message(LangStr(kTextNoCamera));
}

void CUIIntelligentTracking::OnQueryNotify(UINT msg, int result, uintptr_t value) {
    if (msg != WM_NCLIB_ITQUERY_RESULT_NTY) return;
    if (result == kResultTimeout || result == kResultRefused) {
        if (m_env.wait) m_env.wait(false);
        m_bQuerying = false;
        if (result == kResultRefused) Refused(value);
        EnableSearch(true);
        return;
    }
    if (result != 0) return;
    if (m_env.wait) m_env.wait(false);
    m_bQuerying = false;
    if (m_nQueryNvr == -1 || !m_env.nvrExists || !m_env.nvrExists(m_nQueryNvr)) return;
    const std::string path = Backslashed(m_env.resultPath ? m_env.resultPath(m_nQueryNvr) : std::string());
    if (ParseFile(path)) {
        UpdateImageLayout(m_nQueryNvr);
        ITWaitLoadIdle();
        if (m_pGrid) m_pGrid->SetImage(m_nCurPage);
        ITBeginLoad();
        if (m_env.postLoad) m_env.postLoad();
    } else {
        // A query that found nothing says so.
        EnableSearch(true);
        if (m_env.message) m_env.message(LangStr(kTitleNoPictures));
    }
    const std::string full = "\\\\" + (m_env.nvrAddress ? m_env.nvrAddress(m_nQueryNvr) : std::string()) + path;
    NcLogInfo("%s\n", full.c_str());
    // The outcome is logged with the system's text of it, also after a deletion that worked.
    const int error = m_env.deleteFile ? m_env.deleteFile(full) : ENOENT;
    NcLogInfo("%s error infomation (error code=%d): %s", "Delete nc_result", error, std::strerror(error));
}

bool CUIIntelligentTracking::ParseFile(const std::string& path) {
    if (path.empty() || m_nQueryNvr < 1 || m_nQueryNvr > 128 || !m_env.nvrExists || !m_env.nvrExists(m_nQueryNvr))
        return false;
    const std::string base = "\\\\" + (m_env.nvrAddress ? m_env.nvrAddress(m_nQueryNvr) : std::string());
    const std::string full = base + path;
    CNcGlobal::FormatSysError(("CUIIntelligentTracking::ParseFile " + full + "\n").c_str(), false);
    std::vector<uint8_t> data;
    if (ITReadFile(full, &data) != 2) return false;
    std::vector<std::string> invalid;
    g_ITResultFiles = ITParseResultText(base, std::string(data.begin(), data.end()), &invalid);
    for (const std::string& line : invalid) NcLogInfo("Invalid line: %s\n", line.c_str());
    return !g_ITResultFiles.empty();
}

void CUIIntelligentTracking::OnImagesLoad(const std::atomic<bool>* quit, const std::function<void()>& decoded) {
    if (m_pGrid) m_pGrid->DelayLoadImage(quit, decoded);
    ITEndLoad();
}

void CUIIntelligentTracking::OnImagesDecoded() {
    if (m_pGrid) m_pGrid->TakeDecodedImages();
}

void CUIIntelligentTracking::OnImagesLoaded() { EnableSearch(true); }

void CUIIntelligentTracking::OnMonitorNotify(int result, const uint8_t* body) {
    if (result == kResultTimeout || result == kResultRefused) {
        if (m_env.wait) m_env.wait(false);
        m_bQuerying = false;
        if (result == kResultRefused) Refused(reinterpret_cast<uintptr_t>(body));
        return;
    }
    if (result != 0) return;
    if (m_env.wait) m_env.wait(false);
    m_bQuerying = false;
    if (m_nQueryNvr < 1 || m_nQueryNvr > 128 || !m_env.nvrExists || !m_env.nvrExists(m_nQueryNvr) || !body) return;
    UpdateImageLayout(m_nQueryNvr);
    const std::string address = m_env.nvrAddress ? m_env.nvrAddress(m_nQueryNvr) : std::string();
    const char* folderText = reinterpret_cast<const char*>(body);
    const std::string folder(folderText, strnlen(folderText, kITMonitorFolder));
    for (size_t i = 0; i < kITMonitorEntries; ++i) {
        TITMonitorEntry e;
        const char* text = reinterpret_cast<const char*>(body + kITMonitorFolder + i * kITMonitorEntry);
        if (!ITParseMonitorEntry(text, kITMonitorEntry, &e)) continue;
        std::string vehicle;
        if (e.kind == kKindVehicle) {
            SetText("LabelCarFlow", std::to_string(++m_nCarCount));
            if (e.hasPlate) {
                vehicle = std::string(LangStr(kTextVehicle)) + " " + e.plate + " " + LangStr(kTextColour) + " " +
                          LangStrOf(ITColourText(e.colour));
                if (vehicle.size() > kVehicleText) vehicle.resize(kVehicleText);
            }
        } else if (e.kind == kKindPerson) {
            SetText("LabelPeopleFlow", std::to_string(++m_nPeopleCount));
        }
        if (m_pGrid && m_pGrid->m_bLive) SetText("LabelCarLicense", vehicle);
        const std::string path = Backslashed("\\\\" + address + folder + e.file);
        if (m_pGrid) m_pGrid->PushMonitorImage(path, vehicle);
    }
}

// ---- pages ----

void CUIIntelligentTracking::UpdateImageLayout(int nvr) {
    if (nvr < 1 || nvr > 128 || !m_env.nvrExists || !m_env.nvrExists(nvr) || !m_pGrid) return;
    const std::string model = SelectedModel(nvr, "IntelligentTrackCameraCombox");
    const int group = model.empty() || !m_env.modelGroup ? 0 : m_env.modelGroup(model);
    m_pGrid->SetLargeMode(group != 1);
}

void CUIIntelligentTracking::ShowPageSteps(int page) {
    QuitSelectMode();
    ITWaitLoadIdle();
    if (m_pGrid) m_pGrid->SetImage(page);
    m_nCurPage = page;
    if (m_pBig) m_pBig->Clear();
    ITBeginLoad();
    if (m_env.postLoad) m_env.postLoad();
}

void CUIIntelligentTracking::ShowPriorPage() {
    if (g_bITLoading.load() || !m_pGrid) return;
    if (m_nCurPage == 0) {
        if (m_env.message) m_env.message(LangStr(kTextFirstPage));
        return;
    }
    ShowPageSteps(m_nCurPage - 1);
}

void CUIIntelligentTracking::ShowNextPage() {
    if (g_bITLoading.load() || !m_pGrid) return;
    const int count = m_pGrid->PageCount();
    if (m_nCurPage + 1 == count) {
        if (m_env.message) m_env.message(LangStr(kTextLastPage));
        return;
    }
    if (m_nCurPage + 1 > count) return;
    ShowPageSteps(m_nCurPage + 1);
}

void CUIIntelligentTracking::GotoPage() {
    CControlUI* edit = FindSubControl("GotoPage");
    if (!edit || !m_pGrid) return;
    const int number = std::atoi(edit->GetText().GetData());
    if (number < 1 || number > m_pGrid->PageCount()) return;
    if (number - 1 != m_nCurPage) ShowPageSteps(number - 1);
}

void CUIIntelligentTracking::EnterSelectMode() {
    if (!m_pGrid || !m_pGrid->HasImages()) {
        if (m_env.message) m_env.message(LangStr(kTitleNoPictures));
        return;
    }
    m_pGrid->ShowCheckBoxes(true);
    Show("IT_Image_SelMode_Quit", true);
    Show("IT_Image_SelMode", false);
    ApplySelAllWidth();
    if (auto* all = SubCtl<CCheckButtonUI>(this, "SelAllCheck")) {
        all->SetCheck(false);
        if (all->GetParent()) all->GetParent()->SetVisible(true);
    }
}

void CUIIntelligentTracking::QuitSelectMode() {
    if (m_pGrid) m_pGrid->ShowCheckBoxes(false);
    Show("IT_Image_SelMode_Quit", false);
    Show("IT_Image_SelMode", true);
    if (CControlUI* all = FindSubControl("SelAllCheck"); all && all->GetParent()) all->GetParent()->SetVisible(false);
}
