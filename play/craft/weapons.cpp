/*
 * Runs one craft's weapon tick. It projects each live enemy's attachment points to drop locks that
 * have left the view, scans for one new lock near the craft's aim point, and turns the craft
 * toward its hold-fire laser lock. It then steps the vulcan, the sub-weapon and the heat gauge.
 * Locks live in the shared enemy pool as per-point countdowns, owners and ages, plus one marker
 * per enemy, so both players' crafts read and write the same enemies. Laser-lock ownership sits in
 * gLaserLockOwners, and the gauge shake in gGaugeShake for the display. UpdateCraftWeapons fixes
 * the order: clear stale laser locks, check, scan, aim, orbit-shot bookkeeping, firing only while
 * flying, and heat last.
 */
#include "play/craft/weapons.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/game_state.h"
#include "engine/graphics/projection.h"
#include "engine/input/pad.h"
#include "engine/random/random.h"
#include "engine/sound/sound.h"
#include "play/craft/craft.h"
#include "play/enemies/enemy_pool.h"
#include "play/pickups/particles.h"
#include "play/shots/shot_pool.h"
#include "world/course/collision.h"
#include "world/stage/stage_index.h"

// Indexed by enemy pool slot; ResetWeaponGlobals fills it with -1 so that no slot has an owner.
LaserLockOwners gLaserLockOwners;
// Rewritten by StepHeat for the craft's player on every tick: zero, or a random offset while the
// craft is overheat-locked.
GaugeShake gGaugeShake;

