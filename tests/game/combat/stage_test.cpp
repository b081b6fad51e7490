// Machines on the sample stage: standing, falling and landing, the ceiling,
// the wall rays, bodies in the way, the stage's animation, drawing and
// freeing.
#include "engine/model.h"
#include "engine/picking.h"
#include "game/combat/body_weapons.h"
#include "game/combat/legs_actions.h"
#include "game/combat/movement.h"
#include "game/combat/player_machine.h"
#include "game/combat/opponent_ai.h"
#include "game/parts/catalogue.h"
#include "game/shell/sound_table.h"
#include "tests/game/combat/stage_fixture.h"

#include <algorithm>

namespace {

class Stage : public StageFixture {};

TEST(StageDistance, IsWithinDistanceIsStrict) {
    struct Case {
        float a[3], b[3], r;
        int within;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 1.0f, 0},
        {{0, 0, 0}, {0.999f, 0, 0}, 1.0f, 1},
        {{1, 2, 3}, {1, 2, 3}, 0.0f, 0},
        {{0, 0, 0}, {3, 0, 4}, 5.01f, 1},
        {{0, 0, 0}, {0, 3, 4}, 5.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWithinDistance(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2], c.r), c.within) << c.r;
}

TEST_F(Stage, SampleStageHasTheMaterialsAndFacesAStageNeeds) {
    EXPECT_GE(stageMesh->materialCount, 3u);
    const uint32_t faces = stageMesh->d3dxMesh->FaceCount();
    EXPECT_GE(faces, 200u);
    EXPECT_LE(faces, 1000u);
    ASSERT_NE(stageObjectMesh, nullptr);
    ASSERT_NE(skyMesh, nullptr);
    // Floor, step top, platform top, ramp: each found from above.
    const float spots[][4] = {{0, 0, 0, 0}, {-4, 1, 6, 0.5f}, {14, 3, 10, 2}, {12, 2, 3, 1}};
    for (const auto& s : spots) {
        Vector3 origin{s[0], s[1] + 5.0f, s[2]}, direction{0, -1, 0}, hit;
        float range = 100.0f;
        ASSERT_GE(PickMesh(stageMesh, &hit, &origin, &direction, &range), 0) << s[0] << "," << s[2];
        EXPECT_NEAR(hit.y, s[3], 1e-4f) << s[0] << "," << s[2];
    }
}

TEST_F(Stage, StandingFallingAndTheFallGain) {
    Machine& m = Player();
    // 0.04 above the floor is on it, snapped 0.02 below.
    PlaceMachine(0, 0.04f, 0, 0);
    Step();
    EXPECT_FLOAT_EQ(m.position[1], -0.02f);
    EXPECT_EQ(m.fallSpeed, 0.0f);
    EXPECT_NE(Model::GetMotion(Legs()), LEGS_AIR);

    // 0.06 above it falls: the fall speed grows by 0.03 an update until fall
    // speed minus the upward move reaches 1.0, and the air motion restarts.
    PlaceMachine(0, 0.06f, 0, 0);
    m.displacement[1] = 0.0f;
    UpdateMachineGroundContact(SIDE_PLAYER);
    EXPECT_FLOAT_EQ(m.fallSpeed, 0.03f);
    EXPECT_FLOAT_EQ(m.displacement[1], -0.03f);
    EXPECT_EQ(Model::GetMotion(Legs()), LEGS_AIR);

    PlaceMachine(0, 60.0f, 0, 0);
    m.fallSpeed = 0.0f;
    float previous = 0.0f;
    for (int update = 0; update < 60; update++) {
        Step();
        ASSERT_GT(m.position[1], 0.5f);
        if (previous < 1.0f) {
            EXPECT_NEAR(m.fallSpeed - previous, 0.03f, 1e-5f) << update;
        } else {
            EXPECT_EQ(m.fallSpeed, previous) << update;
        }
        previous = m.fallSpeed;
    }
    EXPECT_NEAR(m.fallSpeed, 1.02f, 1e-4f);

    // Far below the stage the machine comes back at 5.0.
    PlaceMachine(0, -101.0f, 0, 0);
    m.fallSpeed = 0.7f;
    UpdateMachineGroundContact(SIDE_PLAYER);
    EXPECT_EQ(m.position[1], 5.0f);
    EXPECT_EQ(m.fallSpeed, 0.0f);
}

