/*
 * Places the game camera each tick and runs the per-tick steps around it: rail advance and speed,
 * flying-course sway, two-craft spacing, the stage-9 speed, the screen shake and the sun test. The
 * camera's sideways follow and its ground point live in gGameState.follow.
 * StepCraftSpacingAndFollow must run before StepCamera, because StepCamera reads that ground
 * point. PlaceCamera builds the eye, target and billboard matrices, then renews cameraDirection,
 * which the next call's look-at eye and sideways offset use. StartCamera seeds that state so the
 * first tick starts as if a tick had run before it.
 */
#include "play/step/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "engine/core/game_state.h"
#include "engine/graphics/projection.h"
#include "engine/random/random.h"
#include "play/craft/craft.h"
#include "world/course/collision.h"
#include "world/rail/camera_rail.h"
#include "world/stage/stage_index.h"

namespace {

// The camera's sideways values kept in the game state's follow values.
float& CameraLateral() {
    return gGameState.follow[0];
}
float& GroundX() {
    return gGameState.follow[1];
}
float& GroundZ() {
    return gGameState.follow[2];
}

// The translation part of Translation(x, y, z) x m.
gfx::Vec3 TranslationThrough(float x, float y, float z, const gfx::Mat4& m) {
    return gfx::TransformCoord(gfx::Vec3{x, y, z}, m);
}

// The camera direction matrix and heading of the rail's orientation at the rail position.
void PlaceCameraDirection(const gfx::Mat4& rotation, bool lookAt) {
    // The rotation carries a point 80 ahead (-z) into world space; without a look-at track its
    // height is dropped, so the direction stays level.
    gfx::Vec3 m = TranslationThrough(0.0f, 0.0f, -kCameraLookAhead, rotation);
    gfx::Vec3 forward{m.x, lookAt ? m.y : 0.0f, m.z};
    // A direction straight up or down (or none) gives no look-at: the last one stays.
    if (std::fabs(forward.x) + std::fabs(forward.z) > 1e-6f) {
        gGameState.cameraDirection =
            gfx::LookAtRH(gfx::Vec3{0.0f, 0.0f, 0.0f}, forward, gfx::Vec3{0.0f, 1.0f, 0.0f});
    }
    // The heading is taken from the unflattened vector, so it is set even when the look-at is
    // kept.
    gGameState.cameraHeading = std::atan2(m.x, m.z);
}

// The camera over the point p (the rail point at the ground point): its target and eye
// (without the shake's lift), the billboard matrices, then the camera direction of this
// position. The eye of a look-at rail is placed by the direction the call before left.
void PlaceCamera(const gfx::Vec3& p, gfx::Vec3* eyeOut, gfx::Vec3* targetOut) {
    // The target sits 2 above the rail point, and the eye is measured from the rail point itself.
    gfx::Vec3 target{p.x, p.y + 2.0f, p.z};

    gfx::Mat4 rotation;
    ComputeCameraRotation(&rotation);
    bool lookAt = HasLookAtTrack();
    gfx::Vec3 eye;
    if (lookAt) {
        // A look-at rail puts the eye 16 up and 90 back in the frame of the previous direction.
        // Otherwise the eye is offset by the rotated 90 and kept level at 16 up.
        gfx::Vec3 m = TranslationThrough(0.0f, kEyeHeight, kEyeBehind, gGameState.cameraDirection);
        eye = gfx::Vec3{p.x + m.x, p.y + m.y, p.z + m.z};
    } else {
        gfx::Vec3 m = TranslationThrough(0.0f, 0.0f, kEyeBehind, rotation);
        eye = gfx::Vec3{p.x - m.x, p.y + kEyeHeight, p.z + m.z};
    }

    // Adding pi makes the yaw point from the eye toward the target rather than away from it.
    float yaw = std::atan2(eye.x - target.x, eye.z - target.z) + gfx::kPi;
    gGraphics.heading = yaw;
    float dx = eye.x - target.x;
    float dz = eye.z - target.z;
    float d = std::sqrt(dx * dx + dz * dz);
    // The billboards are tilted by the eye's drop angle. For an eye 90 out and 14 above the
    // target, atan2(90, 14) is about 1.416, which gives a tilt of about 0.154. An eye straight
    // above the target has d = 0 and gets no tilt.
    gGameState.billboardTilt =
        d != 0.0f ? gfx::RotationX(1.57f - std::atan2(d, eye.y - target.y)) : gfx::Identity();
    gGameState.billboardYaw = gfx::RotationY(yaw);
    gGameState.billboardMatrix = gfx::Multiply(gGameState.billboardTilt, gGameState.billboardYaw);

    // This runs last, so the look-at eye above used the direction of the call before.
    PlaceCameraDirection(rotation, lookAt);
    *eyeOut = eye;
    *targetOut = target;
}

}  // namespace