namespace {

constexpr float kPi = gfx::kPi;

struct Aim {
    float x, y;   // the aim point on the screen
    float angle;  // heading of the craft's nose in x and z
};

// An enemy may be locked or checked only when it is active, past its spawn delay (below 1) and not
// flagged untargetable with the value 1.
bool IsLiveEnemy(const Enemy& e) {
    return e.state == EnemyState::Active && e.spawnDelay < 1 && e.untargetable != 1;
}

// The bounds are inclusive, so a point exactly on a screen edge counts as on screen.
bool OnScreen(const ProjectedPoint& p) {
    return p.x >= 0.0f && p.x <= kScreenWidth && p.y >= 0.0f && p.y <= kScreenHeight;
}

// Depth comes back negative in front of the camera; the tests below compare it against negated
// limits such as -kLockNearDepth.
ProjectedPoint Project(const gfx::Vec3& p) {
    ProjectedPoint out{};
    ProjectPoint(p.x, p.y, p.z, &out);
    return out;
}

// Gives 1 on stages whose longLock is set and 0 otherwise, including when there is no current
// stage. It is used as the multiplier of kLongLockExtraDepth.
int32_t LongLock() {
    return gCurrentStage && gCurrentStage->longLock != 0 ? 1 : 0;
}

// The type's point count is held to 0..kEnemyPointCount, and is 0 for an enemy with no type, so
// loops over it never index past points.
int PointCount(const Enemy& e) {
    const EnemyType* type = EnemyTypeOf(e);
    return type ? std::clamp(type->pointCount, 0, kEnemyPointCount) : 0;
}

// The marker index is clamped into the points array, so a negative or stale markerPoint still
// names a valid point.
const gfx::Vec3& LaserPoint(const Enemy& e) {
    return e.points[static_cast<size_t>(std::clamp(e.markerPoint, 0, kEnemyPointCount - 1))];
}

bool OwnsLaserLock(int enemy, const PlayerCraft& craft) {
    return gLaserLockOwners.owner[static_cast<size_t>(enemy)] == craft.player;
}

// The roll-axis angle of a craft's pose.
float RollAxis(const PlayerCraft& c) {
    // Adds three small sine wobbles to bank plus roll, weighted 0.05, 0.0125 and 0.2: the general
    // wobble, the gun wobble (advanced while firing) and the bump spin.
    return c.bank + c.rollAngle + std::sin(c.wobblePhase) * 0.05f +
           std::sin(c.gunWobblePhase) * 0.0125f + std::sin(c.bumpSpin) * 0.2f;
}

// Rotates a point kAimAhead ahead of the nose into world space and projects it to get the screen
// aim point. The heading is atan2(x, z) of that forward vector, measured in the ground plane.
Aim AimOf(const PlayerCraft& craft) {
    gfx::Vec3 f = gfx::TransformNormal(gfx::Vec3{0.0f, 0.0f, kAimAhead}, craft.rotation);
    ProjectedPoint a = Project(gfx::Add(craft.position, f));
    return Aim{a.x, a.y, std::atan2(f.x, f.z)};
}

// Step 3: drops the locks whose points have left the view; returns the number of ordinary
// locks kept, and whether this craft holds a laser lock on the screen.
int CheckLocks(PlayerCraft* craft, bool* laserOnScreen) {
    *laserOnScreen = false;
    int count = 0;
    // The laser lock's far limit as a negative depth: -550, or -950 on long-lock stages (550 + 1 ×
    // 400).
    float laserFar = -kLaserLockDepth - static_cast<float>(LongLock()) * kLongLockExtraDepth;
    for (int i = 0; i < kEnemyPoolSize; ++i) {
        Enemy& e = gEnemyPool[static_cast<size_t>(i)];
        if (!IsLiveEnemy(e)) continue;
        // The laser marker is tested at its marked point. Too near, or beyond the laser far limit,
        // it is dropped silently. Off screen, it is dropped and leaves a lock-marker particle.
        // Otherwise it counts as on screen only for the craft that owns it.
        if (e.markerCountdown > 0) {
            ProjectedPoint p = Project(LaserPoint(e));
            float depth = static_cast<float>(p.depth);
            if (depth >= -kLockNearDepth || depth < laserFar) {
                e.markerCountdown = 0;
            } else if (!OnScreen(p)) {
                e.markerCountdown = 0;
                // The particle is kept 32 pixels inside the edges, so the 64-pixel marker the
                // display centres on it stays within the screen.
                float x = std::clamp(p.x, 32.0f, 608.0f);
                float y = std::clamp(p.y, 32.0f, 448.0f);
                SpawnParticleBurst(craft, x, y, 0.0f, particle_kind::kLockMarker, 1.0f, 1);
            } else if (OwnsLaserLock(i, *craft)) {
                *laserOnScreen = true;
            }
        }
        // Every held ordinary slot (countdown above 0) is dropped when its point is too near or
        // off screen, whatever its owner; this check has no far limit. Kept slots of both players
        // count toward the returned total.
        for (int k = 0; k < kEnemyLockSlots; ++k) {
            int32_t& countdown = e.lockCountdowns[static_cast<size_t>(k)];
            if (countdown <= 0) continue;
            ProjectedPoint p = Project(e.points[static_cast<size_t>(k)]);
            if (static_cast<float>(p.depth) >= -kLockNearDepth || !OnScreen(p)) {
                countdown = 0;
            } else {
                ++count;
            }
        }
    }
    return count;
}

// Step 5: the first attachment point near the aim point, in range and in clear view.
void ScanForLock(PlayerCraft* craft, const Aim& aim) {
    // Hold-fire switches the scan from ordinary locks to the laser lock, which changes both the
    // far limit and what a match sets.
    bool holdFire = craft->holdFire == 1;
    float laserFar = -kLaserLockDepth - static_cast<float>(LongLock()) * kLongLockExtraDepth;
    for (int i = 0; i < kEnemyPoolSize; ++i) {
        Enemy& e = gEnemyPool[static_cast<size_t>(i)];
        if (!IsLiveEnemy(e)) continue;
        const EnemyType* type = EnemyTypeOf(e);
        int points = PointCount(e);
        for (int k = 0; k < points; ++k) {
            const gfx::Vec3& point = e.points[static_cast<size_t>(k)];
            ProjectedPoint p = Project(point);
            float depth = static_cast<float>(p.depth);
            // A point must lie beyond the near limit in front of the camera, and on screen, before
            // any other test.
            if (!(depth < -kLockNearDepth && OnScreen(p))) continue;
            if (holdFire) {
                if (depth < laserFar) continue;
            } else {
                // Types with farVisible set may be locked out to a depth of 1300 instead of 1000.
                float far = type && type->farVisible != 0 ? -kFarLockDepth : -kLockFarDepth;
                if (depth < far) continue;
            }
            float dx = point.x - craft->position.x;
            float dz = point.z - craft->position.z;
            if (std::fabs(std::atan2(dx, dz)) - std::fabs(aim.angle) > 1.5707964f) continue;
            // A slot already holding any non-zero countdown is not taken again; points past the
            // lock slots have no countdown to check.
            if (k < kEnemyLockSlots && e.lockCountdowns[static_cast<size_t>(k)] != 0) continue;
            float sx = p.x - aim.x, sy = p.y - aim.y;
            // The point must be within 40 pixels of the aim point. The negated test also skips a
            // NaN distance.
            if (!(std::sqrt(sx * sx + sy * sy) < kLockReach)) continue;
            float t = 0.0f;
            gfx::Vec3 v = gfx::Sub(point, craft->position);
            // A true result from the course raycast along the vector from the craft to the point
            // skips that point.
            if (RaycastCourse(craft->position.x, craft->position.y, craft->position.z, v.x, v.y,
                              v.z, &t)) {
                continue;
            }
            // In hold-fire, a point within 4000 horizontally gets the enemy's marker for 60 ticks,
            // and this craft takes the laser lock. An ordinary lock holds its slot for 120 ticks,
            // records the owner and an age of 0, and sets lockCooldown to 10, which must be 0
            // again before the next scan.
            if (holdFire) {
                if (std::sqrt(dx * dx + dz * dz) < 4000.0f) {
                    e.markerCountdown = 60;
                    e.markerPoint = k;
                    gLaserLockOwners.owner[static_cast<size_t>(i)] = craft->player;
                }
            } else {
                craft->lockCooldown = 10;
                e.lockCountdowns[static_cast<size_t>(k)] = 120;
                e.lockOwners[static_cast<size_t>(k)] = craft->player;
                e.lockAges[static_cast<size_t>(k)] = 0;
                PlaySoundEffect(293);
            }
            // At most one point is taken per tick: the scan ends at the first point that passes,
            // even when hold-fire's distance test refused it.
            return;
        }
    }
}

// Step 6: in hold-fire mode the craft turns toward its laser lock.
void AimAtLaserLock(PlayerCraft* craft) {
    // Stays -1 when this craft owns no marked enemy; the display then draws the reticle ahead of
    // the nose.
    craft->aimTarget = -1;
    // Every marked enemy this craft owns is aimed at in turn, so with several the last in pool
    // order wins.
    for (int i = 0; i < kEnemyPoolSize; ++i) {
        const Enemy& e = gEnemyPool[static_cast<size_t>(i)];
        if (!IsLiveEnemy(e) || e.markerCountdown <= 0 || !OwnsLaserLock(i, *craft)) continue;
        craft->aimTarget = i;
        gfx::Vec3 d = gfx::Sub(LaserPoint(e), craft->position);
        const gfx::Mat4& m = gGameState.cameraDirection;
        // Yaw and pitch are measured against the camera's forward vector c. The rotation, built
        // from them and then multiplied by the camera matrix, points the nose at the marked point,
        // with bank zeroed for the pose.
        gfx::Vec3 c = gfx::TransformNormal(gfx::Vec3{0.0f, 0.0f, 20.0f}, m);
        // The aim stays in the craft: the next tick's pose and the charge shots, which take
        // their owner's yaw and pitch, start from it.
        craft->yaw = WrapAngle(std::atan2(d.x, d.z) - std::atan2(c.x, c.z));
        craft->pitch = WrapAngle(-std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) -
                                 std::atan2(c.y, std::sqrt(c.x * c.x + c.z * c.z)));
        craft->bank = 0.0f;
        craft->rotation =
            gfx::Multiply(gfx::RotationYawPitchRoll(craft->yaw, craft->pitch, RollAxis(*craft)), m);
    }
}

