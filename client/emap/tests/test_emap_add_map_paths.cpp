// The add map dialog as the page opens it by real input, from the tree's New, from an empty
// pane of an area and from a zone drawn on a map: its refusals are boxes of its own over it,
// never the page's messages.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "client/emap/emap_body.h"
#include "client/emap/emap_body_area.h"
#include "client/emap/emap_body_map_pane.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/file_chooser.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"

namespace {

namespace ua = corvane::uitk;
namespace w32 = corvane::win32;
using uikittest::QueueClick;
using uikittest::RunSoon;

// Tests cond before pumping, so a condition that already holds returns at once with no message
// run. The 30 seconds are checked between rounds and end the wait with false, which the callers
// turn into a failed assertion.
bool PumpUntil(const std::function<bool()>& cond) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ua::PumpMessages();
        std::this_thread::yield();
    }
    return true;
}

// What the dialog showed while it was open.
struct TSeen {
    // Stays null when no dialog came within the tries of OnDialog, so the test asserts on it
    // before it compares the owners.
    HWND dialog = nullptr;
    HWND dialogOwner = nullptr;
    // Filled from the box answerer's callback, so null here means that no box was answered.
    HWND boxOwner = nullptr;
};

// One area, "Plant", with one picture map, "Gate", in it, and a host window on the page. dir
// stands before mgr because mgr is built from its path, and members are initialised in the order
// of declaration.
class EMapAddMapPaths : public uikittest::UikitTest {
protected:
    CTempDir dir{"emappaths"};
    CRecordingEMapManager mgr{dir.Path().string()};
    // Kept in the fixture because queued steps still ask it for its answer after the step that
    // made it has returned.
    std::unique_ptr<uikittest::CBoxAnswerer> box_;
    std::unique_ptr<CEMapHostWnd> host;
    uint8_t area = 0, map = 0;

    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        WriteBytes(dir.File("plan.bmp"), RampBmp(400, 300));
        mgr.ReloadForUser(1);
        area = Make(EMAP_TYPE_AREA, "Plant", 0);
        map = Make(EMAP_TYPE_PICTURE, "Gate", area);
        mgr.SetEditMode(0);
        mgr.SelectMap(0);
        host = std::make_unique<CEMapHostWnd>(&mgr, 0);
        host->ownDialogs = true;
        ASSERT_TRUE(host->Open());
        ua::PumpMessages();
    }
    void TearDown() override {
        // The window goes first, while the manager it points to and what the base fixture set up
        // are still there.
        host.reset();
        UikitTest::TearDown();
    }
    // Takes the new map's id from the end of MapIds(). The check is an EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    uint8_t Make(uint8_t type, const char* name, uint8_t parent) {
        TEMapAddInfo a;
        a.Type = type;
        CopyEMapText(a.szName, name);
        CopyEMapText(a.szPicPath, dir.File("plan.bmp").c_str());
        EXPECT_EQ(mgr.CreateMap(a, parent), 1);
        return mgr.MapIds().back();
    }
    HWND Wnd() { return host->GetHWND(); }

    // After `prepare`, `open` queues the real input that opens the dialog, and the dialog's
    // run is armed: OK with the empty name, the refusal's box answered, then Cancel. The dialog closes by Cancel even
    // when no box of its own came.
    TSeen Run(const std::function<void()>& prepare, const std::function<void()>& open) {
        prepare();
        TSeen seen;
        open();
        // The queued steps write through the address of the local seen, so they have to be
        // finished when the PumpMessages below returns.
        OnDialog(&seen, 200);
        ua::PumpMessages();
        return seen;
    }
    // Looks for the dialog and arranges itself again while it is not there: with tries at 200 that
    // makes up to 201 looks, after which seen is left as it was. Once the dialog is found, it
    // notes the owner, arranges the answer to the box and queues OK on the empty name.
    void OnDialog(TSeen* seen, int tries) {
        RunSoon(Wnd(), [this, seen, tries] {
            HWND dlg = ua::FindWindowByClassOrTitle("EMapAddMap", nullptr);
            if (!dlg) {
                if (tries > 0) OnDialog(seen, tries - 1);
                return;
            }
            seen->dialog = dlg;
            seen->dialogOwner = ::GetWindow(dlg, GW_OWNER);
            // Arranged before the OK click is queued, because the step has to be waiting when that
            // click brings up the box.
            RunSoon(dlg, [this, seen, dlg] {
                // One look for the box; without one the dialog is cancelled.
                box_ = std::make_unique<uikittest::CBoxAnswerer>(dlg, std::vector<std::string>{"IDOK_ONE"});
                box_->Looks(1).OnAnswer([this, seen, dlg](HWND box, const std::string&) {
                    // The owner is read in the callback, while the box's handle can still be asked
                    // for it.
                    seen->boxOwner = ::GetWindow(box, GW_OWNER);
                    CancelOnceAlone(dlg, 200);
                });
                // Cancels from here if no box was answered, so the dialog does not stay open.
                // After an answer the callback's CancelOnceAlone does it, and the dialog gets one
                // Cancel instead of two.
                RunSoon(dlg, [this, dlg] {
                    if (!box_->Answered()) {
                        ASSERT_TRUE(QueueClick(dlg, "emap_add_map_cancel"));
                    }
                });
            });
            ASSERT_TRUE(QueueClick(dlg, "emap_add_map_ok"));
        });
    }
    // Cancel on the dialog once the box over it has gone.
    void CancelOnceAlone(HWND dlg, int tries) {
        RunSoon(dlg, [this, dlg, tries] {
            // A modal box disables its owner, so a click on the dialog would be lost while the box
            // is up. The step is put off up to 200 times, then Cancel is queued in any case.
            if (uikittest::ShownBox() && tries > 0) return CancelOnceAlone(dlg, tries - 1);
            ASSERT_TRUE(QueueClick(dlg, "emap_add_map_cancel"));
        });
    }
};

