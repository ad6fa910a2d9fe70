// The library tab: one feature library at a time, forty tiles a page, the person data of the
// selected tile, deletion and the search picture.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "client/intelligent/face_recognition.h"
#include "client/intelligent/fr_monitor_image_pane.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/paint_manager.h"

namespace {

constexpr int kSelBorder = 2;
constexpr DWORD kSelColour = 0xFFFFFF00;

// Detail rows and the label of each, in the order of the record's fields.
const char* const kDetailRows[] = {"horDetailName",    "horDetailSex",   "horDetailBorn", "horDetailJob",
                                   "horDetailAddress", "horDetailPhone", "horDetailID",   "horDetailGatheringTime"};

std::string Num(const char* format, int n) {
    char out[256];
    std::snprintf(out, sizeof out, format, n);
    return out;
}

}  // namespace

HWND CFaceRecognition::PageHwnd() const { return m_pManager ? m_pManager->GetPaintWindow() : nullptr; }

void CFaceRecognition::SwitchLibrary(int lib) {
    if (lib == m_nCurLib) return;
    if (m_pSelLibPane && m_pSelLibPane->m_pSelFrame) m_pSelLibPane->m_pSelFrame->SetBorderSize(0);
    m_pSelLibPane = nullptr;
    ClearLibPanes();
    ShowDetail(true, nullptr);
    LoadLibrary(lib);
    m_nCurLib = lib;
}

void CFaceRecognition::ClearLibPanes() {
    for (int i = 0; i < kLibPanes; ++i)
        if (auto* p = Pane(Num("FeatureLibImagePane_%d", i)); p && p->m_bShown) p->Clear();
}

// Pages count the live pictures only: the listing keeps cleared slots in their places, and
// counting those would repeat pictures on the next page.
void CFaceRecognition::FillLibPanes(size_t from) {
    int pane = 0;
    for (size_t i = from; i < m_libLive.size() && pane < kLibPanes; ++i, ++pane)
        if (auto* p = Pane(Num("FeatureLibImagePane_%d", pane))) {
            p->ShowPicture(m_libLive[i].path);
            p->m_record = m_libLive[i];
        }
}

void CFaceRecognition::ShowPagingTexts() {
    if (CControlUI* c = FindSubControl("labelImagePage")) c->SetText(Num(LangStr(60326), m_nPageCount).c_str());
    if (CControlUI* c = FindSubControl("editPageIndex")) c->SetText(Num("%d", m_nCurPage).c_str());
}

void CFaceRecognition::LoadLibrary(int lib) {
    m_libLive.clear();
    std::vector<TFacePerson> slots;
    if (!m_env.queryLibrary || !m_env.queryLibrary(lib, slots)) return;
    for (const TFacePerson& s : slots)
        if (s.imageId != 0) m_libLive.push_back(s);
    if (!m_libLive.empty()) {
        m_nPageCount = int((m_libLive.size() + kLibPanes - 1) / kLibPanes);
        m_nCurPage = 1;
    }
    FillLibPanes(0);
    if (m_libLive.empty()) return;
    SelectLibPane(Pane("FeatureLibImagePane_0"), false);
    ShowPagingTexts();
}

void CFaceRecognition::ShowPage(int page) {
    ClearLibPanes();
    if (page >= 1) FillLibPanes(size_t(page - 1) * kLibPanes);
    SelectLibPane(Pane("FeatureLibImagePane_0"), true);
    ShowPagingTexts();
}

void CFaceRecognition::SelectLibPane(CFRMonitorImagePane* pane, bool force) {
    if (!pane || (!force && pane == m_pSelLibPane)) return;
    if (m_pSelLibPane && m_pSelLibPane->m_pSelFrame) m_pSelLibPane->m_pSelFrame->SetBorderSize(0);
    if (!pane->m_pSelFrame) return;
    pane->m_pSelFrame->SetBorderSize(kSelBorder);
    pane->m_pSelFrame->SetBorderColor(kSelColour);
    m_pSelLibPane = pane;
    ShowDetail(false, pane);
}

