#include "game/combat/hand_weapon.h"

#include "engine/input.h"
#include "engine/model.h"
#include "engine/sound.h"
#include "game/combat/explosions.h"
#include "game/combat/hand_aim.h"
#include "game/combat/machine.h"
#include "game/combat/melee.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/shots.h"
#include "game/combat/thrown_weapon.h"
#include "game/parts/arms.h"
#include "game/parts/hand_weapons.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"
#include "game/shell/window_menu.h"
#include "platform/math/saturate.h"

namespace {

PartSlot& ArmSlot(int base, int hand) { return partSlots[base + PART_RIGHT_ARM + hand]; }
PartSlot& WeaponSlot(int base, int hand) { return partSlots[base + PART_RIGHT_WEAPON + hand]; }
WeaponAction& HandAction(int base, int hand) { return weaponActions[SideOfBase(base)][hand]; }

void SetArmMotion(int base, int hand, int motion) { Model::SetMotion(ArmSlot(base, hand).model, motion); }
int ArmMotion(int base, int hand) { return Model::GetMotion(ArmSlot(base, hand).model); }

// --- The player's triggers ------------------------------------------------

enum TriggerRule { NEVER, ON_PRESS, WHILE_HELD };

// Which button state raises the fire flag for a kind, and whether the kind has a second mode to
// switch to.
struct KindTrigger {
    int kind;
    TriggerRule fire;
    bool charges;  // a press with S and A held switches the mode
};

// The lookup stops at the first row of a kind, so a second row for the same kind would have no
// effect.
const KindTrigger KIND_TRIGGERS[] = {
    {HAND_WEAPON_NONE, ON_PRESS, false},
    {HAND_WEAPON_GUN, WHILE_HELD, false},
    {HAND_WEAPON_BURST_GUN, ON_PRESS, false},
    {HAND_WEAPON_SHIELD, ON_PRESS, false},
    // The combo reads the fire button itself.
    {HAND_WEAPON_BLADE, NEVER, false},
    {HAND_WEAPON_BLADE_SHIELD, ON_PRESS, true},
    {HAND_WEAPON_GUN_BLADE, WHILE_HELD, true},
    {HAND_WEAPON_ENERGY_GUN, WHILE_HELD, false},
    {HAND_WEAPON_ENERGY_GUN_BLADE, WHILE_HELD, true},
    {HAND_WEAPON_SHOTGUN, ON_PRESS, false},
    {HAND_WEAPON_BOOMERANG, ON_PRESS, false},
    {HAND_WEAPON_EN_GUN_SHIELD, ON_PRESS, true},
    {HAND_WEAPON_ENERGY_SHIELD, ON_PRESS, false},
    {HAND_WEAPON_INTERCEPT_SHIELD, WHILE_HELD, true},
    {HAND_WEAPON_BLADE_SHIELD_GUARD, ON_PRESS, true},
    {HAND_WEAPON_GUN_BLADE_SWORD, ON_PRESS, true},
    {HAND_WEAPON_ENERGY_GUN_BLADE_SWORD, ON_PRESS, true},
    {HAND_WEAPON_EN_GUN_SHIELD_GUARD, ON_PRESS, true},
    {HAND_WEAPON_INTERCEPT_SHIELD_GUARD, ON_PRESS, true},
};

// The two flags of a hand from its fire button; a kind outside the table
// gets neither.
void PlayerTriggerFlags(int kind, uint8_t button, int* fire, int* charged) {
    *fire = 0;
    *charged = 0;
    const ButtonState state = GetButton(button);
    for (const KindTrigger& t : KIND_TRIGGERS) {
        if (t.kind != kind) continue;
        // A kind that fires while held does not fire on the press that switches its mode, since
        // pressed and held are different states. A kind that fires on press gets both flags at
        // once: a guard is raised or lowered and then changes mode.
        if (t.fire == ON_PRESS) *fire = state == BUTTON_STATE_PRESSED;
        if (t.fire == WHILE_HELD) *fire = state == BUTTON_STATE_HELD;
        *charged = t.charges && state == BUTTON_STATE_PRESSED && GetButton(BUTTON_S) == BUTTON_STATE_HELD &&
                   GetButton(BUTTON_A) == BUTTON_STATE_HELD;
        return;
    }
}

// --- Mode changes -----------------------------------------------------------

void SwapInts(int32_t* a, int32_t* b) {
    const int32_t t = *a;
    *a = *b;
    *b = t;
}

// The EN gun shield keeps the attack of the mode not in use in a real field.
void SwapAttackWithReal(PartSlot* weapon) {
    // Swapping twice brings both values back, so the same call serves both directions.
    const int32_t attack = weapon->auxInt6;
    weapon->auxInt6 = SaturateToInt(weapon->auxFloat3);
    weapon->auxFloat3 = (float)attack;
}

// The second mode of a two-mode weapon; the kind stays until the slot is
// reloaded. Kinds with one mode change nothing and make no sound.
void ChangeWeaponMode(int base, int hand) {
    PartSlot& w = WeaponSlot(base, hand);
    WeaponAction& action = HandAction(base, hand);
    int next;
    switch (w.typeCode) {
    case HAND_WEAPON_BLADE_SHIELD:
        // The modes run by UseBlade clear actionFrames as they are left, so the count starts from
        // 0 when the blade comes back.
        action.actionFrames = 0;
        next = HAND_WEAPON_BLADE_SHIELD_GUARD;
        break;
    case HAND_WEAPON_BLADE_SHIELD_GUARD:
        next = HAND_WEAPON_BLADE_SHIELD;
        break;
    case HAND_WEAPON_GUN_BLADE:
        w.auxInt5 = 2;
        // auxInt1 keeps the attack of the mode not in use. Each direction must swap exactly once,
        // or the gun would fire with the sword's attack.
        SwapInts(&w.auxInt6, &w.auxInt1);
        next = HAND_WEAPON_GUN_BLADE_SWORD;
        break;
    case HAND_WEAPON_GUN_BLADE_SWORD:
        action.actionFrames = 0;
        w.auxInt5 = 1;
        SwapInts(&w.auxInt6, &w.auxInt1);
        next = HAND_WEAPON_GUN_BLADE;
        break;
    case HAND_WEAPON_ENERGY_GUN_BLADE:
        w.auxInt5 = 1;
        // auxInt2 changes its meaning here: the energy of a shot in gun mode, the blade's form in
        // sword mode. Form 3 gets the long tip reach in RecordBladeTrail but no second blade,
        // which needs exactly 2.
        w.auxInt2 = 3;
        SwapInts(&w.auxInt6, &w.auxInt1);
        next = HAND_WEAPON_ENERGY_GUN_BLADE_SWORD;
        break;
    case HAND_WEAPON_ENERGY_GUN_BLADE_SWORD:
        // The energy per shot is written back as a constant, because the form has overwritten it.
        w.auxInt2 = 230;
        action.actionFrames = 0;
        w.auxInt5 = SHOT_BEAM;
        SwapInts(&w.auxInt6, &w.auxInt1);
        next = HAND_WEAPON_ENERGY_GUN_BLADE;
        break;
    case HAND_WEAPON_EN_GUN_SHIELD:
        w.auxInt5 = SHOT_DISC_CYAN;
        SwapAttackWithReal(&w);
        w.auxFloat4 = 2.0f;
        // As a disc the weapon asks for 8 energy on each update it is held, instead of 100 for
        // each shot.
        w.auxInt2 = 8;
        next = HAND_WEAPON_EN_GUN_SHIELD_GUARD;
        break;
    case HAND_WEAPON_EN_GUN_SHIELD_GUARD:
        // These are the same gun figures that ApplyBuiltInHandWeapon writes for this weapon;
        // change them together.
        w.auxFloat2 = 30.0f;
        w.auxInt2 = 100;
        SwapAttackWithReal(&w);
        w.auxFloat4 = 150.0f;
        w.auxInt5 = SHOT_BEAM;
        next = HAND_WEAPON_EN_GUN_SHIELD;
        break;
    case HAND_WEAPON_INTERCEPT_SHIELD:
        w.auxInt6 = 50;
        w.auxFloat4 = 1.0f;
        // auxInt7 is the ammunition in gun mode and the durability in guard mode. The swap parks
        // the other one in auxInt2, so neither is lost by changing back and forth.
        SwapInts(&w.auxInt7, &w.auxInt2);
        next = HAND_WEAPON_INTERCEPT_SHIELD_GUARD;
        break;
    case HAND_WEAPON_INTERCEPT_SHIELD_GUARD:
        w.auxInt6 = 1;
        w.auxFloat4 = 20.0f;
        SwapInts(&w.auxInt2, &w.auxInt7);
        next = HAND_WEAPON_INTERCEPT_SHIELD;
        break;
    default:
        return;
    }
    // Written last and only for a kind that has a second mode. UseHandWeapon has already chosen
    // its branch, so the new mode acts from the next call.
    w.typeCode = next;
    PlaySoundEffect(SOUND_EQUIP, 0);
}

// --- Guns -------------------------------------------------------------------

bool IsAimedGun(int kind) {
    switch (kind) {
    case HAND_WEAPON_GUN:
    case HAND_WEAPON_BURST_GUN:
    case HAND_WEAPON_GUN_BLADE:
    case HAND_WEAPON_ENERGY_GUN:
    case HAND_WEAPON_ENERGY_GUN_BLADE:
    case HAND_WEAPON_SHOTGUN:
    case HAND_WEAPON_EN_GUN_SHIELD:
    case HAND_WEAPON_INTERCEPT_SHIELD:
        return true;
    default:
        return false;
    }
}

void PullTrigger(int base, int hand, PartSlot& w) {
    Machine& m = machines[SideOfBase(base)];
    switch (w.typeCode) {
    case HAND_WEAPON_GUN:
    case HAND_WEAPON_GUN_BLADE:
    case HAND_WEAPON_SHOTGUN:
    case HAND_WEAPON_INTERCEPT_SHIELD:
        if (w.auxInt7 > 0) {
            w.auxInt7 -= 1;
            FireHandShot(base, hand);
            // One round gives further shots: UseAimedGun spawns one per update from this counter,
            // beginning in this same update. With auxInt2 at 5 that is six shots over five
            // updates.
            if (w.typeCode == HAND_WEAPON_SHOTGUN) HandAction(base, hand).stateCounter = w.auxInt2;
        }
        break;
    case HAND_WEAPON_BURST_GUN:
        // Only arms the burst. The rounds are taken and the shots fired one at a time in
        // UseAimedGun.
        if (w.auxInt7 > 0) m.burstShotsLeft[hand] = w.auxInt3;
        break;
    case HAND_WEAPON_ENERGY_GUN:
    case HAND_WEAPON_ENERGY_GUN_BLADE:
    case HAND_WEAPON_EN_GUN_SHIELD:
        // An energy weapon needs a full gauge whatever the shot costs. The cost is added to
        // energyRequest, not taken from the gauge here.
        if (IsGaugeFull(m)) {
            m.energyRequest += w.auxInt2;
            FireHandShot(base, hand);
        }
        break;
    default:
        break;
    }
}

// The steps run on the kind the slot holds at each step, so a gun dropped
// at step 2 does nothing more in this update.
void UseAimedGun(int base, int hand, int fire, int charged) {
    PartSlot& w = WeaponSlot(base, hand);
    WeaponAction& action = HandAction(base, hand);
    Machine& m = machines[SideOfBase(base)];
    AimArmAtTarget(base, hand);
    // Guns with a second mode are not in this list: they stay in the hand when empty, with the
    // other mode still to change to.
    const bool dropsWhenEmpty =
        w.typeCode == HAND_WEAPON_GUN || w.typeCode == HAND_WEAPON_BURST_GUN || w.typeCode == HAND_WEAPON_SHOTGUN;
    if (dropsWhenEmpty && fire && w.auxInt7 == 0) DropHandWeapon(base, hand);
    // A rested gun fires at once; the counter waits at -1 rather than run
    // down for the whole battle and wrap.
    if (action.state > -1) action.state -= 1;
    if (action.state <= 0 && fire) PullTrigger(base, hand, w);
    if (w.typeCode == HAND_WEAPON_BURST_GUN && m.burstShotsLeft[hand] > 0) {
        // The timer falls before it is tested, so a value of 8 puts shots nine updates apart. It
        // runs only during a burst: the value left by the last shot also delays the first shot of
        // the next burst.
        m.burstTimer[hand] -= 1;
        if (m.burstTimer[hand] < 0) {
            // Ammunition is tested only when a burst starts.
            w.auxInt7 -= 1;
            FireHandShot(base, hand);
            // Counting here and not at the trigger lets the burst run to its end after the button
            // is let go.
            m.burstShotsLeft[hand] -= 1;
            m.burstTimer[hand] = SaturateToInt(w.auxFloat3);
        }
    }
    if (w.typeCode == HAND_WEAPON_SHOTGUN && action.stateCounter > 0) {
        // The follow-up shots use a fixed spread of 0.03, and SpawnHandShot gives them no flash,
        // kick or new wait. The first shot has already gone with the spread from aiming.
        m.aimSpread = 0.03f;
        SpawnHandShot(base, hand);
        action.stateCounter -= 1;
    }
    // Comes last, so the shots of this update still use the figures of the old mode.
    if (charged) ChangeWeaponMode(base, hand);
}

// --- Shields ----------------------------------------------------------------

void UseGuard(int base, int hand, int fire, int charged) {
    PartSlot& arm = ArmSlot(base, hand);
    // The arm's auxInt2 is 1 while the guard is up and 0 while it is down; each press flips it
    // together with the motion. The else keeps one press from raising and lowering at once.
    if (fire && arm.auxInt2 == 0) {
        SetArmMotion(base, hand, 2);
        arm.auxInt2 = 1;
    } else if (fire && arm.auxInt2 == 1) {
        SetArmMotion(base, hand, 1);
        arm.auxInt2 = 0;
    }
    if (charged) ChangeWeaponMode(base, hand);
    // Runs after the mode change, so it judges the new kind and the durability that belongs to it.
    DiscardBrokenHandWeapon(base, hand);
}

// A disc that has hit something is gone from the pool while the arm still
// holds it; its entry is freed only while it is that disc, never another
// shot that has taken the entry since.
void LowerShieldDisc(int base, int hand) {
    // The entry is freed only if it is still this hand's disc; otherwise it may already carry
    // another shot, which must fly on. The arm's record is cleared in both cases.
    const int held = HeldShieldDisc(base, hand);
    if (held >= 0) {
        Shot& disc = shots[SideOfBase(base)][held];
        disc.state = SHOT_STATE_FREE;
        disc.range = 0.0f;
    }
    ArmSlot(base, hand).auxInt2 = 0;
}

void UseShieldDisc(int base, int hand, int fire, int charged) {
    PartSlot& arm = ArmSlot(base, hand);
    PartSlot& w = WeaponSlot(base, hand);
    Machine& m = machines[SideOfBase(base)];
    // The arm holds its disc until it is lowered, whether or not the disc
    // still flies: it is paid for and the next press lowers the arm.
    const bool held = arm.auxInt2 != 0;
    if (held) m.energyRequest += w.auxInt2;
    if (fire && !held) {
        SetArmMotion(base, hand, 2);
        w.auxInt7 = 300;
        // Stored as index + 1, so that entry 0 is a disc like any other.
        arm.auxInt2 = SpawnHandShot(base, hand) + 1;
    } else if (fire && held) {
        SetArmMotion(base, hand, 1);
        LowerShieldDisc(base, hand);
    }
    if ((ArmMotion(base, hand) == 2 && w.auxInt7 <= 0) || m.armour <= 0) {
        SetArmMotion(base, hand, 1);
        LowerShieldDisc(base, hand);
    }
    if (charged) ChangeWeaponMode(base, hand);
}

// --- Blades, the throw and the bare hand --------------------------------------

void RunMeleeCombo(int base, int hand, Model* model, int bone, int attack, float reach) {
    // The two sides have separate combo code, and neither takes a base, so the choice has to be
    // made here.
    if (base == SIDE_PLAYER) {
        UpdateMeleeCombo(hand, model, bone, attack, reach);
    } else {
        UpdateOpponentMelee(hand, model, bone, attack, reach);
    }
}

void UseBlade(int base, int hand, int charged) {
    PartSlot& w = WeaponSlot(base, hand);
    const bool sword = w.typeCode == HAND_WEAPON_GUN_BLADE_SWORD || w.typeCode == HAND_WEAPON_ENERGY_GUN_BLADE_SWORD;
    // The sword modes take their reach from auxFloat3, because auxFloat4 still holds the range of
    // the gun mode.
    RunMeleeCombo(base, hand, w.model, 0, w.auxInt6, sword ? w.auxFloat3 : w.auxFloat4);
    if (charged) ChangeWeaponMode(base, hand);
    // Matters for the blade shield, which has a durability; a plain blade or a sword mode passes
    // through unchanged.
    DiscardBrokenHandWeapon(base, hand);
}

void UseThrownWeapon(int base, int hand, int fire) {
    WeaponAction& action = HandAction(base, hand);
    if (fire && action.state == THROW_STATE_HELD && action.cooldownFrames <= 0) {
        // The cooldown starts whether or not the gauge let the throw go.
        ThrowHandWeapon(base, hand);
        action.cooldownFrames = 50;
    }
    // Counts only while the weapon is in the hand, so a thrown one keeps its wait until it is
    // back. A throw the gauge refused goes from 50 to 49 in the same update and can be tried again
    // 50 updates later. The count stops at -1.
    if (action.state == THROW_STATE_HELD && action.cooldownFrames >= 0) action.cooldownFrames -= 1;
}

void UseEmptyHand(int base, int hand, int fire) {
    PartSlot& arm = ArmSlot(base, hand);
    switch (arm.typeCode) {
    case ARM_BLADE:
        // A press during motion 9 is ignored, so a swing cannot be restarted halfway. The update
        // below runs without the button too and carries the swing to its end.
        if (fire && ArmMotion(base, hand) != 9) {
            SetArmMotion(base, hand, 9);
            PlaySwingSound(0);
            machines[SideOfBase(base)].swingFrames[hand] = 0;
        }
        UpdateArmBladeSwing(base, hand);
        break;
    case ARM_MELEE:
        // The arm is its own blade: the combo gets the arm's model, bone 4 and the arm's attack,
        // with a fixed reach of 2.
        RunMeleeCombo(base, hand, arm.model, 4, arm.auxInt6, 2.0f);
        break;
    case ARM_BUILT_IN_WEAPON:
    case ARM_WEAPON_ARM:
        // Needs no trigger: the weapon is written into the slot, and from the next use the hand is
        // no longer empty. A built-in gun dropped when empty therefore comes back here and is
        // written afresh with full ammunition.
        ApplyBuiltInHandWeapon(hand, base, arm.auxInt7);
        break;
    default:
        break;
    }
}

// --- Built-in weapons ---------------------------------------------------------

// Texts are Shift-JIS (code page 932) bytes; the comments show them in UTF-8.
const char* const BUILT_IN_NAMES[8] = {
    "WA01-VALCAN",
    "\202d\202m\203K\203\223\203V\201[\203\213\203h",  // ＥＮガンシールド
    "\203u\203\214\201[\203h",  // ブレード
    "\203A\201[\203\200\203u\203\214\201[\203h",  // アームブレード
    "\203X\203g\203\215\203\200\203i\201[\203f\203\213",  // ストロムナーデル
    "\203i\203n\203g\203~\203U\203@",  // ナハトミザァ
    "X-M09BL",
    "\345\271\345\245",  // 蟷螂
};

// The figures in which the built-in blades differ. The brace lists in ApplyBuiltInHandWeapon fill
// them by position, so moving or inserting a field means changing every list.
struct BuiltInBlade {
    int32_t attack;
    float reach;
    int32_t sound;
    int32_t form;
    int32_t lungeEnergy;
    float length;
    float colour[3];
};

// Types 3, 5, 6 and 7: the blades.
void WriteBuiltInBlade(PartSlot* w, WeaponAction* action, const BuiltInBlade& b) {
    w->typeCode = HAND_WEAPON_BLADE;
    w->auxInt6 = b.attack;
    // Zero durability does no harm to a plain blade, since DiscardBrokenHandWeapon does not count
    // it among the kinds that break.
    w->auxInt7 = 0;
    w->auxFloat4 = b.reach;
    w->auxInt5 = b.sound;
    w->auxInt4 = 0;
    w->auxInt2 = b.form;
    w->auxInt3 = b.lungeEnergy;
    action->bladeLength = b.length;
    for (int i = 0; i < 3; i++) action->bladeColour[i] = b.colour[i];
}

}  // namespace

