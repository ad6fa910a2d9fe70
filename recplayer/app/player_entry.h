// The player's start-up, single instance, message loop and shut-down.
#pragma once

int RunPlayer(int argc, char** argv);
