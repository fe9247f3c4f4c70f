// Simple pilots that fly a boss stage the way a person at the pad does: one player, the pad bits
// made each tick from what the screen shows (the player's own craft, the sights, the boss parts
// where the game's projection puts them), never the computer partner's logic. Used by the boss
// tests and by the pilot_run tool.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vqtest {

enum class PilotKind {
    Level,   // no steering: keeps level with the rail
    Sweep,   // sweeps the craft over its whole reach, a few seconds per pass
    Seeker,  // steers its sights toward the nearest living boss part on the screen
};

struct PilotFlight {
    int32_t stage = 2;
    PilotKind kind = PilotKind::Level;
    // Off: holds the vulcan the whole time. On: taps fire and presses the sub-weapon every
    // half second.
    bool tapAndSub = false;
    bool invulnerable = true;
    // -1: practice, which gives no credits. Otherwise the stage is played as the first of
    // stages in a row with these start credits, and the pilot takes every continue offered.
    int32_t credits = -1;
    int64_t maxTicks = 30000;
    int32_t craft = 0;
    std::string runFolder;  // the data; empty: the build's run folder
};

struct PilotResult {
    int64_t clearTick = -1;    // the tick the boss gauge emptied, -1: not cleared
    int32_t gaugePercent = 0;  // boss gauge left at the end, rounded up (0 only when empty)
    float gauge = 0.0f;        // the same, unrounded
    int32_t continues = 0;     // credits spent on continues
    int64_t ticks = 0;         // ticks played
    bool started = false;      // the game started and the stage was played
};

// The stages that end in a boss with a gauge: 1-3, 2-3, 3-3, 4-2, 4-3, 5-3, 6-2, 6-3, 7-1.
std::span<const int32_t> BossStages();
// The stage's code as the stage select shows it ("1-3"); "?" outside the table.
const char* BossStageName(int32_t stage);
const char* PilotName(PilotKind kind);

// Plays the stage from its start until the boss gauge is empty or maxTicks have run.
PilotResult FlyBossStage(const PilotFlight& flight);

}  // namespace vqtest
