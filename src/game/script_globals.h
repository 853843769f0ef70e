#pragma once
// What scripts keep between runs: the 1025 global variables and the 32 plot strings. Text boxes
// read both through their text codes; the interpreter writes them.

#include <array>
#include <cstdint>
#include <string>

namespace vellum::script {

inline constexpr int kGlobalCount = 1025;
inline constexpr int kPlotStringCount = 32;

// Bits of a plot string's style word.
inline constexpr int kStyleShown = 1;
inline constexpr int kStyleFlat = 2;  // flat on its background instead of outlined

struct PlotString {
    std::string text;
    int x = 0;
    int y = 0;
    int foreground = 15;
    int background = 0;
    int style = 0;  // bit 0 shown, bit 1 flat on its background instead of outlined
};

struct Globals {
    std::array<std::int32_t, kGlobalCount> values{};
    std::array<PlotString, kPlotStringCount> plot_strings{};
};

}  // namespace vellum::script
