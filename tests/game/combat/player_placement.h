#pragma once
// Placing and posing the player's machine, shared by the battle and stage
// fixtures: both need the machine standing somewhere with its parts posed and
// the body's axes current, as after a battle update.
#include "engine/model.h"
#include "game/combat/machine.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"

#include <cstring>

struct PlayerPlacement {
    Machine& Player() { return machines[0]; }
    Model* Legs() { return partSlots[PART_LEGS].model; }
    Model* Booster() { return partSlots[PART_BOOSTER].model; }

    // Puts the player there with nothing gathered, its parts posed for the
    // heading.
    void PlaceMachine(float x, float y, float z, float yaw) {
        Machine& m = Player();
        m.position[0] = x;
        m.position[1] = y;
        m.position[2] = z;
        m.yaw = yaw;
        std::memset(m.displacement, 0, sizeof m.displacement);
        Pose();
    }
    // The poses set the body's angles after its world matrix is made; the
    // machine code reads the axes after one more Model::Update.
    void Pose() {
        UpdatePlayerPartPoses();
        Model::Update(partSlots[PART_BODY].model);
        Model::Update(Legs());
    }
    // The horizontal forward and right axes the movement and contact code
    // read.
    void BodyAxes(float forward[2], float right[2]) {
        const Matrix& w = partSlots[PART_BODY].model->world;
        forward[0] = w.m[2][0];
        forward[1] = w.m[2][2];
        right[0] = w.m[0][0];
        right[1] = w.m[0][2];
    }
};
