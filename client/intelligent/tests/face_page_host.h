// A window of its own for the face-recognition page in the tests, and small picture files.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/intelligent/face_recognition.h"
#include "client/uikit/wnd_base.h"
#include "testing/support/bmp_picture.h"

namespace facetest {

class PageWnd : public CWndBase {
public:
    explicit PageWnd(TFacePageEnv env) : env_(std::move(env)) {}
    ~PageWnd() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "FacePageTestWnd"; }
    LPCSTR GetSkinFile() override {
        return "<Window size=\"1500,900\"><VerticalLayout><FaceRecognition name=\"FaceRecognition\" /></VerticalLayout>"
               "</Window>";
    }
    CControlUI* CreateControl(const char* cls) override {
        if (std::strcmp(cls, CFaceRecognition::kTag) == 0) return page = new CFaceRecognition(env_, &m_PaintManager);
        return CWndBase::CreateControl(cls);
    }
    void Notify(TNotifyUI& msg) override {
        if (page) page->Notify(msg);
    }
    CFaceRecognition* page = nullptr;

private:
    TFacePageEnv env_;
};

// Writes a 24-bit BMP of w by h in one colour.
inline void WriteBmp(const std::filesystem::path& file, int w, int h, uint8_t r = 200, uint8_t g = 120,
                     uint8_t b = 40) {
    const uint32_t rgb = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    std::ofstream(file, std::ios::binary) << corvane_test::Bmp24(w, h, [rgb](int, int) { return rgb; });
}

}  // namespace facetest
