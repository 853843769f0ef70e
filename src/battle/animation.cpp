/*
 * Compiles an attack into a list of integer commands and plays it on the battle's sprites over
 * many calls. build_animation loads the attack's record and pictures, filters the targets, has
 * Script write the commands and pushes them in reverse onto the script machine's stack.
 * play_animation pops and executes them until one asks for a wait, and goes on at a later call.
 * update_sprites has to run between those calls, since it counts down the motion the script waits
 * for. The depth b.base_depth marks where the script ends on the stack.
 */
#include "battle/animation.h"

#include <algorithm>
#include <cmath>

#include "battle/attacks.h"
#include "battle/combatants.h"
#include "data/attacks.h"
#include "data/debug_log.h"
#include "data/numbers.h"
#include "display/palette.h"
#include "display/pictures.h"
#include "display/sprites.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "script/memory.h"

namespace vellum::battle {
namespace {

using namespace data;

constexpr int kSpritePage = 3;
constexpr int kPictureRow = 144;
constexpr int kWeaponRow = 156;
constexpr int kPicturePalette = 53;
constexpr int kWeaponPalette = 52;
// Enemy k's pixels start at row 64 + 10k of the sprite page, so those of enemy 3 start at row 94.
// update_sprites erases dying enemies there.
constexpr int kEnemyRow = 64;

struct Point {
    int x, y;
};

// Writes the script in playing order.
class Script {
  public:
    // Sprite positions are read while the script is being written, before any command runs.
    // Coordinates in the script therefore start from where everyone stands before the attack, and
    // later steps must allow for the attacker having moved.
    Script(game::Game& game, BattleState& b, int hits) : game_(game), b_(b), hits_(hits) {
        a_ = b.attacker;
        hero_ = is_hero(a_);
        const auto& list = target_list(b, a_);
        for (int t : list) {
            // The first negative entry ends the list; build_animation has already closed the gaps
            // and put the -1 there.
            if (t < 0) break;
            targets_.push_back(t);
        }
        // Heroes stand on the right, so their pictures enter at x 320 (near_), fly left and leave
        // at -50 (far_); an enemy's go the other way. s_ is the offset from the attacker to a
        // picture launched from its front.
        s_ = hero_ ? -50 : 50;
        far_ = hero_ ? -50 : 320;
        near_ = hero_ ? 320 : -50;
        m_ = !hero_ && attack_bit(b.attack, kBitUnmirrored) == 0 ? 1 : 0;
        hurt_ = attack_bit(b.attack, kBitCures) != 0 ? 2 : 5;
        motion_ = attack_word(b, kAttackMotion);
    }

    std::vector<std::int32_t> build() {
        const int pattern = attack_word(b_, kAttackPattern);
        const int n = static_cast<int>(targets_.size());
        switch (pattern) {
            case 0:
            case 3:
            case 6:
                on_target(pattern);
                break;
            case 4:
                if (n >= 2) {
                    on_target(pattern);
                } else {
                    // With fewer than two targets the circling pattern gives way to eight pictures
                    // closing in on the one target.
                    ring();
                }
                break;
            case 1:
            case 2:
            case 8:
                thrown(pattern);
                break;
            case 7:
                missile();
                break;
            case 9:
                sweep();
                break;
            case 5:
                wave();
                break;
            // Pattern 10 uses no attack pictures. Its strikes carry no recoil and no hurt frame,
            // so there is nothing to recover and it skips the shared ending below.
            case 10:
                start();
                for (int h = 0; h < hits_; ++h) {
                    swing();
                    for (int t : targets_) emit({kCmdStrike, t});
                    emit({kCmdHide, kWeaponSprite});
                }
                finish_return();
                emit({kCmdEnd});
                return out_;
            default:
                // Other patterns have no commands: the empty script ends the attack at once.
                return {kCmdEnd};
        }
        finish_return();
        for (int t : targets_) emit({kCmdFrame, t, 0});
        emit({kCmdEnd});
        return out_;
    }

  private:
    void emit(std::initializer_list<std::int32_t> command) { out_.insert(out_.end(), command); }

    // Targets beyond the last picture share it, which keeps the sprite number within the picture
    // sprites.
    int picture(int i) const { return kFirstPicture + std::min(i, kPictures - 1); }
    const BattleSprite& spr(int c) const { return sprite(b_, c); }
    int recoil(int t) const { return is_hero(t) ? 3 : -3; }
    // Lines up the bottom of a 48-pixel-high area with the target's bottom: a target at y 100 with
    // height 32 gives y 84. A hero aiming at himself is shifted 20 to the left, the distance
    // hero_step_out covers, because his sprite has not moved yet when this is read.
    Point base(int t) const {
        const int o = hero_ && t == a_ && motion_ != 7 ? -20 : 0;
        return {spr(t).x + o, spr(t).y + spr(t).height - 48};
    }
    int t0() const { return targets_.empty() ? a_ : targets_[0]; }
    // The resting place of the attacker, by the same formulas as end_command; the two must agree
    // or the attacker jumps when the script ends. Hero 2 rests at (256, 122).
    Point home() const {
        if (hero_) return {240 + 8 * a_, 82 + 20 * a_};
        const int k = a_ - kFirstEnemy;
        return {b_.formation[static_cast<std::size_t>(formation_slot_word(k, kSlotX))],
                b_.formation[static_cast<std::size_t>(formation_slot_word(k, kSlotY))]};
    }

