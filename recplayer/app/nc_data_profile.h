// The player's settings profile, shared with the e-map viewer.
#pragma once

#include "client/uikit/player_profile.h"

using localplayer::CNcDataProfile;
using localplayer::EditionSwitchSet;
using localplayer::PlayerLanguageNumber;
using localplayer::TrimSpaces;
