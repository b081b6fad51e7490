/*
 * Runs the battle's blasts, the fire of a breaking wreck and the ribbons behind swung blades. A
 * blast request only marks a pool entry; UpdateExplosions later loads its mesh and steps it
 * through growing, then fading or shrinking, until the entry is free, and DrawExplosions shows
 * what that update left. For blades, RecordBladeTrail stores the newest edge points and
 * DrawBladeTrail turns them into quads. The draw is not passive: it also moves the retraction that
 * the next RecordBladeTrail reads, and counts the hit sparks.
 */
#include "game/combat/explosions.h"

#include "engine/graphics_device.h"
#include "engine/image.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/particle.h"
#include "engine/primitives.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/machine.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"
#include "platform/math/saturate.h"
#include "platform/os/game_rand.h"

Explosion explosions[EXPLOSION_COUNT];
Explosion wreckExplosions[WRECK_EXPLOSION_COUNT];
// Holds the entry taken last and is advanced before use, so after a reset to 0 the next request
// gets entry 1, and entry 0 waits for the wrap.
int32_t nextExplosionIndex = 0;
int32_t nextWreckExplosionIndex = 0;
// Indexed by machine side, then by hand (h, 0 for the right). Point 0 of a trail is the newest.
BladeTrail bladeTrails[2][2];

namespace {

// Places a blast's mesh: uniform scale, at its position, never turned.
void PlaceExplosionMesh(Explosion& e) {
    Mesh::SetScale(e.mesh, e.scale, e.scale, e.scale);
    Mesh::SetPosition(e.mesh, e.position[0], e.position[1], e.position[2]);
    Mesh::SetAngle(e.mesh, 0.0f, 0.0f, 0.0f);
}

// Clearing the pointer together with the free keeps a later load or end from freeing the same mesh
// twice. Position and power are left as they were.
void EndExplosion(Explosion& e) {
    e.frames = 0;
    e.state = EXPLOSION_FREE;
    e.scale = 0.0f;
    FreeMesh(e.mesh);
    e.mesh = nullptr;
}

// An entry is taken whatever it holds: the blast it cut off gives its mesh
// back here rather than leaking it.
void LoadExplosionMesh(Explosion& e, const char* path) {
    FreeMesh(e.mesh);
    e.mesh = LoadMeshFromPath(path);
}

// Takes step from material 0's diffuse alpha and ambient colour. False when
// the alpha has run out, or when there is no material 0 whose alpha could
// ever fall: such a blast ends at once instead of waiting for ever.
bool FadeExplosion(Explosion& e, float step) {
    GfxMaterial* m = GetMeshMaterial(e.mesh, 0);
    // The alpha is tested before the step, so it may finish slightly below 0 and only the
    // following call returns false. From an alpha of 1, steps of 0.03 succeed 34 times.
    if (!m || !(m->diffuse.a > 0.0f)) return false;
    m->diffuse.a -= step;
    m->ambient.r -= step;
    m->ambient.g -= step;
    m->ambient.b -= step;
    return true;
}

// Runs in the first update after the request, which is where the mesh is loaded. The scale goes
// back to 0 before the mesh is placed, so the size of the entry's previous blast never shows.
void StartExplosion(Explosion& e) {
    PlayExplosionSound(SaturateToInt(e.power * 10.0f));
    // A blast without power still makes its sound call but gets no mesh, and its entry is free
    // again at once.
    if (e.power == 0.0f) {
        EndExplosion(e);
        return;
    }
    LoadExplosionMesh(e, "DATA\\PLAYER\\Bomb.x");
    e.state = EXPLOSION_GROWING;
    e.scale = 0.0f;
    PlaceExplosionMesh(e);
    // Only a power above 10 adds the ring; exactly 10 fades like a large blast but has none. The
    // ring's entry follows the last one taken, which need not be e, and the index stays advanced
    // so that the next request does not land on the ring.
    if (e.power > 10.0f) {
        // The ring may take entry 20, the pool's last, but never past it.
        nextExplosionIndex += 1;
        if (nextExplosionIndex >= EXPLOSION_COUNT) nextExplosionIndex = 0;
        Explosion& ring = explosions[nextExplosionIndex];
        LoadExplosionMesh(ring, "DATA\\PLAYER\\Impulse.x");
        ring.state = EXPLOSION_RING;
        for (int axis = 0; axis < 3; axis++) ring.position[axis] = e.position[axis];
        ring.scale = 0.0f;
        PlaceExplosionMesh(ring);
    }
}

// The scale rises by 1.2 until it reaches the power, and one more update then picks the ending.
// Power 3 passes 1.2 and 2.4, stops at 3.6, and changes state in the update after that.
void GrowExplosion(Explosion& e) {
    if (e.scale < e.power) {
        e.scale += 1.2f;
        // One random step from -0.05 to 0.04 goes to all three channels, so the blast flickers in
        // brightness and not in hue.
        const float d = (float)(GameRand() % 10 - 5) * 0.01f;
        GfxMaterial* m = GetMeshMaterial(e.mesh, 0);
        if (m) {
            m->ambient.r += d;
            m->ambient.g += d;
            m->ambient.b += d;
        }
    } else {
        e.state = e.power >= 10.0f ? EXPLOSION_FADING : EXPLOSION_SHRINKING;
    }
}

}  // namespace

