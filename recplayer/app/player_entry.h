// The player's start-up, single instance, message loop and shut-down.
#pragma once

#include <string>

int RunPlayer(int argc, char** argv);

class CMainFrame;
namespace localplayer {
class CNcDataProfile;
}
// Places the new main window as it was closed: the restored rectangle kept in the profile,
// centred, then maximised when it was closed maximised.
void PlaceMainWindow(CMainFrame* frame, const localplayer::CNcDataProfile& profile);

// The path a later start hands to the running player: the typed one without its outer
// spaces, made absolute against this start's working folder (the running player's may be
// another); "" when nothing was typed.
std::string HandoffPath(const char* typed);
