// A window that holds the e-map page as the main window does: it makes the page by its class
// name, takes device drags on its drop target and hands them to the map body, and has a drag
// source that starts an e-map drag of a camera.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "client/emap/emap_body_root.h"
#include "client/emap/emap_messages.h"
#include "client/emap/emap_ui.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/emap/tests/emap_plant_gate.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/mdl_drop_target.h"
#include "client/uikit/wnd_base.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/drop_source.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/bmp_picture.h"

class CEMapHostWnd : public CWndBase, public IMDLDropWnd {
public:
    CEMapHostWnd(CNCDataEMapManagerEx* manager, uint32_t dragCode) : m_pManager(manager), m_dwDragCode(dragCode) {}
    ~CEMapHostWnd() override {
        m_drop.Revoke();
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
        if (m_pSource) m_pSource->Release();
    }
    const char* GetWindowClassName() const override { return "EMapHostWnd"; }
    LPCSTR GetSkinFile() override {
        return "<Window size=\"900,700\"><VerticalLayout><Button name=\"dragsrc\" height=\"24\" bkcolor=\"#FF2F7BD6\" "
               "/>"
               "<EMap name=\"emap\" /></VerticalLayout></Window>";
    }
    CControlUI* CreateControl(const char* cls) override {
        if (cls && std::string(cls) == "EMap") return m_pPage = new EMapUI(m_pManager, Env());
        return CWndBase::CreateControl(cls);
    }
    void InitWindow() override { m_drop.Register(m_hWnd, this); }
    void Notify(TNotifyUI& msg) override {
        if (m_pPage) m_pPage->RouteNotify(msg);
    }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // As the main window does: the device list's search runs again once it opened a
        // folded NVR.
        if (msg == WM_TIMER && wParam == CEMapPaneEncoderUI::kSearchTimer) {
            ::KillTimer(m_hWnd, wParam);
            if (m_pPage && m_pPage->DeviceList()) m_pPage->DeviceList()->Search();
            return 0;
        }
        // As the main window does: the page follows the e-map into its own window and back.
        if (msg == WM_NC_EMAP_PAGE_STATE) {
            if (m_pPage) m_pPage->OnOwnWindow(wParam == EMAP_PAGE_TO_WINDOW);
            return 0;
        }
        if (msg == WM_LBUTTONDOWN) {
            POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
            CControlUI* c = m_PaintManager.FindControl(pt);
            if (c && c->GetName() == "dragsrc") {
                if (!m_pSource) m_pSource = new CDropSource;
                char text[16];
                snprintf(text, sizeof text, "%u", m_dwDragCode);
                DWORD effect = 0;
                UiDoDragText(text, m_pSource, &effect);
                return 0;
            }
        }
        return CWndBase::HandleMessage(msg, wParam, lParam);
    }
    bool OnMDLDrop(const char* text, uint32_t, uintptr_t, POINT screen) override {
        drops.push_back(text ? text : "");
        ::ScreenToClient(m_hWnd, &screen);
        return m_pPage && m_pPage->Body() && m_pPage->Body()->OnDrop(text, screen);
    }
    bool Open() {
        if (!Create(nullptr, "emap host", WS_POPUP | WS_VISIBLE, 0, 0, 0, 900, 700)) return false;
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 900, 700, SWP_NOZORDER);
        return true;
    }

    EMapUI* Page() const { return m_pPage; }
    // The cameras' NVR states the data centre would report: online unless listed offline.
    std::map<uint8_t, bool> offlineDevices;
    // Devices whose NVR no longer lists them (or is no longer logged in).
    std::set<uint8_t> unseenDevices;
    bool answerYes = true;
    std::vector<std::string> messages;
    std::string dragName = "Gate camera";
    // The add map dialogs the body asked for: parent and zone.
    std::vector<std::pair<uint8_t, TEMapRect>> addMaps;
    // The tree menu's dialogs: what they were asked (kind, entry) and what they answer.
    std::vector<std::pair<int, uint8_t>> entryDialogs;
    int entryResult = 1;
    TEMapAddInfo entryAnswer;
    // Set before Open: the page runs its own add and entry dialogs, not the hooks above.
    bool ownDialogs = false;
    // The NVRs' world of the cameras' video windows.
    TEMapVideoEnv video;
    std::function<void(uint8_t, const TNvrAlarmInfo&)> cancelAlarm;
    // The NVR table the device list reads, and the texts dropped on the window.
    EMapNvrLookup listNvr;
    CSubject* dataCenter = nullptr;
    std::vector<std::string> drops;

