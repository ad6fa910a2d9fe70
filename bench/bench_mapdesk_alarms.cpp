// The e-map viewer refills its whole alarm list after every alarm: 500 alarms arriving one
// after another, each followed by the rows and every cell text of the list as it then is.
#include <benchmark/benchmark.h>

#include <string>

#include "mapdesk/app/emap_alarms.h"

namespace {

void BM_FiveHundredAlarmsEachRefillingTheList(benchmark::State& state) {
    mapdesk::TEmapAlarmNames names;
    names.nvrName = [](int, std::string* name) {
        *name = "Depot";
        return true;
    };
    names.deviceName = [](int, int dev) { return "camera " + std::to_string(dev); };
    names.text = [](int n) { return "text " + std::to_string(n); };
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        mapdesk::CEmapAlarmStore store;
        size_t bytes = 0;
        for (int i = 0; i < count; i++) {
            mapdesk::TEmapAlarm a;
            a.nNvrId = 1 + i % 4;
            a.nType = i % 15;
            a.nOrigin = i % 32;
            a.strStart = "2026-12-30 10:00:00";
            store.StoreAlarm(a);
            for (const mapdesk::TEmapListedAlarm& row : store.Rows())
                for (int column = mapdesk::kColumnStart; column <= mapdesk::kColumnSource; column++)
                    bytes += mapdesk::EmapAlarmCellText(row.alarm, column, names).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FiveHundredAlarmsEachRefillingTheList)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