int HeldShieldDisc(int base, int hand) {
    const int32_t stored = ArmSlot(base, hand).auxInt2;
    // The stored value is index + 1, so 1 names entry 0 and 0 means no disc. Anything outside the
    // pool also counts as none.
    if (stored < 1 || stored > SHOT_POOL_SIZE) return -1;
    // The disc may have hit, ended at a wall or lost its entry to another shot.
    const Shot& disc = shots[SideOfBase(base)][stored - 1];
    if (disc.state != SHOT_STATE_FLYING || disc.kind != GUIDE_DISC) return -1;
    return stored - 1;
}

void HandlePlayerWeaponInput() {
    const uint8_t buttons[2] = {BUTTON_Z, BUTTON_X};
    for (int hand = 0; hand < 2; hand++) {
        int fire, charged;
        PlayerTriggerFlags(WeaponSlot(SIDE_PLAYER, hand).typeCode, buttons[hand], &fire, &charged);
        // With the same kind in both hands, either button fires both with its own flags. The
        // return after a press of Z keeps the right hand's press from being followed by a second
        // use of the left weapon in the same update.
        if (dualAttackOption && fire &&
            WeaponSlot(SIDE_PLAYER, 0).typeCode == WeaponSlot(SIDE_PLAYER, 1).typeCode) {
            UseHandWeapon(SIDE_PLAYER, 0, fire, charged);
            UseHandWeapon(SIDE_PLAYER, 1, fire, charged);
            return;
        }
        UseHandWeapon(SIDE_PLAYER, hand, fire, charged);
    }
}