private:
    TEMapBodyEnv Env() {
        TEMapBodyEnv env;
        env.cameraState = [this](uint8_t, uint8_t dev, uint8_t, bool* online) {
            *online = !offlineDevices.count(dev);
            return !unseenDevices.count(dev);
        };
        env.nvrOfIns = [](uint8_t ins) { return ins == 1 ? 1 : -1; };
        env.channelName = [this](uint8_t, uint8_t, uint8_t) { return dragName; };
        env.nvrName = [](uint8_t) { return std::string("NVR 1"); };
        env.message = [this](const std::string& text, const std::string&) { messages.push_back(text); };
        env.confirm = [this](const std::string& text, const std::string&) {
            messages.push_back(text);
            return answerYes;
        };
        if (!ownDialogs) {
            env.addMap = [this](uint8_t parent, POINT, const TEMapRect& zone) { addMaps.emplace_back(parent, zone); };
            env.entryDialog = [this](int kind, uint8_t id, POINT, TEMapAddInfo* out) {
                entryDialogs.emplace_back(kind, id);
                *out = entryAnswer;
                return entryResult;
            };
        }
        env.video = video;
        env.cancelAlarm = cancelAlarm;
        env.listNvr = listNvr;
        env.dataCenter = dataCenter;
        return env;
    }

    CNCDataEMapManagerEx* m_pManager;
    uint32_t m_dwDragCode;
    EMapUI* m_pPage = nullptr;
    CMDLDropRegistration m_drop;
    CDropSource* m_pSource = nullptr;
};

// The file chooser answers with the paths given, one per run, and cancels when none is
// left; the toolkit's own chooser comes back when the object goes.
class CChooserAnswers {
public:
    CChooserAnswers() {
        corvane::win32::SetChooserProvider([this](corvane::win32::ChooserKind, HWND, const std::string&,
                                                  const std::string&, std::vector<std::string>* chosen) {
            if (answers.empty()) return false;
            chosen->push_back(answers.front());
            answers.erase(answers.begin());
            return true;
        });
    }
    ~CChooserAnswers() { corvane::win32::SetChooserProvider(nullptr); }
    CChooserAnswers(const CChooserAnswers&) = delete;
    CChooserAnswers& operator=(const CChooserAnswers&) = delete;
    CChooserAnswers& operator=(std::vector<std::string> paths) {
        answers = std::move(paths);
        return *this;
    }
    std::vector<std::string> answers;
};

// The build's e-map skins and the English texts of the language tables.
inline bool UseEMapSkinsInEnglish() {
    CPaintManagerUI::SetResourcePath(EMAP_BIN_SKIN_DIR "/");
    CPaintManagerUI::FreeLangStrings();
    if (!CPaintManagerUI::LoadLangStrings()) return false;
    CPaintManagerUI::SetLanguage(3);
    return true;
}

// A 24-bit BMP of w x h pixels: a colour ramp, so that every part of it differs.
inline std::string RampBmp(int w, int h) {
    return corvane_test::Bmp24(w, h, [w, h](int x, int y) {
        return uint32_t(128) << 16 | uint32_t(y * 255 / h) << 8 | uint32_t(x * 255 / w);
    });
}

// The area "Plant" with the picture map "Gate" under it, its picture a ramp of w x h written
// to "plan.bmp" in `dir`, for a manager already loaded for its user. The map's ID, or 0 when
// either could not be made.
inline uint8_t MakePlantWithGate(CNCDataEMapManagerEx& mgr, const CTempDir& dir, int w = 400, int h = 300) {
    return MakePlantWithGate(mgr, dir.File("plan.bmp"), RampBmp(w, h));
}