    // Strikes and knocks the target back, away from its foes: three steps of 2 pixels, so a hero
    // ends 6 to the right and an enemy 6 to the left. The matching move back is written
    // separately, by recover_group or by the pattern itself.
    void strike_triple(int t) {
        emit({kCmdStrike, t});
        emit({kCmdMove, t, recoil(t), 0, 2, 0});
        emit({kCmdFrame, t, hurt_});
    }
    void strike_group() {
        for (int t : targets_) strike_triple(t);
    }
    // Undoes strike_group's recoil with the opposite count and hides one picture per target.
    // Patterns that use more pictures than targets have to hide theirs themselves.
    void recover_group() {
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            const int t = targets_[i];
            emit({kCmdHide, picture(static_cast<int>(i))});
            emit({kCmdMove, t, -recoil(t), 0, 2, 0});
            emit({kCmdFrame, t, 0});
        }
    }

    void hero_step_out() {
        emit({kCmdStand, a_});
        // Five steps of 4 pixels, so the hero comes forward by 20. The negative sign is on the
        // count, not on the speed.
        emit({kCmdMove, a_, -5, 0, 4, 0});
        emit({kCmdWaitMotion});
    }
    // Brings a hero into position once, before the first hit; enemies make their approach inside
    // swing instead. Motions that fall to the default start from where the hero stands.
    void start() {
        if (!hero_) return;
        const BattleSprite& t = spr(t0());
        const BattleSprite& a = spr(a_);
        switch (motion_) {
            case 0:
            case 1:
            case 3:
            case 4:
                hero_step_out();
                break;
            case 2:
                // Walks up to the right edge of the first target, with the feet 2 pixels below the
                // target's bottom.
                emit({kCmdMoveTo, a_, t.x + t.width, t.y + t.height - a.height + 2, 6, 6});
                emit({kCmdWaitMotion});
                break;
            case 8:
                emit({kCmdPlace, a_, t.x + t.width, t.y + t.height - a.height, 0});
                break;
            default:
                break;
        }
    }
    // Shows the weapon raised behind the hero, then swung in front, and leaves it visible: the
    // pattern that called swing hides it afterwards. In motion 0 the x values are based on the
    // place before the step forward. For a hero at 240 who has stepped to 220, the weapon goes to
    // 244 and then 200, which is 24 behind him and 20 ahead, the same offsets as in motion 2.
    void weapon_swing(int raised_x, int swung_x, int y) {
        emit({kCmdFrame, a_, 0});
        emit({kCmdWait, 3});
        emit({kCmdFrame, a_, 2});
        emit({kCmdPlace, kWeaponSprite, raised_x, y, 0});
        emit({kCmdFrame, kWeaponSprite, 0});
        emit({kCmdShow, kWeaponSprite});
        emit({kCmdWait, 3});
        emit({kCmdFrame, a_, 3});
        emit({kCmdPlace, kWeaponSprite, swung_x, y, 0});
        emit({kCmdFrame, kWeaponSprite, 1});
    }
    void cast_swing() {
        emit({kCmdFrame, a_, 0});
        emit({kCmdWait, 3});
        emit({kCmdFrame, a_, 4});
        emit({kCmdWait, 3});
    }
    // Written once per hit, after start and before the strikes. It covers the attacker's own
    // gesture; the pictures belong to the pattern.
    void swing() {
        const BattleSprite& a = spr(a_);
        const BattleSprite& t = spr(t0());
        if (hero_) {
            switch (motion_) {
                case 0:
                case 8:
                    weapon_swing(a.x + 4, a.x - 40, a.y);
                    break;
                case 1:
                case 7:
                    cast_swing();
                    break;
                case 2: {
                    const int y = t.y + t.height - a.height + 2;
                    weapon_swing(t.x + t.width + 24, t.x + t.width - 20, y);
                    break;
                }
                case 3:
                    for (int i = 0; i < 3; ++i) {
                        emit({kCmdPlace, a_, a.x, a.y, 1});
                        emit({kCmdPlace, kWeaponSprite, a.x + 40, a.y, 0});
                        emit({kCmdFrame, kWeaponSprite, 0});
                        emit({kCmdWait, 1});
                        emit({kCmdPlace, a_, a.x, a.y, 0});
                        emit({kCmdPlace, kWeaponSprite, a.x - 40, a.y, 0});
                        emit({kCmdFrame, kWeaponSprite, 1});
                        emit({kCmdWait, 1});
                    }
                    break;
                // Leaps up and out of sight: ten steps of 20 reach height 200 while the sideways
                // move takes seven, and kCmdWaitMotion waits for the longer. The attacker stays
                // hidden at that height, which is where motion 5 begins.
                case 4:
                    emit({kCmdFrame, a_, 4});
                    emit({kCmdMoveTo, a_, a.x - 40, a.y, 7, 7});
                    emit({kCmdRise, a_, 10, 20});
                    emit({kCmdWaitMotion});
                    emit({kCmdHide, a_});
                    emit({kCmdFrame, a_, 0});
                    break;
                // Comes down on the first target. The height is set before the sprite is shown, so
                // it first appears 200 up, and ten steps of -20 bring it to 0.
                case 5:
                    emit({kCmdHeight, a_, 200});
                    emit({kCmdFrame, a_, 2});
                    emit({kCmdShow, a_});
                    emit({kCmdPlace, a_, t.x, t.y, 0});
                    emit({kCmdRise, a_, -10, 20});
                    emit({kCmdWaitMotion});
                    emit({kCmdFrame, a_, 5});
                    break;
                default:
                    break;
            }
            return;
        }
        switch (motion_) {
            case 0:
            case 1:
                // An enemy has no weapon or casting frames to show, so a one-tick hop of 2 pixels
                // marks its action.
                emit({kCmdHeight, a_, 2});
                emit({kCmdWait, 1});
                emit({kCmdHeight, a_, 0});
                break;
            case 2:
                emit({kCmdMoveTo, a_, t.x - a.width, t.y + t.height - a.height + 2, 6, 6});
                emit({kCmdWaitMotion});
                break;
            case 3:
                for (int i = 0; i < 3; ++i) {
                    emit({kCmdPlace, a_, a.x, a.y, 1});
                    emit({kCmdWait, 1});
                    emit({kCmdPlace, a_, a.x, a.y, 0});
                    emit({kCmdWait, 1});
                }
                break;
            case 4:
                emit({kCmdMoveTo, a_, a.x + 50, a.y, 7, 7});
                emit({kCmdRise, a_, 10, 20});
                emit({kCmdWaitMotion});
                emit({kCmdHide, a_});
                break;
            case 5:
                emit({kCmdHeight, a_, 200});
                emit({kCmdShow, a_});
                emit({kCmdPlace, a_, t.x, t.y, 0});
                emit({kCmdRise, a_, -10, 20});
                emit({kCmdWaitMotion});
                break;
            default:
                break;
        }
    }
    // Walks the attacker back after the last hit. Motions without a case here rely on end_command
    // to put the attacker back in place.
    void finish_return() {
        const Point h = home();
        if (hero_) {
            switch (motion_) {
                case 0:
                case 1:
                    emit({kCmdStand, a_});
                    emit({kCmdMove, a_, 5, 0, 4, 0});
                    emit({kCmdWaitMotion});
                    emit({kCmdFrame, a_, 0});
                    break;
                case 2:
                case 5:
                    // kCmdStand toggles walking, so kCmdFrame first clears it; otherwise a hero
                    // still marked as walking would stop stepping on the way home.
                    emit({kCmdFrame, a_, 0});
                    emit({kCmdStand, a_});
                    emit({kCmdHeight, a_, 0});
                    emit({kCmdMoveTo, a_, h.x, h.y, 6, 6});
                    emit({kCmdWaitMotion});
                    emit({kCmdFrame, a_, 0});
                    break;
                default:
                    break;
            }
            return;
        }
        if (motion_ == 2 || motion_ == 5) {
            emit({kCmdHeight, a_, 0});
            emit({kCmdMoveTo, a_, h.x, h.y, 6, 6});
            emit({kCmdWaitMotion});
        }
    }

