#include "client/intelligent/fr_add_local_image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/intelligent/facecmp/facecmp_types.h"
#include "client/intelligent/fr_monitor_image_pane.h"
#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/button.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/notify_types.h"

namespace {

std::string Row(const char* format, int n) {
    char out[32];
    std::snprintf(out, sizeof out, format, n);
    return out;
}

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

}  // namespace

CFRAddLocalImageIntoLib::CFRAddLocalImageIntoLib(const TFacePageEnv& env) : m_env(env) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); });
    On(uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { CloseWith(2); });
    On(uinotify::kBnClick, "btnCustomAdd", [this](TNotifyUI&) { ShowNextCustomRow(); });
    On(uinotify::kBnClick, "btnAddImageIntoLib", [this](TNotifyUI&) { AddImageIntoLib(); });
    On(uinotify::kBnClick, nullptr, [this](TNotifyUI& msg) {
        if (std::strstr(msg.pSender->GetName().GetData(), "btnCustomDelete")) DeleteCustomRow(msg.pSender);
    });
}

CControlUI* CFRAddLocalImageIntoLib::CreateControl(const char* cls) {
    if (std::strcmp(cls, CFRMonitorImagePane::kTag) == 0) return new CFRMonitorImagePane;
    return CDialogBase::CreateControl(cls);
}

void CFRAddLocalImageIntoLib::OnWindowInit() {
    if (auto* pane = Ctl<CFRMonitorImagePane>("AddLocalImagePane")) pane->m_pOwnerDialog = this;
}

bool CFRAddLocalImageIntoLib::RowShown(int row) {
    CControlUI* c = m_PaintManager.FindControl(Row("horCustom_%d", row).c_str());
    return c && c->IsVisible();
}

void CFRAddLocalImageIntoLib::ShowNextCustomRow() {
    for (int i = 0; i < kCustomRows; ++i)
        if (!RowShown(i)) {
            SetShown(Row("horCustom_%d", i).c_str(), true);
            return;
        }
}

void CFRAddLocalImageIntoLib::DeleteCustomRow(CControlUI* button) {
    for (int i = 0; i < kCustomRows; ++i) {
        CControlUI* value = m_PaintManager.FindControl(Row("editCustom_%d", i).c_str());
        if (!value || value->GetTag() != button->GetTag()) continue;
        SetShown(Row("horCustom_%d", i).c_str(), false);
        SetTextOf(Row("editCustomTitle_%d", i).c_str(), "");
        SetTextOf(Row("editCustom_%d", i).c_str(), "");
    }
}

void CFRAddLocalImageIntoLib::ChooseLocalPicture() {
    const std::string path = m_env.choosePicture ? m_env.choosePicture(m_hWnd) : std::string();
    if (!path.empty())
        if (auto* pane = Ctl<CFRMonitorImagePane>("AddLocalImagePane")) pane->ShowPicture(path);
    m_PaintManager.ReleaseCapture();
}

bool CFRAddLocalImageIntoLib::BuildRecord(TFaceLibPutParam& param, const std::string& address,
                                          const std::string& share) {
    auto* pane = Ctl<CFRMonitorImagePane>("AddLocalImagePane");
    if (!pane || pane->Path().empty()) return false;
    std::memset(&param, 0, sizeof param);
    Put(param.nvrAddress, address);
    Put(param.sambaPath, share);
    TFaceImageInfo& info = param.info;
    auto* date = Ctl<CCMonthUI>("imageDate");
    auto* clock = Ctl<CDuiTimeCtrl>("imageTime");
    if (date && clock) {
        const int64_t day = date->GetTime(), at = clock->GetTime();
        info.time = uint32_t(MakeTime64(TimeGetYear(day), TimeGetMonth(day), TimeGetDay(day), TimeGetHour(at),
                                        TimeGetMinute(at), TimeGetSecond(at)));
    }
    Put(info.szFeaName, pane->Path());
    Put(info.PersonName, TextOf("editImageName"));
    Put(info.PersonJob, TextOf("editImageJob"));
    Put(info.PersonAddress, TextOf("editImageAddress"));
    Put(info.PersonPhoneNum, TextOf("editImagePhone"));
    Put(info.PersonId, TextOf("editImageID"));
    auto selected = [this](const char* name) {
        auto* o = Ctl<COptionUI>(name);
        return o && o->IsSelected();
    };
    info.PersonSex = selected("radioBtnMan") ? 1 : selected("radioBtnWomen") ? 2 : 0;
    const long age = std::strtol(TextOf("editImageAge").c_str(), nullptr, 10);
    info.PersonAge = age < 1 ? 0 : int32_t(age);
    char* const titles[kCustomRows] = {info.title1, info.title2, info.title3, info.title4};
    char* const values[kCustomRows] = {info.data1, info.data2, info.data3, info.data4};
    for (int i = 0; i < kCustomRows; ++i) {
        if (!RowShown(i)) continue;  // fields keep their row numbers
        std::snprintf(titles[i], sizeof info.title1, "%s", TextOf(Row("editCustomTitle_%d", i).c_str()).c_str());
        std::snprintf(values[i], sizeof info.data1, "%s", TextOf(Row("editCustom_%d", i).c_str()).c_str());
    }
    return true;
}

void CFRAddLocalImageIntoLib::AddImageIntoLib() {
    auto* pane = Ctl<CFRMonitorImagePane>("AddLocalImagePane");
    if (!pane || pane->Path().empty()) {
        Say(LangStr(60224));
        return;
    }
    if (m_nIns < 1 || m_nIns > 128 || !m_env.nvrExists || !m_env.nvrExists(m_nIns)) return;
    std::string share;
    const int ret = m_env.sambaPath ? m_env.sambaPath(m_nIns, share) : -1;
    char text[256];
    if (ret != 0) {
        std::snprintf(text, sizeof text, LangStr(60225), ret);
        Say(text);
        return;
    }
    static TFaceLibPutParam param;  // 2,324 bytes: kept off the stack of the message loop
    BuildRecord(param, m_env.nvrAddress ? m_env.nvrAddress(m_nIns) : std::string(), share);
    uint32_t code = 0;
    if (m_env.putToShare && m_env.putToShare(param, m_nLib, code)) {
        Say(LangStr(60226));
        return;
    }
    std::snprintf(text, sizeof text, LangStr(60225), int(code));
    Say(text);
}

void CFRAddLocalImageIntoLib::Say(const std::string& text) {
    if (m_env.message) m_env.message(text);
}
