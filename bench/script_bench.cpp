// The interpreter on a counting loop with arithmetic, against the same loop in plain C++ and,
// where Debian's lua5.4 is installed, in Lua, all timed in the same run. Lua runs as a child
// process that times its own loop with os.clock, so its start-up is not counted. The figures
// that matter are the ratios printed at the end.
//
// The loop's bound keeps every value inside the 16 bits that the evaluation stack carries
// (i * 7 <= 28000, the sum stays below 32768), so that the three loops compute the same sum
// and each run can be checked against the others.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "interpreter/interpreter.h"
#include "ratio_reporter.h"
#include "script/triggers.h"
#include "support/script_game.h"

namespace {

namespace script = vellum::script;

constexpr std::int32_t kLoopEnd = 4000;
constexpr int kSumGlobal = 2;
constexpr const char* kLua = "/usr/bin/lua5.4";

// Script 1: local 0 counts, global 2 sums.
const std::string kLoopSource =
    "script 1 (locals 1) {\n"
    "    for (local 0, 1, " +
    std::to_string(kLoopEnd) +
    ") {\n"
    "        assign(global 2, add(global 2, remainder(multiply(local 0, 7), 13)))\n"
    "    }\n"
    "}\n";

constexpr std::int32_t expected_sum() {
    std::int32_t sum = 0;
    for (std::int32_t i = 1; i <= kLoopEnd; ++i) sum += (i * 7) % 13;
    return sum;
}
static_assert(expected_sum() < 32768, "the sum must fit the stack's 16 bits");

struct Loop {
    vellum::test::ScriptGame game{kLoopSource};
    // Statements read in one pass of the body, counted in the compiled tree.
    int statements_per_iteration = 0;

    // One whole run of the loop; true when it left the sum the loop must give.
    bool run() {
        auto& g = game.game;
        g.globals.values[kSumGlobal] = 0;
        if (script::start_event_script(g, 1, "bench") != script::kScriptStarted) return false;
        vellum::interpreter::run_scripts(g);
        return g.script.script_top == -1 && g.globals.values[kSumGlobal] == expected_sum();
    }
};

// Statements in the tree under code index at, or -1 when the tree is not one.
int count_statements(const std::vector<std::int16_t>& code, std::int64_t at, int depth) {
    if (depth > 64 || at < 0 || at + 3 > static_cast<std::int64_t>(code.size())) return -1;
    const auto i = static_cast<std::size_t>(at);
    const int argc = code[i + 2];
    if (argc < 0 || at + 3 + argc > static_cast<std::int64_t>(code.size())) return -1;
    int total = 1;
    for (int a = 0; a < argc; ++a) {
        const int n = count_statements(code, code[i + 3 + static_cast<std::size_t>(a)], depth + 1);
        if (n < 0) return -1;
        total += n;
    }
    return total;
}

// The root block holds the for statement; the for's fifth argument is the body.
int body_statements(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 4) return -1;
    const std::size_t header = static_cast<std::size_t>(bytes[0] | bytes[1] << 8);
    std::vector<std::int16_t> code;
    for (std::size_t b = header; b + 1 < bytes.size(); b += 2) {
        code.push_back(static_cast<std::int16_t>(bytes[b] | bytes[b + 1] << 8));
    }
    if (code.size() < 4 || code[0] != 2 || code[1] != 0 || code[2] != 1) return -1;
    const auto at = static_cast<std::size_t>(code[3]);
    if (at + 8 > code.size() || code[at] != 2 || code[at + 1] != 7 || code[at + 2] != 5) return -1;
    return count_statements(code, code[at + 7], 0);
}

Loop& loop() {
    static Loop instance;
    return instance;
}

void BM_ScriptLoop(benchmark::State& state) {
    Loop& l = loop();
    bool right = true;
    for (auto _ : state) right = l.run() && right;
    if (!right) state.SkipWithError("the script's sum is wrong");
}
BENCHMARK(BM_ScriptLoop);

// The compiler may keep the sum in a register and vectorise: that is what plain C++ gets.
void BM_CppLoop(benchmark::State& state) {
    std::array<std::int32_t, script::kGlobalCount> globals{};
    std::int32_t end = kLoopEnd;
    bool right = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(end);
        globals[kSumGlobal] = 0;
        for (std::int32_t i = 1; i <= end; ++i) {
            globals[kSumGlobal] = globals[kSumGlobal] + (i * 7) % 13;
        }
        benchmark::DoNotOptimize(globals.data());
        benchmark::ClobberMemory();
        right = right && globals[kSumGlobal] == expected_sum();
    }
    if (!right) state.SkipWithError("the C++ sum is wrong");
}
BENCHMARK(BM_CppLoop);

