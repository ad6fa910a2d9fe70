/*
 * Points the UI library at a headless screen, a test clock and a temporary folder, then lets a
 * test build a window from a skin and look at what it reported. Open creates the window; the
 * creation message builds the controls and registers the notifier, and from then on Notify and the
 * menu branch of HandleMessage append to events_, which Events and CountEvents read. The file
 * helpers produce the archives and pictures that such skins load.
 */
#include "uitk_test_support.h"

#include <minizip/zip.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "compat/win32/win32_automation.h"

namespace uitktest {

void UiTest::SetUp() {
    corvane::win32::SelectBackend("headless");
    corvane::win32::UseTestClock();
    CPaintManagerUI::SetResourcePath((temp_.Path().string() + "/").c_str());
    CPaintManagerUI::SetResourceZip("");
    CPaintManagerUI::SetLanguage(0);
}

void UiTest::TearDown() {
    // Queued messages run while the language strings still exist, so a late handler does not find
    // them freed.
    corvane::uitk::PumpMessages();
    CPaintManagerUI::FreeLangStrings();
}

bool WriteZip(const std::filesystem::path& path, const std::map<std::string, std::string>& entries) {
    zipFile zf = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        // After one failure ok stays false and the later entries are not written, but the archive
        // is still closed and the caller gets false.
        ok = ok && zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zf, bytes.data(), unsigned(bytes.size())) == ZIP_OK;
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    return ok;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string MakePng(int w, int h, uint32_t fill, uint32_t frame) {
    corvane::win32::Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(size_t(w * h), fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) img.pixels[size_t(y * w + x)] = frame;
    // The picture goes through a file because WritePng takes a path; ReadFile copies the bytes
    // before dir removes its folder on return.
    TempDir dir;
    auto file = dir.Path() / "img.png";
    corvane::win32::WritePng(img, file.string());
    return ReadFile(file);
}

std::filesystem::path FixtureDir() { return std::filesystem::path(UITK_FIXTURE_DIR); }

LRESULT SkinWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        pm_.Init(m_hWnd);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(skin_.c_str(), nullptr, this, &pm_);
        if (!root) {
            builderError = builder.GetLastErrorMessage();
            // Returning -1 from WM_CREATE makes the window creation fail, so Open returns false
            // and builderError keeps the reason.
            return -1;
        }
        pm_.AttachDialog(root);
        pm_.AddNotifier(this);
        built = true;
        return 0;
    }
    if (uMsg == UIMSG_MENU_COMMAND || uMsg == UIMSG_MENU_NOTIFY) {
        // wParam carries a heap object that this window must free, for both messages. The item
        // name is copied into events_ before the delete.
        auto* p = reinterpret_cast<ContextMenuParam*>(wParam);
        if (uMsg == UIMSG_MENU_COMMAND) {
            menuMessages.emplace_back(uMsg, lParam);
            events_.emplace_back(p->szItemName, "menu_command");
        }
        delete p;
        return 0;
    }
    if (uMsg == WM_NCACTIVATE && wParam) ++captionActivations;
    LRESULT res = 0;
    if (pm_.MessageHandler(uMsg, wParam, lParam, res)) return res;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void SkinWindow::Notify(TNotifyUI& msg) {
    events_.emplace_back(msg.pSender ? msg.pSender->GetName().Str() : std::string(), msg.sType.Str());
}

CControlUI* SkinWindow::CreateControl(const char* className) {
    if (className[0] == 'N') return new CDragAreaUI;  // as the channel editor's skins name it
    if (strcmp(className, "TestCustom") == 0) {
        auto* c = new CLabelUI;
        c->SetUserData("custom");
        return c;
    }
    return nullptr;
}

bool SkinWindow::Open(int w, int h, HWND parent) {
    if (!Create(parent, "uitk test", WS_POPUP | WS_VISIBLE, 0, 40, 30, w, h)) return false;
    // WM_CREATE has already run inside Create, so built is set by now; this handles what creation
    // left in the queue.
    corvane::uitk::PumpMessages();
    return built;
}

std::vector<std::string> SkinWindow::Events(const std::string& sender) const {
    std::vector<std::string> out;
    for (auto& [s, t] : events_)
        if (sender.empty() || s == sender) out.push_back(t);
    return out;
}

long SkinWindow::CountEvents(const std::string& sender, const std::string& type) const {
    long n = 0;
    for (auto& [s, t] : events_)
        if ((sender.empty() || s == sender) && t == type) ++n;
    return n;
}

}  // namespace uitktest