// Takes the next entry even if a blast is still running there. The old mesh stays in the entry
// until StartExplosion replaces it, and the returned index means this blast only until the entry
// is taken again.
int RequestExplosion(const float* position, float power) {
    nextExplosionIndex += 1;
    if (nextExplosionIndex > EXPLOSION_RING_LAST) nextExplosionIndex = 0;
    Explosion& e = explosions[nextExplosionIndex];
    for (int axis = 0; axis < 3; axis++) e.position[axis] = position[axis];
    e.power = power;
    e.state = EXPLOSION_REQUESTED;
    return nextExplosionIndex;
}

void UpdateExplosions() {
    for (Explosion& e : explosions) {
        switch (e.state) {
            case EXPLOSION_REQUESTED:
                StartExplosion(e);
                break;
            case EXPLOSION_GROWING:
                GrowExplosion(e);
                break;
            case EXPLOSION_FADING:
                if (FadeExplosion(e, 0.03f)) {
                    e.scale += 0.7f;
                } else {
                    EndExplosion(e);
                }
                break;
            case EXPLOSION_SHRINKING:
                // Here the scale decides the end, so the result of the fade is ignored.
                if (e.scale > 0.0f) {
                    e.scale -= 1.0f;
                    FadeExplosion(e, 0.03f);
                } else {
                    EndExplosion(e);
                }
                break;
            case EXPLOSION_RING:
                if (FadeExplosion(e, 0.04f)) {
                    e.scale += 2.2f;
                } else {
                    EndExplosion(e);
                }
                break;
            default:
                break;
        }
        // Entries that ended in this pass have no mesh left to place. A ring started in a later
        // entry is reached by this same loop and takes its first step now; one in an earlier entry
        // waits for the next update.
        if (e.state != EXPLOSION_FREE) PlaceExplosionMesh(e);
    }
}

void DrawExplosions() {
    // The materials' own alpha: an alpha passed here would overwrite the
    // fade that UpdateExplosions keeps in them.
    for (Explosion& e : explosions) {
        if (e.state != EXPLOSION_FREE) Mesh::Draw(e.mesh, BLEND_ADDITIVE, ALPHA_KEEP);
    }
}

void FreeExplosionMeshes() {
    for (Explosion& e : explosions) EndExplosion(e);
    nextExplosionIndex = 0;
}

