// Skins, includes, menus, images and language files given by program resource number,
// from a resource folder and from a resource archive.
#include <gtest/gtest.h>

#include "compat/uitk/toolkit_draw.h"
#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

// The label is the top 40 of 120 pixels and spans the 200 pixel width, so the point (100, 20)
// checked later is its middle. The Include stands for two copies of skin 341 within the layout.
const char kSkin340[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="200,120">
  <Image name="511" restype="png" />
  <VerticalLayout name="root">
    <Label name="title" text="Title" height="40" bkimage="res='512' restype='png'" />
    <Include source="341" count="2" />
  </VerticalLayout>
</Window>)";

// Also serves as the smallest usable skin wherever a test just needs an owner window.
const char kSkin341[] = R"(<Window><Button name="included" height="20" /></Window>)";

// Includes itself: building stops at some depth instead of running out of stack.
const char kSkin342[] = R"(<Window><VerticalLayout name="v"><Include source="342" /></VerticalLayout></Window>)";

// "中文" in UTF-8, with a byte-order mark.
const char kLang700[] = "\xEF\xBB\xBF<Language><String num=\"00017\" text=\"\xE4\xB8\xAD\xE6\x96\x87\"/></Language>";

// A window whose skin is a program resource of type "XML".
class ResourceWindow : public CWindowWnd, public INotifyUI {
public:
    explicit ResourceWindow(WORD skin) : skin_(skin) {}
    // Closing the window here, and not in the base class, matters: the messages sent while it
    // closes still reach HandleMessage and the manager, which is alive until this body ends.
    ~ResourceWindow() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "UitkResourceWindow"; }
    void Notify(TNotifyUI& msg) override {
        // Kept as pairs of sender name and event type; the name is empty for an event without a
        // sender.
        events.emplace_back(msg.pSender ? msg.pSender->GetName().Str() : "", msg.sType.Str());
    }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // The manager needs the window handle before the skin is built. If the build fails, -1
        // makes the creation of the window fail, and built stays false.
        if (uMsg == WM_CREATE) {
            pm_.Init(m_hWnd);
            CDialogBuilder builder;
            CControlUI* root = builder.Create(MAKEINTRESOURCEA(skin_), "XML", nullptr, &pm_);
            if (!root) return -1;
            pm_.AttachDialog(root);
            pm_.AddNotifier(this);
            built = true;
            return 0;
        }
        // The parameter arrives as a heap object that the receiver owns, so both messages delete
        // it. The item name is copied into events first, since it goes with the object.
        if (uMsg == UIMSG_MENU_COMMAND || uMsg == UIMSG_MENU_NOTIFY) {
            auto* p = reinterpret_cast<ContextMenuParam*>(wParam);
            if (uMsg == UIMSG_MENU_COMMAND) events.emplace_back(p->szItemName, "menu_command");
            delete p;
            return 0;
        }
        LRESULT res = 0;
        // The manager sees each other message first; what it does not handle goes on to the base
        // window.
        if (pm_.MessageHandler(uMsg, wParam, lParam, res)) return res;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    bool Open() {
        Create(nullptr, "resource skin", WS_POPUP | WS_VISIBLE, 0, 10, 10, 200, 120);
        ua::PumpMessages();
        // Reports whether the skin was built, since the result of Create is not kept.
        return built;
    }
    CPaintManagerUI& Manager() { return pm_; }
    bool built = false;
    std::vector<std::pair<std::string, std::string>> events;

private:
    WORD skin_;
    CPaintManagerUI pm_;
};