// While firing, two animation timers advance 17 per tick and wrap to 0 past 199; they are zeroed
// when not firing. They are frame 0 and the craft's gun frame: 11 for crafts 1 and 2, 2 for craft
// 3, and 9 for any other.
void StepGunFrames(PlayerCraft* craft, bool firing) {
    int frame = 9;
    if (craft->craft == 1 || craft->craft == 2) frame = 11;
    if (craft->craft == 3) frame = 2;
    for (int f : {frame, 0}) {
        int32_t& t = craft->animation[f];
        if (!firing) {
            t = 0;
            continue;
        }
        t += 17;
        if (t > 199) t = 0;
    }
}

// Step 7: the vulcan, its burst and the hold-fire mode.
void StepVulcan(PlayerCraft* craft, const PadState& pad) {
    // A press starts a 120-tick burst. Holding the button sets hold-fire on the 20th held tick,
    // when holdTicks first exceeds 19.
    if (pad.pressed & kPadDecide) craft->burst = 120;
    if (pad.held & kPadDecide) {
        craft->holdTicks += 1;
        if (craft->holdTicks > 19) craft->holdFire = 1;
    } else {
        craft->holdTicks = 0;
        // Releasing the button ends hold-fire and any running burst at once, with a sound and
        // sparks on both sides.
        if (craft->holdFire != 0) {
            craft->holdFire = 0;
            craft->burst = 0;
            PlaySoundEffect(295);
            const gfx::Vec3& p = craft->position;
            SpawnParticleBurst(craft, p.x, p.y, p.z, particle_kind::kGunSparkRight, 1.0f, 1);
            SpawnParticleBurst(craft, p.x, p.y, p.z, particle_kind::kGunSparkLeft, 1.0f, 1);
        }
    }
    if (craft->burst > 0 || craft->holdFire == 1) {
        craft->gunTicks += 1;
        // Fires one twin shot every 5 ticks, on gunTicks 1, 6, 11 and so on, so the first shot
        // leaves on the first firing tick.
        if (craft->gunTicks % 5 == 1) {
            FirePlayerWeapon(craft, craft->craft == 1 ? shot_kind::kTwinCraft1 : shot_kind::kTwin);
            PlaySoundEffect(294);
        }
        craft->gunWobblePhase += 1.0f;
        StepGunFrames(craft, true);
    } else {
        craft->gunTicks = 0;
        craft->gunWobblePhase = 0.0f;
        StepGunFrames(craft, false);
    }
    // The burst counts down after the firing test, so a lone press fires on 120 ticks, which is 24
    // shots.
    if (craft->burst > 0) craft->burst -= 1;
}

