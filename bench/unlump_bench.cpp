// Unpacking a game against the floor it cannot beat: copying the same archive as one file.
// The figure that matters is the ratio printed at the end, not either time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ratio_reporter.h"
#include "data/archive.h"
#include "data/workdir.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLumpCount = 300;
constexpr std::size_t kArchiveBytes = 50u << 20;

struct Fixture {
    vellum::test::TempDir dir;
    fs::path archive = dir / "bench.rpg";
    fs::path unpacked = dir / "unpacked";
    fs::path copied = dir / "copied.rpg";

    Fixture() {
        // Sizes spread like a real game's: many small records, a few large pictures and songs.
        std::mt19937 random(7);
        std::vector<vellum::test::Lump> lumps;
        std::size_t total = 0;
        for (int i = 0; i < kLumpCount; ++i) {
            std::size_t size = (i % 10 == 0) ? 1000000 + random() % 500000 : random() % 120000;
            lumps.push_back(
                {"bench." + std::to_string(i), std::string(size, static_cast<char>(i))});
            total += size;
        }
        // Top the last lump up so the archive lands near the intended size.
        if (total < kArchiveBytes) lumps.back().data.append(kArchiveBytes - total, 'z');
        vellum::test::write_archive(archive, lumps);
        fs::create_directory(unpacked);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

std::int64_t archive_bytes(const benchmark::State& state) {
    return static_cast<std::int64_t>(state.iterations() * fs::file_size(fixture().archive));
}

// Over the files of the previous iteration, as when the same game is unpacked again.
void BM_Unlump(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) vellum::data::unlump(f.archive, "", f.unpacked);
    state.SetBytesProcessed(archive_bytes(state));
}
BENCHMARK(BM_Unlump)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_CopyArchive(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        fs::copy_file(f.archive, f.copied, fs::copy_options::overwrite_existing);
    }
    state.SetBytesProcessed(archive_bytes(state));
}
BENCHMARK(BM_CopyArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Into an emptied directory, as at start-up.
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
BENCHMARK(BM_UnlumpFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_CopyArchiveFresh(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(f.copied);
        state.ResumeTiming();
        fs::copy_file(f.archive, f.copied, fs::copy_options::overwrite_existing);
    }
    state.SetBytesProcessed(archive_bytes(state));
}
BENCHMARK(BM_CopyArchiveFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    fixture();  // build the archive before anything is timed
    vellum::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("archive: %.1f MB in %d lumps\n",
                static_cast<double>(fs::file_size(fixture().archive)) / 1e6, kLumpCount);
    vellum::bench::print_ratios(reporter, {{"BM_Unlump", "BM_CopyArchive"},
                                           {"BM_UnlumpFresh", "BM_CopyArchiveFresh"}});
    benchmark::Shutdown();
    return 0;
}
