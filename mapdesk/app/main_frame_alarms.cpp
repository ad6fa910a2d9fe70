// The main frame's alarm list "AlarmList": refilled from the alarm store after each change,
// keeping the selected alarm, with the cells' texts from the store's records.
#include "client/core/nc_local_data_center.h"
#include "client/uikit/lang_str.h"
#include "mapdesk/app/main_frame.h"

namespace mapdesk {
namespace {

constexpr int kRowHeight = 25;

}  // namespace

// m_vecRows and the list's rows run in parallel: row i of the list shows m_vecRows[i], and
// GetItemText relies on it.
void CMainFrame::RefillAlarmList() {
    // The list is looked up on the first refill and then kept. If it is missing, the pointer stays
    // null and the next refill tries again.
    if (!m_pAlarmList) {
        m_pAlarmList = static_cast<CListUI*>(m_PaintManager.FindControl("AlarmList"));
        if (!m_pAlarmList || !m_pAlarmList->GetInterface("List")) {
            m_pAlarmList = nullptr;
            return;
        }
        m_pAlarmList->SetTextCallback(this);
    }
    const int selected = m_pAlarmList->GetCurSel();
    // The selection is remembered by serial, since a row number may mean another alarm after the
    // refill: if row 2 held serial 17 and that alarm now stands at row 3, row 3 is selected.
    // Serial 0 stands for no selection.
    const uint64_t serial =
        selected >= 0 && size_t(selected) < m_vecRows.size() ? m_vecRows[size_t(selected)].qwSerial : 0;
    // Read before RemoveAll empties the list, and set again last, after the selection.
    const SIZE scroll = m_pAlarmList->GetList()->GetScrollPos();
    m_pAlarmList->RemoveAll();
    m_vecRows = m_alarms.Rows();
    for (size_t i = 0; i < m_vecRows.size(); i++) {
        auto* row = new CListTextElementUI();
        row->SetFixedHeight(kRowHeight);
        m_pAlarmList->Add(row);
    }
    const int again = serial ? CEmapAlarmStore::RowOf(m_vecRows, serial) : -1;
    if (again >= 0) m_pAlarmList->SelectItem(again);
    m_pAlarmList->GetList()->SetScrollPos(scroll);
}

const char* CMainFrame::GetItemText(CControlUI*, int item, int subItem) {
    if (item < 0 || size_t(item) >= m_vecRows.size()) return "";
    TEmapAlarmNames names;
    names.nvrName = [this](int nvrId, std::string* name) {
        const TEmapNvr* nvr = NvrById(nvrId);
        const CNcNvrData* data = nvr ? NvrDataOf(*nvr) : nullptr;
        if (!data) return false;
        *name = data->NvrName;
        return true;
    };
    names.deviceName = [this](int nvrId, int devId) {
        const TEmapNvr* nvr = NvrById(nvrId);
        if (nvr)
            for (const TEmapDevice& d : nvr->devices)
                if (d.nId == devId) return d.strName;
        return std::string();
    };
    names.text = [](int number) {
        const char* t = CPaintManagerUI::GetLangString(number);
        return std::string(t ? t : "");
    };
    m_strCell = EmapAlarmCellText(m_vecRows[size_t(item)].alarm, subItem, names);
    // The text lives in m_strCell, so the pointer holds only until the next call that fills a
    // cell.
    return m_strCell.c_str();
}

}  // namespace mapdesk