void UseHandWeapon(int base, int hand, int fire, int charged) {
    // Taken once, so a hand that drops its weapon or changes mode during the call does not run a
    // second branch.
    const int kind = WeaponSlot(base, hand).typeCode;
    if (IsAimedGun(kind)) {
        UseAimedGun(base, hand, fire, charged);
        return;
    }
    switch (kind) {
    case HAND_WEAPON_SHIELD:
    case HAND_WEAPON_BLADE_SHIELD_GUARD:
    case HAND_WEAPON_INTERCEPT_SHIELD_GUARD:
        UseGuard(base, hand, fire, charged);
        break;
    case HAND_WEAPON_ENERGY_SHIELD:
    case HAND_WEAPON_EN_GUN_SHIELD_GUARD:
        UseShieldDisc(base, hand, fire, charged);
        break;
    case HAND_WEAPON_BLADE:
    case HAND_WEAPON_BLADE_SHIELD:
    case HAND_WEAPON_GUN_BLADE_SWORD:
    case HAND_WEAPON_ENERGY_GUN_BLADE_SWORD:
        UseBlade(base, hand, charged);
        break;
    case HAND_WEAPON_BOOMERANG:
        UseThrownWeapon(base, hand, fire);
        break;
    case HAND_WEAPON_NONE:
        UseEmptyHand(base, hand, fire);
        break;
    default:
        break;
    }
}

