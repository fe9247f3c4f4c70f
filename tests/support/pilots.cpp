#include "tests/support/pilots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/core/frame_state.h"
#include "engine/core/game_state.h"
#include "engine/graphics/projection.h"
#include "engine/input/pad.h"
#include "play/bosses/boss_encounters.h"
#include "play/craft/craft.h"
#include "play/craft/weapons.h"
#include "play/enemies/enemy_pool.h"
#include "tests/support/headless_game.h"
#include "tests/support/play_run.h"

namespace vqtest {

namespace {

constexpr std::array<int32_t, 9> kBossStages = {2, 5, 8, 10, 11, 14, 16, 17, 18};

// The enemy types whose hit points fill each boss stage's gauge.
std::span<const int32_t> GaugeTypes(int32_t stage) {
    static constexpr std::array<int32_t, 2> kStage05 = {50, 51};
    static constexpr std::array<int32_t, 1> kStage10 = {26};
    static constexpr std::array<int32_t, 2> kStage11 = {12, 55};
    static constexpr std::array<int32_t, 1> kStage14 = {13};
    static constexpr std::array<int32_t, 1> kStage16 = {15};
    static constexpr std::array<int32_t, 1> kStage17 = {16};
    static constexpr std::array<int32_t, 1> kStage18 = {18};
    switch (stage) {
        case 2:
            return kBossPartTypesStage02;
        case 5:
        case 12:
            return kStage05;
        case 8:
            return kBossPartTypesStage08;
        case 10:
            return kStage10;
        case 11:
            return kStage11;
        case 14:
            return kStage14;
        case 16:
            return kStage16;
        case 17:
            return kStage17;
        case 18:
            return kStage18;
        default:
            return {};
    }
}

// Sweep: the craft follows a slow figure over its whole reach (offsets in tenths of a world
// unit: 600 to each side, 260 up and down); one pass across takes 650 ticks, one pass up or
// down 310. Within the dead band the stick is let go.
constexpr float kReachX = 600.0f, kReachY = 260.0f;
constexpr float kSweepPeriodX = 1300.0f, kSweepPeriodY = 620.0f;
constexpr float kSweepDeadBand = 20.0f;
// Seeker: how far (pixels) the boss part may lie from the sights before the stick is pushed
// toward it, and how far from the middle of its reach (tenths) the craft is let be when there
// is nothing to aim at.
constexpr float kSeekDeadBand = 8.0f;
constexpr float kHomeDeadBand = 30.0f;
// Tapping: the vulcan is pressed for 4 ticks and the sub-weapon for 4 ticks, each every 30.
constexpr int64_t kTapPeriod = 30;
constexpr int64_t kTapLength = 4;

struct Pilot {
    PilotFlight flight;
    std::span<const int32_t> types;
    int64_t clearTick;
    int32_t startCredits;
    bool gaugeFilled;  // the boss update has filled the gauge (from the first play tick on)
};
Pilot gPilot;

bool IsGaugePart(const Enemy& e) {
    if (e.state != EnemyState::Active || e.spawnDelay >= 1 || e.untargetable == 1) return false;
    if (e.hitPoints <= 0.0f) return false;
    return std::find(gPilot.types.begin(), gPilot.types.end(), e.type) != gPilot.types.end();
}

bool OnScreen(const ProjectedPoint& p) {
    return p.depth < 0 && p.x >= 0.0f && p.x <= kScreenWidth && p.y >= 0.0f && p.y <= kScreenHeight;
}

// The stick pushed toward a target one axis at a time: +1 when the target lies above the
// dead band, -1 below it, 0 within.
int Toward(float error, float deadBand) {
    if (error > deadBand) return 1;
    if (error < -deadBand) return -1;
    return 0;
}

uint8_t StickBits(int right, int up, const PlayerCraft& craft) {
    uint8_t bits = 0;
    if (right > 0) bits |= kPadRight;
    if (right < 0) bits |= kPadLeft;
    // With the up/down sense turned over the player pushes the other way.
    if (craft.sense != 0) up = -up;
    if (up > 0) bits |= kPadUp;
    if (up < 0) bits |= kPadDown;
    return bits;
}

// Back to the middle of the reach, where the view looks.
uint8_t Home(const PlayerCraft& craft) {
    return StickBits(Toward(-craft.offset.x, kHomeDeadBand), Toward(-craft.offset.y, kHomeDeadBand),
                     craft);
}

uint8_t SweepBits(int64_t tick, const PlayerCraft& craft) {
    const float t = static_cast<float>(tick);
    const float twoPi = 6.2831853f;
    float x = kReachX * std::sin(twoPi * t / kSweepPeriodX);
    float y = kReachY * std::sin(twoPi * t / kSweepPeriodY);
    return StickBits(Toward(x - craft.offset.x, kSweepDeadBand),
                     Toward(y - craft.offset.y, kSweepDeadBand), craft);
}

// Looks at the screen: where the sights are (the aim point ahead of the nose, round which
// locks are taken) and where the living boss parts are drawn (their centres, projected as the
// game projects them), and pushes the stick from the sights toward the nearest part.
uint8_t SeekBits(const PlayerCraft& craft) {
    // The sights sit on a part the vulcan's hold-fire lock holds: the craft aims itself.
    if (craft.aimTarget >= 0 && craft.aimTarget < kEnemyPoolSize &&
        IsGaugePart(gEnemyPool[static_cast<size_t>(craft.aimTarget)])) {
        return 0;
    }
    gfx::Vec3 ahead = gfx::TransformNormal(gfx::Vec3{0.0f, 0.0f, kAimAhead}, craft.rotation);
    gfx::Vec3 aimPoint = gfx::Add(craft.position, ahead);
    ProjectedPoint aim{};
    ProjectPoint(aimPoint.x, aimPoint.y, aimPoint.z, &aim);
    bool found = false;
    float best = 0.0f, dx = 0.0f, dy = 0.0f;
    for (const Enemy& e : gEnemyPool) {
        if (!IsGaugePart(e)) continue;
        ProjectedPoint p{};
        ProjectPoint(e.centre.x, e.centre.y, e.centre.z, &p);
        if (!OnScreen(p)) continue;
        float ex = p.x - aim.x, ey = p.y - aim.y;
        float d = ex * ex + ey * ey;
        if (!found || d < best) {
            found = true;
            best = d;
            dx = ex;
            dy = ey;
        }
    }
    if (!found) return Home(craft);
    // Screen y grows downward.
    return StickBits(Toward(dx, kSeekDeadBand), Toward(-dy, kSeekDeadBand), craft);
}

uint8_t TriggerBits(int64_t tick) {
    if (!gPilot.flight.tapAndSub) return kPadDecide;
    int64_t phase = tick % kTapPeriod;
    uint8_t bits = 0;
    if (phase < kTapLength) bits |= kPadDecide;
    if (phase >= kTapPeriod / 2 && phase < kTapPeriod / 2 + kTapLength) bits |= kPadCancel;
    return bits;
}

void Steer(int64_t tick) {
    GameState& g = gGameState;
    if (g.scene != SceneId::Play || IsLoaderBusy()) return;
    PadState& pad = gPadState[0];
    // The gauge is watched after every tick (the tick that just ran), once it was filled.
    if (g.bossGauge.current > 0.0f) gPilot.gaugeFilled = true;
    if (gPilot.clearTick < 0 && gPilot.gaugeFilled && g.bossGauge.current <= 0.0f) {
        gPilot.clearTick = tick - 1;
    }
    if (g.playPhase == PlayPhase::ContinuePrompt) {
        // Yes to the continue.
        pad.held = tick % 2 == 0 ? kPadDecide : 0;
        return;
    }
    if (g.weaponSelect == 1) {
        // The weapon the select offers is taken.
        pad.held = tick % 2 == 0 ? kPadDecide : 0;
        return;
    }
    if (g.playPhase != PlayPhase::Playing) {
        pad.held = 0;
        return;
    }
    const PlayerCraft& craft = gPlayerCrafts[0];
    uint8_t stick = 0;
    switch (gPilot.flight.kind) {
        case PilotKind::Level:
            break;
        case PilotKind::Sweep:
            stick = SweepBits(tick, craft);
            break;
        case PilotKind::Seeker:
            stick = SeekBits(craft);
            break;
    }
    pad.held = static_cast<uint8_t>(stick | TriggerBits(tick));
}

}  // namespace

std::span<const int32_t> BossStages() {
    return kBossStages;
}

const char* BossStageName(int32_t stage) {
    static constexpr std::array<const char*, 19> kNames = {
        "1-1", "1-2", "1-3", "2-1", "2-2", "2-3", "3-1", "3-2", "3-3", "4-1",
        "4-2", "4-3", "5-1", "5-2", "5-3", "6-1", "6-2", "6-3", "7-1"};
    if (stage < 0 || stage >= static_cast<int32_t>(kNames.size())) return "?";
    return kNames[static_cast<size_t>(stage)];
}

const char* PilotName(PilotKind kind) {
    switch (kind) {
        case PilotKind::Level:
            return "level";
        case PilotKind::Sweep:
            return "sweep";
        case PilotKind::Seeker:
            return "seek";
    }
    return "?";
}

PilotResult FlyBossStage(const PilotFlight& flight) {
    gPilot = Pilot{flight, GaugeTypes(flight.stage), -1, 0, false};
    PlayRunOptions o;
    // Practice gives no credits: with credits the stage is played as the first of stages in
    // a row, where a destroyed craft may continue.
    o.mode = flight.credits >= 0 ? GameMode::StagesInARow : GameMode::Practice;
    o.setup = PlayerSetup::OnePlayer;
    o.crafts[0] = flight.craft;
    o.stage = flight.stage;
    o.invulnerable = flight.invulnerable;
    o.totalCredit = flight.credits;
    o.runFolder = flight.runFolder;
    o.afterPadsRead = Steer;
    // Nothing is drawn: the game step places the view and the projection itself, so the
    // pilots see the screen as it would be drawn.
    o.drawEveryTick = false;
    o.ticks = 0;

    PilotResult result;
    PlayRunResult run;
    if (!RunPlay(o, &run, nullptr, true)) return result;
    gPilot.startCredits = gGameState.credits;
    // One tick more than asked, so that a gauge emptied on the last tick is seen.
    while (gPilot.clearTick < 0 && run.ticks <= flight.maxTicks && !run.backAtTitle) {
        ContinuePlay(o, 1, &run, nullptr);
        if (gGameState.scene != SceneId::Play) break;
    }
    const BossGauge& gauge = gGameState.bossGauge;
    result.started = run.ticks > 0;
    result.clearTick = gPilot.clearTick;
    result.ticks = std::min<int64_t>(run.ticks, flight.maxTicks);
    if (gauge.maximum > 0.0f && gPilot.clearTick < 0) {
        result.gauge = 100.0f * std::max(gauge.current, 0.0f) / gauge.maximum;
        result.gaugePercent = static_cast<int32_t>(std::ceil(result.gauge));
    }
    if (result.clearTick > flight.maxTicks) result.clearTick = -1;
    result.continues = std::max(gPilot.startCredits - gGameState.credits, 0);
    StopHeadlessGame();
    return result;
}

}  // namespace vqtest