    // Patterns 0, 3, 4 and 6, in which each picture begins at or around its own target. All are
    // placed while still hidden, before the attacker moves, and shown at each hit after the swing.
    void on_target(int pattern) {
        const int e = hero_ ? 0 : 1;
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            const int t = targets_[i], p = picture(static_cast<int>(i));
            const Point bp = base(t);
            // Pattern 4 starts above the target, at a distance equal to the target's width.
            if (pattern == 4) {
                emit({kCmdPlace, p, bp.x, bp.y - spr(t).width, e});
            } else {
                emit({kCmdPlace, p, bp.x, bp.y, e});
            }
            // Pattern 3 hangs the picture 180 above the target; kCmdRise with a count of -10 then
            // drops it 20 a step.
            if (pattern == 3) emit({kCmdHeight, p, 180});
        }
        start();
        for (int h = 0; h < hits_; ++h) {
            swing();
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                const int t = targets_[i], p = picture(static_cast<int>(i));
                const Point bp = base(t);
                emit({kCmdShow, p});
                if (pattern == 4) emit({kCmdMoveTo, p, bp.x - spr(t).width, bp.y, 3, 3});
                if (pattern == 3) emit({kCmdRise, p, -10, 20});
                if (pattern == 6) {
                    // Pattern 6 scatters the pictures. The points are drawn now, while compiling,
                    // and a braced list is evaluated left to right, so x is drawn before y;
                    // reordering would change what a given random sequence produces.
                    emit({kCmdMoveTo, p, static_cast<int>(random_int(game_.random, 270)),
                          static_cast<int>(random_int(game_.random, 150)), 6, 6});
                }
            }
            emit({kCmdWait, 2});
            if (pattern == 3) emit({kCmdWait, 3});
            emit({kCmdFrame, a_, 0});
            emit({kCmdHide, kWeaponSprite});
            if (pattern == 4) {
                // The rest of one lap. With a width of 32 the offsets run from (0, -32) to (-32,
                // 0) by the move above, then (0, 32), (32, 0) and back to (0, -32). The wait after
                // each leg covers all targets together, so their pictures circle in step.
                const std::pair<int, int> legs[] = {{0, 1}, {1, 0}, {0, -1}};
                for (const auto& [dx, dy] : legs) {
                    for (std::size_t i = 0; i < targets_.size(); ++i) {
                        const int t = targets_[i];
                        const Point bp = base(t);
                        const int w = spr(t).width;
                        emit({kCmdMoveTo, picture(static_cast<int>(i)), bp.x + dx * w,
                              bp.y + dy * w, 3, 3});
                    }
                    emit({kCmdWaitMotion});
                }
            }
            strike_group();
            if (pattern != 4) emit({kCmdWait, 3});
            recover_group();
            emit({kCmdWait, 2});
        }
    }

    // Eight pictures close in on the first target from all sides. They are placed again for each
    // hit because the previous one left them gathered at the centre.
    void ring() {
        static constexpr Point kRing[8] = {{0, -50}, {30, -30}, {50, 0},  {30, 30},
                                           {0, 50},  {-30, 30}, {-50, 0}, {-30, -30}};
        const Point bp = base(t0());
        start();
        for (int h = 0; h < hits_; ++h) {
            for (int i = 0; i < 8; ++i) {
                emit({kCmdPlace, picture(i), bp.x + kRing[i].x, bp.y + kRing[i].y, m_});
            }
            swing();
            for (int i = 0; i < 8; ++i) {
                emit({kCmdShow, picture(i)});
                emit({kCmdMoveTo, picture(i), bp.x, bp.y, 4, 4});
            }
            // The pictures need four steps to arrive, so they rest on the target for the remainder
            // of the eight ticks before the strike.
            emit({kCmdWait, 8});
            emit({kCmdHide, kWeaponSprite});
            emit({kCmdFrame, a_, 0});
            strike_group();
            emit({kCmdWait, 3});
            // recover_group would hide one picture per target and leave the others of the ring on
            // screen, so hiding and recovery are written out here.
            for (int i = 0; i < 8; ++i) emit({kCmdHide, picture(i)});
            for (int t : targets_) {
                emit({kCmdMove, t, -recoil(t), 0, 2, 0});
                emit({kCmdFrame, t, 0});
            }
            emit({kCmdWait, 3});
        }
    }

    // Patterns 1, 2 and 8: one picture per target, flying from the attacker to the target, from
    // the target back to the attacker, or in from the attacker's edge of the screen while falling.
    void thrown(int pattern) {
        const BattleSprite& a = spr(a_);
        start();
        for (int h = 0; h < hits_; ++h) {
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                const int p = picture(static_cast<int>(i));
                const Point bp = base(targets_[i]);
                if (pattern == 1) emit({kCmdPlace, p, a.x + s_, a.y, m_});
                if (pattern == 2) emit({kCmdPlace, p, bp.x, bp.y, m_});
                if (pattern == 8) {
                    emit({kCmdPlace, p, near_, 100, m_});
                    emit({kCmdHeight, p, 180});
                }
            }
            swing();
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                const int p = picture(static_cast<int>(i));
                const Point bp = base(targets_[i]);
                emit({kCmdShow, p});
                if (pattern == 1 || pattern == 8) emit({kCmdMoveTo, p, bp.x, bp.y, 6, 6});
                if (pattern == 2) emit({kCmdMoveTo, p, a.x + s_, a.y, 6, 6});
                // Six steps of -30 use up the height of 180 exactly as the six-step flight reaches
                // the target.
                if (pattern == 8) emit({kCmdRise, p, -6, 30});
            }
            // Longer than the six-step flight, so the pictures have arrived before the strike.
            emit({kCmdWait, 8});
            emit({kCmdHide, kWeaponSprite});
            emit({kCmdFrame, a_, 0});
            strike_group();
            // Gives the three-step recoil time to finish. kCmdMove overwrites the counters, so a
            // shorter wait would cut the recoil and leave the target displaced after recovery.
            emit({kCmdWait, 3});
            recover_group();
            emit({kCmdWait, 3});
        }
    }

    // A single picture visits the targets in list order, striking each on arrival, then leaves by
    // the far edge. It is placed again at the attacker for each hit.
    void missile() {
        const BattleSprite& a = spr(a_);
        const int p = picture(0);
        start();
        for (int h = 0; h < hits_; ++h) {
            swing();
            emit({kCmdPlace, p, a.x + s_, a.y, m_});
            emit({kCmdShow, p});
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                const int t = targets_[i];
                const Point bp = base(t);
                emit({kCmdMoveTo, p, bp.x, bp.y, 5, 5});
                // Waits for all moving sprites, not just the picture, so the previous target's
                // return from its recoil is over as well.
                emit({kCmdWaitMotion});
                emit({kCmdStrike, t});
                emit({kCmdMove, t, recoil(t), 0, 2, 0});
                emit({kCmdFrame, t, hurt_});
                emit({kCmdWait, 3});
                emit({kCmdMove, t, -recoil(t), 0, 2, 0});
                emit({kCmdFrame, t, 0});
                // The weapon stays up until the first target has been hit, then goes.
                if (i == 0) emit({kCmdHide, kWeaponSprite});
            }
            emit({kCmdMoveTo, p, far_, 100, 5, 5});
            emit({kCmdWaitMotion});
            emit({kCmdHide, p});
        }
    }

    // One picture per target crosses the whole screen at the target's height, pausing at the
    // target for the strike and flying on.
    void sweep() {
        start();
        for (int h = 0; h < hits_; ++h) {
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                emit({kCmdPlace, picture(static_cast<int>(i)), near_, base(targets_[i]).y, m_});
            }
            swing();
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                const Point bp = base(targets_[i]);
                emit({kCmdShow, picture(static_cast<int>(i))});
                emit({kCmdMoveTo, picture(static_cast<int>(i)), bp.x, bp.y, 8, 8});
            }
            emit({kCmdWait, 4});
            emit({kCmdHide, kWeaponSprite});
            emit({kCmdFrame, a_, 0});
            // The flight takes eight steps and only four ticks have been waited, the time the
            // weapon stays up; this waits out the rest.
            emit({kCmdWaitMotion});
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                strike_triple(targets_[i]);
                // The height does not change, but its count of 7 still runs, so the wait below
                // lasts seven steps although the picture crosses in five. The recoil of three
                // steps fits inside it.
                emit({kCmdMoveTo, picture(static_cast<int>(i)), far_, base(targets_[i]).y, 5, 7});
            }
            emit({kCmdWaitMotion});
            recover_group();
            emit({kCmdWait, 3});
        }
    }

    // Sends all the pictures across the screen one tick apart. Against one target they share its
    // height, unless the attack is set to hit all; otherwise they are spread down the screen, 15
    // pixels apart: 0, 15, 30 and so on.
    void wave() {
        const bool level =
            targets_.size() == 1 && attack_word(b_, kAttackTargetSetting) != kTargetAll;
        const int mirrored = hero_ ? 0 : 1;
        start();
        for (int h = 0; h < hits_; ++h) {
            for (int j = 0; j < kPictures; ++j) {
                emit({kCmdPlace, picture(j), near_, level ? base(t0()).y : 15 * j, mirrored});
            }
            swing();
            for (int j = 0; j < kPictures; ++j) {
                emit({kCmdShow, picture(j)});
                // Twenty-four steps of 16 make 384 pixels, enough to carry a hero's picture from
                // 320 to -64 and an enemy's from -50 to 334.
                emit({kCmdMove, picture(j), hero_ ? -24 : 24, 0, 16, 0});
                emit({kCmdWait, 1});
            }
            emit({kCmdWait, 15});
            emit({kCmdHide, kWeaponSprite});
            emit({kCmdFrame, a_, 0});
            strike_group();
            // The last pictures are still flying at the strike. Waiting for them also lets the
            // recoil end before it is reversed.
            emit({kCmdWaitMotion});
            for (int j = 0; j < kPictures; ++j) emit({kCmdHide, picture(j)});
            for (int t : targets_) {
                emit({kCmdMove, t, -recoil(t), 0, 2, 0});
                emit({kCmdFrame, t, 0});
            }
            emit({kCmdWait, 2});
        }
    }

    game::Game& game_;
    BattleState& b_;
    int hits_;
    int a_ = 0;
    bool hero_ = false;
    std::vector<int> targets_;
    int s_ = 0, far_ = 0, near_ = 0, m_ = 0, hurt_ = 5, motion_ = 0;
    std::vector<std::int32_t> out_;
};