// Every running entry burns at the one position passed in. An entry is silent for 20 updates,
// throws ten particles in each of updates 21 to 100, and at 101 sets off the final burst, turns
// light 0 black and stops.
void UpdateWreckExplosions(float x, float y, float z) {
    const Vector3 still = {0.0f, 0.0f, 0.0f};
    for (Explosion& e : wreckExplosions) {
        if (e.state != 1) continue;
        e.frames += 1;
        if (e.frames >= 21 && e.frames <= 100) {
            // Asking first lets the sound play out before it starts again, instead of restarting
            // it in each of the 80 burning updates.
            if (!IsSoundEffectPlaying(SOUND_EXPLOSION)) PlaySoundEffect(SOUND_EXPLOSION, 0);
            for (int i = 0; i < 10; i++) {
                Vector3 position;
                position.x = x + (float)(GameRand() % 100 - 50) * 0.01f;
                position.y = y;
                position.z = z + (float)(GameRand() % 100 - 50) * 0.01f;
                const Vector3 velocity = {0.0f, (float)(GameRand() % 100) * 0.005f, 0.0f};
                const Vector3 acceleration = {0.0f, -0.00001f, 0.0f};
                SpawnParticle(6, 0, 1.0f, 5, 0.0f, 2, 1.0f, &position, &velocity, &acceleration, 1.0f, 1.0f, 1.0f,
                              0.5f, 1);
                const float light[3] = {position.x, position.y, position.z};
                SetPointLight(0, light, 1.0f, 1.0f, 1.0f, 0.0f, 15.0f);
            }
        } else if (e.frames > 100) {
            PlaySoundEffect(SOUND_EXPLOSION2, 0);
            const Vector3 position = {x, y + 0.5f, z};
            SpawnParticle(6, 0, 1.0f, 20, 0.0f, 10, 1.0f, &position, &still, &still, 1.0f, 1.0f, 1.0f, 3.0f, 1);
            e.frames = 0;
            const float light[3] = {x, y, z};
            SetPointLight(0, light, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            e.state = 0;
        }
    }
}

// Only the meshes go: states and counters stay, and a running wreck can continue because its
// update uses no mesh.
void FreeWreckExplosionMeshes() {
    for (Explosion& e : wreckExplosions) {
        FreeMesh(e.mesh);
        e.mesh = nullptr;
    }
}

// Each call ages both hands' trails by one point, so the call rate sets how much time a ribbon
// spans.
void RecordBladeTrail(int base) {
    const int side = SideOfBase(base);
    for (int h = 0; h < 2; h++) {
        const PartSlot& weapon = partSlots[base + PART_RIGHT_WEAPON + h];
        WeaponAction& action = weaponActions[side][h];
        GetModelBoneWorld(&action.weaponWorld, weapon.model, 0);
        const float* p = action.weaponWorld.m[3];
        const float* z = action.weaponWorld.m[2];
        const float tipReach = weapon.auxInt2 >= 2 ? 140.0f : -2.0f;
        // The h + 2 entry's bladeLength serves as the retraction. The minus signs cancel, so this
        // end lies 40 + length - retraction z rows from the bone: with length 60 it is at 40 when
        // fully retracted and at 100 when fully out.
        const float baseReach = -40.0f - (action.bladeLength - weaponActions[side][h + 2].bladeLength);
        for (int axis = 0; axis < 3; axis++) {
            action.bladeTip[axis] = p[axis] - z[axis] * tipReach;
            action.bladeBase[axis] = p[axis] - z[axis] * baseReach;
        }
        BladeTrail& trail = bladeTrails[side][h];
        // Shifts from the oldest point down; counting upward would copy point 0 over the whole
        // trail.
        for (int i = BLADE_TRAIL_POINTS - 1; i > 0; i--) {
            trail.tipPoints[i] = trail.tipPoints[i - 1];
            trail.basePoints[i] = trail.basePoints[i - 1];
        }
        trail.tipPoints[0] = Vector3{action.bladeTip[0], action.bladeTip[1], action.bladeTip[2]};
        trail.basePoints[0] = Vector3{action.bladeBase[0], action.bladeBase[1], action.bladeBase[2]};
    }
}

namespace {

bool HasBladeTrail(int kind) {
    return kind == HAND_WEAPON_BLADE || kind == HAND_WEAPON_BLADE_SHIELD || kind == HAND_WEAPON_GUN_BLADE_SWORD ||
           kind == HAND_WEAPON_ENERGY_GUN_BLADE_SWORD;
}

// The blade model follows a bone of the weapon: its world is set directly
// and kept by the update.
void PlaceBladeModel(Model* blade, const Model* weapon, int bone) {
    if (!blade) return;
    GetModelBoneWorld(&blade->world, weapon, bone);
    blade->dirty = 0;
    Model::Update(blade);
}

void DrawTrailQuad(WeaponAction& action, float alpha) {
    float corners[4][3];
    for (int c = 0; c < 4; c++) {
        for (int axis = 0; axis < 3; axis++) corners[c][axis] = action.trailQuad[c * 5 + axis];
    }
    const float us[4] = {action.trailQuad[3], action.trailQuad[8], action.trailQuad[13], action.trailQuad[18]};
    const float vs[4] = {action.trailQuad[4], action.trailQuad[9], action.trailQuad[14], action.trailQuad[19]};
    DrawQuad3D(corners, us, vs, action.trailImage, BLEND_ADDITIVE, action.bladeColour[0], action.bladeColour[1],
               action.bladeColour[2], alpha);
}

// trailQuad holds four corners of x, y, z, u, v: tip s, tip s + 1, base
// s + 1, base s.
void SetTrailQuad(WeaponAction& action, const BladeTrail& trail, int s) {
    // Reads points s and s + 1, so s must stay at or below BLADE_TRAIL_POINTS - 2.
    const Vector3* points[4] = {&trail.tipPoints[s], &trail.tipPoints[s + 1], &trail.basePoints[s + 1],
                                &trail.basePoints[s]};
    // Neighbouring quads share a u value, which keeps the image continuous along the ribbon: s = 3
    // spans 0.33 to 0.44.
    const float us[4] = {s * 0.11f, (s + 1) * 0.11f, (s + 1) * 0.11f, s * 0.11f};
    const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int c = 0; c < 4; c++) {
        float* corner = &action.trailQuad[c * 5];
        corner[0] = points[c]->x;
        corner[1] = points[c]->y;
        corner[2] = points[c]->z;
        corner[3] = us[c];
        corner[4] = vs[c];
    }
}

void DrawHandBladeTrail(int base, int h) {
    const int side = SideOfBase(base);
    const PartSlot& weapon = partSlots[base + PART_RIGHT_WEAPON + h];
    WeaponAction& action = weaponActions[side][h];
    const float length = action.bladeLength;
    float& retraction = weaponActions[side][h + 2].bladeLength;
    // Motions 4 to 6 of the arm on the same side as the weapon count as a swing.
    const bool swinging = [&] {
        const int motion = Model::GetMotion(partSlots[base + PART_RIGHT_ARM + h].model);
        return motion >= 4 && motion <= 6;
    }();
    // Loaded at the first draw and kept until the machine's effects go.
    if (!action.trailImage) action.trailImage = LoadImageFile("DATA\\PLAYER\\Blade.png", 0);
    for (int s = 0; s < BLADE_TRAIL_POINTS - 1; s++) {
        SetTrailQuad(action, bladeTrails[side][h], s);
        Model::Update(weapon.model);
        PlaceBladeModel(action.bladeModel, weapon.model, 0);
        if (weapon.auxInt2 == 2) PlaceBladeModel(weaponActions[side][h + 2].bladeModel, weapon.model, 1);
        if (swinging) {
            // This runs once per trail segment, not once per draw, so BLADE_TRAIL_POINTS also sets
            // how fast the blade extends. With length 60 each segment takes off 6, and ten
            // segments bring it from retracted to fully out; at rest it returns by 1 per segment.
            if (retraction > 0.0f) retraction -= length / 10.0f;
            if (HasBladeTrail(weapon.typeCode)) DrawTrailQuad(action, 1.0f);
        } else {
            if (length > retraction) retraction += 1.0f;
            if (HasBladeTrail(weapon.typeCode)) DrawTrailQuad(action, 0.0f);
        }
        if (weapon.typeCode == HAND_WEAPON_BOOMERANG && weapon.auxInt7 == 1) DrawTrailQuad(action, 1.0f);
    }
    // A positive value starts the sparks. Set to 1, it gives ten draws of five sparks each, as the
    // draw that resets it to 0 still spawns its own.
    if (action.hitSparkFrames > 0) {
        action.hitSparkFrames += 1;
        if (action.hitSparkFrames > 10) action.hitSparkFrames = 0;
        const Vector3 tip = {action.bladeTip[0], action.bladeTip[1], action.bladeTip[2]};
        const Vector3 still = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 5; i++) {
            Vector3 velocity;
            velocity.x = (float)(GameRand() % 100) * 0.003f;
            velocity.y = (float)(GameRand() % 100) * 0.003f;
            velocity.z = (float)(GameRand() % 100) * 0.003f;
            SpawnParticle(0, 0, 1.0f, 5, 0.0f, 5, 0.5f, &tip, &velocity, &still, action.bladeColour[0],
                          action.bladeColour[1], action.bladeColour[2], 0.04f, 1);
        }
    }
}

}  // namespace

// Culling is set to CULL_CCW after each hand, not to whatever was active before, so callers must
// expect that state afterwards.
void DrawBladeTrail(int base) {
    GfxDevice* d = GetDevice();
    for (int h = 0; h < 2; h++) {
        // The ribbon is seen from both sides as the blade turns.
        if (d) d->SetRenderState(RS_CULLMODE, CULL_NONE);
        DrawHandBladeTrail(base, h);
        if (d) d->SetRenderState(RS_CULLMODE, CULL_CCW);
    }
}
