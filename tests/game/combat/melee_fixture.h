#pragma once
// The battle fixture with an opponent (roster entry 2) parked far off and
// out of the battle (its mirror slot inactive), every hand weapon unlocked,
// and helpers to place enemies and to run one update in which only the
// given hand code acts, followed by the poses of both machines and a draw
// of both.
#include "game/combat/enemies.h"
#include "game/combat/melee.h"
#include "game/combat/opponent_setup.h"
#include "game/parts/hand_weapons.h"
#include "game/shell/sound_table.h"
#include "tests/game/combat/battle_fixture.h"

#include <functional>

class MeleeTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        unlockedParts[PART_RIGHT_WEAPON] = -1;
        unlockedParts[PART_LEFT_WEAPON] = -1;
        SetupOpponent(2);
        InitMachineForBattle(SIDE_OPPONENT);
        PlaceOpponent(100.0f, -50.0f, 0.0f, 0.0f);
        enemies[ENEMY_SLOT_OPPONENT].active = 0;
    }

    Machine& Opponent() { return machines[1]; }
    PartSlot& Slot(int base, int category) { return partSlots[base + category]; }
    Model* ArmModel(int base, int hand) { return Slot(base, PART_RIGHT_ARM + hand).model; }
    int ArmMotion(int base, int hand) { return Model::GetMotion(ArmModel(base, hand)); }
    WeaponAction& Action(int side, int hand) { return weaponActions[side][hand]; }

    // Loads catalogue entry id into the player's weapon slot of that hand
    // and poses the machine with it.
    void Equip(int hand, int id) {
        Slot(SIDE_PLAYER, PART_RIGHT_WEAPON + hand).selectedId = id;
        if (hand == 0) {
            LoadRightWeaponPart(SIDE_PLAYER);
        } else {
            LoadLeftWeaponPart(SIDE_PLAYER);
        }
        Frame({}, [] {});
    }

    void PlaceOpponent(float x, float y, float z, float yaw) {
        Machine& o = Opponent();
        o.position[0] = x;
        o.position[1] = y;
        o.position[2] = z;
        o.yaw = yaw;
        std::memset(o.displacement, 0, sizeof o.displacement);
        UpdateOpponentPartPoses();
        Model::Update(Slot(SIDE_OPPONENT, PART_BODY).model);
        Model::Update(Slot(SIDE_OPPONENT, PART_LEGS).model);
    }

    static void PlaceEnemy(int slot, const float at[3]) {
        Enemy& e = enemies[slot];
        e.active = 1;
        e.kind = ENEMY_SPIDER;
        e.armour = e.maxArmour = 100000;
        e.stunFrames = 0;
        for (int axis = 0; axis < 3; axis++) e.position[axis] = at[axis];
    }
    static void PlaceEnemy(int slot, float x, float y, float z) {
        const float at[3] = {x, y, z};
        PlaceEnemy(slot, at);
    }

    // The blade point now, from the matrices of the last draw.
    static Vector3 BladePoint(const Model* model, int bone) {
        float p[3] = {0.0f, 0.0f, 0.0f};
        EXPECT_TRUE(GetBladePoint(model, bone, p));
        return Vector3{p[0], p[1], p[2]};
    }

    // One update with these keys down in which only act uses the hands,
    // then the part poses of both machines and the battle's draw of both.
    void Frame(std::initializer_list<uint32_t> down, const std::function<void()>& act) {
        keys.Step(down);
        act();
        UpdateOpponentPartPoses();
        UpdatePlayerPartPoses();
        GfxDevice* d = GetDevice();
        SetAmbientColor(0xFF808080u);
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawStageMeshes();
        DrawOpponentParts();
        DrawPlayerParts();
        d->EndScene();
    }
};