class ResourceSkinTest : public UiTest, public ::testing::WithParamInterface<bool> {
protected:
    // The base set-up comes first because the store is written into its temporary folder. Each
    // test then runs on the same resources, once as a folder and once as an archive.
    void SetUp() override {
        UiTest::SetUp();
        png511_ = MakePng(8, 8, 0xFF00FF00, 0xFF000000);
        // One colour throughout, so a test can look for this picture without caring which of its
        // pixels lands where.
        png512_ = MakePng(8, 8, 0xFF2040C0, 0xFF2040C0);
        // Keys are type, slash, number and extension. The letter case of the type varies on
        // purpose: the menu is stored under "XML" but asked for as "xml", so types must match in
        // any case.
        Files files = {
            {"XML/340.xml", kSkin340}, {"XML/341.xml", kSkin341},
            {"XML/342.xml", kSkin342}, {"XML/527.xml", ReadFile(FixtureDir() / "skin" / "menu.xml")},
            {"png/511.png", png511_},  {"png/512.png", png512_},
            {"xml/700.xml", kLang700},
        };
        UseStore(files, GetParam());
    }
    void TearDown() override {
        UiTest::TearDown();
        // The store belongs to the module and not to the fixture, so without this the next test
        // would still look in this one's store.
        corvane::win32::SetModuleResourceStore(nullptr, "");
    }
    using Files = std::map<std::string, std::string>;
    // The program's resources: a folder, or an archive.
    void UseStore(const Files& files, bool zip) {
        auto store = temp_.Path() / (zip ? "prog.res.zip" : "prog.res");
        if (zip) {
            ASSERT_TRUE(WriteZip(store, files));
        } else {
            for (auto& [name, bytes] : files) {
                // A key such as "png/511.png" needs its type folder before the file can be
                // written.
                std::filesystem::create_directories((store / name).parent_path());
                WriteFile(store / name, bytes);
            }
        }
        ASSERT_TRUE(corvane::win32::SetModuleResourceStore(nullptr, store.string()));
    }
    std::string png511_, png512_;
};

TEST_P(ResourceSkinTest, WindowSkinIncludesAndImagesByNumber) {
    ResourceWindow w(340);
    ASSERT_TRUE(w.Open());
    // Gives null for a control that is not a container, so a wrong root type fails the next check
    // instead of being used.
    auto* root = dynamic_cast<CContainerUI*>(w.Manager().FindControl("root"));
    ASSERT_NE(root, nullptr);
    // The label and the included skin twice, all under the layout.
    ASSERT_EQ(root->GetCount(), 3);
    EXPECT_EQ(root->GetItemAt(1)->GetName().Str(), "included");
    EXPECT_EQ(root->GetItemAt(2)->GetName().Str(), "included");
    // The skin's Image element registered resource 511; the label's background is 512.
    const TImageInfo* registered = w.Manager().GetImage("511");
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->nX, 8);
    EXPECT_EQ(registered->pixels[size_t(3 * 8 + 3)], 0xFF00FF00u);
    // The number and the text "511" must lead to the same stored image: the pointers are compared,
    // not the pixels.
    EXPECT_EQ(w.Manager().GetImageEx(MAKEINTRESOURCEA(511), "png"), registered);  // a number from code
    corvane::win32::Image shot;
    ASSERT_TRUE(ua::Capture(w, &shot));
    // The alpha bits are forced on before comparing, so only the colour counts.
    EXPECT_EQ(shot.pixels[size_t(20 * shot.width + 100)] | 0xFF000000u, 0xFF2040C0u);
    // Rows of the trees write their pictures as inline images of the same form.
    std::vector<uint32_t> px(40 * 20, 0xFFFFFFFF);
    CUiCanvas canvas{px.data(), 40, 20, 40, RECT{0, 0, 40, 20}};
    RECT rc{0, 0, 40, 20};
    int links = 0;
    CRenderEngine::DrawHtmlText(&canvas, &w.Manager(), rc, "<x 4><i res='512' restype='png'>", 0xFF000000, nullptr,
                                nullptr, links, DT_SINGLELINE);
    // The 8 by 8 picture is drawn once at its own size: 8 * 8 = 64 pixels of its colour.
    EXPECT_EQ(std::count(px.begin(), px.end(), 0xFF2040C0u), 64);
    // Column 6, row 2. The picture starts at column 4, and row 2 lies above where it would be if
    // centred in the 20 rows, 6 to 13.
    EXPECT_EQ(px[size_t(2 * 40 + 6)], 0xFF2040C0u);
}

