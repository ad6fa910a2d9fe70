// The X server goes away while a program waits for it to map a window (a window manager
// holds the map back): the wait ends, and the program ends through its own close sequence.
// A write into a connection whose other end has gone (the X server's, ended between the
// library's look at it and its write) fails instead of ending the program.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

struct TDisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

// The program's X server, with its environment pointing at it.
struct TScreen {
    corvane_test::XvfbServer xvfb;
    bool Start() {
        if (!xvfb.Start()) return false;
        setenv("DISPLAY", xvfb.Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("CORVANE_WIN32_BACKEND");
        return true;
    }
};

TEST(SdlDisplayLoss, TheServerEndingWhileAWindowWaitsToBeMappedEndsTheProgramThroughItsCloseSequence) {
    TScreen screen;
    ASSERT_TRUE(screen.Start());
    corvane_test::XvfbServer& xvfb = screen.xvfb;
    corvane_test::CTempDir dir("display_loss");
    const std::string log = dir.File("peer.log");
    corvane_test::CPeerProcess peer;
    ASSERT_TRUE(peer.Start({WIN32_DISPLAY_LOSS_PEER}, log));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Read(log).find("ready") != std::string::npos; }, 30000))
        << Read(log);

    // This process takes the window manager's part and never maps what it is asked to map,
    // so the program's second window waits for its map until the server ends.
    {
        std::unique_ptr<Display, TDisplayCloser> wm(XOpenDisplay(xvfb.Display().c_str()));
        ASSERT_TRUE(wm);
        XSelectInput(wm.get(), DefaultRootWindow(wm.get()), SubstructureRedirectMask);
        XSync(wm.get(), False);
        ASSERT_EQ(kill(peer.Pid(), SIGUSR1), 0);
        XEvent e;
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return XCheckTypedEvent(wm.get(), MapRequest, &e) == True; }, 30000))
            << "the program never asked to map its second window\n"
            << Read(log);
    }
    xvfb.Stop();

    const bool ended = corvane_test::WaitUntil([&] { return !peer.Running(); }, 10000);
    const int status = peer.Stop();
    EXPECT_TRUE(ended) << "the program still waits after its X server ended\n" << Read(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << Read(log);
    EXPECT_NE(Read(log).find("the X display is gone"), std::string::npos) << Read(log);
    EXPECT_NE(Read(log).find("closed"), std::string::npos) << Read(log);
}

TEST(SdlDisplayLoss, AWriteToAConnectionWhoseOtherEndHasGoneFailsInsteadOfEndingTheProgram) {
    TScreen screen;
    ASSERT_TRUE(screen.Start());
    corvane_test::CTempDir dir("display_loss");
    const std::string log = dir.File("peer.log");
    corvane_test::CPeerProcess peer;
    ASSERT_TRUE(peer.Start({WIN32_DISPLAY_LOSS_PEER, "broken-write"}, log));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !peer.Running(); }, 30000)) << Read(log);
    const int status = peer.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << Read(log);
    EXPECT_NE(Read(log).find("write failed: Broken pipe"), std::string::npos) << Read(log);
}

}  // namespace