int sign(int v) {
    return (v > 0) - (v < 0);
}

// The weapon sprite is left out because update_sprites does not count its motion down; including
// it could make kCmdWaitMotion wait forever.
bool any_moving(const BattleState& b) {
    for (int s = 0; s < kWeaponSprite; ++s) {
        for (int counter : sprite(b, s).counters) {
            if (counter != 0) return true;
        }
    }
    return false;
}

bool valid_sprite(int s) {
    return s >= 0 && s < kSprites;
}

// The next value of the script; nothing below the battle's base is ever taken.
std::int32_t next_value(game::Game& game, const BattleState& b, bool& exhausted) {
    if (game.script.stack_words <= b.base_depth) {
        // The flag is needed because arguments come through here too. When the script runs out in
        // mid-command, that command still executes with kCmdEnd in place of the missing values,
        // and play_animation stops after it.
        exhausted = true;
        return kCmdEnd;
    }
    return script::pop_value(game.script);
}

// Puts heroes and enemies back at their resting places, which also absorbs what rounding and
// unreversed moves have left over. Fleeing enemies are skipped, since update_sprites is still
// sliding them off.
void end_command(BattleState& b) {
    for (int c = 0; c < kCombatants; ++c) {
        BattleSprite& s = sprite(b, c);
        if (is_hero(c)) {
            s.x = 240 + 8 * c;
            s.y = 82 + 20 * c;
            s.z = 0;
            if (alive(b, c) && stat(b, c, 0) < stat(b, c, 0, 1) / 5.0 && b.victory == 0)
                s.frame = 6;
        } else if (!b.fleeing[static_cast<std::size_t>(c)]) {
            const int k = c - kFirstEnemy;
            s.x = b.formation[static_cast<std::size_t>(formation_slot_word(k, kSlotX))];
            s.y = b.formation[static_cast<std::size_t>(formation_slot_word(k, kSlotY))];
            s.z = 0;
        }
    }
}

