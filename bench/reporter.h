#pragma once

// The one reporter every benchmark program prints its summary with: each
// run's real time kept by name (the median when repetitions ran), and
// lines that put a ratio or a time beside its target. Ratios always relate
// two runs of the same program run, so the machine's load counts twice.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) Keep(run);
        ConsoleReporter::ReportRuns(runs);
    }

    // Real time of one run in seconds; negative when it did not run.
    double Seconds(const std::string& name) const {
        const auto found = runs_.find(name);
        return found == runs_.end() ? -1 : found->second.seconds;
    }
    // A counter of one run; negative when missing.
    double Counter(const std::string& name, const std::string& counter) const {
        const auto found = runs_.find(name);
        if (found == runs_.end()) return -1;
        const auto value = found->second.counters.find(counter);
        return value == found->second.counters.end() ? -1 : value->second;
    }

    // "what: 0.42x (target <= 0.50x, met)" for the time of `measured`
    // over the time of `baseline`.
    void PrintRatio(const char* what, const std::string& measured, const std::string& baseline,
                    double target) const {
        const double a = Seconds(measured);
        const double b = Seconds(baseline);
        if (a < 0 || b <= 0) {
            std::printf("%s: not measured (%s / %s)\n", what, measured.c_str(), baseline.c_str());
            return;
        }
        PrintValue(what, a / b, target, "x");
    }
    // The same for a ratio computed by the caller.
    static void PrintValue(const char* what, double value, double target, const char* unit) {
        std::printf("%s: %.4f%s (target <= %.4g%s, %s)\n", what, value, unit, target, unit,
                    value <= target ? "met" : "MISSED");
    }
    // One run's time in `unitSeconds` units against an absolute target.
    void PrintAbsolute(const char* what, const std::string& measured, double unitSeconds, double target,
                       const char* unit) const {
        const double seconds = Seconds(measured);
        if (seconds < 0) {
            std::printf("%s: not measured (%s)\n", what, measured.c_str());
            return;
        }
        PrintValue(what, seconds / unitSeconds, target, unit);
    }

private:
    struct Kept {
        double seconds = 0;
        std::map<std::string, double> counters;
        bool median = false;
    };

    void Keep(const Run& run) {
        if (run.error_occurred) return;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median) return;
        Kept& kept = runs_[WithoutRepeats(run.run_name.str())];
        if (kept.median && !median) return;
        kept.median = median;
        kept.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        for (const auto& [name, counter] : run.counters) kept.counters[name] = counter.value;
    }

    // Runs are named as without repetitions, so that asking for them
    // changes no name a summary line looks up.
    static std::string WithoutRepeats(std::string name) {
        const std::size_t at = name.find("/repeats:");
        if (at == std::string::npos) return name;
        const std::size_t end = name.find('/', at + 1);
        name.erase(at, end == std::string::npos ? std::string::npos : end - at);
        return name;
    }

    std::map<std::string, Kept> runs_;
};

// Google Benchmark's start with the repetitions of all benchmarks run in
// a random order among each other's, unless the command line says: load
// on the machine that comes and goes then weighs on a figure and on its
// baseline alike, and the median of each is kept. False for arguments
// it does not know.
inline bool InitializeInterleaved(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Kept for the program's life: the library may hold on to them.
    static std::vector<char*> arguments;
    arguments.assign(argv, argv + argc);
    bool chosen = false;
    for (int i = 1; i < argc; ++i) chosen = chosen || std::strstr(argv[i], "random_interleaving") != nullptr;
    if (!chosen) arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave);
    arguments.push_back(nullptr);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}

}  // namespace bench