TEST_P(ResourceSkinTest, SkinThatIncludesItselfStillBuilds) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(MAKEINTRESOURCEA(342), "XML", nullptr, &pm);
    ASSERT_NE(root, nullptr);
    int depth = 0;
    for (CControlUI* c = root; c; ++depth) {
        auto* box = dynamic_cast<CContainerUI*>(c);
        c = box && box->GetCount() > 0 ? box->GetItemAt(0) : nullptr;
    }
    // More than two levels proves that the include was followed at all; the upper bound proves
    // that it stopped.
    EXPECT_GT(depth, 2);
    EXPECT_LT(depth, 100);
    delete root;
}

TEST_P(ResourceSkinTest, MenuByNumberShowsItsItemsAndReportsTheClick) {
    ResourceWindow owner(341);
    ASSERT_TRUE(owner.Open());
    auto* menu = new CMenuWnd(owner);
    // The owner and its parameter are globals, set before the menu opens. The owner is cleared at
    // the end because the window it names is about to go out of scope.
    g_hMenuOwner = owner;
    g_lMenuOwnerParam = 7;
    menu->Init("xml", nullptr, MAKEINTRESOURCEA(527), 20, 20);
    ua::PumpMessages();
    // The window handle is taken now so that nothing after the click has to go through the menu
    // pointer.
    HWND mh = menu->GetHWND();
    ASSERT_TRUE(IsWindow(mh));
    EXPECT_TRUE(ua::IsVisible(mh, "m_open"));
    EXPECT_TRUE(ua::IsVisible(mh, "m_quit"));
    RECT rc{};
    GetWindowRect(mh, &rc);
    EXPECT_GT(rc.bottom - rc.top, 24 * 2);
    // The click closes the menu and sends the owner a command, which ResourceWindow records under
    // the item's name. Exactly one is expected, so a doubled report fails too.
    ASSERT_TRUE(ua::Click(mh, "m_quit"));
    ua::PumpMessages();
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
    EXPECT_EQ(std::count(owner.events.begin(), owner.events.end(),
                         std::make_pair(std::string("m_quit"), std::string("menu_command"))),
              1);
    g_hMenuOwner = nullptr;
}

TEST_P(ResourceSkinTest, LanguageFileByNumberTakesTheCodePageOfTheLanguage) {
    // The same UTF-8 resource read as simplified and as traditional Chinese.
    ASSERT_TRUE(CPaintManagerUI::LoadLangFile(MAKEINTRESOURCEA(700), 1));
    ASSERT_TRUE(CPaintManagerUI::LoadLangFile(MAKEINTRESOURCEA(700), 2));
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(1, 17), "\xD6\xD0\xCE\xC4");  // code page 936
    EXPECT_STREQ(CPaintManagerUI::GetLangStringIn(2, 17), "\xA4\xA4\xA4\xE5");  // code page 950
}

TEST_P(ResourceSkinTest, MissingResourcesGiveEmptyResults) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(MAKEINTRESOURCEA(999), "XML", nullptr, &pm), nullptr);
    EXPECT_EQ(builder.Create(MAKEINTRESOURCEA(340), "png", nullptr, &pm), nullptr);  // the wrong type
    // A null type is not taken as "XML", although skin 340 exists under that type.
    EXPECT_EQ(builder.Create(MAKEINTRESOURCEA(340), nullptr, nullptr, &pm), nullptr);
    EXPECT_EQ(builder.Create(nullptr, "XML", nullptr, &pm), nullptr);
    ResourceWindow w(999);
    // The missing skin makes WM_CREATE return -1, so Open reports failure and no window is left
    // half built.
    EXPECT_FALSE(w.Open());
    EXPECT_FALSE(CPaintManagerUI::LoadLangFile(MAKEINTRESOURCEA(997), 1));
    EXPECT_FALSE(CPaintManagerUI::LoadLangFile(nullptr, 1));
    EXPECT_EQ(pm.GetImageEx("996", "png"), nullptr);
    EXPECT_EQ(ToolkitLoadImage(MAKEINTRESOURCEA(996)), nullptr);
    // The caller owns the loaded image, hence the unique_ptr.
    std::unique_ptr<ToolkitImage> img(ToolkitLoadImage(MAKEINTRESOURCEA(511)));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 8);

    // A menu whose resource is missing opens empty and goes with the focus.
    ResourceWindow owner(341);
    ASSERT_TRUE(owner.Open());
    auto* menu = new CMenuWnd(owner);
    menu->Init("xml", nullptr, MAKEINTRESOURCEA(998), 20, 20);
    ua::PumpMessages();
    // Without its skin the menu still counts as open, so it has to be closed like any other;
    // moving the focus to the owner does that.
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 1u);
    SetFocus(owner);
    ua::PumpMessages();
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
}