void StartCamera() {
    // Nothing of an earlier stage is kept: a rail with no usable direction at its start looks
    // along z.
    gGameState.cameraDirection = gfx::Identity();
    gfx::Mat4 rotation;
    ComputeCameraRotation(&rotation);
    PlaceCameraDirection(rotation, HasLookAtTrack());

    // The ground point as the first tick takes it, without storing it: the camera follows
    // the sideways offset from the rail point.
    gfx::Vec3 p;
    // The direction is placed first because the sideways offset below is turned by it. Of the
    // follow values, only follow[0] is read here.
    GetRailPoint(&p, 0.0f);
    gfx::Vec3 side =
        TranslationThrough(0.1f * CameraLateral(), 0.0f, 0.0f, gGameState.cameraDirection);
    p.x += side.x;
    p.z += side.z;
    PlaceCamera(p, &gGraphics.eye, &gGraphics.target);
    // PlaceCamera writes gGraphics.eye and target directly, with no shake lift, and the view is
    // then built from them.
    UpdateViewMatrix();
}

bool HasLookAtTrack() {
    // A look-at flag with no rail keys counts as no look-at track.
    return RailKeyCount() > 0 && gCameraRail.lookAt != 0;
}

int32_t RailWrapKeyCount() {
    // A negative key count is treated as no rail, so AdvanceRail does not wrap.
    return gCameraRail.keyCount[0] > 0 ? gCameraRail.keyCount[0] : 0;
}

void StartScreenShake(int32_t duration, int32_t amplitudeX, int32_t amplitudeY,
                      int32_t amplitudeZ) {
    ScreenShake& s = gGameState.shake;
    s.countdown = duration;
    // Offsets start at zero; StepScreenShake draws new ones from the next tick on.
    s.offset[0] = s.offset[1] = s.offset[2] = 0;
    s.amplitude[0] = amplitudeX;
    s.amplitude[1] = amplitudeY;
    s.amplitude[2] = amplitudeZ;
}

void StepCourseSway() {
    // Only flying courses sway, and the phase does not advance on other courses.
    if (!gCurrentStage || gCurrentStage->flying == 0) return;
    gGameState.swayPhase += 0.01f;
    float phase = gGameState.swayPhase;
    bool verticalOnly = gGameState.stage == 14 || gGameState.stage == 16;
    for (auto& offset : gGameState.segmentOffset) {
        // Each segment gets the same offset. The vertical swing is 30 at phase pi/2, which is
        // about 157 ticks in. The x and z swings use slower cosines.
        offset[1] = 30.0f * std::sin(phase);
        if (verticalOnly) continue;
        offset[0] = 30.0f * std::cos(0.6f * phase);
        offset[2] = 30.0f * std::cos(0.3f * phase);
    }
}

void AdvanceRail() {
    gRailPosition += gGameState.railSpeed;
    auto keys = static_cast<float>(RailWrapKeyCount());
    if (keys <= 0.0f) return;
    // One wrap per call. With 40 keys, 39.5 + 1 becomes 0.5, and 0.5 - 1 becomes 39.5.
    if (!(gRailPosition < keys)) gRailPosition -= keys;
    if (gRailPosition < 0.0f) gRailPosition += keys;
}

void StepStage9Speed(int32_t playerHit) {
    float& speed = gGameState.targetSpeed;
    float& shown = gGameState.currentSpeed;
    speed += 0.00035f;
    if (gCraftTickFlags.scrape) speed -= 0.0035f;
    if (gCraftTickFlags.frontHit) speed -= 0.07f;
    if (playerHit) speed -= 0.07f;
    speed = std::clamp(speed, 0.3f, 2.2f);
    // The shown speed eases 1/10 of the gap each tick. For example, 0.5 toward 1.0 becomes 0.55.
    // It snaps to the target once the gap is under 0.01.
    if (std::fabs(shown - speed) < 0.01f) {
        shown = speed;
    } else {
        shown += (speed - shown) / 10.0f;
    }
}