// Sends three ways of opening the dialog through the same Run. The prepare half brings the page
// into the state needed, and the open half leaves its last input in the queue. The ways share one
// host and manager, so the page state of one carries over to the next.
TEST_F(EMapAddMapPaths, EveryWayToAddAMapShowsTheRefusalsInTheDialogsOwnBox) {
    // A failed ASSERT inside these lambdas leaves just the lambda, not the test; the loop goes on
    // to Run's next step with the failure recorded.
    const auto selectArea = [&] {
        CEMapMapTreeUI::Node* row = host->Page()->TreeMenu()->Tree()->FindNode(area);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(ua::Click(Wnd(), row->element));
        ua::PumpMessages();
    };
    const auto showArea = [&] {
        mgr.SelectMap(area);
        CEMapBodyAreaUI* view = host->Page()->AreaView();
        // Both conditions are needed: a pane can be queued for its picture without having begun to
        // load it.
        ASSERT_TRUE(PumpUntil([&] {
            if (mgr.IsAreaPicPending()) return false;
            for (int i = 0; i < CEMapBodyAreaUI::kPanes; ++i)
                if (view->Pane(i)->View().IsLoading()) return false;
            return true;
        }));
    };
    const auto showMapInChildMode = [&] {
        mgr.SelectMap(map);
        CEMapBodyUI* body = host->Page()->Body();
        ASSERT_TRUE(PumpUntil([&] {
            // The clock is stepped inside the condition, so time in the toolkit moves on with each
            // check instead of standing still during the wait.
            ua::AdvanceClock(10);
            return body->IsVisible() && body->PictureLoaded();
        }));
        for (const char* b : {"emapex_btn_edit", "emapex_btn_setchild"}) {
            ua::AdvanceClock(1000);
            ASSERT_TRUE(ua::Click(Wnd(), b)) << b;
            ua::PumpMessages();
        }
        // Done before byNewZone runs, which works out its points from the picture's rectangle at
        // that moment.
        mgr.SetCentre(0.5f, 0.5f);
        ua::PumpMessages();
    };
    const auto byTree = [&] { ASSERT_TRUE(QueueClick(Wnd(), "mbtn_emap_new")); };
    // The area holds one map, which takes pane 0, so pane 1 is the first empty one and offers its
    // add button.
    const auto byEmptyPane = [&] {
        POINT at{};
        ASSERT_TRUE(ua::ControlCenter(Wnd(), host->Page()->AreaView()->Pane(1)->AddButton(), &at));
        w32::InjectMouseMove(at.x, at.y);
        w32::InjectMouseButton(at.x, at.y, 0, true);
        w32::InjectMouseButton(at.x, at.y, 0, false);
    };
    const auto byNewZone = [&] {
        CEMapBodyUI* body = host->Page()->Body();
        const RECT pos = body->GetPos();
        const TEMapPixRect p = mgr.GetPictureRect();
        // Turns fractions of the drawn picture into client coordinates of the host. With a picture
        // rectangle of 400 by 300 at the body's corner, (0.4, 0.4) lies 160 right and 120 down,
        // and (0.8, 0.7) lies 320 right and 210 down.
        auto at = [&](float fx, float fy) {
            return POINT{pos.left + p.left + int(float(p.right - p.left) * fx),
                         pos.top + p.top + int(float(p.bottom - p.top) * fy)};
        };
        POINT from = at(0.4f, 0.4f), to = at(0.8f, 0.7f);
        ::ClientToScreen(Wnd(), &from);
        ::ClientToScreen(Wnd(), &to);
        w32::InjectMouseMove(from.x, from.y);
        w32::InjectMouseButton(from.x, from.y, 0, true);
        ua::PumpMessages();
        // A stop halfway makes this a drag with movement in between, not a jump from the press to
        // the end point.
        w32::InjectMouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        w32::InjectMouseMove(to.x, to.y);
        ua::PumpMessages();
        // The release is left unpumped: it ends the zone and opens the dialog, which must not
        // happen before Run has armed OnDialog.
        w32::InjectMouseButton(to.x, to.y, 0, false);
    };
    const struct {
        const char* way;
        std::function<void()> prepare, open;
    } ways[] = {
        {"the tree's New on an area", selectArea, byTree},
        {"Add on an empty pane", showArea, byEmptyPane},
        {"a new zone drawn on a map", showMapInChildMode, byNewZone},
    };
    for (const auto& w : ways) {
        // Emptied for each way, so a message left by an earlier one is not counted against this
        // one.
        host->messages.clear();
        const TSeen seen = Run(w.prepare, w.open);
        // Has to come before the owner checks: with neither dialog nor box, both handles would be
        // null and the comparison of boxOwner with dialog would pass.
        ASSERT_NE(seen.dialog, nullptr) << w.way;
        EXPECT_EQ(seen.dialogOwner, Wnd()) << w.way;
        EXPECT_EQ(seen.boxOwner, seen.dialog) << w.way << ": the empty name is not refused in a box of the dialog's";
        // gtest evaluates the streamed text on failure alone, so front() is called just when there
        // is a message.
        EXPECT_TRUE(host->messages.empty()) << w.way << ": the refusal went to the page: " << host->messages.front();
        EXPECT_FALSE(ua::FindWindowByClassOrTitle("EMapAddMap", nullptr)) << w.way << ": Cancel left the dialog open";
        // A modal dialog disables its owner while it runs; the page must be usable again
        // afterwards.
        EXPECT_TRUE(::IsWindowEnabled(Wnd())) << w.way;
    }
}