// An orbiting shot index that no longer names this craft's shot of the kind is forgotten.
void ForgetLostOrbitShot(PlayerCraft* craft, int k, int32_t kindA, int32_t kindB) {
    int32_t& index = craft->orbitShots[k];
    if (index == -1) return;
    const Shot* shot = ShotAtIndex(index);
    // The slot is forgotten when its shot is gone, owned by another craft, or of neither kind, so
    // a reused pool index is never acted on.
    if (!shot || shot->owner != craft || (shot->kind != kindA && shot->kind != kindB)) index = -1;
}

// Frees the pool shot by setting its kind to free, then forgets the index; a slot already at -1 is
// left alone.
void FreeOrbitShot(PlayerCraft* craft, int k) {
    int32_t& index = craft->orbitShots[k];
    if (index == -1) return;
    if (Shot* shot = ShotAtIndex(index)) shot->kind = shot_kind::kFree;
    index = -1;
}

// True when any active, spawned enemy has an ordinary lock above 0, whoever owns it; the
// untargetable flag is not checked here.
bool AnyLockHeld() {
    for (const Enemy& e : gEnemyPool) {
        if (e.state != EnemyState::Active || e.spawnDelay >= 1) continue;
        for (int32_t c : e.lockCountdowns) {
            if (c > 0) return true;
        }
    }
    return false;
}

// Weapon 7 fires only when this is false, so a craft has at most one lock laser out from its own
// presses.
bool HasLockLaser(const PlayerCraft* craft) {
    for (const Shot& shot : gShotPool.shots) {
        if (shot.kind == shot_kind::kLockLaser && shot.owner == craft) return true;
    }
    return false;
}