// The Lua program: runs the loop in batches of enough runs to last about 20 ms, and prints the
// sum and the fastest batch's seconds per run. The literal mirror keeps the sum in a Lua global
// as the script keeps it in a global of the game; the other keeps it in a local, Lua's fastest.
std::string lua_program(bool sum_in_global) {
    const std::string n = std::to_string(kLoopEnd);
    const std::string body =
        sum_in_global ? "g = 0 for i = 1, " + n + " do g = g + (i * 7) % 13 end return g"
                      : "local s = 0 for i = 1, " + n + " do s = s + (i * 7) % 13 end return s";
    return "local function run() " + body +
           " end "
           "local runs = 1 "
           "while true do "
           "  local t = os.clock() for _ = 1, runs do run() end "
           "  if os.clock() - t >= 0.02 then break end "
           "  runs = runs * 2 "
           "end "
           "local best = math.huge "
           "for _ = 1, 10 do "
           "  local t = os.clock() for _ = 1, runs do run() end "
           "  best = math.min(best, (os.clock() - t) / runs) "
           "end "
           "print(run(), string.format(\"%.9e\", best))";
}

// Seconds per run of the loop in Lua, or nothing when lua5.4 failed or summed wrongly.
std::optional<double> time_lua(bool sum_in_global) {
    const std::string command = std::string(kLua) + " -e '" + lua_program(sum_in_global) + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    long long sum = -1;
    double seconds = 0;
    const int read = std::fscanf(pipe, "%lld %lf", &sum, &seconds);
    const int status = ::pclose(pipe);
    if (read != 2 || status != 0 || sum != expected_sum() || seconds <= 0) return std::nullopt;
    return seconds;
}

// One child process per iteration; the time is Lua's own.
void lua_benchmark(benchmark::State& state, bool sum_in_global) {
    for (auto _ : state) {
        const auto seconds = time_lua(sum_in_global);
        if (!seconds) {
            state.SkipWithError("lua5.4 failed or summed wrongly");
            break;
        }
        state.SetIterationTime(*seconds);
    }
}

// One run of the Lua program is one iteration; its repetitions are interleaved with the others'.
void register_lua_benchmarks() {
    for (const bool sum_in_global : {true, false}) {
        benchmark::RegisterBenchmark(sum_in_global ? "BM_LuaLoop" : "BM_LuaLoopLocal",
                                     lua_benchmark, sum_in_global)
            ->UseManualTime()
            ->Iterations(1);
    }
}

bool prepare_loop() {
    Loop& l = loop();
    l.statements_per_iteration = body_statements(l.game.game.working_directory / "1.ksx");
    if (l.statements_per_iteration <= 0) {
        std::fprintf(stderr, "the loop script did not compile to the expected tree\n");
        return false;
    }
    if (!l.run() || !l.game.errors().empty()) {
        std::fprintf(stderr, "the loop script did not run cleanly: sum %d, %zu script errors\n",
                     l.game.global(kSumGlobal), l.game.errors().size());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!prepare_loop()) return 1;
    const bool have_lua = std::filesystem::exists(kLua);
    if (have_lua) register_lua_benchmarks();
    if (!have_lua) std::printf("%s is not installed: the Lua baseline is skipped\n", kLua);
    namespace bench = vellum::bench;
    // What one statement and one iteration cost is told from the medians.
    bench::Ratio statements{"BM_ScriptLoop: million statements per second",
                            [](const bench::Times& t, std::size_t k) {
                                const double run = bench::time_of(t, "BM_ScriptLoop", k);
                                return run > 0 ? kLoopEnd * loop().statements_per_iteration / run /
                                                     1e6
                                               : -1;
                            }};
    bench::Ratio lua_ns{"BM_LuaLoop: ns per loop iteration", [](const bench::Times& t, std::size_t k) {
                            const double run = bench::time_of(t, "BM_LuaLoop", k);
                            return run > 0 ? run * 1e9 / kLoopEnd : -1;
                        }};
    bench::Ratio script_ns{"BM_ScriptLoop: ns per loop iteration",
                           [](const bench::Times& t, std::size_t k) {
                               const double run = bench::time_of(t, "BM_ScriptLoop", k);
                               return run > 0 ? run * 1e9 / kLoopEnd : -1;
                           }};
    std::printf("script loop: %d iterations a run, %d statements an iteration\n", kLoopEnd,
                loop().statements_per_iteration);
    return bench::run_and_report(argc, argv,
                                 {statements, script_ns, lua_ns,
                                  bench::ratio("BM_ScriptLoop", "BM_LuaLoop", 3.0),
                                  bench::ratio("BM_ScriptLoop", "BM_LuaLoopLocal"),
                                  bench::ratio("BM_ScriptLoop", "BM_CppLoop")});
}