// One command; false when it ended the attack.
bool execute(game::Game& game, BattleState& b, std::int32_t command, bool& exhausted) {
    const auto arg = [&] { return next_value(game, b, exhausted); };
    switch (command) {
        case kCmdEnd:
            end_command(b);
            return false;
        case kCmdMove: {
            // Declarators are evaluated in order, so the values come off the stack as they were
            // written. They are all taken before the sprite is checked; otherwise a bad sprite
            // number would leave its arguments to be read as commands.
            const int s = arg(), tx = arg(), ty = arg(), sx = arg(), sy = arg();
            if (!valid_sprite(s)) break;
            BattleSprite& sp = sprite(b, s);
            sp.counters[0] = tx;
            sp.counters[1] = ty;
            sp.speeds[0] = sx;
            sp.speeds[1] = sy;
            break;
        }
        case kCmdPlace: {
            const int s = arg(), x = arg(), y = arg(), m = arg();
            if (!valid_sprite(s)) break;
            sprite(b, s).x = x;
            sprite(b, s).y = y;
            sprite(b, s).mirrored = m != 0;
            break;
        }
        case kCmdShow:
        case kCmdHide: {
            const int s = arg();
            if (valid_sprite(s)) sprite(b, s).visible = command == kCmdShow;
            break;
        }
        case kCmdFrame: {
            const int s = arg(), f = arg();
            // The patterns send frames to any target, but enemies ignore them. Walking is cleared
            // because update_sprites would otherwise overwrite the frame at its next call.
            if (is_hero(s) || s == kWeaponSprite) {
                sprite(b, s).frame = f;
                sprite(b, s).walking = false;
            }
            break;
        }
        case kCmdMoveTo: {
            const int s = arg(), x = arg(), y = arg(), tx = arg(), ty = arg();
            if (!valid_sprite(s)) break;
            BattleSprite& sp = sprite(b, s);
            // The distance is measured from where the sprite is now, so a move interrupted earlier
            // still heads for its goal. Whole-pixel steps may miss it slightly: 50 pixels in 4
            // steps give 12.5, rounded to 12, and the sprite stops 2 short. A count of 0 gives
            // speed 0 and avoids the division.
            sp.speeds[0] =
                tx != 0 ? static_cast<int>(round_half_even(static_cast<double>(x - sp.x) / tx)) : 0;
            sp.speeds[1] =
                ty != 0 ? static_cast<int>(round_half_even(static_cast<double>(y - sp.y) / ty)) : 0;
            // The direction is already in the speed, so the count is made positive; update_sprites
            // multiplies the speed by the count's sign.
            sp.counters[0] = std::abs(tx);
            sp.counters[1] = std::abs(ty);
            break;
        }
        case kCmdWaitMotion:
            b.wait_motion = true;
            break;
        case kCmdStrike:
            strike(game, b, arg());
            break;
        case kCmdHeight: {
            const int s = arg(), z = arg();
            if (valid_sprite(s)) sprite(b, s).z = z;
            break;
        }
        case kCmdWait:
            b.wait_ticks = arg();
            break;
        case kCmdStand: {
            const int s = arg();
            if (!valid_sprite(s)) break;
            sprite(b, s).frame = 0;
            // A toggle, not a switch-on: sent twice without a kCmdFrame between, it stops the
            // walk.
            if (is_hero(s)) sprite(b, s).walking = !sprite(b, s).walking;
            break;
        }
        case kCmdRise: {
            const int s = arg(), tz = arg(), sz = arg();
            if (!valid_sprite(s)) break;
            sprite(b, s).counters[2] = tz;
            sprite(b, s).speeds[2] = sz;
            break;
        }
        default:
            break;
    }
    return true;
}

