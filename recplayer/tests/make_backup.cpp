// recplayer_make_backup PARENT: a backup folder of channel 1 ("BKUP100_..._1_Gate") below
// PARENT, with two records, for starting the player on one by hand.
#include <cstdio>
#include <filesystem>

#include "recplayer/tests/backup_store.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: recplayer_make_backup PARENT\n");
        return 2;
    }
    constexpr uint32_t kT0 = 1700000000;  // 2023-11-14 22:13:20 UTC
    const std::filesystem::path parent = std::filesystem::absolute(argv[1]);
    const std::filesystem::path folder = parent / "BKUP100_20231114221330-20231114222530-1_Gate";
    const std::filesystem::path work = parent / "backup.parts";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(work);
    const bool ok = recplayertest::WriteBackupStore(folder.string(), work.string(), kT0);
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    if (ok) printf("%s\n", folder.c_str());
    return ok ? 0 : 1;
}