void DropHandWeapon(int base, int hand) {
    PartSlot& w = WeaponSlot(base, hand);
    // An ordinary arm keeps the empty weapon in its hand and swings with it.
    if (ArmSlot(base, hand).typeCode != ARM_BLADE) {
        Matrix handWorld;
        // The weapon is left where bone 3 of the arm is now; later movement of the arm does not
        // touch detachedPosition.
        GetModelBoneWorld(&handWorld, ArmSlot(base, hand).model, 3);
        for (int axis = 0; axis < 3; axis++) w.detachedPosition[axis] = handWorld.m[3][axis];
        // auxFloat1 was the kick of the gun. It can carry the machine's yaw from here on because a
        // slot of kind NONE no longer fires.
        w.auxFloat1 = machines[SideOfBase(base)].yaw;
        PlaySoundEffect(SOUND_HIT2, 0);
    }
    // Only the kind is cleared; the model and selectedId stay. The next use goes to the empty-hand
    // code.
    w.typeCode = HAND_WEAPON_NONE;
}

void DiscardBrokenHandWeapon(int base, int hand) {
    PartSlot& w = WeaponSlot(base, hand);
    const int kind = w.typeCode;
    const bool breaks = kind == HAND_WEAPON_SHIELD || kind == HAND_WEAPON_BLADE_SHIELD ||
                        kind == HAND_WEAPON_BLADE_SHIELD_GUARD || kind == HAND_WEAPON_INTERCEPT_SHIELD_GUARD;
    // Other kinds may have auxInt7 at 0 or below for reasons of their own, such as spent
    // ammunition, so the kind is tested first.
    if (!breaks || w.auxInt7 > 0) return;
    // From here the durability counts the updates of the breaking.
    w.auxInt7 -= 1;
    Explosion& wreck = wreckExplosions[hand];
    // The bound of -30 keeps the wreck from starting again once it has run. From durability 0 it
    // starts at -1 and ends at -101, where a free entry means it is over. A hit that leaves -40
    // starts no wreck, and the weapon goes at once.
    if (wreck.state == EXPLOSION_FREE && w.auxInt7 > -30) wreck.state = EXPLOSION_REQUESTED;
    const float* at = ArmSlot(base, hand).attachPoint;
    // Advances all running wreck entries, not only this hand's, and shows them at this arm.
    UpdateWreckExplosions(at[0], at[1], at[2]);
    // The second test ends the wait even if the entry is kept running by something else.
    if (wreck.state == EXPLOSION_FREE || w.auxInt7 < -1000) {
        SetArmMotion(base, hand, 0);
        // The loaders are given only the base, so the new id has to be in the slot before they
        // run.
        w.selectedId = 0;
        if (hand == 0) {
            LoadRightWeaponPart(base);
        } else {
            LoadLeftWeaponPart(base);
        }
    }
}

