// Unpacking a game into an emptied directory, as start-up does, against the fair floor: `cp -r`
// of the unpacked tree into an emptied directory, which also creates every file and writes
// every byte. The figure that matters is the ratio printed at the end, not either time.
//
// The archive is 200 MB in 1,200 lumps, sized like a real game's: many small records, a few
// large pictures and songs. `--archive_mb=N` makes a smaller one (the test command's brief run).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "data/archive.h"
#include "data/workdir.h"
#include "ratio_reporter.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::size_t archive_mb = 200;

struct Fixture {
    vellum::test::TempDir dir;
    fs::path archive = dir / "bench.rpg";
    fs::path unpacked = dir / "unpacked";
    fs::path source = dir / "source";  // the unpacked tree that cp copies
    fs::path copied = dir / "copied";
    int lumps = 0;

    Fixture() {
        const std::size_t bytes = archive_mb << 20;
        lumps = static_cast<int>(std::max<std::size_t>(6 * archive_mb, 12));
        // One lump in ten is large; the others share what is left.
        const std::size_t large = bytes / 2 / static_cast<std::size_t>(lumps / 10);
        const std::size_t small = bytes / 2 / static_cast<std::size_t>(lumps - lumps / 10);
        std::mt19937 random(7);
        std::vector<vellum::test::Lump> contents;
        for (int i = 0; i < lumps; ++i) {
            const std::size_t mean = i % 10 == 0 ? large : small;
            const std::size_t size = mean / 2 + random() % (mean + 1);
            std::string data(size, '\0');
            for (std::size_t b = 0; b < size; b += 64) data[b] = static_cast<char>(random());
            contents.push_back({"bench." + std::to_string(i), std::move(data)});
        }
        vellum::test::write_archive(archive, contents);
        fs::create_directory(unpacked);
        fs::create_directory(source);
        vellum::data::unlump(archive, "", source);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

std::int64_t archive_bytes(const benchmark::State& state) {
    return static_cast<std::int64_t>(state.iterations() * fs::file_size(fixture().archive));
}

void BM_UnlumpFresh(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        vellum::data::delete_regular_files(f.unpacked);
        state.ResumeTiming();
        vellum::data::unlump(f.archive, "", f.unpacked);
    }
    state.SetBytesProcessed(archive_bytes(state));
}
BENCHMARK(BM_UnlumpFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// cp -r as a child process, which it is for anyone who runs it; its start is a millisecond
// against a second of copying.
void BM_CopyTree(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string command = "cp -r '" + f.source.string() + "' '" + f.copied.string() + "'";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(f.copied);
        state.ResumeTiming();
        const int status = std::system(command.c_str());
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cp -r failed");
            break;
        }
    }
    state.SetBytesProcessed(archive_bytes(state));
}
BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Our own option first, before Google Benchmark sees the rest.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--archive_mb=", 13) == 0) {
            archive_mb = std::max(1ul, std::strtoul(argv[i] + 13, nullptr, 10));
        } else {
            args.push_back(argv[i]);
        }
    }
    const Fixture& f = fixture();  // the archive and the tree are made before anything is timed
    std::printf("archive: %.1f MB in %d lumps\n",
                static_cast<double>(fs::file_size(f.archive)) / 1e6, f.lumps);
    namespace bench = vellum::bench;
    // Throughput is bytes over time: unpacking's is at least 0.9 x cp's when its time is at most
    // 1 / 0.9 x cp's.
    bench::Ratio throughput{"throughput BM_UnlumpFresh / BM_CopyTree",
                            [](const bench::Times& t, std::size_t k) {
                                const double unlump = bench::time_of(t, "BM_UnlumpFresh", k);
                                const double copy = bench::time_of(t, "BM_CopyTree", k);
                                return unlump > 0 && copy > 0 ? copy / unlump : -1;
                            },
                            0.9, true};
    return bench::run_and_report(static_cast<int>(args.size()), args.data(), {throughput});
}