void CFaceRecognition::ShowDetail(bool clear, CFRMonitorImagePane* pane) {
    CFRMonitorImagePane* detail = Pane("FeatureLibDetailImagePane");
    if (!detail) return;
    for (const char* row : kDetailRows)
        if (!FindSubControl(row)) return;
    auto show = [this](const std::string& name, bool on) {
        if (CControlUI* c = FindSubControl(name.c_str())) c->SetVisible(on);
    };
    auto label = [this](const std::string& name, const std::string& text) {
        if (CControlUI* c = FindSubControl(name.c_str())) c->SetText(text.c_str());
    };
    for (int i = 0; i < 4; ++i) show(Num("horDetailCustom_%d", i), false);
    if (clear || !pane) {
        if (detail->m_bShown) detail->Clear();
        for (const char* row : kDetailRows) show(row, false);
        return;
    }
    detail->ShowPicture(pane->Path());
    detail->m_record = pane->m_record;
    for (const char* row : kDetailRows) show(row, true);
    const TFacePerson& r = pane->m_record;
    label("labelDetailImageName", r.name);
    label("labelDetailImageSex", r.sex == 1 ? LangStr(60234) : r.sex == 2 ? LangStr(60235) : "");
    label("labelDetailImageAge", r.age ? Num("%d", r.age) : std::string());
    label("labelDetailImageJob", r.job);
    label("labelDetailImageAddress", r.address);
    label("labelDetailImagePhone", r.phone);
    label("labelDetailImageID", r.idNumber);
    std::string when;
    if (r.gatheringTime != 0) {
        // The PC's own zone, as everywhere else in the client.
        const time_t t = time_t(r.gatheringTime);
        std::tm tm{};
        localtime_r(&t, &tm);
        char text[64];
        std::snprintf(text, sizeof text, "%d/%d/%d %d:%d:%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                      tm.tm_min, tm.tm_sec);
        when = text;
    }
    label("labelDetailGatheringTime", when);
    int row = 0;
    for (const auto& custom : r.custom) {
        if (custom.title.empty()) continue;
        show(Num("horDetailCustom_%d", row), true);
        label(Num("labelDetailCustomTitle_%d", row), custom.title);
        label(Num("labelDetailCustom_%d", row), custom.value);
        ++row;
    }
}

void CFaceRecognition::ChooseSearchPicture() {
    const std::string path = m_env.choosePicture ? m_env.choosePicture(PageHwnd()) : std::string();
    if (!path.empty())
        if (auto* p = Pane("FeatureLibSearchImagePane")) p->ShowPicture(path);
    // The press that opened the dialog is not followed by a release here.
    if (m_pManager) m_pManager->ReleaseCapture();
}

void CFaceRecognition::DeleteDetailImage() {
    CFRMonitorImagePane* detail = Pane("FeatureLibDetailImagePane");
    if (!detail || detail->Path().empty()) return;
    int lib = 0;
    const std::pair<const char*, int> libs[] = {
        {"radioBtnRealTimeLib", 3}, {"radioBtnWhiteLib", 2}, {"radioBtnBlackLib", 1}};
    for (const auto& [name, n] : libs)
        if (auto* o = SubCtl<COptionUI>(this, name); o && o->IsSelected() && lib == 0) lib = n;
    uint32_t code = 0;
    const bool ok = m_env.deleteImage && m_env.deleteImage(detail->m_record.imageId, lib, code);
    if (m_env.message) m_env.message(ok ? std::string(LangStr(60223)) : Num(LangStr(60222), int(code)));
}

bool CFaceRecognition::OnPagingClick(const std::string& name) {
    int page = 0;
    if (name == "BtnFirstPage") {
        if (m_nPageCount >= 1) page = 1;
    } else if (name == "BtnPreviousPage") {
        if (m_nCurPage >= 2) page = m_nCurPage - 1;
    } else if (name == "BtnNextPage") {
        if (m_nCurPage + 1 <= m_nPageCount) page = m_nCurPage + 1;
    } else if (name == "BtnEndPage") {
        if (m_nPageCount >= 1) page = m_nPageCount;
    } else if (name == "btnGoPage") {
        CControlUI* edit = FindSubControl("editPageIndex");
        const std::string text = edit ? edit->GetText().GetData() : "";
        const long n = std::strtol(text.c_str(), nullptr, 10);
        if (n < 1 || n > m_nPageCount) {
            if (m_env.message) m_env.message(LangStr(60220));
            return true;
        }
        page = int(n);
    } else {
        return false;
    }
    if (page != 0) {
        m_nCurPage = page;
        ShowPage(page);
    }
    return true;
}