void Fire(PlayerCraft* craft, float heat, int32_t kind, int32_t sound) {
    AddCraftHeat(craft, heat);
    FirePlayerWeapon(craft, kind);
    PlaySoundEffect(sound);
}

// Two hammers orbit in slots 6 and 7, half a turn apart. An empty slot respawns only after its
// counter has run down.
void StepHammers(PlayerCraft* craft, bool press, bool lock) {
    for (int k = 0; k < 2; ++k) {
        if (craft->orbitShots[6 + k] != -1) continue;
        if (craft->orbitCounters[6 + k] == 0) {
            float angle = static_cast<float>(k) * kPi + craft->orbitAngle;
            craft->orbitShots[6 + k] = SpawnShotKind7FromOwner(craft, angle);
        } else {
            craft->orbitCounters[6 + k] -= 1;
        }
    }
    // Throws alternate: hammerIndex 1 picks slot 7 and anything else picks slot 6, and the index
    // flips after each throw.
    int next = 6 + (craft->hammerIndex == 1 ? 1 : 0);
    const Shot* hammer = ShotAtIndex(craft->orbitShots[next]);
    // Throws need a press, some lock held, and the hammer's timer past 20. The orbiting shot's
    // slot is reused for the thrown shot, its orbit slot is emptied, and a refill waits 60 ticks.
    if (press && lock && hammer && hammer->timer > 20) {
        SpawnShotKind8InSlot(craft, craft->orbitShots[next]);
        craft->orbitShots[next] = -1;
        craft->orbitCounters[next] = 60;
        craft->hammerIndex = craft->hammerIndex == 1 ? 0 : 1;
        PlaySoundEffect(306);
        AddCraftHeat(craft, 20.0f);
    }
}

// Weapon 8's charge cycle is counted in orbitCounters[0], where 0 means idle. A core shot is kept
// in slot 0 while idle. A press spawns satellites in slots 1..5, a fifth of a turn apart, and
// starts the count at 1.
void StepCharge(PlayerCraft* craft, bool press) {
    int32_t& charge = craft->orbitCounters[0];
    if (craft->orbitShots[0] == -1 && charge == 0) {
        craft->orbitShots[0] = SpawnShotKind33Or34FromOwner(craft, craft->orbitAngle, 0);
    }
    if (charge == 0) {
        if (!press) return;
        for (int k = 1; k <= 5; ++k) {
            if (craft->orbitShots[k] != -1) continue;
            if (craft->orbitCounters[k] == 0) {
                float angle = 2.0f * static_cast<float>(k) * kPi / 5.0f + craft->orbitAngle;
                craft->orbitShots[k] = SpawnShotKind33Or34FromOwner(craft, angle, k);
            } else {
                craft->orbitCounters[k] -= 1;
            }
        }
        charge = 1;
        PlaySoundEffect(302);
        return;
    }
    // Heat rises linearly to 130 over the count (600 gives 65). From 1200 the charged laser fires
    // every tick while heat falls 130 over 600 ticks. Past 1799 the count returns to 0, and the
    // caller then frees the satellites.
    charge += 1;
    if (charge < 1200) {
        craft->heat = static_cast<float>(charge) * 130.0f / 1200.0f;
    } else {
        if (charge == 1200) PlaySoundEffect(312);
        craft->heat = 130.0f - static_cast<float>(charge - 1200) * 130.0f / 600.0f;
        FirePlayerWeapon(craft, shot_kind::kChargedLaser);
    }
    if (charge > 1799) charge = 0;
}