TEST_F(Stage, LandingsByFallSpeed) {
    struct Case {
        float fallSpeed;
        int legs;
        bool footstep;
    } cases[] = {
        {0.5f, LEGS_IDLE, true},
        {2.5f, LEGS_HARD_LANDING, false},
        {0.1f, LEGS_WALK, false},  // too slow to count as a landing
    };
    Machine& m = Player();
    for (const Case& c : cases) {
        SampleSounds::Silence();
        PlaceMachine(0, 0.0f, 0, 0);
        Model::SetMotion(Legs(), LEGS_WALK);
        Model::SetMotion(Booster(), 1);
        m.fallSpeed = c.fallSpeed;
        m.jumpFrames = 5;
        m.knockbackFrames = 4;
        UpdateMachineGroundContact(SIDE_PLAYER);
        EXPECT_EQ(Model::GetMotion(Legs()), c.legs) << c.fallSpeed;
        EXPECT_EQ(SampleSounds::Playing(SOUND_WALK), c.footstep) << c.fallSpeed;
        EXPECT_EQ(m.fallSpeed, 0.0f);
        EXPECT_EQ(m.jumpFrames, c.footstep ? 0 : 5);
        EXPECT_EQ(m.knockbackFrames, c.footstep ? 0 : 4);
        EXPECT_EQ(Model::GetMotion(Booster()), c.footstep ? 0 : 1);
        Draw();
    }
    // A long jump ends on the ground whatever the fall speed.
    PlaceMachine(0, 0.0f, 0, 0);
    m.jumpFrames = 21;
    m.displacement[1] = 0.2f;
    UpdateMachineGroundContact(SIDE_PLAYER);
    EXPECT_EQ(m.jumpFrames, 0);
    EXPECT_EQ(m.displacement[1], 0.0f);
}

TEST_F(Stage, CeilingStopsARiseOnlyInTheAir) {
    Machine& m = Player();
    struct Case {
        float x, z, y, up;
        int legs;
        float expectY;
    } cases[] = {
        {-16, -16, 1.8f, 0.5f, LEGS_AIR, 1.5f},   // under the ceiling at 3: held 1.5 below it
        {-16, -16, 0.5f, 0.2f, LEGS_AIR, 0.5f},   // well below it: nothing
        {0, 0, 1.8f, 0.5f, LEGS_AIR, 1.8f},       // open sky
        {-16, -16, 1.8f, 0.5f, LEGS_JUMP, 1.8f},  // not yet in the air motion
    };
    for (const Case& c : cases) {
        PlaceMachine(c.x, c.y, c.z, 0);
        Model::SetMotion(Legs(), c.legs);
        m.jumpFrames = 12;
        m.displacement[1] = c.up;
        UpdateMachineGroundContact(SIDE_PLAYER);
        EXPECT_FLOAT_EQ(m.position[1], c.expectY) << c.x << " " << c.y << " " << c.legs;
        const bool held = c.expectY != c.y;
        EXPECT_EQ(m.jumpFrames, held ? 0 : 12);
        if (held) {
            EXPECT_LE(m.displacement[1], 0.0f);
        }
    }
}

TEST_F(Stage, SideViewStandsExactlyOnTheGround) {
    sideViewStage = 1;
    PlaceMachine(0, 0.03f, 0, 0);
    Step();
    EXPECT_EQ(Player().position[1], 0.0f);
}

