// recplayer: the local player of recorded files.
#include "recplayer/app/player_entry.h"

int main(int argc, char** argv) { return RunPlayer(argc, argv); }
