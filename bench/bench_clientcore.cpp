// Local database: saving a user's screen schemes (65 scheme rows and up to 4,160 pane rows
// in one transaction) through NcDataSaveSchemes, beside the same statements run by the
// sqlite3 shell on a file of the same schema in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "client/core/nc_data.h"
#include "client/core/nc_secret.h"

namespace {

// A throwaway folder holding the database, the key file and the shell script. The key file is set
// here, before a benchmark opens the database, and the whole folder goes when the object is
// destroyed.
struct TBenchFiles {
    std::string dir;
    std::string db;
    TBenchFiles() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench_clientcore.XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer of tmpl rather than a
        // constant string.
        dir = mkdtemp(tmpl.data());
        db = dir + "/ncdatahd.dat";
        NcSecretSetKeyFile((dir + "/secret.key").c_str());
    }
    ~TBenchFiles() {
        // With an error_code remove_all reports failure through it instead of throwing, which
        // matters inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Created on first use and kept until the process exits, so both benchmarks work on the same
// database file.
TBenchFiles& Files() {
    static TBenchFiles f;
    return f;
}

// 65 schemes; panesPerScheme of each hold a camera.
std::unique_ptr<TSchemeInfo[]> MakeSchemes(int panesPerScheme) {
    auto s = std::make_unique<TSchemeInfo[]>(NCDATA_SCHEME_NUM);
    std::memset(s.get(), 0, sizeof(TSchemeInfo) * NCDATA_SCHEME_NUM);
    for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) {
        s[i].SchemeId = static_cast<uint8_t>(i);
        s[i].SchemeStyle = 16;
        std::snprintf(s[i].SchemeName, sizeof s[i].SchemeName, "scheme %d", i);
        for (int p = 0; p < panesPerScheme; ++p) {
            TPaneViewInfo& v = s[i].atPane[p];
            // Panes count from 0 but devices from 1, and ShellScript writes the same pairs (p and
            // p + 1), so both sides store matching rows.
            v.byPaneNo = static_cast<uint8_t>(p);
            v.byNvrId = 1;
            v.byDevId = static_cast<uint8_t>(p + 1);
            v.byChnId = 1;
            std::snprintf(v.szChnName, sizeof v.szChnName, "camera %d", p);
            v.IsChnMain = 1;
            v.RightCut = 1;
            v.BottomCut = 1;
        }
    }
    return s;
}

void BM_NcDataSaveSchemes(benchmark::State& state) {
    static CNcData data;
    // The library may call this function several times while it settles on an iteration count; the
    // static keeps the opening to one time per process and outside the timed loop.
    static bool open = NcDataInit(&data, Files().db.c_str(), false) == NCDATA_OK;
    if (!open) {
        state.SkipWithError("database not opened");
        return;
    }
    auto schemes = MakeSchemes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (NcDataSaveSchemes(schemes.get(), 1) != NCDATA_OK) state.SkipWithError("save failed");
    }
    // Counts inserted rows: 65 schemes plus 65 for every pane in the argument, so 64 panes give 65
    // + 4160 = 4225 per save.
    state.SetItemsProcessed(state.iterations() * (65 + 65 * state.range(0)));
}

// The same statements as one script for the sqlite3 shell, values written as literals.
std::string ShellScript(int panes) {
    // Deleting the user's rows first lets the script run again and again without piling up rows,
    // and the single transaction means one commit instead of one per insert.
    std::string sql =
        "begin transaction;\ndelete from SchemeTable where NcUserId = 1;\n"
        "delete from SchemeChnTable where NcUserId = 1;\n";
    // Reused for each statement; both kinds stay well below 512 characters with their numbers
    // filled in, so snprintf does not cut them.
    char line[512];
    for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) {
        std::snprintf(
            line, sizeof line,
            "insert into SchemeTable (NcUserId, SchemeId, SchemeStyle, SchemeName, IsDefault, SchemeStyle1, "
            "SchemeStyle2, SchemeStyle3, SchemeStyle4, SchemeStyle5, SchemeStyle6, SchemeStyle7, SchemeStyle8) "
            "values (1, %d, 16, 'scheme %d', 0, 0, 0, 0, 0, 0, 0, 0, 0);\n",
            i, i);
        sql += line;
    }
    for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) {
        for (int p = 0; p < panes; ++p) {
            std::snprintf(
                line, sizeof line,
                "insert into SchemeChnTable (NcUserId, SchemeId, SchemeChnId, NcNvrId, DvsId, ChnId, ChnName, "
                "IsChnMain, Temp1, Temp2, LeftCut, TopCut, RightCut, BottomCut) values (1, %d, %d, 1, %d, 1, "
                "'camera %d', 1, 0, 0, 0.0, 0.0, 1.0, 1.0);\n",
                i, p, p + 1, p);
            sql += line;
        }
    }
    return sql + "commit transaction;\n";
}

void BM_Sqlite3ShellSameStatements(benchmark::State& state) {
    static CNcData data;
    // Opening the file through NcDataInit comes first, so that the database is set up for the
    // shell even when a filter runs this benchmark alone.
    static bool open = NcDataInit(&data, Files().db.c_str(), false) == NCDATA_OK;
    if (!open || system("command -v sqlite3 >/dev/null 2>&1") != 0) {
        state.SkipWithError("no database or no sqlite3 shell");
        return;
    }
    std::string script = Files().dir + "/save.sql";
    {
        // The script is written before the timed loop, so building its text is not measured.
        std::FILE* f = std::fopen(script.c_str(), "w");
        std::string text = ShellScript(static_cast<int>(state.range(0)));
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::string cmd = "sqlite3 '" + Files().db + "' < '" + script + "'";
    for (auto _ : state) {
        // Each iteration starts a new shell that opens the database and parses the whole script,
        // so those costs are part of this figure.
        if (system(cmd.c_str()) != 0) state.SkipWithError("sqlite3 failed");
    }
    state.SetItemsProcessed(state.iterations() * (65 + 65 * state.range(0)));
}

}  // namespace

// Real time, because the CPU time of this process would leave out waiting for the disk and, in the
// second benchmark, the work done in the child process.
BENCHMARK(BM_NcDataSaveSchemes)->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellSameStatements)->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
