// The alarm list of the monitoring tab: six pairs of entries, captured and matched picture.
#include <cstdio>
#include <ctime>
#include <string>

#include "client/intelligent/face_recognition.h"
#include "client/intelligent/fr_monitor_image_pane.h"

namespace {

struct TEntry {
    CControlUI* tips = nullptr;
    CFRMonitorImagePane* pane = nullptr;
    CControlUI* rec = nullptr;
    bool Complete() const { return tips && pane && rec; }
};

TEntry EntryOf(CContainerUI* page, int i) {
    TEntry e;
    auto* section = dynamic_cast<CContainerUI*>(page->FindSubControl(("FRAlarmSection_" + std::to_string(i)).c_str()));
    if (!section) return e;
    e.tips = section->FindSubControl("AlarmImageTips");
    e.pane = dynamic_cast<CFRMonitorImagePane*>(section->FindSubControl("AlarmImagePane"));
    e.rec = section->FindSubControl("btnAlarmImageRec");
    return e;
}

// The capture time is the number between the file name's last "_" and its first ".".
std::string TipDate(const std::string& fileName) {
    const size_t under = fileName.rfind('_');
    const size_t from = under == std::string::npos ? 0 : under + 1;
    const size_t dot = fileName.find('.', from);
    const std::string digits = fileName.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    const time_t t = static_cast<time_t>(std::strtoll(digits.c_str(), nullptr, 10));
    std::tm tm{};
    localtime_r(&t, &tm);
    char out[32];
    std::snprintf(out, sizeof out, "%d/%d", tm.tm_mon + 1, tm.tm_mday);
    return out;
}

}  // namespace

int CFaceRecognition::AddAlarmRecord(const std::string& captured, const std::string& matched, float similarity,
                                     const std::string& fileName) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2f%s", similarity * 100.0, "%");
    const std::string tip = TipDate(fileName) + "  " + percent;
    int full = 0;
    for (int pair = 0; pair < kAlarmEntries / 2; ++pair) {
        TEntry first = EntryOf(this, 2 * pair), second = EntryOf(this, 2 * pair + 1);
        if (!first.Complete() || !second.Complete()) continue;
        first.rec->SetVisible(true);
        first.tips->SetVisible(true);
        second.rec->SetVisible(false);
        second.tips->SetVisible(false);
        if (!first.pane->m_bShown && !second.pane->m_bShown) {
            first.tips->SetText(tip.c_str());
            first.pane->ShowPicture(captured);
            second.pane->ShowPicture(matched);
            return 0;
        }
        if (++full == kAlarmEntries / 2) {
            ClearAlarmRecords();
            return 1;
        }
    }
    return 0;
}

void CFaceRecognition::ClearAlarmRecords() {
    for (int i = 0; i < kAlarmEntries; ++i) {
        TEntry e = EntryOf(this, i);
        if (!e.Complete()) continue;
        e.pane->Clear();
        e.tips->SetVisible(false);
        e.rec->SetVisible(false);
    }
}
