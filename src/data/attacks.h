#pragma once
// Reading attack records (the layout is data/attack_format.h). Battles, the item menu and the
// spell screens all read them here, so the two lumps of a record are joined in one place.

#include <cstdint>
#include <filesystem>
#include <string>

#include "data/attack_format.h"
#include "data/records.h"

namespace vellum::data {

// The whole attack: `out` (at least kAttackWords words) is zeroed, then words 0..39 come from
// GamePrefix + ".dt6" and words 40 on from "attack.bin" in the working directory, as many as
// "binsize.bin" gives it. Missing files and records leave those words 0.
void load_attack(const std::filesystem::path& working_directory, const std::string& game_prefix,
                 std::int64_t attack, WordSpan out);

// Words 0..39 alone (names, targets, costs, the delay): what menus need. Zeroed first too.
void load_attack_record(const std::string& game_prefix, std::int64_t attack, WordSpan out);

// The name (words 24..35, at most 10 characters) and the caption (words 37..56, at most 38),
// with lengths held to their fields and codes outside 0..255 left out.
std::string attack_name(ConstWordSpan attack);
std::string attack_caption(ConstWordSpan attack);

// Attack bit 0..63 of words 20..23; 0 outside.
int attack_bit(ConstWordSpan attack, int bit);

}  // namespace vellum::data
