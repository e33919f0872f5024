// Looking a text up through the per-language cache, against converting its
// UTF-8 table entry to program text on every call.

#include "services/localization.h"
#include "services/localization_table.h"

#include "platform/win/text.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLongTextId = 4429;

void BM_CachedLookup(benchmark::State& state) {
    SetUiLanguage(L"ru");
    for (auto _ : state) benchmark::DoNotOptimize(GetLocalizedString(kLongTextId));
}
BENCHMARK(BM_CachedLookup);

void BM_ConvertEveryCall(benchmark::State& state) {
    const char* text = LocalizationTable().at("ru").at(kLongTextId);
    for (auto _ : state) benchmark::DoNotOptimize(platform::Utf8ToWide(text));
}
BENCHMARK(BM_ConvertEveryCall);

}  // namespace

BENCHMARK_MAIN();