// Step 9: the sub-weapon.
void StepSubWeapon(PlayerCraft* craft, const PadState& pad) {
    // Only weapons 4 and 5 count held ticks. Releasing resets the count for any weapon, and
    // holding with another weapon leaves it unchanged.
    bool press = (pad.pressed & kPadCancel) != 0;
    bool held = (pad.held & kPadCancel) != 0;
    int32_t weapon = craft->weapon;
    if ((weapon == 4 || weapon == 5) && held) {
        craft->subHoldTicks += 1;
    } else if (!held) {
        craft->subHoldTicks = 0;
    }
    // Over the limit, or under the overheat lock, no sub-weapon acts; weapon 8's charge count also
    // stops advancing.
    if (craft->heat > kHeatLimit || craft->overheatLock != 0) return;
    switch (weapon) {
        case 0:
            // Lock-seeking weapons fire only while some lock is held, by either player.
            if (press && AnyLockHeld()) Fire(craft, 13.0f, shot_kind::kHoming, 296);
            break;
        case 1:
            if (press && AnyLockHeld()) Fire(craft, 13.0f, shot_kind::kHomingSmall, 305);
            break;
        case 2:
            StepHammers(craft, press, press && AnyLockHeld());
            break;
        case 3:
            if (press && AnyLockHeld()) Fire(craft, 26.0f, shot_kind::kPumpkin, 296);
            break;
        case 4:
            if (held) {
                AddCraftHeat(craft, 0.39f);
                FirePlayerWeapon(craft, shot_kind::kFlame);
                if (craft->subHoldTicks == 1) PlaySoundEffect(300);
            }
            break;
        case 5:
            // Fires a ring every 8 held ticks, on counts 1, 9, 17 and so on.
            if (held && (craft->subHoldTicks - 1) % 8 == 0) {
                Fire(craft, 3.9f, shot_kind::kRing, 297);
            }
            break;
        case 7:
            if (press && !HasLockLaser(craft)) Fire(craft, 52.0f, shot_kind::kLockLaser, 314);
            break;
        case 8:
            StepCharge(craft, press);
            break;
        case 9:
            if (press) Fire(craft, 26.0f, shot_kind::kDrill, 311);
            break;
        case 10:
            if (press) {
                AddCraftHeat(craft, 65.0f);
                // Weapon 10 fires no shot; it adds 120 ticks to the shared option timer.
                gGameState.optionTimer += 120;
                PlaySoundEffect(303);
            }
            break;
        default:  // 6, and a craft without a weapon
            if (press && AnyLockHeld()) Fire(craft, 52.0f, shot_kind::kMissile, 299);
            break;
    }
}

// Step 10: the heat gauge, the overheat lock and cooling.
void StepHeat(PlayerCraft* craft) {
    craft->wobblePhase += craft->wobbleRate;
    // Cooling per tick is half the spec's cooling, or 0 without a spec, and 1.5 times that with
    // shop boost 2.
    float c = (craft->spec ? craft->spec->cooling : 0.0f) * 0.5f;
    if (gGameState.shopBoosts[2] != 0) c *= 1.5f;
    // Heat above 130 is cut back to 130 and locks the weapons for 30 ticks.
    if (craft->heat > kHeatLimit) {
        craft->heat = kHeatLimit;
        craft->overheatLock = 30;
    }
    // Player 1 uses shake row 1, and any other player row 0.
    int player = craft->player == 1 ? 1 : 0;
    float* shake = gGaugeShake.offset[player];
    shake[0] = 0.0f;
    shake[1] = 0.0f;
    if (craft->overheatLock > 0) {
        float r1 = RandomUnit();
        float r2 = RandomUnit();
        // Steam rises over the player's own heat gauge: x from 32 rightward for player 0, and from
        // 608 leftward for the other.
        float x = player == 0 ? 32.0f + r2 * 192.0f : 608.0f - r2 * 192.0f;
        SpawnParticleBurst(nullptr, x, 420.0f + r1 * 32.0f, 0.0f, particle_kind::kSteam, 1.0f, 1);
        float r3 = RandomUnit();
        float r4 = RandomUnit();
        SpawnParticleBurst(nullptr, craft->position.x + (r4 - 0.5f) * 20.0f, craft->position.y,
                           craft->position.z + (r3 - 0.5f) * 20.0f, particle_kind::kSmoke, 1.0f, 1);
        float r5 = RandomUnit();
        float r6 = RandomUnit();
        shake[0] = (r5 - 0.5f) * 4.0f;
        shake[1] = (r6 - 0.5f) * 4.0f;
    }
    // Weapon 8 sets its heat itself while it charges; between charges it cools as any.
    bool cools = craft->weapon != 8 || craft->orbitCounters[0] == 0;
    if (cools) {
        // Steps run in priority order: the overheat lock counts down to 1, then any cool delay
        // counts down, then heat falls. The lock reaches 0 only once heat is 0, so after 29 ticks
        // at 1 it keeps the weapons blocked until the gauge empties.
        if (craft->overheatLock >= 2) {
            craft->overheatLock -= 1;
        } else if (craft->coolDelay >= 1) {
            craft->coolDelay -= 1;
        } else if (craft->heat <= 0.0f) {
            craft->overheatLock = 0;
        } else {
            craft->heat -= c;
        }
    }
    // The shown heat follows the real heat by at most 3 per tick and snaps to it when within 3;
    // the shown life steps 1 per tick.
    if (std::fabs(craft->shownHeat - craft->heat) <= 3.0f) {
        craft->shownHeat = craft->heat;
    } else {
        craft->shownHeat += craft->shownHeat < craft->heat ? 3.0f : -3.0f;
    }
    if (craft->shownLife < craft->life) craft->shownLife += 1.0f;
    if (craft->shownLife > craft->life) craft->shownLife -= 1.0f;
}

}  // namespace