int ApplyBuiltInHandWeapon(int hand, int base, int type) {
    const int side = SideOfBase(base);
    PartSlot& w = WeaponSlot(base, hand);
    WeaponAction& action = weaponActions[side][hand];
    if (type >= 0 && type <= 7) {
        // A built-in gun dropped when empty leaves nothing to fall: the gun
        // written again is back in the hand, not a weapon lying where the
        // hand was. A catalogue weapon dropped from this hand still falls.
        if (w.selectedId == -1) {
            for (float& axis : w.detachedPosition) axis = 0.0f;
        }
        w.name = BUILT_IN_NAMES[type];
        if (type != BUILT_IN_BLADE) w.selectedId = -1;
    }
    switch (type) {
    case BUILT_IN_VALCAN:
        w.typeCode = HAND_WEAPON_GUN;
        w.auxInt6 = 50;
        w.auxInt7 = 1000;
        w.auxFloat4 = 50.0f;
        w.auxFloat2 = 5.0f;
        w.auxInt5 = SHOT_MACHINE_GUN;
        w.weight = 0;
        w.powerUse = 0;
        w.auxInt4 = 0;
        w.auxFloat1 = 0.0f;
        w.auxInt1 = 0;
        break;
    case BUILT_IN_EN_GUN_SHIELD:
        w.typeCode = HAND_WEAPON_EN_GUN_SHIELD;
        w.auxInt6 = 100;
        w.auxFloat4 = 150.0f;
        w.auxFloat2 = 30.0f;
        w.auxInt5 = SHOT_BEAM;
        w.auxInt2 = 100;
        w.auxFloat1 = 0.0f;
        break;
    case BUILT_IN_BLADE:
        // The kind stays 0: from the next update the arm itself is the blade.
        w.auxInt5 = 2;
        ArmSlot(base, hand).typeCode = ARM_MELEE;
        w.auxInt2 = 0;
        action.bladeLength = 25.0f;
        break;
    case BUILT_IN_ARM_BLADE:
        WriteBuiltInBlade(&w, &action, {450, 4.0f, 1, 1, 300, 25.0f, {1.0f, 0.0f, 0.8f}});
        break;
    case BUILT_IN_STROMNADEL:
        w.typeCode = HAND_WEAPON_BURST_GUN;
        w.auxInt6 = 80;
        w.auxInt7 = 45;
        w.auxFloat4 = 50.0f;
        w.auxFloat2 = 50.0f;
        w.auxInt5 = SHOT_RIFLE;
        w.auxInt3 = 3;
        w.auxFloat3 = 8.0f;
        w.auxFloat1 = 0.2f;
        w.auxInt4 = 0;
        break;
    case BUILT_IN_NACHTMISER:
        WriteBuiltInBlade(&w, &action, {600, 2.0f, 2, 0, 0, 15.0f, {1.0f, 1.0f, 1.0f}});
        break;
    case BUILT_IN_M09BL:
        WriteBuiltInBlade(&w, &action, {610, 3.0f, 1, 1, 500, 35.0f, {0.8f, 0.8f, 1.0f}});
        break;
    case BUILT_IN_MANTIS:
        WriteBuiltInBlade(&w, &action, {700, 3.5f, 2, 0, 0, 40.0f, {0.8f, 0.0f, 0.0f}});
        break;
    default:
        break;
    }
    if (w.typeCode == HAND_WEAPON_BLADE) {
        // A blade that appears in the hand starts the side's actions afresh
        // and shows in its own colour.
        for (WeaponAction& each : weaponActions[side]) {
            each.state = 0;
            each.actionFrames = 0;
            each.cooldownFrames = 0;
        }
        for (int h = 0; h < 2; h++) {
            const float* c = weaponActions[side][h].bladeColour;
            SetModelMaterialAmbient(weaponActions[side][h].bladeModel, 0, c[0], c[1], c[2]);
        }
    }
    return 1;
}
