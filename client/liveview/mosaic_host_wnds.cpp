/*
 * Puts a mosaic video window, made by an installed factory, inside two kinds of host window. In
 * both, CreateControl remembers the play control, and InitWindow later creates the mosaic as a
 * child and hands its window to that control. The framing host makes its mosaic object in the
 * constructor with an identifier from a shared counter, while the preview makes its own in
 * InitWindow with a fixed one and registers itself with the NVR's dispatcher. The factory has to
 * be installed before that point, otherwise a host runs without a mosaic.
 */
#include "client/liveview/mosaic_host_wnds.h"

#include <cstring>
#include <string>

#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/play_control.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_wm.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr UINT kNvrLost = WM_NCLIB_DISC_OSP_NTY;  // the NVR's connection was lost
// The preview's identifier lies outside the range the counter hands out, so a preview and a
// framing host do not share one.
constexpr uint8_t kFirstContainerId = 101, kLastContainerId = 120, kPreviewId = 127;
constexpr int kNameStrip = 25;

struct TSide {
    const char* container;
    const char* label;
};
constexpr TSide kSides[4] = {
    {"showleft", "showDleft"}, {"showright", "showDright"}, {"showup", "showDup"}, {"showdown", "showDdown"}};

TMosaicFactory& Factory() {
    // Being a local static, the factory is constructed on first use, so it can be installed at any
    // point of start-up; until then it is empty and MakeMosaic gives null.
    static TMosaicFactory factory;
    return factory;
}

std::unique_ptr<IMosaicVideoWnd> MakeMosaic(uintptr_t owner) { return Factory() ? Factory()(owner) : nullptr; }

CNcNvrData* NvrOf(CNcLocalDataCenter* center, uint16_t ins) {
    // Instance numbers start at 1, so a host whose creator left m_wIns at 0 gets null here.
    return center && ins >= 1 && ins <= 128 ? center->GetNvrData(ins) : nullptr;
}

}  // namespace

void SetMosaicFactory(TMosaicFactory factory) { Factory() = std::move(factory); }

uint8_t NextMosaicContainerId() {
    static uint8_t next = kFirstContainerId;
    const uint8_t id = next;
    next = next >= kLastContainerId ? kFirstContainerId : uint8_t(next + 1);
    return id;
}

CPlayinfoContainerWnd::CPlayinfoContainerWnd(uintptr_t owner, CNcLocalDataCenter* center)
    : CWindowAutomaticCloser(0),
      m_pCenter(center),
      m_pMosaic(MakeMosaic(owner)),
      m_byMosaicId(NextMosaicContainerId()) {
    if (m_pMosaic) m_pMosaic->SetMosaicId(m_byMosaicId);
}

CPlayinfoContainerWnd::~CPlayinfoContainerWnd() = default;

CControlUI* CPlayinfoContainerWnd::CreateControl(const char* cls) {
    if (!cls) return nullptr;
    if (std::strcmp(cls, "ShowDevNameUI") == 0) return new CShowDevNameControl;
    if (std::strcmp(cls, "PlayControl") == 0) return m_pPlay = new CPlayControlUI;
    return nullptr;
}

void CPlayinfoContainerWnd::InitWindow() {
    // A side outside 0 to 3 falls back to 0, which keeps the index inside kSides.
    const int side = m_nSide >= 0 && m_nSide <= 3 ? m_nSide : 0;
    for (int i = 0; i < 4; ++i)
        if (CControlUI* c = m_PaintManager.FindControl(kSides[i].container)) c->SetVisible(i == side);
    m_pName = static_cast<CShowDevNameControl*>(m_PaintManager.FindControl(kSides[side].label));
    // Only the side with the name gets an offset, and right and bottom are negative because they
    // lead inward from those edges: a name on the right gives left 0, top 0, right -25, bottom 0.
    m_nLeft = side == DEVNAME_LEFT ? kNameStrip : 0;
    m_nRight = side == DEVNAME_RIGHT ? -kNameStrip : 0;
    m_nTop = side == DEVNAME_ABOVE ? kNameStrip : 0;
    m_nBottom = side == DEVNAME_BELOW ? -kNameStrip : 0;
    if (m_pMosaic && m_pPlay) m_pPlay->SetHostedWnd(m_pMosaic->CreateMosaic(m_hWnd));
    CNcNvrData* nvr = NvrOf(m_pCenter, m_wIns);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    TDevFullInfo dev;
    // strnlen stops at the field's size, so an alias that fills its array without a terminating
    // zero is not read past the end. If the device is not found the label keeps its text.
    if (data && m_pName && data->GetDvsInfo(m_byDev, &dev) == 1)
        m_pName->SetText(
            std::string(dev.tInfo.achAlias, strnlen(dev.tInfo.achAlias, sizeof dev.tInfo.achAlias)).c_str());
}

LRESULT CPlayinfoContainerWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_DESTROY) {
        CShowDevNameControl::FreeSharedVerticalFont();
        // The play control lets go of the mosaic's window first, so that it does not hold a handle
        // to a window DestroyMosaic has already removed.
        if (m_pPlay) m_pPlay->SetHostedWnd(nullptr);
        if (m_pMosaic) m_pMosaic->DestroyMosaic();
    }
    return CWindowAutomaticCloser::HandleMessage(uMsg, wParam, lParam);
}

CControlUI* CPreViewMosaicWnd::CreateControl(const char* cls) {
    if (!cls || std::strcmp(cls, "PlayCtrlUI") == 0) return nullptr;
    return m_pPlay = new CPlayControlUI;
}

IManagerDisp* CPreViewMosaicWnd::ResultDispatcher() const {
    CNcNvrData* nvr = NvrOf(m_pCenter, m_wIns);
    return nvr ? nvr->GetManagerDisp() : nullptr;
}

void CPreViewMosaicWnd::InitWindow() {
    if (!m_pMosaic) m_pMosaic = MakeMosaic(m_uOwner);
    if (m_pMosaic) {
        m_pMosaic->SetMosaicId(kPreviewId);
        HWND mosaic = m_pMosaic->CreateMosaic(m_hWnd);
        if (m_pPlay) m_pPlay->SetHostedWnd(mosaic);
        m_pMosaic->SetPreview(true);
    }
    if (IManagerDisp* disp = ResultDispatcher()) disp->SetWnd(reinterpret_cast<uintptr_t>(m_hWnd));
}

void CPreViewMosaicWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kBnClick && msg.pSender && msg.pSender->GetName() == "close11") CloseWith(0);
}

LRESULT CPreViewMosaicWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == kNvrLost) {
        CloseWith(0);
        return 0;
    }
    // Takes back the registration made in InitWindow while m_hWnd still names this window. The
    // dispatcher is looked up again rather than kept, since the NVR may have gone in the meantime.
    if (uMsg == WM_DESTROY)
        if (IManagerDisp* disp = ResultDispatcher()) disp->UnSetWnd(reinterpret_cast<uintptr_t>(m_hWnd));
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