int32_t LockCapacity(int32_t weapon) {
    // Out-of-range weapons, including -1, read index 11, the no-weapon capacity.
    if (weapon < 0 || weapon >= kWeaponCount) return kLockCapacity[kWeaponCount];
    return kLockCapacity[static_cast<size_t>(weapon)];
}

void ResetWeaponGlobals() {
    // Clears every laser-lock owner to -1 and zeroes both players' gauge shakes.
    gLaserLockOwners.owner.fill(-1);
    gGaugeShake = GaugeShake{};
}

void UpdateCraftWeapons(PlayerCraft* craft, const PadState& pad) {
    if (!craft) return;
    Aim aim = AimOf(*craft);
    // Outside hold-fire this craft's laser markers are cleared. StepVulcan ends hold-fire later in
    // the tick, so the marker goes on the next tick.
    if (craft->holdFire == 0) {
        for (int i = 0; i < kEnemyPoolSize; ++i) {
            Enemy& e = gEnemyPool[static_cast<size_t>(i)];
            if (IsLiveEnemy(e) && OwnsLaserLock(i, *craft)) e.markerCountdown = 0;
        }
    }
    bool laserOnScreen = false;
    int locks = CheckLocks(craft, &laserOnScreen);
    // A scan runs when the lock count (both players' locks) is below the weapon's capacity or
    // hold-fire is on, the cooldown is 0, and in hold-fire no owned laser lock is on screen. For
    // example, weapon 2 with 3 locks held takes no new ordinary lock.
    bool mayLock = (locks < LockCapacity(craft->weapon) || craft->holdFire == 1) &&
                   craft->lockCooldown == 0 && (craft->holdFire != 1 || !laserOnScreen);
    if (mayLock) ScanForLock(craft, aim);
    AimAtLaserLock(craft);

    // Bookkeeping runs before firing, even when not flying, so the firing steps see only indices
    // of live shots.
    for (int k = 0; k < kOrbitShots; ++k) {
        if (k <= 5) {
            ForgetLostOrbitShot(craft, k, shot_kind::kChargeCore, shot_kind::kChargeSatellite);
        } else {
            ForgetLostOrbitShot(craft, k, shot_kind::kHammer, shot_kind::kHammer);
        }
    }
    if (craft->state == CraftState::Flying) {
        StepVulcan(craft, pad);
        // While weapon 8 is idle, satellites are freed on each tick before the sub-weapon step; a
        // press on that tick then spawns a fresh set.
        if (craft->weapon == 8 && craft->orbitCounters[0] == 0) {
            for (int k = 1; k <= 5; ++k) FreeOrbitShot(craft, k);
        }
        StepSubWeapon(craft, pad);
    }
    StepHeat(craft);
}
