#pragma once
// Benchmarks report each hot path as a ratio to a baseline run in the same process, so the
// figure means the same on a fast machine and a slow one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vellum::bench {

// Keeps each benchmark's fastest time per iteration: a "best" aggregate where repetitions make
// one, otherwise the fastest plain run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "best") {
                // An aggregate's accumulated time counts once for each repetition it stands
                // for, so benchmarks repeated a different number of times compare right.
                best_[name] = run.iterations > 0
                                  ? run.real_accumulated_time / static_cast<double>(run.iterations)
                                  : run.real_accumulated_time;
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double t = run.real_accumulated_time / static_cast<double>(run.iterations);
                auto it = plain_.find(name);
                plain_[name] = it == plain_.end() ? t : std::min(it->second, t);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double seconds(const std::string& name) const {
        if (auto it = best_.find(name); it != best_.end()) return it->second;
        if (auto it = plain_.find(name); it != plain_.end()) return it->second;
        return 0.0;
    }

  private:
    std::map<std::string, double> best_;
    std::map<std::string, double> plain_;
};

struct Ratio {
    const char* work;
    const char* baseline;
    double target = 0;  // 0: no target
};

inline void print_ratios(const RatioReporter& reporter, const std::vector<Ratio>& ratios) {
    for (const auto& r : ratios) {
        const double work = reporter.seconds(r.work);
        const double baseline = reporter.seconds(r.baseline);
        if (work <= 0 || baseline <= 0) continue;
        if (r.target > 0) {
            std::printf("%s / %s = %.2f (target within %.1fx)\n", r.work, r.baseline,
                        work / baseline, r.target);
        } else {
            std::printf("%s / %s = %.2f\n", r.work, r.baseline, work / baseline);
        }
    }
}

}  // namespace vellum::bench
