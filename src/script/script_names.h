#pragma once
// The numbers of the compiled statement tree and the names the assembler gives them. Plain
// data with no other dependency, so that the interpreter can share the very same numbers.

#include <array>
#include <cstdint>
#include <string_view>

namespace vellum::script {

// Word 0 of a statement. Wide enough that any code word converts to it unchanged, so that a
// switch on it still tells an unknown kind from a known one.
enum class Kind : std::int32_t {
    kInvalid = 0,
    kNumber = 1,
    kFlow = 2,
    kGlobal = 3,
    kLocal = 4,
    kMath = 5,
    kCommand = 6,
    kCall = 7,
};

// Word 1 of a flow statement. The interpreter knows return, if, for and while; every other
// code is a block whose arguments run in order. The assembler writes do, then and else blocks
// with codes of their own so that a listing shows where a block came from.
inline constexpr std::int16_t kFlowDo = 0;
inline constexpr std::int16_t kFlowThen = 1;
inline constexpr std::int16_t kFlowElse = 2;
inline constexpr std::int16_t kFlowReturn = 3;
inline constexpr std::int16_t kFlowIf = 4;
inline constexpr std::int16_t kFlowFor = 7;
inline constexpr std::int16_t kFlowWhile = 10;

// Variable ids, as for's counter and the assigning operators take them: 0..1024 a global,
// -k local k - 1.
inline constexpr std::int32_t kLastGlobal = 1024;
inline constexpr std::int32_t local_variable_id(std::int32_t local) {
    return -local - 1;
}

// The interpreter gathers at most this many arguments for a math or command statement.
inline constexpr int kMaxCommandArgs = 33;

// Word 1 of a math statement.
enum class Op : std::int32_t {
    kRandom = 0,
    kPower = 1,
    kRemainder = 2,
    kDivide = 3,
    kMultiply = 4,
    kSubtract = 5,
    kAdd = 6,
    kXor = 7,
    kOr = 8,
    kAnd = 9,
    kEqual = 10,
    kNotEqual = 11,
    kLess = 12,
    kGreater = 13,
    kLessOrEqual = 14,
    kGreaterOrEqual = 15,
    kAssign = 16,
    kIncrement = 17,
    kDecrement = 18,
};

struct OperatorName {
    Op number;
    std::string_view name;
};

// Every operator takes two arguments.
inline constexpr std::array<OperatorName, 19> kOperators = {{
    {Op::kRandom, "random"},
    {Op::kPower, "power"},
    {Op::kRemainder, "remainder"},
    {Op::kDivide, "divide"},
    {Op::kMultiply, "multiply"},
    {Op::kSubtract, "subtract"},
    {Op::kAdd, "add"},
    {Op::kXor, "xor"},
    {Op::kOr, "or"},
    {Op::kAnd, "and"},
    {Op::kEqual, "equal"},
    {Op::kNotEqual, "not_equal"},
    {Op::kLess, "less"},
    {Op::kGreater, "greater"},
    {Op::kLessOrEqual, "less_or_equal"},
    {Op::kGreaterOrEqual, "greater_or_equal"},
    {Op::kAssign, "assign"},
    {Op::kIncrement, "increment"},
    {Op::kDecrement, "decrement"},
}};
inline constexpr int kOperatorArgs = 2;

// Argument 0 of these is a variable id, not a value.
constexpr bool assigns(Op op) {
    return op == Op::kAssign || op == Op::kIncrement || op == Op::kDecrement;
}

struct CommandName {
    std::int16_t number;
    std::string_view name;
    std::int8_t min_args;  // what a call by name must supply
    std::int8_t max_args;
};

// Every command the player knows. Numbers 0, 14, 36, 149, 156, 183..186, 189..199 and those
// above 232 do nothing and have no name. Where two numbers do the same (57 and 118, 58 and 119,
// 62 and 168, 63 and 169) the second carries a "_2".
inline constexpr std::array<CommandName, 213> kCommands = {{
    {1, "wait", 1, 1},
    {2, "wait_for_all", 0, 0},
    {3, "wait_for_hero", 1, 1},
    {4, "wait_for_npc", 1, 1},
    {5, "suspend_npcs", 0, 0},
    {6, "suspend_player", 0, 0},
    {7, "resume_npcs", 0, 0},
    {8, "resume_player", 0, 0},
    {9, "wait_for_key", 1, 1},
    {10, "walk_hero", 3, 3},
    {11, "show_text_box", 1, 1},
    {12, "check_tag", 1, 1},
    {13, "set_tag", 2, 2},
    {15, "use_door", 1, 1},
    {16, "fight", 1, 1},
    {17, "add_item", 2, 2},
    {18, "remove_item", 2, 2},
    {19, "first_hero", 0, 0},
    {20, "add_gold", 1, 1},
    {21, "take_gold", 1, 1},
    {22, "pay_gold", 1, 1},
    {23, "unequip", 2, 2},
    {24, "equip", 3, 3},
    {25, "set_hero_frame", 2, 2},
    {26, "set_npc_frame", 2, 2},
    {27, "suspend_overlay", 0, 0},
    {28, "play_song", 1, 1},
    {29, "pause_music", 0, 0},
    {30, "key_state", 1, 1},
    {31, "hero_place", 1, 1},
    {32, "show_backdrop", 1, 1},
    {33, "hide_backdrop", 0, 0},
    {34, "leave_vehicle", 0, 0},
    {35, "activate_npc", 1, 1},
    {37, "open_shop", 1, 1},
    {38, "camera_follow_hero", 1, 1},
    {39, "camera_follow_npc", 1, 1},
    {40, "pan_camera", 3, 3},
    {41, "glide_camera", 3, 3},
    {42, "wait_for_camera", 0, 0},
    {43, "hero_tile_x", 1, 1},
    {44, "hero_tile_y", 1, 1},
    {45, "npc_tile_x", 1, 1},
    {46, "npc_tile_y", 1, 1},
    {47, "suspend_obstruction", 0, 0},
    {48, "resume_obstruction", 0, 0},
    {49, "suspend_hero_walls", 0, 0},
    {50, "suspend_npc_walls", 0, 0},
    {51, "resume_hero_walls", 0, 0},
    {52, "walk_npc", 3, 3},
    {53, "set_hero_facing", 2, 2},
    {54, "set_npc_facing", 2, 2},
    {55, "default_weapon", 1, 1},
    {56, "set_default_weapon", 2, 2},
    {57, "suspend_followers", 0, 0},
    {58, "resume_followers", 0, 0},
    {59, "wait_for_text_box", 0, 0},
    {60, "equip_slot_for", 2, 2},
    {61, "teleport", 3, 3},
    {62, "suspend_random_battles", 0, 0},
    {63, "resume_random_battles", 0, 0},
    {64, "hero_stat", 3, 3},
    {65, "resume_overlay", 0, 0},
    {66, "add_hero", 1, 1},
    {67, "remove_hero", 1, 1},
    {68, "hero_to_reserve", 1, 1},
    {69, "hero_to_party", 1, 1},
    {70, "party_room", 0, 0},
    {71, "lock_hero", 1, 1},
    {72, "unlock_hero", 1, 1},
    {73, "game_over", 0, 0},
    {74, "set_death_script", 1, 1},
    {75, "fade_out", 3, 3},
    {76, "fade_in", 0, 0},
    {77, "show_number", 1, 1},
    {78, "set_npc_field", 3, 3},
    {79, "hide_number", 0, 0},
    {80, "map_number", 0, 0},
    {81, "set_hero_speed", 2, 2},
    {82, "item_count", 1, 1},
    {83, "set_hero_stat", 4, 4},
    {84, "suspend_box_advance", 0, 0},
    {85, "resume_box_advance", 0, 0},
    {86, "advance_text_box", 0, 0},
    {87, "place_hero", 3, 3},
    {88, "place_npc", 3, 3},
    {89, "swap_party_slots", 2, 2},
    {90, "find_hero", 1, 1},
    {91, "equipped_item", 2, 2},
    {92, "play_days", 0, 0},
    {93, "play_hours", 0, 0},
    {94, "play_minutes", 0, 0},
    {95, "resume_npc_walls", 0, 0},
    {96, "set_hero_height", 2, 2},
    {97, "read_map_tile", 2, 2},
    {98, "write_map_tile", 3, 3},
    {99, "read_pass_tile", 2, 2},
    {100, "write_pass_tile", 3, 3},
    {101, "npc_facing", 1, 1},
    {102, "hero_facing", 1, 1},
    {103, "reload_palette", 0, 0},
    {104, "add_to_palette", 5, 5},
    {105, "palette_component", 2, 2},
    {106, "set_palette_component", 3, 3},
    {107, "show_palette", 0, 0},
    {108, "seed_random", 1, 1},
    {109, "grey_palette", 2, 2},
    {110, "set_hero_picture", 3, 3},
    {111, "set_hero_palette", 3, 3},
    {112, "hero_picture", 2, 2},
    {113, "hero_palette", 2, 2},
    {114, "read_global", 1, 1},
    {115, "write_global", 2, 2},
    {116, "hero_is_moving", 1, 1},
    {117, "npc_is_still", 1, 1},
    {118, "suspend_followers_2", 0, 0},
    {119, "resume_followers_2", 0, 0},
    {120, "npc_copy", 2, 2},
    {121, "npc_at_tile", 3, 3},
    {122, "npc_definition", 1, 1},
    {123, "count_npcs", 1, 1},
    {124, "change_npc", 2, 2},
    {125, "create_npc", 4, 4},
    {126, "free_npc", 1, 1},
    {127, "learn_spell", 3, 3},
    {128, "forget_spell", 2, 2},
    {129, "read_spell", 3, 3},
    {130, "write_spell", 4, 4},
    {131, "knows_spell", 2, 2},
    {132, "can_learn_spell", 3, 3},
    {133, "hero_in_slot", 1, 1},
    {134, "hero_at_place", 1, 1},
    {135, "place_hero_pixel", 3, 3},
    {136, "place_npc_pixel", 3, 3},
    {137, "stop_camera", 2, 2},
    {138, "hero_pixel_x", 1, 1},
    {139, "hero_pixel_y", 1, 1},
    {140, "npc_pixel_x", 1, 1},
    {141, "npc_pixel_y", 1, 1},
    {142, "camera_x", 0, 0},
    {143, "camera_y", 0, 0},
    {144, "load_tile_set", 1, 1},
    {145, "pick_hero", 0, 0},
    {146, "name_hero", 1, 1},
    {147, "read_general", 1, 1},
    {148, "write_general", 2, 2},
    {150, "status_screen", 1, 1},
    {151, "show_minimap", 0, 0},
    {152, "spell_menu", 1, 1},
    {153, "item_menu", 0, 0},
    {154, "equipment_menu", 1, 1},
    {155, "save_menu", 0, 0},
    {157, "order_menu", 0, 0},
    {158, "team_menu", 0, 0},
    {159, "init_mouse", 0, 0},
    {160, "mouse_x", 0, 0},
    {161, "mouse_y", 0, 0},
    {162, "mouse_button", 1, 1},
    {163, "move_mouse", 2, 2},
    {164, "limit_mouse", 4, 4},
    {165, "npc_at_pixel", 3, 3},
    {166, "save_to_slot", 1, 1},
    {167, "last_save_slot", 0, 0},
    {168, "suspend_random_battles_2", 0, 0},
    {169, "resume_random_battles_2", 0, 0},
    {170, "save_menu_if", 1, 1},
    {171, "slot_has_save", 1, 1},
    {172, "read_saved_globals", 3, 3},
    {173, "write_saved_globals", 3, 3},
    {174, "load_from_slot", 1, 1},
    {175, "delete_save", 1, 1},
    {176, "run_script", 1, kMaxCommandArgs},
    {177, "npc_is_moving", 1, 1},
    {178, "read_map_header", 1, 1},
    {179, "write_map_header", 2, 2},
    {180, "map_width", 0, 0},
    {181, "map_height", 0, 0},
    {182, "read_npc_field", 2, 2},
    {187, "music_volume", 0, 0},
    {188, "set_music_volume", 1, 1},
    {200, "clock_hour", 0, 0},
    {201, "clock_minute", 0, 0},
    {202, "clock_second", 0, 0},
    {203, "current_song", 0, 0},
    {204, "hero_name_to_string", 2, 2},
    {205, "string_to_hero_name", 2, 2},
    {206, "item_name_to_string", 2, 2},
    {207, "map_name_to_string", 2, 2},
    {208, "attack_name_to_string", 2, 2},
    {209, "global_text_to_string", 2, 2},
    {210, "show_string", 1, 1},
    {211, "clear_string", 1, 1},
    {212, "append_char", 2, 2},
    {213, "append_number", 2, 2},
    {214, "copy_string", 2, 2},
    {215, "append_string", 2, 2},
    {216, "string_length", 1, 1},
    {217, "delete_char", 2, 2},
    {218, "replace_char", 3, 3},
    {219, "char_at", 2, 2},
    {220, "set_string_position", 3, 3},
    {221, "set_string_bit", 3, 3},
    {222, "string_bit", 2, 2},
    {223, "set_string_colour", 3, 3},
    {224, "string_x", 1, 1},
    {225, "string_y", 1, 1},
    {226, "date_month", 0, 0},
    {227, "date_day", 0, 0},
    {228, "date_year", 0, 0},
    {229, "strings_equal", 2, 2},
    {230, "read_enemy", 2, 2},
    {231, "write_enemy", 3, 3},
    {232, "trace_string", 1, 1},
}};

constexpr const OperatorName* find_operator(std::string_view name) {
    for (const auto& op : kOperators) {
        if (op.name == name) return &op;
    }
    return nullptr;
}

constexpr const OperatorName* operator_by_number(std::int32_t number) {
    for (const auto& op : kOperators) {
        if (static_cast<std::int32_t>(op.number) == number) return &op;
    }
    return nullptr;
}

constexpr const CommandName* find_command(std::string_view name) {
    for (const auto& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

constexpr const CommandName* command_by_number(std::int32_t number) {
    for (const auto& command : kCommands) {
        if (command.number == number) return &command;
    }
    return nullptr;
}

namespace detail {
template <typename Table>
constexpr bool numbers_rise_and_names_differ(const Table& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0 && table[i].number <= table[i - 1].number) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (table[i].name == table[j].name) return false;
        }
    }
    return true;
}
}  // namespace detail

static_assert(detail::numbers_rise_and_names_differ(kOperators));
static_assert(detail::numbers_rise_and_names_differ(kCommands));
static_assert(
    [] {
        for (const auto& op : kOperators) {
            if (find_command(op.name) != nullptr) return false;
        }
        return true;
    }(),
    "a call by name must not be able to mean two things");

}  // namespace vellum::script