// The flag becomes part of the test name, so a failure tells which kind of store it came from.
INSTANTIATE_TEST_SUITE_P(Stores, ResourceSkinTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Archive" : "Folder"; });

class ResourceStoreTest : public UiTest {
protected:
    void TearDown() override {
        // The resource module is a static setting as well, and it is reset here even if a test
        // stops at a failed assertion.
        CPaintManagerUI::SetResourceDll(nullptr);
        UiTest::TearDown();
        corvane::win32::SetModuleResourceStore(nullptr, "");
    }
};

TEST_F(ResourceStoreTest, DamagedArchiveIsRefused) {
    auto junk = temp_.Path() / "junk.zip";
    // Begins with the signature of a zip entry, so a look at the first four bytes would not be
    // enough to refuse it.
    WriteFile(junk, "PK\x03\x04 not really an archive");
    // Setting the store succeeds even for this file; the damage shows only as empty results from
    // the lookups below.
    ASSERT_TRUE(corvane::win32::SetModuleResourceStore(nullptr, junk.string()));
    CPaintManagerUI pm;
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(MAKEINTRESOURCEA(340), "XML", nullptr, &pm), nullptr);
    EXPECT_FALSE(CPaintManagerUI::LoadLangFile(MAKEINTRESOURCEA(700), 1));
    EXPECT_EQ(pm.GetImageEx("511", "png"), nullptr);
    auto* menu = new CMenuWnd(nullptr);
    menu->Init("xml", nullptr, MAKEINTRESOURCEA(527), 20, 20);
    ua::PumpMessages();
    // This menu has no owner window to take the focus, so it is closed by a broadcast instead.
    CMenuWnd::Broadcast(ContextMenuParam{nullptr, 1, {0}, nullptr});
    ua::PumpMessages();
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
}

#ifdef UITK_RESOURCE_MODULE
// With a resource module set, numbered skins and language files come from that module's
// store; without one, from the program's.
TEST_F(ResourceStoreTest, ResourcesComeFromTheResourceModule) {
    // The library is copied so that its store can be put next to it: the folder is named after the
    // library file with ".res" added.
    auto lib = temp_.Path() / "libskins.so";
    std::filesystem::copy_file(UITK_RESOURCE_MODULE, lib);
    std::filesystem::create_directories(temp_.Path() / "libskins.so.res" / "XML");
    WriteFile(temp_.Path() / "libskins.so.res" / "XML" / "341.xml", kSkin341);
    WriteFile(temp_.Path() / "libskins.so.res" / "XML" / "700.xml", kLang700);
    // The program's own store points to a folder that was not created, so whatever is found below
    // can only come from the module.
    ASSERT_TRUE(corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "empty").string()));
    HMODULE skins = LoadLibraryA(lib.string().c_str());
    ASSERT_NE(skins, nullptr);
    CPaintManagerUI pm;
    {
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create(MAKEINTRESOURCEA(341), "XML", nullptr, &pm), nullptr);
    }
    CPaintManagerUI::SetResourceDll(skins);
    {
        CDialogBuilder builder;
        // The root is freed at the end of this block, while the manager and the module are still
        // there.
        std::unique_ptr<CControlUI> root(builder.Create(MAKEINTRESOURCEA(341), "XML", nullptr, &pm));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetName().Str(), "included");
    }
    EXPECT_TRUE(CPaintManagerUI::LoadLangFile(MAKEINTRESOURCEA(700), 1));
    // Reset before FreeLibrary, so that the setting does not keep the handle of an unloaded
    // module. The failing load then shows that the language file had come from there.
    CPaintManagerUI::SetResourceDll(nullptr);
    EXPECT_FALSE(CPaintManagerUI::LoadLangFile(MAKEINTRESOURCEA(700), 1));
    FreeLibrary(skins);
}
#endif

}  // namespace
}  // namespace uitktest
