#include "game/combat/lock_on.h"

#include "engine/camera.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/machine.h"
#include "game/parts/head.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"
#include "platform/math/math3d.h"
#include "platform/math/saturate.h"
#include "platform/os/sjis.h"

#include <cmath>
#include <cstdio>
#include <string>

LockBox lockBox;
float lockedTargetVelocity[3];

namespace {

constexpr uint32_t LOCK_GREEN = 0xFF00FF00u;
constexpr uint32_t LOCK_RED = 0xFFFF0000u;
constexpr uint32_t LOCK_WHITE = 0xFFFFFFFFu;

Machine& Player() { return machines[0]; }

bool IsSlotActive(int slot) { return slot >= 0 && slot < ENEMY_SLOT_COUNT && enemies[slot].active == 1; }

float DistanceToPlayer(const Enemy& enemy) {
    const float* p = Player().position;
    const float dx = p[0] - enemy.position[0];
    const float dy = p[1] - enemy.position[1];
    const float dz = p[2] - enemy.position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void DropLock() {
    Player().lockTarget = -1;
    for (float& v : lockedTargetVelocity) v = 0.0f;
}

bool InsideBox(int x, int y) {
    return lockBox.top < y && y < lockBox.bottom && lockBox.left < x && x < lockBox.right;
}

bool ProjectsInsideBox(const Enemy& enemy, int* x, int* y) {
    return ProjectWorldToScreen(enemy.position[0], enemy.position[1], enemy.position[2], x, y) && InsideBox(*x, *y);
}

// A new map frees every slot without dropping the player's targets, and a
// lunge or a shot would then run at the freed slot (parked far below the
// stage) or at whatever the next script puts in it.
void DropTargetsOnFreedSlots() {
    Machine& p = Player();
    if (p.lockTarget != -1 && !IsSlotActive(p.lockTarget)) DropLock();
    if (p.meleeTarget != -1 && !IsSlotActive(p.meleeTarget)) p.meleeTarget = -1;
}

void DrawBox() {
    const uint32_t colour = Player().lockTarget != -1 ? LOCK_RED : LOCK_GREEN;
    const LockBox& b = lockBox;
    FillRect2D(b.left, b.top, b.width, 2, 0, colour);
    FillRect2D(b.left, b.bottom, b.width, 2, 0, colour);
    FillRect2D(b.left, b.top, 2, b.height, 0, colour);
    FillRect2D(b.right, b.top, 2, b.height, 0, colour);
}

// The nearest slot within half of either arm's reach whose position lies
// ahead of the machine. The facing product is taken on the unnormalised
// offset, so a close target must be further ahead in angle than a far one.
void ChooseMeleeTarget(int slot, float d) {
    Machine& p = Player();
    const Enemy& enemy = enemies[slot];
    const int rightReach = partSlots[PART_RIGHT_ARM].auxInt5 / 2;
    const int leftReach = partSlots[PART_LEFT_ARM].auxInt5 / 2;
    if (d < (float)rightReach || d < (float)leftReach) {
        const float vx = p.position[0] - enemy.position[0];
        const float vz = p.position[2] - enemy.position[2];
        const float facing = std::sin(p.yaw) * vx + std::cos(p.yaw) * vz;
        if (facing < 0.85f) {
            if (p.meleeTarget == slot) p.meleeTarget = -1;
        } else if (p.meleeTarget == -1 || d < DistanceToPlayer(enemies[p.meleeTarget])) {
            p.meleeTarget = slot;
        }
    } else if (p.meleeTarget == slot) {
        p.meleeTarget = -1;
    }
}

bool WithinAnyRange(float d) {
    return d < partSlots[PART_RIGHT_WEAPON].auxFloat4 || d < partSlots[PART_LEFT_WEAPON].auxFloat4 ||
           d < partSlots[PART_BODY].auxFloat4;
}

void DrawLockMarker(int x, int y, float d) {
    static const std::string distanceFormat = Utf8ToSjis(" %dｍ");
    DrawImage(x - 16, y - 16, 32, 32, lockBox.markerImage, 0, 0, 32, 32, 0, LOCK_WHITE);
    char text[32];
    std::snprintf(text, sizeof text, distanceFormat.c_str(), (int)SaturateToInt(d));
    DrawTextSmall(text, x + 32, y + 16, 200, 20, LOCK_RED);
}

void AcquireAndHold(int slot, float d) {
    Machine& p = Player();
    const Enemy& enemy = enemies[slot];
    int x = 0;
    int y = 0;
    if (p.lockTarget == -1 && WithinAnyRange(d) && ProjectsInsideBox(enemy, &x, &y)) {
        PlaySoundEffect(SOUND_LOCK_ON, 0);
        p.lockTarget = (int16_t)slot;
    }
    if (p.lockTarget != slot) return;
    if (!WithinAnyRange(d) || !ProjectsInsideBox(enemy, &x, &y)) {
        DropLock();
        return;
    }
    DrawLockMarker(x, y, d);
}

// Turns the machine and its look pitch a little toward the lock. Called once
// per slot scanned, so the corrections of one frame add up eleven times.
void AssistAim() {
    Machine& p = Player();
    if (p.lockTarget == -1 || partSlots[PART_HEAD].typeCode != HEAD_LOCK_CORRECTION) return;
    if (GetButton(BUTTON_F) == BUTTON_STATE_HELD || GetButton(BUTTON_D) == BUTTON_STATE_HELD) return;
    if (!IsSlotActive(p.lockTarget)) return;
    const Enemy& target = enemies[p.lockTarget];
    const float hx = p.position[0] - target.position[0];
    const float hz = p.position[2] - target.position[2];
    const float length = std::sqrt(hx * hx + hz * hz);
    if (length > 0.0f) {
        const float ux = hx / length;
        const float uz = hz / length;
        if (std::sin(p.yaw) * ux + std::cos(p.yaw) * uz < 0.99f) {
            p.yaw += std::cos(p.yaw) * ux - std::sin(p.yaw) * uz <= 0.0f ? -0.001f : 0.001f;
        }
    }
    int x = 0;
    int y = 0;
    if (!ProjectWorldToScreen(target.position[0], target.position[1], target.position[2], &x, &y)) return;
    // The upper test reads the box's left edge against a screen y; kept, as
    // the correction has always behaved that way.
    if (y > lockBox.height + 30 && target.position[1] < p.position[1]) {
        lookPitch += 0.001f;
        if (lookPitch > 0.8f) lookPitch = 0.8f;
    }
    if (y < lockBox.left - 30 && target.position[1] > p.position[1]) {
        lookPitch -= 0.001f;
        if (lookPitch < -0.8f) lookPitch = -0.8f;
    }
}

}  // namespace

void InitLockOn() {
    if (!lockBox.markerImage) lockBox.markerImage = LoadImageFile("DATA\\INTERFACE\\Lock.png", 0);
    LockBox& b = lockBox;
    b.height = partSlots[PART_LEFT_ARM].auxInt4 + partSlots[PART_LEFT_WEAPON].auxInt4;
    b.width = partSlots[PART_RIGHT_ARM].auxInt4 + partSlots[PART_RIGHT_WEAPON].auxInt4;
    b.left = (640 - b.width) / 2;
    b.top = (480 - b.height) / 2;
    b.bottom = 478 - b.top;
    b.right = 640 - (640 - b.width) / 2;
    machines[0].lockTarget = -1;
    machines[0].meleeTarget = -1;
}

void UpdateLockOn() {
    const bool manualLock = partSlots[PART_HEAD].typeCode == HEAD_AUTO_LOCK;
    if (!manualLock) DropTargetsOnFreedSlots();
    DrawBox();
    for (int slot = 0; slot < ENEMY_SLOT_COUNT; slot++) {
        const Enemy& enemy = enemies[slot];
        if (enemy.active == 1 && enemy.armour > 0 && !manualLock) {
            const float d = DistanceToPlayer(enemy);
            ChooseMeleeTarget(slot, d);
            AcquireAndHold(slot, d);
        }
        AssistAim();
    }
}

bool ProjectWorldToScreen(float x, float y, float z, int* screenX, int* screenY) {
    const Machine& p = Player();
    Matrix m;
    MatrixMultiply(&m, &viewMatrix, &projectionMatrix);
    const Vector3 point{x, 2.0f * y - p.position[1] - 5.0f * lookPitch, z};
    // The in-front test is made against the chase eye in whole units.
    const float s = std::sin(p.yaw);
    const float c = std::cos(p.yaw);
    const int32_t a = SaturateToInt(x - (p.position[0] + 4.0f * s));
    const int32_t b = SaturateToInt(z - (p.position[2] + 4.0f * c));
    if (SaturateToInt(s * (float)a + c * (float)b) > 0) return false;
    // That test misses what lies behind the real camera (the near chase view
    // sits ahead of the chase eye); the divide would mirror such a point onto
    // the screen, or divide by zero.
    Vector4 h;
    Vec3Transform(&h, &point, &m);
    if (!(h.w > 0.0f)) return false;
    *screenX = SaturateToInt(h.x / h.w * 288.0f + 320.0f);
    *screenY = SaturateToInt(-(h.y / h.w) * 120.0f + 240.0f - 200.0f * lookPitch);
    return true;
}

void FreeLockMarker() {
    FreeImage(lockBox.markerImage);
    lockBox.markerImage = nullptr;
}