void StepCraftSpacingAndFollow() {
    PlayerCraft& a = gPlayerCrafts[0];
    PlayerCraft& b = gPlayerCrafts[1];
    bool two = CraftsInPlay() == 2;
    if (two) {
        float apart = std::fabs(a.offset.x - b.offset.x);
        // Crafts farther apart than 560 are each pulled half the excess toward the other. At 600
        // apart each moves 20, leaving 560.
        if (apart > 560.0f) {
            float half = (apart - 560.0f) / 2.0f;
            float towardB = b.offset.x > a.offset.x ? 1.0f : -1.0f;
            a.offset.x += towardB * half;
            b.offset.x -= towardB * half;
        }
    }
    float centre = two ? (a.offset.x + b.offset.x) / 2.0f : a.offset.x;
    float margin = two ? 100.0f : 300.0f;
    float& lateral = CameraLateral();
    // The lateral follows the centre only when the centre leaves a window of ±margin around it.
    // With one craft at 400 and lateral 0, the lateral becomes 100.
    if (centre - margin > lateral) lateral = centre - margin;
    if (centre + margin < lateral) lateral = centre + margin;
    lateral = std::clamp(lateral, -300.0f, 300.0f);

    gfx::Vec3 rail;
    GetRailPoint(&rail, 0.0f);
    gfx::Vec3 side = TranslationThrough(0.1f * lateral, 0.0f, 0.0f, gGameState.cameraDirection);
    // The ground point is the rail point pushed sideways by a tenth of the lateral along the
    // camera direction; StepCamera reads it.
    GroundX() = rail.x + side.x;
    GroundZ() = rail.z + side.z;

    if (!two) return;
    float dx = a.offset.x - b.offset.x;
    float dy = a.offset.y - b.offset.y;
    float distance = std::sqrt(dx * dx + dy * dy);
    // Crafts closer than 100 get their velocities overwritten: 10 apart along the line between
    // them, plus a vertical push of 20 that separates them further.
    if (!(distance < 100.0f)) return;
    // Away from the other craft; at the very same point craft 0 goes straight down and
    // craft 1 straight up.
    float ux = 0.0f, uy = -1.0f;
    if (distance > 0.0f) {
        ux = dx / distance;
        uy = dy / distance;
    }
    a.velocity.x = 10.0f * ux;
    a.velocity.y = 10.0f * uy;
    b.velocity.x = -10.0f * ux;
    b.velocity.y = -10.0f * uy;
    PlayerCraft& higher = a.offset.y > b.offset.y ? a : b;
    PlayerCraft& lower = a.offset.y > b.offset.y ? b : a;
    higher.velocity.y += 20.0f;
    lower.velocity.y -= 20.0f;
}

float LoopCameraRailSpeed(float hi, float lo) {
    if (hi > 480.0f) return 3.0f;
    if (hi > 420.0f) return 3.0f;
    if (hi > 360.0f) return 2.0f;
    if (hi > 300.0f) return 1.0f;
    if (lo < -480.0f) return -3.0f;
    if (lo < -420.0f) return -3.0f;
    if (lo < -360.0f) return -2.0f;
    if (lo < -300.0f) return -1.0f;
    return 0.0f;
}

float NextRailSpeed() {
    // During the weapon select the rail stands still.
    if (gGameState.weaponSelect == 1) return 0.0f;
    if (gCurrentStage && gCurrentStage->loopCamera != 0) {
        float hi = gPlayerCrafts[0].offset.x;
        float lo = hi;
        for (int i = 1; i < CraftsInPlay(); ++i) {
            hi = std::max(hi, gPlayerCrafts[static_cast<size_t>(i)].offset.x);
            lo = std::min(lo, gPlayerCrafts[static_cast<size_t>(i)].offset.x);
        }
        // A loop-camera stage moves the rail by how far the outermost craft strays past 300. For
        // example, the highest at 400 gives 2, and the lowest at -350 gives -1.
        return LoopCameraRailSpeed(hi, lo);
    }
    if (gGameState.stage == 9) return gGameState.targetSpeed;
    return 1.0f;
}

void StepSunVisibility() {
    // Without a stage the sun counts as visible.
    gGameState.sunVisible = 1;
    if (!gCurrentStage) return;
    const float* sun = gCurrentStage->sunPosition;
    gfx::Vec3 start{gGraphics.target.x, gGraphics.target.y + 30.0f, gGraphics.target.z};
    float t;
    // A ray starts 30 above the camera target, with the sun vector as its direction; any course
    // hit hides the sun.
    if (RaycastCourse(start.x, start.y, start.z, sun[0] - start.x, sun[1] - start.y,
                      sun[2] - start.z, &t)) {
        gGameState.sunVisible = 0;
    }
}

void StepScreenShake() {
    ScreenShake& s = gGameState.shake;
    if (s.countdown <= 0) return;
    s.countdown -= 1;
    // A shake of duration n gives n - 1 ticks of random offsets, and the last tick zeroes them.
    if (s.countdown == 0) {
        s.offset[0] = s.offset[1] = s.offset[2] = 0;
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        int32_t a = s.amplitude[axis];
        // For an amplitude a of 10, a draw r gives r % 10 - 5. An amplitude of 0 or less leaves
        // that axis's offset as it was.
        if (a > 0) s.offset[axis] = RandomInt() % a - a / 2;
    }
}

void StepCamera() {
    gfx::Vec3 p;
    GetRailPoint(&p, 0.0f);
    // The height comes from the rail point at the current position, while x and z come from the
    // ground point set by StepCraftSpacingAndFollow.
    p.x = GroundX();
    p.z = GroundZ();
    gfx::Vec3 eye, target;
    PlaceCamera(p, &eye, &target);

    StepScreenShake();
    // The lift is added after PlaceCamera, so the billboards and the camera direction ignore the
    // shake. Only the third shake offset is used here.
    auto lift = static_cast<float>(gGameState.shake.offset[2]);
    eye.y += lift;
    target.y += lift;
    gGraphics.eye = eye;
    gGraphics.target = target;
}
