#pragma once
// Benchmarks report each hot path as a ratio to a baseline run in the same process, so the
// figure means the same on a fast machine and a slow one. Every benchmark is repeated and the
// repetitions of all of them are interleaved, so that repetition k of a hot path and repetition
// k of its baseline ran at nearly the same moment, under the same load from the rest of the
// machine; each row's ratio is taken repetition by repetition and printed as the median, the
// lowest and the highest of those.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vellum::bench {

// Times per iteration, by benchmark name and then by repetition.
using Times = std::map<std::string, std::vector<double>>;

// Collects the time per iteration of every repetition and prints one line for each benchmark
// rather than Google Benchmark's table.
class RatioReporter : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            if (run.error_occurred) {
                std::printf("%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                failed_ = true;
                continue;
            }
            auto& times = times_[run.run_name.function_name + args_of(run)];
            const auto k = static_cast<std::size_t>(std::max<std::int64_t>(run.repetition_index, 0));
            if (times.size() <= k) times.resize(k + 1, 0.0);
            times[k] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    const Times& times() const { return times_; }
    bool failed() const { return failed_; }

  private:
    // "/50" for a benchmark registered with the argument 50.
    static std::string args_of(const Run& run) {
        return run.run_name.args.empty() ? "" : "/" + run.run_name.args;
    }
    Times times_;
    bool failed_ = false;
};

struct Ratio {
    std::string label;
    // The ratio in one repetition from the times of that repetition; a negative value when a
    // time it needs is missing.
    std::function<double(const Times&, std::size_t)> ratio;
    double target = 0;  // 0: no target
    // True: the target is a lower bound (at least), else an upper bound (at most).
    bool at_least = false;
};

inline double time_of(const Times& times, const std::string& name, std::size_t k) {
    const auto it = times.find(name);
    if (it == times.end() || k >= it->second.size() || it->second[k] <= 0) return -1;
    return it->second[k];
}

// work / baseline, repetition by repetition.
inline Ratio ratio(const std::string& work, const std::string& baseline, double target = 0) {
    return {work + " / " + baseline,
            [work, baseline](const Times& t, std::size_t k) {
                const double w = time_of(t, work, k);
                const double b = time_of(t, baseline, k);
                return w > 0 && b > 0 ? w / b : -1;
            },
            target};
}

inline void print_times(const Times& times) {
    for (const auto& [name, values] : times) {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty()) continue;
        std::printf("%-34s median %12.1f ns  (%zu repetitions)\n", name.c_str(),
                    sorted[sorted.size() / 2] * 1e9, sorted.size());
    }
}

// One line a row: median, lowest and highest ratio, the target and whether the median meets it.
inline void print_ratios(const RatioReporter& reporter, const std::vector<Ratio>& rows) {
    std::size_t repetitions = 0;
    for (const auto& [name, values] : reporter.times()) {
        repetitions = std::max(repetitions, values.size());
    }
    for (const Ratio& row : rows) {
        std::vector<double> values;
        for (std::size_t k = 0; k < repetitions; ++k) {
            const double r = row.ratio(reporter.times(), k);
            if (r >= 0) values.push_back(r);
        }
        if (values.empty()) {
            std::printf("%s: not measured\n", row.label.c_str());
            continue;
        }
        std::sort(values.begin(), values.end());
        const double median = values.size() % 2 == 1
                                  ? values[values.size() / 2]
                                  : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
        std::printf("%s = %.2f (min %.2f, max %.2f, %zu runs)", row.label.c_str(), median,
                    values.front(), values.back(), values.size());
        if (row.target > 0) {
            const bool met = row.at_least ? median >= row.target : median <= row.target;
            std::printf(": target %s %.2f, %s\n", row.at_least ? "at least" : "at most", row.target,
                        met ? "met" : "NOT met");
        } else {
            std::printf(": no target\n");
        }
    }
}

// Runs every registered benchmark with their repetitions interleaved, then prints the times and
// the rows. Returns the exit status for main. The repetitions and the time of each come first on
// the command line, so that one given to the program (the test command's brief run) wins.
inline int run_and_report(int argc, char** argv, const std::vector<Ratio>& rows) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=7";
    static char min_time[] = "--benchmark_min_time=0.1";
    args.insert(args.begin() + 1, {interleave, repetitions, min_time});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_times(reporter.times());
    std::printf("\n");
    print_ratios(reporter, rows);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}

}  // namespace vellum::bench
