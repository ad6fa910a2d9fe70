// Text of every script of the language tables renders with real glyphs; one picture per
// script is kept as a fixture and compared by pixel difference.
#include <gtest/gtest.h>

#include <cstdlib>

#include "uitk_test_support.h"

namespace uitktest {
namespace {

struct Script {
    const char* name;
    const char* utf8;
};

const Script kScripts[] = {
    {"latin", "Recorder \xC3\xA7\xC5\x9F\xC4\x9F \xC4\x8D\xC5\x99\xC5\xBE \xC3\xA9\xC3\xA0"},
    {"cyrillic", "\xD0\x92\xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBE\xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C"},
    {"greek", "\xCE\x95\xCE\xB3\xCE\xB3\xCF\x81\xCE\xB1\xCF\x86\xCE\xAE"},
    {"hebrew", "\xD7\x94\xD7\xA7\xD7\x9C\xD7\x98\xD7\x94"},
    {"arabic", "\xD8\xAA\xD8\xB3\xD8\xAC\xD9\x8A\xD9\x84"},
    {"thai", "\xE0\xB8\x9A\xE0\xB8\xB1\xE0\xB8\x99\xE0\xB8\x97\xE0\xB8\xB6\xE0\xB8\x81"},
    {"chinese_simplified", "\xE5\xBD\x95\xE5\x83\x8F\xE5\x9B\x9E\xE6\x94\xBE"},
    {"chinese_traditional", "\xE9\x8C\x84\xE5\x83\x8F\xE5\x9B\x9E\xE6\x94\xBE"},
    {"korean", "\xEB\x85\xB9\xED\x99\x94 \xEC\x9E\xAC\xEC\x83\x9D"},
    {"japanese", "\xE9\x8C\xB2\xE7\x94\xBB\xE3\x81\xAE\xE5\x86\x8D\xE7\x94\x9F \xE3\x82\xAB\xE3\x83\xA1\xE3\x83\xA9"},
};

corvane::win32::Image Render(CUiFont* font, const std::u32string& text) {
    corvane::win32::Image img;
    img.width = 200;
    img.height = 32;
    img.pixels.assign(size_t(img.width * img.height), 0xFFFFFFFF);
    CUiCanvas c;
    c.pixels = img.pixels.data();
    c.width = c.pitch = img.width;
    c.height = img.height;
    c.clip = RECT{0, 0, img.width, img.height};
    RECT rc{4, 0, 196, 32};
    CRenderEngine::DrawText32(&c, font, rc, text, 0xFF000000, DT_SINGLELINE | DT_VCENTER);
    return img;
}

using ScriptTextTest = UiTest;

TEST_F(ScriptTextTest, EveryScriptHasGlyphsAndMatchesItsFixture) {
    auto font = CUiFont::Create("Noto Sans", 18, false, false, false);
    ASSERT_NE(font, nullptr);
    bool update = getenv("UITK_UPDATE_FIXTURES") != nullptr;
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.name);
        std::u32string text = UiUtf8ToUtf32(s.utf8);
        EXPECT_TRUE(font->Covers(text));
        corvane::win32::Image img = Render(font.get(), text);
        int ink = 0;
        for (uint32_t p : img.pixels) ink += p != 0xFFFFFFFF;
        EXPECT_GT(ink, 100);
        auto fixture = FixtureDir() / "fixtures" / (std::string("script_") + s.name + ".png");
        if (update) {
            ASSERT_TRUE(corvane::win32::WritePng(img, fixture.string()));
            continue;
        }
        auto ref = CRenderEngine::LoadImage(fixture.string().c_str());
        ASSERT_NE(ref, nullptr) << fixture;
        ASSERT_EQ(ref->nX, img.width);
        ASSERT_EQ(ref->nY, img.height);
        // Allow small differences from font-library versions: count pixels that differ
        // by more than a quarter of the range.
        int differing = 0;
        for (size_t i = 0; i < img.pixels.size(); ++i) {
            int a = int(img.pixels[i] & 0xFF), b = int(ref->pixels[i] & 0xFF);
            differing += std::abs(a - b) > 64;
        }
        EXPECT_LT(differing, ink / 10 + 10);
    }
}

TEST_F(ScriptTextTest, CodePageTextIsConvertedBeforeDrawing) {
    // Russian in code page 1251 and Thai in 874 become the same glyphs as their UTF-8 forms.
    EXPECT_EQ(UiToUtf32("\xCF\xF0\xE8", 1251), UiUtf8ToUtf32("\xD0\x9F\xD1\x80\xD0\xB8"));
    EXPECT_EQ(UiToUtf32("\xBA\xD1", 874), UiUtf8ToUtf32("\xE0\xB8\x9A\xE0\xB8\xB1"));
}

}  // namespace
}  // namespace uitktest
