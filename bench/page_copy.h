#pragma once
// The baseline most rows are measured against: copying one whole page, the least a frame can
// cost. Included by one file of each benchmark program, which registers it once.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "display/pages.h"

namespace vellum::bench {

// A page of varied bytes, made before the timing starts.
inline std::vector<std::uint8_t>& page_source() {
    static std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(display::kPageBytes);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7);
        return b;
    }();
    return bytes;
}

inline void BM_CopyPage(benchmark::State& state) {
    auto& from = page_source();
    std::vector<std::uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * display::kPageBytes);
}

}  // namespace vellum::bench
