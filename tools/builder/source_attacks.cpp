// attacks.txt: every attack of the game (weapon blows, spells, items' effects, enemies' acts).

#include <array>
#include <cctype>

#include "builder/source_context.h"
#include "data/attack_format.h"

namespace vellum::builder::source {
namespace {

using Choices = std::initializer_list<std::pair<const char*, int>>;

// One of the named values, or (where numbers are allowed) a number up to `highest`.
std::int32_t choose(const Setting& v, Choices choices, std::string_view what, int highest = -1) {
    // Names are tried before numbers, so a name made of digits wins: "100" as a base stat finds
    // its entry here and is never parsed as a number.
    for (const auto& [word, value] : choices) {
        if (v.value == word) return value;
    }
    // Only a caller that passes `highest` accepts plain numbers; with the default of -1, "3" ends
    // in the error below. The first character must be a digit, so "-1" is reported as an unknown
    // word and not as a number out of range.
    if (highest >= 0 && !v.value.empty() &&
        (std::isdigit(static_cast<unsigned char>(v.value[0])) != 0)) {
        return parse_number(v.where, v.value, 0, highest, what);
    }
    // Nothing matched, so the names are joined with ", " to show the writer what is accepted.
    // Where numbers are allowed too, the message does not mention them.
    std::string known;
    for (const auto& [word, value] : choices)
        known += std::string(known.empty() ? "" : ", ") + word;
    // There is no return after this call: the function relies on fail leaving by an exception.
    v.where.fail("unknown " + std::string(what) + " \"" + v.value + "\" (one of: " + known + ")");
}

// An initializer_list does not own its elements. These live as long as the program because the
// list is initialised straight from braces at namespace scope; assigning a temporary list to it
// later would leave it dangling. The numbers are the stat numbers of the records, so a new name
// must carry its number and not just its place in the list.
const Choices kStats = {
    {"hp", 0},     {"mp", 1},    {"attack", 2},  {"accuracy", 3},      {"defense", 4},
    {"dodge", 5},  {"magic", 6}, {"will", 7},    {"speed", 8},         {"stat 9", 9},
    {"focus", 10}, {"hits", 11}, {"poison", 12}, {"regeneration", 13}, {"stun", 14},
    {"mute", 15}};

// A list of numbers 0..7, each setting bit first + n.
void numbered_bits(Attack& attack, const std::optional<Setting>& v, int first,
                   std::string_view what, int count = 8) {
    // A setting that is absent leaves the bits as they were.
    if (!v) return;
    // The limit of count - 1 keeps a number inside its own group of bits; a larger one would reach
    // whatever bits follow. With `first` at 40, for instance, "2 5" sets bits 42 and 45. A number
    // given twice sets the same bit again.
    for (const auto& n : words(v->value))
        attack.set_bit(first + parse_number(v->where, n, 0, count - 1, what));
}

}  // namespace

// Turns each section into one record. A setting that is left out keeps the value a new Attack
// starts with, so the blocks below store only what the writer gave. Several blocks depend on an
// earlier one having run, as with palette after picture and caption time after caption.
void read_attacks(Context& ctx, const TextFile& file) {
    using namespace data;
    for (const Section& section : file.sections) {
        Settings s(file, section.body);
        Attack attack;
        // The section's name doubles as the attack's name unless a "name" setting replaces it,
        // which lets the shown name differ from the one in the heading.
        attack.name = section.name;
        if (auto v = s.take("name")) attack.name = v->value;
        // Checked after the replacement, so the limit applies to whichever name is stored. An
        // error points at the section's heading even when the text came from "name".
        check_text(file.at(section.line), attack.name, kAttackNameMax, "attack name");
        if (auto v = s.take("picture")) {
            // The picture brings its own palette along, so a section that names only a picture
            // still gets matching colours.
            attack.picture = ctx.sprite(v->where, SpriteKind::attack, v->value);
            attack.palette = ctx.sprite_palette(SpriteKind::attack, attack.picture);
        }
        // Must come after the picture: an explicit palette replaces the one the sprite brought,
        // and in the other order the sprite's would win.
        if (auto v = s.take("palette")) attack.palette = ctx.palette(v->where, v->value);
        if (auto v = s.take("frames")) {
            // No `highest` is passed here, so only these words are accepted, not raw numbers; the
            // same goes for target, targets, damage and aim below.
            attack.frame_cycle = choose(*v,
                                        {{"forward", kFramesForward},
                                         {"backward", kFramesBackward},
                                         {"to and fro", kFramesToAndFro},
                                         {"random", kFramesRandom}},
                                        "frame cycle");
        }
        if (auto v = s.take("target")) {
            attack.target_class = choose(*v,
                                         {{"opponents", kTargetOpponents},
                                          {"allies", kTargetAllies},
                                          {"self", kTargetSelf},
                                          {"everyone", kTargetEveryone},
                                          {"allies and dead", kTargetAlliesWithDead},
                                          {"other allies", kTargetOtherAllies},
                                          {"last attacker", kTargetLastAttacker},
                                          {"attackers", kTargetThoseWhoHarmed},
                                          {"previous targets", kTargetPreviousTargets},
                                          {"stored targets", kTargetStoredTargets},
                                          {"dead allies", kTargetDeadAllies}},
                                         "target");
        }
        if (auto v = s.take("targets")) {
            attack.target_setting = choose(*v,
                                           {{"one", kTargetOne},
                                            {"all", kTargetAll},
                                            {"one or all", kTargetOneOrAll},
                                            {"random one", kTargetRandomOne},
                                            {"last one", kTargetLastOne}},
                                           "target setting");
        }
        if (auto v = s.take("damage")) {
            attack.damage_formula = choose(*v,
                                           {{"normal", kDamageNormal},
                                            {"weak", kDamageWeak},
                                            {"strong", kDamageStrong},
                                            {"ignores defense", kDamageIgnoresDefense},
                                            {"none", kDamageNone},
                                            {"percent of maximum", kDamagePercentOfMaximum},
                                            {"percent of current", kDamagePercentOfCurrent}},
                                           "damage formula");
        }
        if (auto v = s.take("aim")) {
            attack.aim_formula = choose(*v,
                                        {{"normal", kAimNormal},
                                         {"poor", kAimPoor},
                                         {"bad", kAimBad},
                                         {"never misses", kAimNeverMisses},
                                         {"magic", kAimMagic}},
                                        "aim");
        }
        if (auto v = s.take("base stat")) {
            // "own STAT" takes one of the attacker's stats and is stored as an offset from
            // kBaseStatFirstStat; the other base stats are fixed values of their own. "own
            // defense" loses its first four characters, "defense" gives 4, and the field becomes
            // kBaseStatFirstStat + 4.
            if (v->value.starts_with("own ")) {
                // A copy with a shorter value keeps the original position, so an error in the
                // stat's name still points at this line.
                Setting stat = *v;
                stat.value = v->value.substr(4);
                attack.base_stat = kBaseStatFirstStat + choose(stat, kStats, "stat", 11);
                // The limit of 11 passed to choose holds only for numbers. A name from kStats gets
                // past it: "own poison" yields 12 and has to be stopped here.
                if (attack.base_stat > kBaseStatFirstStat + 11)
                    v->where.fail("own stats go up to hits");
            } else {
                attack.base_stat = choose(*v,
                                          {{"attack", kBaseAttack},
                                           {"magic", kBaseMagic},
                                           {"hp", kBaseHp},
                                           {"lost hp", kBaseLostHp},
                                           {"random", kBaseRandom},
                                           {"100", kBaseHundred},
                                           {"damage dealt", kBaseDamageDealt},
                                           {"damage taken", kBaseDamageTaken},
                                           {"target damage taken", kBaseTargetDamageTaken}},
                                          "base stat");
            }
        }
        // The table holds pointers into this section's `attack`, so it is built anew for each
        // section and must not become static like kEffects below.
        const std::pair<const char*, std::int32_t*> numbers[] = {
            {"mp cost", &attack.mp_cost},
            {"hp cost", &attack.hp_cost},
            {"money cost", &attack.money_cost},
            {"extra damage", &attack.extra_damage},
            {"chain chance", &attack.chain_chance},
            {"delay", &attack.delay},
            {"hits", &attack.hits},
            {"caption delay", &attack.caption_delay}};
        for (const auto& [key, field] : numbers) {
            // The bounds are those of a signed 16-bit word. The key serves as the name in the
            // error message too.
            if (auto v = s.take(key)) *field = parse_number(v->where, v->value, -32768, 32767, key);
        }
        // Stored one higher than the attack's number, so a chain to attack 0 is written as 1 and
        // stays distinct from 0.
        if (auto v = s.take("chain")) attack.chain = ctx.attack(v->where, v->value) + 1;
        if (auto v = s.take("motion")) {
            // Names cover 0 to 8, and any number up to 32767 is accepted as well, so "cast" gives
            // 1 and "12" gives 12.
            attack.motion = choose(*v,
                                   {{"swing", 0},
                                    {"cast", 1},
                                    {"dash", 2},
                                    {"spin", 3},
                                    {"jump", 4},
                                    {"drop", 5},
                                    {"none", 6},
                                    {"cast in place", 7},
                                    {"appear", 8}},
                                   "motion", 32767);
        }
        if (auto v = s.take("pattern")) {
            // As with motion, a number beyond the named ones passes through unchanged.
            attack.pattern = choose(*v,
                                    {{"on target", 0},
                                     {"thrown", 1},
                                     {"drawn back", 2},
                                     {"falling", 3},
                                     {"circling", 4},
                                     {"wave", 5},
                                     {"scattering", 6},
                                     {"missile", 7},
                                     {"falling far", 8},
                                     {"sweep", 9},
                                     {"no picture", 10}},
                                    "pattern", 32767);
        }
        // Numbers may go up to 17, two past the last named stat, "mute" at 15.
        if (auto v = s.take("target stat")) attack.target_stat = choose(*v, kStats, "stat", 17);
        // Unlike the target stat this is shifted by one: "hp" is stored as 1 and "defense" as 5,
        // so no stat chosen here can produce 0.
        if (auto v = s.take("defense stat"))
            attack.defense_stat = choose(*v, kStats, "stat", 17) + 1;
        if (auto v = s.take("effects")) {
            // Holds only constants, so one static table serves all sections.
            static const std::pair<const char*, int> kEffects[] = {
                {"cures", kBitCures},
                {"divided", kBitDivided},
                {"drains", kBitDrains},
                {"unmirrored", kBitUnmirrored},
                {"steals", kBitSteals},
                {"fixed hits", kBitFixedHits},
                {"cancels rewards", kBitCancelsRewards},
                {"show only", kBitShowOnly},
                {"remembers", kBitRemembers},
                {"forgets", kBitForgets},
                {"automatic", kBitAutomaticTargets},
                {"show name", kBitShowName},
                {"no number", kBitNoNumber},
                {"reset stat", kBitResetStat},
                {"exceeds maximum", kBitMayExceedMaximum},
                {"outside battle", kBitOutsideBattle},
                {"hp becomes mp", kBitHpBecomesMp},
                {"no variation", kBitNoVariation},
                {"allows zero", kBitAllowsZero},
                {"escapes", kBitEscapes}};
            for (const auto& effect : split(v->value, ',')) {
                // Effects add up, each setting its own bit, and one unknown word rejects the whole
                // setting instead of being skipped.
                bool known = false;
                for (const auto& [word, bit] : kEffects) {
                    if (effect == word) {
                        attack.set_bit(bit);
                        known = true;
                    }
                }
                if (!known) v->where.fail("unknown effect \"" + effect + "\"");
            }
        }
        numbered_bits(attack, s.take("elements"), kBitElementFirst, "element");
        numbered_bits(attack, s.take("bonus against"), kBitTypeBonusFirst, "enemy type");
        // The two "fails against" settings count different things: this one takes elements, the
        // next one enemy types. Each has its own group of bits.
        numbered_bits(attack, s.take("fails against strong to"), kBitFailsStrongFirst, "element");
        numbered_bits(attack, s.take("fails against"), kBitFailsTypeFirst, "enemy type");
        numbered_bits(attack, s.take("not enemy slots"), kBitNoEnemySlotFirst, "enemy slot");
        // Hero slots are numbered 0..3, hence the count of 4 in place of the default 8.
        numbered_bits(attack, s.take("not hero slots"), kBitNoHeroSlotFirst, "hero slot", 4);
        if (auto v = s.take("caption")) {
            check_text(v->where, v->value, kAttackCaptionMax, "caption");
            attack.caption = v->value;
            // A caption without a "caption time" gets 0, the same value "while playing" stands
            // for. The next block may replace it, so it has to stay after this one.
            attack.caption_time = 0;
        }
        if (auto v = s.take("caption time")) {
            attack.caption_time = v->value == "while playing"
                                      ? 0
                                      : parse_number(v->where, v->value, -1, 32767, "caption time");
        }
        // "mute blocks: no" is checked for spelling but leaves the bit clear, just like leaving
        // the setting out.
        if (auto v = s.take("mute blocks"); v && parse_yes_no(v->where, v->value)) {
            attack.more_bits |= 1 << kMoreBitMuteBlocks;
        }
        if (auto v = s.take("fails if target")) {
            for (const auto& status : split(v->value, ',')) {
                // choose reads one word at a time, so each status goes into a copy of the setting
                // that keeps its position for errors. "poisoned, muted" makes two passes, each
                // adding one bit to more_bits.
                Setting one = *v;
                one.value = status;
                attack.more_bits |= 1 << choose(one,
                                                {{"poisoned", kMoreBitFailsPoisoned},
                                                 {"regenerating", kMoreBitFailsRegenerating},
                                                 {"stunned", kMoreBitFailsStunned},
                                                 {"muted", kMoreBitFailsMuted}},
                                                "status");
            }
        }
        const auto actions = s.take_all("tag");
        // Checked before the loop writes to tag_actions, which is indexed by the same count. The
        // error points at the first action too many.
        if (actions.size() > kAttackTagActions)
            actions[kAttackTagActions].where.fail("at most two tag actions");
        for (std::size_t a = 0; a < actions.size(); ++a) {
            // "set TAG on hit if COND"
            const Setting& v = actions[a];
            // The condition is cut off first, so an " on " inside it cannot be mistaken for the
            // one before the moment.
            const auto [action, condition] = split_if(v.value);
            // The last " on " counts, which lets the part before it contain the word. In "set bell
            // on hit" it is found at 8: the first 8 characters, "set bell", go to ctx.change, and
            // the text from 12, "hit", names the moment.
            const std::size_t on = action.rfind(" on ");
            if (on == std::string::npos)
                v.where.fail("expected \"set TAG on WHEN\" or \"clear TAG on WHEN\"");
            AttackTagAction& out = attack.tag_actions[a];
            out.tag = ctx.change(v.where, action.substr(0, on));
            Setting when = v;
            when.value = trim(action.substr(on + 4));
            out.when = choose(when,
                              {{"use", kTagOnUse},
                               {"hit", kTagOnHit},
                               {"miss", kTagOnMiss},
                               {"kill", kTagOnKill}},
                              "moment");
            // No condition and an explicit "if always" both store 0; anything else is looked up as
            // a condition.
            out.condition = condition.empty() || trim(condition) == "always"
                                ? 0
                                : ctx.condition(v.where, condition);
        }
        attack.words = s.take_word_overrides(kAttackWords);
        // Has to follow every take above. A new setting must be taken before this call, or it
        // counts as left over.
        s.finish();
        // Records are appended in section order, so moving a section changes the position of the
        // attacks around it.
        ctx.game.attacks.push_back(std::move(attack));
    }
}

}  // namespace vellum::builder::source