// Closes an attack whether its script reached kCmdEnd, ran out or was broken off.
void end_attack(game::Game& game, BattleState& b) {
    // A caption time of 0 means the caption lasts as long as the attack, so it is taken down here;
    // a timed one is left to its own ticks.
    if (attack_word(b, kAttackCaptionTime) == 0) b.caption = {};
    death_checks(game, b);
    // Drops what is left of a script that was broken off, so the stack is back at the battle's
    // base before the next attack pushes its own.
    game.script.stack_words = std::min(game.script.stack_words, b.base_depth);
    b.current_attack = -1;
    b.wait_ticks = 0;
    b.wait_motion = false;
    chain_attack(game, b);
}

void start_caption(BattleState& b) {
    const int time = attack_word(b, kAttackCaptionTime);
    if (time < 0 || attack_word(b, kAttackCaptionLength) == 0) return;
    const int delay = attack_word(b, kAttackCaptionDelay);
    b.caption.text = attack_caption(b.attack);
    b.caption.delay = delay;
    // For time 0 the count is merely large enough to outlast the attack: a delay of 10 gives
    // 16393. end_attack removes the caption sooner.
    b.caption.ticks = time == 0 ? delay + 16383 : time;
}

}  // namespace

// Reads b.attack, the target list and the sprites, so these must be ready first. It moves no
// sprite and leaves the stack alone, but pattern 6 draws from game.random. With 0 hits the script
// holds no strikes.
std::vector<std::int32_t> compile_animation(game::Game& game, BattleState& b, int hits) {
    return Script(game, b, hits).build();
}

