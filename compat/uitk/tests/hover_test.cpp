// The hover look of a control under a still pointer when the control, or any container it
// sits in, is hidden: it is drawn plain when shown again.
#include <gtest/gtest.h>

#include <functional>

#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

constexpr uint32_t kPlain = 0xFF2050A0, kHot = 0xFFE08020;

// Two pages of a tab layout; the first holds a panel with a button and a tree.
const char kSkin[] =
    "<Window><VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
    "<TabLayout name=\"pages\">"
    "<VerticalLayout name=\"page\"><VerticalLayout name=\"panel\" height=\"140\">"
    "<Button name=\"btn\" height=\"40\" bkcolor=\"#FF2050A0\" hotbkcolor=\"#FFE08020\"/>"
    "<Tree name=\"tree\" height=\"60\" itembkcolor=\"#FF2050A0\" itemhotbkcolor=\"#FFE08020\"/>"
    "</VerticalLayout></VerticalLayout>"
    "<VerticalLayout name=\"other\"/></TabLayout></VerticalLayout></Window>";

class HoverTest : public SkinWindowTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenSkin(kSkin));
        tree_ = Get<CTreeUI>("tree");
        row_ = tree_->AddNode("Front door")->element;
        ua::PumpMessages();
    }
    // The colour drawn at the middle of a control.
    uint32_t ColourAt(CControlUI* c) {
        corvane::win32::Image img;
        EXPECT_TRUE(ua::Capture(*w_, &img));
        RECT r = c->GetPos();
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0;
        return img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
    }
    void MoveOnto(CControlUI* c) {
        POINT at{};
        ASSERT_TRUE(ua::ControlCenter(*w_, c, &at));
        corvane::win32::InjectMouseMove(at.x, at.y);
        ua::PumpMessages();
    }
    void MoveAway() {
        RECT wr{};
        ASSERT_TRUE(GetWindowRect(*w_, &wr));
        corvane::win32::InjectMouseMove(wr.right + 50, wr.bottom + 50);
        ua::PumpMessages();
    }
    CTreeUI* tree_ = nullptr;
    CControlUI* row_ = nullptr;
};

// The pointer rests on the button or the tree's row while the control itself, its panel or
// its page is hidden (a page goes when its tab layout selects another): the control takes
// its leave, and when shown again under the same still pointer it is drawn plain.
TEST_F(HoverTest, HidingAnyContainerOfTheHoveredControlDropsItsHotLook) {
    using Show = std::function<void(bool)>;
    auto visible = [this](const char* name) -> Show {
        return [this, name](bool on) { Get<CControlUI>(name)->SetVisible(on); };
    };
    Show page = [this](bool on) { Get<CTabLayoutUI>("pages")->SelectItem(on ? 0 : 1); };
    struct Case {
        bool row;  // the tree's row, else the button
        const char* hidden;
        Show show;
    };
    const Case cases[] = {
        {false, "button", visible("btn")}, {false, "panel", visible("panel")}, {false, "page", page},
        {true, "tree", visible("tree")},   {true, "panel", visible("panel")},  {true, "page", page},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.row ? "row" : "button") + ", " + k.hidden + " hidden");
        CControlUI* c = k.row ? row_ : Get<CControlUI>("btn");
        ASSERT_NO_FATAL_FAILURE(MoveOnto(c));
        ASSERT_EQ(ColourAt(c), kHot);
        k.show(false);
        ua::PumpMessages();
        k.show(true);
        ua::PumpMessages();
        EXPECT_EQ(ColourAt(c), kPlain);
        // Off it and onto it again: hot as for any new arrival, plain once the pointer leaves.
        ASSERT_NO_FATAL_FAILURE(MoveAway());
        ASSERT_NO_FATAL_FAILURE(MoveOnto(c));
        EXPECT_EQ(ColourAt(c), kHot);
        ASSERT_NO_FATAL_FAILURE(MoveAway());
        EXPECT_EQ(ColourAt(c), kPlain);
    }
}

}  // namespace
}  // namespace uitktest
