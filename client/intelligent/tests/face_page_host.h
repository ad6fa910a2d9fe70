// A window of its own for the face-recognition page in the tests, and small picture files.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/intelligent/face_recognition.h"
#include "client/uikit/wnd_base.h"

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
    const int row = (w * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + uint32_t(row) * uint32_t(h);
    std::vector<uint8_t> bmp(size, 0);
    auto put = [&bmp](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bmp[at + i] = uint8_t(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &bmp[54 + size_t(y) * row + size_t(x) * 3];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
}

}  // namespace facetest