// The picture chosen by the file dialog's OK, pressed and released with a pane of the grid
// beneath it: the choice lands in the add map dialog, and the click reaches nothing of the
// page (no map opened, no second dialog, no message).
TEST_F(EMapAddMapPaths, TheFileDialogsOkOverTheGridReachesOnlyTheFileDialog) {
    InstallFileChooser();
    // Wide enough for the grid to lie beneath the file dialog's buttons.
    ::SetWindowPos(Wnd(), nullptr, 0, 0, 1400, 900, SWP_NOZORDER);
    ua::PumpMessages();
    mgr.SelectMap(area);
    CEMapBodyAreaUI* view = host->Page()->AreaView();
    ASSERT_TRUE(PumpUntil([&] {
        if (mgr.IsAreaPicPending()) return false;
        for (int i = 0; i < CEMapBodyAreaUI::kPanes; ++i)
            if (view->Pane(i)->View().IsLoading()) return false;
        return true;
    }));
    const std::string picture = dir.File("plan.bmp");
    bool overGrid = false;
    std::string chosen;
    // Counts 1 for the add map dialog and adds 100 if the file dialog is still found after its OK,
    // so 101 would tell that it stayed.
    int dialogs = 0;
    POINT add{};
    ASSERT_TRUE(ua::ControlCenter(Wnd(), view->Pane(1)->AddButton(), &add));
    w32::InjectMouseMove(add.x, add.y);
    w32::InjectMouseButton(add.x, add.y, 0, true);
    w32::InjectMouseButton(add.x, add.y, 0, false);
    RunSoon(Wnd(), [&] {
        HWND dlg = ua::FindWindowByClassOrTitle("EMapAddMap", nullptr);
        ASSERT_TRUE(dlg) << "no add map dialog";
        ++dialogs;
        // dlg is captured by value because it is a local of the outer step, which has returned
        // when this one runs. The test's own locals can go by reference, as they live until the
        // pumping ends.
        RunSoon(dlg, [&, dlg] {
            HWND chooser = ua::FindWindowByClassOrTitle("FileChooserWnd", nullptr);
            if (!chooser) {
                ASSERT_TRUE(QueueClick(dlg, "emap_add_map_cancel"));
                FAIL() << "no file dialog";
            }
            ASSERT_TRUE(ua::Click(chooser, "NameEdit"));
            ua::TypeText(picture);
            POINT ok{};
            ASSERT_TRUE(ua::ControlCenter(chooser, ua::FindControl(chooser, "OKBtn"), &ok));
            // ControlCenter gives screen coordinates while the grid's rectangle is in the host's
            // client area, so the point is converted before the two are compared.
            POINT inHost = ok;
            ::ScreenToClient(Wnd(), &inHost);
            const RECT grid = view->GetPos();
            overGrid = ::PtInRect(&grid, inHost);
            // Press and release on OK; then, with the file dialog gone, the add map dialog
            // shows the choice and is cancelled.
            ASSERT_TRUE(QueueClick(chooser, "OKBtn"));
            RunSoon(dlg, [&, dlg] {
                chosen = ua::GetText(dlg, "emap_add_map_picpath");
                dialogs += ua::FindWindowByClassOrTitle("FileChooserWnd", nullptr) ? 100 : 0;
                ASSERT_TRUE(QueueClick(dlg, "emap_add_map_cancel"));
            });
        });
        ASSERT_TRUE(QueueClick(dlg, "emap_add_map_open"));
    });
    ua::PumpMessages();
    // Further rounds let a click that slipped through to the page take effect before the checks.
    for (int i = 0; i < 5; ++i) ua::PumpMessages();
    corvane::win32::SetChooserWindowProvider(nullptr);
    // Without this overlap the checks below would pass while proving nothing about the click.
    ASSERT_TRUE(overGrid) << "the file dialog's OK does not lie over the grid";
    EXPECT_EQ(chosen, picture);
    EXPECT_EQ(dialogs, 1) << "a second dialog opened, or the file dialog stayed";
    EXPECT_FALSE(ua::FindWindowByClassOrTitle("EMapAddMap", nullptr));
    EXPECT_EQ(mgr.m_byCurMapId, area) << "the click opened a map beneath";
    EXPECT_TRUE(host->messages.empty());
    EXPECT_TRUE(::IsWindowEnabled(Wnd()));
}

}  // namespace