void build_animation(game::Game& game, BattleState& b) {
    auto& video = game.display.video;
    const int a = b.attacker;
    if (is_hero(a)) {
        const int slot = b.item_in_use[static_cast<std::size_t>(a)];
        // The item may have been used up since the hero chose it; the attack is then called off
        // before anything is loaded.
        if (slot >= 0 && inventory::slot_count(inventory::entry(game.inventory, slot)) < 1) {
            b.current_attack = -1;
            return;
        }
    }
    // Comes first because the picture, palette, target class, hits and caption below are all read
    // from this record.
    load_attack(game.working_directory, game.game_prefix, b.current_attack, b.attack);
    data::RecordTarget target;
    const auto& picture_kind = display::kSpriteKinds[6];
    display::set_record_target(video, target, {}, picture_kind.record_bytes(), kSpritePage);
    data::load_record(target, game.game_prefix + picture_kind.lump.data(),
                      attack_word(b, kAttackPicture), kPictureRow);
    display::load_sprite_palette(game.display.palettes.sprite_palettes, kPicturePalette,
                                 attack_word(b, kAttackPalette), game.game_prefix);
    for (int p = kFirstPicture; p < kWeaponSprite; ++p) {
        BattleSprite& s = sprite(b, p);
        s.palette = kPicturePalette;
        s.frame = 0;
        s.z = 0;
        s.visible = false;
        s.cycle = attack_word(b, kAttackFrameCycle);
        s.cycle_step = 0;
        touch_picture(b, p);
    }
    const int klass = attack_word(b, kAttackTargetClass);
    auto& list = target_list(b, a);
    // Targets that are not visible are dropped, except for attacks whose class may aim at the
    // dead.
    const bool dead_ok = klass == kTargetAlliesWithDead || klass == kTargetDeadAllies;
    // Closes gaps while keeping the order: 4, 5, 6 with 5 gone becomes 4, 6, -1. The last place is
    // kept out of the search and always filled with -1, so the list stays terminated even when it
    // was full.
    const auto end = std::remove_if(list.begin(), list.end() - 1, [&](int t) {
        return t < 0 || t >= kCombatants || (!dead_ok && !visible(b, t));
    });
    std::fill(end, list.end(), -1);
    const int n = static_cast<int>(end - list.begin());
    if (n == 0) {
        b.current_attack = -1;
        return;
    }
    b.targets_at_build = n;
    b.deaths_since_build = 0;
    // Stays true only when none of the attack's element bits is set.
    b.plain_attack = true;
    for (int e = 0; e < kElements; ++e)
        b.plain_attack = b.plain_attack && attack_bit(b.attack, kBitElementFirst + e) == 0;
    b.target_memory[static_cast<std::size_t>(a)] = 0;
    b.cost_paid = false;
    b.level_mp_spent = false;
    if (is_hero(a)) {
        const auto& stats = game.party.hero_stats[static_cast<std::size_t>(a)];
        const auto& weapon_kind = display::kSpriteKinds[5];
        display::set_record_target(video, target, {}, weapon_kind.record_bytes(), kSpritePage);
        // One stat holds two numbers: its current value selects the weapon's picture and its
        // maximum value the palette.
        data::load_record(target, game.game_prefix + weapon_kind.lump.data(),
                          stats[party::kCurrent][party::kStatWeaponPicture], kWeaponRow);
        display::load_sprite_palette(game.display.palettes.sprite_palettes, kWeaponPalette,
                                     stats[party::kMaximum][party::kStatWeaponPicture],
                                     game.game_prefix);
        sprite(b, kWeaponSprite).palette = kWeaponPalette;
        touch_picture(b, kWeaponSprite);
    }
    int hits = attack_word(b, kAttackHits);
    if (attack_bit(b.attack, kBitFixedHits) == 0) {
        // Adds a random 0 up to the hits stat: a base of 1 and a stat of 3 give 1 to 4 hits. A
        // negative stat is held at 0 so that the range is never empty.
        hits += static_cast<int>(
            random_int(game.random, std::max(0, stat(b, a, party::kStatHits)) + 1));
    }
    hits = std::max(hits, 0);
    const std::vector<std::int32_t> commands = compile_animation(game, b, hits);
    // Written in playing order, pushed backwards so that popping plays it forwards. A script
    // longer than the stack has room for is cut where the room ends and closed there.
    auto& machine = game.script;
    // The difference is held at 0 before the cast, since a negative number would turn into a huge
    // size. Two words are kept back, which leaves space for the closing kCmdEnd of a shortened
    // script.
    const std::size_t room =
        machine.stack_ready
            ? static_cast<std::size_t>(std::max(0, script::kStackWords - 2 - machine.stack_words))
            : 0;
    std::size_t length = commands.size();
    if (length > room) {
        data::debug_log("The animation of attack " + std::to_string(b.current_attack) +
                        " does not fit the command stack: it is cut short");
        length = room;
    }
    // Pushed first, so it is popped last. With no room at all nothing is pushed, and next_value
    // supplies the kCmdEnd itself.
    if (length > 0 && length < commands.size()) script::push_value(machine, kCmdEnd);
    for (std::size_t i = length; i-- > 0;) script::push_value(machine, commands[i]);
    start_caption(b);
    b.wait_ticks = 0;
    b.wait_motion = false;
    b.animation_phase = 1;
}

// Runs as many commands as it can in one call and returns as soon as one sets a wait, so commands
// between two waits take effect together.
void play_animation(game::Game& game, BattleState& b) {
    if (b.wait_ticks > 0) {
        // After kCmdWait 3, the next two calls return here and the third goes on with the script.
        --b.wait_ticks;
        if (b.wait_ticks >= 1) return;
    }
    if (b.wait_motion) {
        if (any_moving(b)) return;
        b.wait_motion = false;
    }
    bool exhausted = false;
    // Every command takes a value off the stack, so this ends when the script does.
    for (;;) {
        // Once no hero lives, the rest of the script is given up. It is checked before each
        // command because a strike may have felled the last one.
        if (living_heroes(b) == 0) break;
        const std::int32_t command = next_value(game, b, exhausted);
        if (!execute(game, b, command, exhausted) || exhausted) break;
        if (b.wait_ticks > 0 || b.wait_motion) return;
    }
    end_attack(game, b);
}