TEST_F(Stage, RaysReactByTheDirectionOfTheMove) {
    // The body faces about opposite to (sin yaw, cos yaw); at yaw 0 it faces
    // -z, its side axis points along -x.
    float forward[2], right[2];
    BodyAxes(forward, right);
    ASSERT_LT(forward[1], 0.0f);
    ASSERT_LT(right[0], 0.0f);
    struct Case {
        const char* what;
        float x, z;        // the machine (walls at x, z = +-20)
        float dx, dz;      // its move
        float ex, ez;      // the move after the rays
    } cases[] = {
        // Front ray origin 1.9 from the wall at z -20: the push away from it.
        {"front", 0, -18.1f, 0.01f, 0.0f, 0.0f, 0.5f},
        // Moving x and z negative casts no front ray, the wall just as near.
        {"no front", 0, -18.1f, -0.01f, -0.01f, -0.01f, -0.01f},
        // Positive x with negative z casts the back ray too.
        {"back", 0, 18.1f, 0.01f, -0.01f, 0.0f, -0.5f},
        {"side", -18.2f, 0, 0.0f, 0.0f, 0.5f, 0.5f * std::cos(1.57f)},
        {"other side", 18.2f, 0, 0.0f, 0.0f, -0.5f, -0.5f * std::cos(1.57f)},
        // 2.1 from the wall is out of reach.
        {"out of reach", 0, -17.9f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    Machine& m = Player();
    for (const Case& c : cases) {
        PlaceMachine(c.x, 0, c.z, 0);
        m.displacement[0] = c.dx;
        m.displacement[2] = c.dz;
        m.knockback[0] = 0.3f;
        m.knockbackFrames = 6;
        UpdateMachineWallContact(SIDE_PLAYER);
        EXPECT_NEAR(m.displacement[0], c.ex, 1e-6f) << c.what;
        EXPECT_NEAR(m.displacement[2], c.ez, 1e-6f) << c.what;
        const bool reacted = c.ex != c.dx || c.ez != c.dz;
        EXPECT_EQ(m.knockbackFrames, reacted ? 0 : 6) << c.what;
        EXPECT_EQ(m.knockback[0], reacted ? 0.0f : 0.3f) << c.what;
        ApplyMove();
        Draw();
    }
}

TEST_F(Stage, BodiesInTheWayStopTheMove) {
    Machine& m = Player();
    struct Case {
        const char* what;
        float ox, oy;  // the body in the way, on the x axis
        bool enemy;
        int active;
        bool stopped;
    } cases[] = {
        {"opponent 1.0 from the end of the move", 1.5f, 0.0f, false, 1, false},
        {"opponent 0.99 from it", 1.49f, 0.0f, false, 1, true},
        {"enemy 0.99 from it", 1.49f, 0.0f, true, 1, true},
        {"inactive enemy", 1.49f, 0.0f, true, 0, false},
    };
    for (const Case& c : cases) {
        PlaceMachine(0, 0, 0, 0);
        machines[1].position[0] = 100.0f;
        std::memset(enemies, 0, sizeof enemies);
        float* where = c.enemy ? enemies[4].position : machines[1].position;
        where[0] = c.ox;
        where[1] = c.oy;
        where[2] = 0.0f;
        if (c.enemy) enemies[4].active = c.active;
        m.displacement[0] = 0.5f;
        m.knockback[0] = 0.2f;
        UpdateMachineWallContact(SIDE_PLAYER);
        EXPECT_EQ(m.displacement[0], c.stopped ? 0.0f : 0.5f) << c.what;
        EXPECT_EQ(m.knockback[0], c.stopped ? 0.0f : 0.2f) << c.what;
    }
    // A body just above stops the rise and keeps the level move.
    PlaceMachine(0, 0, 0, 0);
    std::memset(enemies, 0, sizeof enemies);
    enemies[2].active = 1;
    enemies[2].position[0] = 0.0f;
    enemies[2].position[1] = 1.2f;
    enemies[2].position[2] = 0.0f;
    m.displacement[1] = 0.5f;
    m.displacement[2] = 1.5f;
    UpdateMachineWallContact(SIDE_PLAYER);
    EXPECT_EQ(m.displacement[1], 0.0f);
    EXPECT_EQ(m.displacement[2], 1.5f);
    // Slot 10 mirrors the opponent and is not tested as an enemy.
    PlaceMachine(0, 0, 0, 0);
    std::memset(enemies, 0, sizeof enemies);
    enemies[ENEMY_SLOT_OPPONENT].active = 1;
    m.displacement[0] = 0.5f;
    UpdateMachineWallContact(SIDE_PLAYER);
    EXPECT_EQ(m.displacement[0], 0.5f);
}

TEST_F(Stage, ExBoostEndsWhenItsDashIsStopped) {
    Machine& m = Player();
    partSlots[PART_BODY].typeCode = SPECIAL_EX_BOOST;
    const struct {
        int timer;
        float dx;
        bool ends;
    } cases[] = {{366, 0.0f, true}, {365, 0.0f, false}, {400, 0.2f, false}};
    for (const auto& c : cases) {
        PlaceMachine(0, 0, 0, 0);
        Model::SetMotion(Legs(), LEGS_AIR);
        weaponActions[0][2].state = c.timer;
        m.lean = 0.4f;
        m.displacement[0] = c.dx;
        UpdateMachineWallContact(SIDE_PLAYER);
        EXPECT_EQ(weaponActions[0][2].state, c.ends ? 0 : c.timer) << c.timer;
        EXPECT_EQ(m.lean, c.ends ? 0.0f : 0.4f) << c.timer;
        EXPECT_EQ(Model::GetMotion(Legs()), c.ends ? LEGS_IDLE : LEGS_AIR) << c.timer;
    }
}

// The catalogue's fastest body and booster, fitted to the player's machine.
void FitFastestBodyAndBooster() {
    float body = 0.0f, booster = 0.0f;
    for (const CatalogueEntry& e : bodyCatalogue) body = std::max(body, e.auxFloat2);
    for (const CatalogueEntry& e : boosterCatalogue) booster = std::max(booster, e.auxFloat2);
    partSlots[PART_BODY].auxFloat2 = body;
    partSlots[PART_BOOSTER].auxFloat2 = booster;
}

TEST_F(Stage, FastMovesNeverPassOrEnterWalls) {
    FitFastestBodyAndBooster();
    ASSERT_GT(partSlots[PART_BODY].auxFloat2 + partSlots[PART_BOOSTER].auxFloat2, 30.0f);
    InitMachineForBattle(SIDE_PLAYER);  // a full gauge; nothing here pays it
    Machine& m = Player();
    // Thin wall at z -8 over x 2..10; thick block over x -8..-4, z -10..-6.
    struct Approach {
        const char* what;
        float x, z;
        float yaw;  // faces -(sin yaw, cos yaw)
    } approaches[] = {
        {"thin wall from +z", 6, -5, 0.0f},       {"thin wall from +z, slanted", 5, -5, 0.5f},
        {"thin wall from -z", 6, -11, 3.14f},     {"thin wall from -z, slanted", 7, -11, 3.14f - 0.6f},
        {"block from +z", -6, -3, 0.0f},          {"block from +x", -1, -8, -1.57f},
        {"block from -x, slanted", -11, -8, 1.2f}, {"block corner", -1.5f, -3.5f, -0.785f},
    };
    auto insideBlock = [](const float* p) { return p[0] > -8 && p[0] < -4 && p[2] > -10 && p[2] < -6; };
    auto wallSide = [](const float* p) { return p[0] >= 2 && p[0] <= 10 ? (p[2] > -8 ? 1 : -1) : 0; };
    const struct {
        const char* what;
        int step;  // STEP_NONE: a boost
    } moves[] = {{"forward step", STEP_FORWARD}, {"boost", STEP_NONE}, {"side step", STEP_LEFT}};
    for (const Approach& a : approaches) {
        for (const auto& move : moves) {
            PlaceMachine(a.x, 0, a.z, a.yaw);
            m.stepMode = STEP_NONE;
            m.stepFrames = 0;
            const int startSide = wallSide(m.position);
            for (int update = 0; update < 40; update++) {
                if (move.step == STEP_NONE) {
                    BoostMachineForward(&m, SIDE_PLAYER);
                } else {
                    if (m.stepMode == STEP_NONE) m.stepMode = (int16_t)move.step;
                    UpdateStepBoost(&m, SIDE_PLAYER);
                }
                Step();
                ASSERT_FALSE(insideBlock(m.position)) << a.what << ", " << move.what << ", update " << update;
                const int side = wallSide(m.position);
                ASSERT_TRUE(side == 0 || startSide == 0 || side == startSide)
                    << a.what << ", " << move.what << ", update " << update;
            }
        }
    }
    FreeMachineEffects();
}

TEST_F(Stage, WalkingIntoAWallIsPushedBackByTheFrontRay) {
    Machine& m = Player();
    PlaceMachine(0, 0, -14.0f, 0.0f);
    float forward[2], right[2];
    BodyAxes(forward, right);
    const float walk = 10.0f;
    bool pushed = false;
    float nearest = 100.0f;
    for (int update = 0; update < 120; update++) {
        m.displacement[0] = walk * forward[0];
        m.displacement[2] = walk * forward[1];
        Contact();
        if (m.displacement[2] > 0.0f) {
            // The front ray's push, not the move ray's stop.
            EXPECT_NEAR(m.displacement[2], 0.5f, 1e-6f);
            pushed = true;
        }
        ApplyMove();
        nearest = std::min(nearest, m.position[2] + 20.0f);
        Draw();
    }
    EXPECT_TRUE(pushed);
    // The ray starts 0.3 behind and reaches 2.0, so the machine turns back
    // about 1.7 from the wall.
    EXPECT_GT(nearest, 1.5f);
    EXPECT_LT(nearest, 1.8f);
}

TEST_F(Stage, ResetEmptiesEveryEnemySlot) {
    for (Enemy& e : enemies) {
        e.active = 1;
        e.kind = 4;
        e.position[1] = 3.0f;
    }
    ResetStageEnemies(6);
    EXPECT_EQ(stageNumber, 6);
    for (const Enemy& e : enemies) {
        EXPECT_EQ(e.active, 0);
        EXPECT_EQ(e.kind, 0);
        EXPECT_EQ(e.position[1], -100.0f);
    }
}

TEST_F(Stage, GlowingStagesRiseAndFall) {
    const struct {
        int type;
        int channel;  // 0 red, 1 green
    } cases[] = {{3, 0}, {4, 0}, {6, 1}};
    for (const auto& c : cases) {
        ResetStageEnemies(c.type);
        stageMaterialRamp = 0.0f;
        auto level = [&] {
            const GfxMaterial* material = GetMeshMaterial(stageMesh, 2);
            return c.channel == 0 ? material->ambient.r : material->ambient.g;
        };
        for (int i = 0; i < 100; i++) AnimateStageMeshes();
        EXPECT_NEAR(level(), 1.0f, 0.02f) << c.type;
        const GfxMaterial* material = GetMeshMaterial(stageMesh, 2);
        EXPECT_EQ(c.channel == 0 ? material->ambient.g : material->ambient.r, 0.0f);
        for (int i = 0; i < 100; i++) AnimateStageMeshes();
        EXPECT_NEAR(level(), 0.0f, 0.03f) << c.type;
        Draw();
    }
    // A stage without a third material takes no glow and does not fail.
    FreeMesh(stageMesh);
    stageMesh = LoadMeshFromPath("DATA\\STAGE\\map_obj01.x");
    ResetStageEnemies(3);
    AnimateStageMeshes();
    EXPECT_EQ(GetMeshMaterial(stageMesh, 2), nullptr);
}

TEST_F(Stage, SideViewStageSetsTheSideCameraAndLeavesTheSky) {
    Player().lockTarget = 3;
    Player().meleeTarget = 3;
    Mesh::SetPosition(skyMesh, 1, 2, 3);
    ResetStageEnemies(7);
    AnimateStageMeshes();
    EXPECT_EQ(sideViewStage, 1);
    EXPECT_EQ(cameraMode, CAMERA_SIDE_VIEW);
    EXPECT_EQ(Player().lockTarget, -1);
    EXPECT_EQ(Player().meleeTarget, -1);
    EXPECT_EQ(skyMesh->position.x, 1.0f);
    EXPECT_EQ(skyMesh->angle.y, 0.0f);
    // A later stage of another type keeps the side view flag, and its sky
    // then follows the player's side view.
    ResetStageEnemies(1);
    Player().position[0] = 5.0f;
    AnimateStageMeshes();
    EXPECT_EQ(sideViewStage, 1);
    EXPECT_NEAR(skyMesh->position.x, 5.0f + 4.0f * std::sin(3.14f), 1e-6f);
    EXPECT_NEAR(skyMesh->position.y, Player().position[1] + 1.5f, 1e-6f);
}

TEST_F(Stage, SkyTurnsAndFollowsTheEye) {
    ResetStageEnemies(1);
    stageMaterialRamp = 0.0f;
    cameraEye[0] = 3.0f;
    cameraEye[1] = 4.0f;
    cameraEye[2] = 5.0f;
    for (int i = 0; i < 10; i++) AnimateStageMeshes();
    EXPECT_NEAR(stageMaterialRamp, 0.001f, 1e-6f);
    EXPECT_EQ(skyMesh->angle.y, stageMaterialRamp);
    EXPECT_EQ(skyMesh->position.x, 3.0f);
    EXPECT_EQ(skyMesh->position.z, 5.0f);
    // No sky: the ramp still runs, nothing fails.
    FreeMesh(skyMesh);
    skyMesh = nullptr;
    AnimateStageMeshes();
    EXPECT_NEAR(stageMaterialRamp, 0.0011f, 1e-6f);
}

TEST_F(Stage, DrawsSkyStageAndObjects) {
    PlaceMachine(0, 0, 10, 0);
    viewPitch = -0.3f;  // up over the walls
    Step();
    BackBuffer b = ReadBack();
    // The ground fills the bottom of the view, the sky the top.
    EXPECT_NE(b.At(320, 470) & 0xFFFFFF, 0u);
    EXPECT_NE(b.At(320, 10) & 0xFFFFFF, 0u);
    EXPECT_NE(b.At(320, 470), b.At(320, 10));
    // Without the sky the top shows something else.
    const uint32_t skyPixel = b.At(320, 10);
    FreeMesh(skyMesh);
    skyMesh = nullptr;
    Step();
    b = ReadBack();
    EXPECT_NE(b.At(320, 10), skyPixel);
    EXPECT_NE(b.At(320, 470) & 0xFFFFFF, 0u);
    // Every material is drawn opaque.
    for (uint32_t i = 0; i < stageMesh->materialCount; i++) EXPECT_EQ(stageMesh->materials[i].diffuse.a, 1.0f);
}

TEST_F(Stage, FreeingOnlyInBattleScenes) {
    currentScene = SCENE_MAIN_MENU;
    FreeStageMeshes();
    EXPECT_NE(stageMesh, nullptr);
    EXPECT_NE(skyMesh, nullptr);
    for (int scene : {SCENE_MISSION_BATTLE, SCENE_ARENA_BATTLE}) {
        if (!stageMesh) stageMesh = LoadMeshFromPath("DATA\\STAGE\\map_01.x");
        currentScene = scene;
        FreeStageMeshes();
        EXPECT_EQ(stageMesh, nullptr);
        EXPECT_EQ(stageObjectMesh, nullptr);
        EXPECT_EQ(skyMesh, nullptr);
    }
    // With nothing loaded the contact finds no ground and no wall.
    PlaceMachine(0, 3.0f, 0, 0);
    Player().displacement[0] = 0.1f;
    Contact();
    EXPECT_EQ(Player().position[1], 3.0f);
    EXPECT_EQ(Player().displacement[1], 0.0f);
    EXPECT_EQ(Player().displacement[0], 0.1f);
    Draw();
}

}  // namespace

namespace {

TEST_F(Stage, OpponentFrontRayMeasuresItsSight) {
    // The opponent borrows the player's posed body for its axes.
    Model* body = partSlots[PART_BODY].model;
    partSlots[SIDE_OPPONENT + PART_BODY].model = body;
    Machine& o = machines[1];
    const struct {
        float z, dz;
        float sight;
    } cases[] = {
        {-10.0f, 0.01f, 10.0f},   // the wall at z -20, 10 ahead
        {-10.0f, -0.01f, 55.0f},  // no front ray: the value stays
    };
    for (const auto& c : cases) {
        opponentSightRange = 55.0f;
        o.position[0] = 0.0f;
        o.position[1] = 0.0f;
        o.position[2] = c.z;
        o.yaw = 0.0f;
        std::memset(o.displacement, 0, sizeof o.displacement);
        o.displacement[2] = c.dz;
        UpdateMachineWallContact(SIDE_OPPONENT);
        EXPECT_NEAR(opponentSightRange, c.sight, 1e-3f) << c.dz;
    }
    // Facing open sky over the wall's top: 100.
    o.position[1] = 4.0f;
    o.displacement[2] = 0.01f;
    UpdateMachineWallContact(SIDE_OPPONENT);
    EXPECT_EQ(opponentSightRange, 100.0f);
    partSlots[SIDE_OPPONENT + PART_BODY].model = nullptr;
    opponentSightRange = 0.0f;
    Draw();
}

}  // namespace
