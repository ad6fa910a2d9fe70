#include "client/nvrmgmt/admin/devices/add_dev_dvs.h"

#include "client/nvrmgmt/admin/devices/add_dev_dvs_data.h"
#include "client/nvrmgmt/admin/devices/del_dev_dvs_data.h"
#include "client/uikit/data_page.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kTabAdd[] = "DevControl_Add";
constexpr char kTabDel[] = "DevControl_Del";
constexpr char kTabLayout[] = "DevControl";
constexpr char kAddPane[] = "horadddev";
constexpr char kDelPane[] = "hordeldev";
constexpr char kCloseBtn[] = "close11";

// The NVR's replies that go to the pages as they come.
constexpr UINT kForwarded[] = {WM_NCLIB_DISC_OSP_NTY,      WM_NCLIB_SER_DEV_RES,        WM_NCLIB_REC_DEV_INF_NTY,
                               WM_NCLIB_ADD_WOK_DVS_RES,   WM_NCLIB_DEL_DEV_RES,        WM_NCLIB_DEV_REPLACE_NTY_30,
                               WM_NCLIB_ADD_WOK_DVS_RES30, WM_NCLIB_ADD_RTSP_DVS_RES40, WM_NCLIB_AUTO_ADD_DEV_RES,
                               WM_NCLIB_AUTO_ADD_DEV_NTY,  WM_NCLIB_REG_IP_INFO_NTY,    WM_NCLIB_ADD_DEV_BY_DEVID_RES};
// The NVR's device list changed: the delete page follows a second after the last notice.
constexpr UINT kListChanged[] = {WM_NCLIB_DEV_PAR_ENC_NTY, WM_NCLIB_GET_WOR_ENC_LIS_NTY, WM_NCLIB_GET_WOR_DEC_LIS_NTY,
                                 WM_NCLIB_ENC_CHA_PAR_CHA_NTY};
// The pages' own window timers: the deletion pause and wait, the adding pause and wait.
constexpr UINT_PTR kPageTimers[] = {ID_TIMER_DEL_DEVICE, ID_TIMER_DEL_TIMEOUT, ID_TIMER_ADD_NEXT, ID_TIMER_ADD_TIMEOUT};

template <size_t N, class T>
bool In(const T (&table)[N], T value) {
    for (T v : table)
        if (v == value) return true;
    return false;
}

}  // namespace

CAddDevDvs::CAddDevDvs(TAddDevEnv env) : m_env(std::move(env)) {
    On(uinotify::kBnClick, kCloseBtn, [this](TNotifyUI&) { CloseWith(2); });
}

CAddDevDvs::~CAddDevDvs() = default;

TDelDevSel CAddDevDvs::TreeSelection() const { return m_env.treeSelection ? m_env.treeSelection() : TDelDevSel{}; }

void CAddDevDvs::InitWindow() {
    m_pCtrl = std::make_unique<CDvsDataCtrl>(&m_PaintManager);
    // The pages end the dialog as its own buttons do.
    const auto close = [this](WPARAM result) { CloseWith(result); };
    m_pDelPage = new CDelDevDvsData(&m_PaintManager, m_env, close);
    m_pAddPage = new CAddDevDvsData(&m_PaintManager, m_env, close);
    m_pCtrl->AddPage(m_pAddPage);
    m_pCtrl->AddPage(m_pDelPage);
    const TDelDevSel sel = TreeSelection();
    m_pDelPage->Reload(&sel);
    if (m_byInsId >= 1 && m_byInsId <= 128 && m_env.attach) {
        m_env.attach(m_hWnd, true);
        m_bAttached = true;
    }
    if (m_byInsId != 255) m_pCtrl->SetContext(nullptr, m_byInsId);
    for (const char* header : {"IDC_LIST_ITEM_REGISTER_IP", "IDC_LIST_ITEM_REGISTER_STATE"})
        if (CControlUI* item = m_PaintManager.FindControl(header)) item->SetVisible(true);
    ShowPage(true);
}

LRESULT CAddDevDvs::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    if (m_pCtrl) m_pCtrl->UpdateLanguage(nullptr);
    bHandled = TRUE;
    return 0;
}

void CAddDevDvs::ShowPage(bool add) {
    if (CControlUI* pane = m_PaintManager.FindControl(kAddPane)) pane->SetVisible(add);
    if (CControlUI* pane = m_PaintManager.FindControl(kDelPane)) pane->SetVisible(!add);
    if (auto* tab = dynamic_cast<CTabLayoutUI*>(m_PaintManager.FindControl(kTabLayout))) tab->SelectItem(add ? 0 : 1);
    if (m_pCtrl) m_pCtrl->m_nCurPage = add ? 0 : 1;
}

void CAddDevDvs::OnNotify(TNotifyUI& msg) {
    const std::string name = msg.pSender ? msg.pSender->GetName().GetData() : "";
    if (msg.sType == uinotify::kOpnSelectchanged && (name == kTabAdd || name == kTabDel)) {
        ShowPage(name == kTabAdd);
        if (name == kTabDel && m_pCtrl) m_pCtrl->LoadData(m_PaintManager.FindControl(kTabLayout));
    }
    if (m_pCtrl) m_pCtrl->Notify(msg);
}

void CAddDevDvs::Forward(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!m_pCtrl) return;
    TNotifyUI msg;
    msg.dwTimestamp = uMsg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    m_pCtrl->Notify(msg);
}

LRESULT CAddDevDvs::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_pCtrl) {
        if (uMsg == WM_TIMER && wParam == kTimerReload) {
            ::KillTimer(m_hWnd, kTimerReload);
            const TDelDevSel sel = TreeSelection();
            m_pDelPage->Reload(&sel);
            return 0;
        }
        if (uMsg == WM_TIMER && In(kPageTimers, UINT_PTR(wParam))) {
            Forward(uMsg, wParam, lParam);
            return 0;
        }
        if (In(kForwarded, uMsg)) {
            Forward(uMsg, wParam, lParam);
        } else if (In(kListChanged, uMsg)) {
            m_pAddPage->UpdateAvailableNum();
            if (!m_pDelPage->Busy()) {
                ::SetTimer(m_hWnd, kTimerReload, kReloadMs, nullptr);
                Forward(uMsg, wParam, lParam);
            }
        }
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CAddDevDvs::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    ::KillTimer(m_hWnd, kTimerReload);
    for (UINT_PTR id : kPageTimers) ::KillTimer(m_hWnd, id);
    if (m_bAttached && m_env.attach) m_env.attach(m_hWnd, false);
    m_bAttached = false;
    m_pCtrl.reset();
    m_pAddPage = nullptr;
    m_pDelPage = nullptr;
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CAddDevDvs::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_env.closed) m_env.closed();
    delete this;
}