// Advances everything that moves by itself: hero poses, motion counters, picture cycles and the
// disappearance of enemies. Later assignments to a hero's frame override earlier ones, so the
// order of the tests is their priority.
void update_sprites(game::Game& game, BattleState& b) {
    for (int c = 0; c < kHeroes; ++c) {
        BattleSprite& s = sprite(b, c);
        if (!hero_present(game, c)) continue;
        if (s.walking) s.frame = b.toggle ? 1 : 0;
        // The attacker's frames belong to the script, so the weakened pose is withheld from him
        // until the attack is over.
        const bool attacking = b.current_attack >= 0 && b.attacker == c;
        if (!attacking && alive(b, c) && stat(b, c, 0) < stat(b, c, 0, 1) / 5.0 && b.victory == 0 &&
            !s.walking) {
            s.frame = 6;
        }
        // Changes only on calls where toggle is false, swapping frames 0 and 2 for the victory
        // pose.
        if (b.victory >= 1 && alive(b, c) && !b.toggle) s.frame = s.frame == 0 ? 2 : 0;
        if (!alive(b, c) && b.dying[static_cast<std::size_t>(c)] != 0) s.frame = 7;
    }
    for (int i = 0; i < kWeaponSprite; ++i) {
        BattleSprite& s = sprite(b, i);
        for (int axis = 0; axis < 3; ++axis) {
            int& counter = s.counters[static_cast<std::size_t>(axis)];
            if (counter == 0) continue;
            // Either the count or the speed may carry the direction. A count of -3 with speed 2
            // moves by -2 three times, and the count climbs to 0.
            const int step = sign(counter) * s.speeds[static_cast<std::size_t>(axis)];
            (axis == 0 ? s.x : axis == 1 ? s.y : s.z) += step;
            counter -= sign(counter);
        }
    }
    // Each frame appears twice in a row, so a picture is held for two calls; to and fro leaves the
    // ends undoubled, so its round is 8 steps long.
    static constexpr int kForward[] = {0, 0, 1, 1, 2, 2};
    static constexpr int kBackward[] = {2, 2, 1, 1, 0, 0};
    static constexpr int kToAndFro[] = {0, 0, 1, 1, 2, 2, 1, 1};
    for (int p = kFirstPicture; p < kWeaponSprite; ++p) {
        BattleSprite& s = sprite(b, p);
        // Hidden pictures keep their step, so a cycle resumes where it stopped when the next hit
        // shows them again.
        if (!s.visible) continue;
        switch (s.cycle) {
            case kFramesBackward:
                s.frame = kBackward[s.cycle_step % 6];
                s.cycle_step = (s.cycle_step + 1) % 6;
                break;
            case kFramesToAndFro:
                s.frame = kToAndFro[s.cycle_step % 8];
                s.cycle_step = (s.cycle_step + 1) % 8;
                break;
            case kFramesRandom:
                s.frame = static_cast<int>(random_int(game.random, 3));
                break;
            default:
                s.frame = kForward[s.cycle_step % 6];
                s.cycle_step = (s.cycle_step + 1) % 6;
                break;
        }
    }
    auto pixels = display::page_pixels(game.display.video, kSpritePage);
    for (int c = kFirstEnemy; c < kCombatants; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // Removes the enemy at once, with no dissolve; the 0 in its formation slot marks the place
        // as empty.
        if (b.vanish[i]) {
            b.vanish[i] = false;
            b.dying[i] = 0;
            b.formation[static_cast<std::size_t>(
                formation_slot_word(c - kFirstEnemy, kSlotEnemy))] = 0;
            continue;
        }
        if (b.dying[i] <= 0) continue;
        BattleSprite& s = sprite(b, c);
        if (b.fleeing[i]) {
            // Runs off to the left, 10 pixels a call, for as long as dying counts down; its pixels
            // are left whole.
            s.x -= 10;
            s.mirrored = true;
        } else if (!pixels.empty()) {
            const std::size_t row =
                static_cast<std::size_t>(kEnemyRow + 10 * (c - kFirstEnemy)) * display::kPageWidth;
            // Two pixels share a byte, so a 32 by 32 enemy fills 512 bytes. Each call blanks 17 of
            // them at random, half the width plus one, and the enemy crumbles away; the same byte
            // may be drawn twice.
            const int bytes = s.width * s.height / 2;
            const int count = static_cast<int>(round_half_even(s.width / 2.0)) + 1;
            for (int n = 0; n < count && bytes > 0; ++n) {
                const std::size_t at =
                    row + static_cast<std::size_t>(random_int(game.random, bytes));
                if (at < pixels.size()) pixels[at] = 0;
            }
        }
        // The slot is freed only when the count runs out, so the enemy keeps its place in the
        // formation while it fades or flees.
        if (--b.dying[i] == 0) {
            b.fleeing[i] = false;
            b.formation[static_cast<std::size_t>(
                formation_slot_word(c - kFirstEnemy, kSlotEnemy))] = 0;
        }
    }
}

}  // namespace vellum::battle
