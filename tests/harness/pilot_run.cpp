// Flies a boss stage with one of the simple pilots and tells when the boss fell.
//
//   pilot_run --stage N --pilot level|sweep|seek [--tap] [--damage] [--credits C]
//             [--ticks T] [--craft K] [--run-folder DIR]
//   pilot_run --all [--damage] [--credits C] [--ticks T] [--craft K] [--run-folder DIR]
//
//   --stage N   the stage 0..18 (the boss stages are 2, 5, 8, 10, 11, 14, 16, 17, 18)
//   --pilot P   level keeps level with the rail, sweep sweeps the craft's reach, seek steers
//               the sights toward the nearest living boss part on the screen
//   --tap       taps fire and presses the sub-weapon every half second instead of holding
//               the vulcan
//   --damage    the craft takes damage (without it the craft is invulnerable)
//   --credits C the start credits of the settings (continues are taken while any are left)
//   --ticks T   ticks to play at most (default 30000)
//   --craft K   the player's craft 0..3 (default 0)
//   --run-folder DIR  the data folder (default: the build's run folder)
//   --all       every boss stage with level, sweep and seek holding the vulcan, and seek
//               tapping
//
// One line per run: stage=N pilot=P clear=TICK|none gauge=PCT continues=C, where the
// pilot is written with "+tap" when it taps, and gauge is the boss gauge left in percent.
// Exit status 0 when every run started, 1 when one could not start, 2 for bad options.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/pilots.h"
#include "tests/support/tool_options.h"

namespace {

using vqtest::ParseInt;

int Usage(const char* message, const char* value) {
    return vqtest::OptionError("pilot_run", message, value);
}

bool Fly(const vqtest::PilotFlight& f) {
    vqtest::PilotResult r = vqtest::FlyBossStage(f);
    if (!r.started) {
        std::fprintf(stderr, "pilot_run: stage %d could not start\n", f.stage);
        return false;
    }
    char clear[32];
    if (r.clearTick >= 0) {
        std::snprintf(clear, sizeof clear, "%lld", static_cast<long long>(r.clearTick));
    } else {
        std::snprintf(clear, sizeof clear, "none");
    }
    std::printf("stage=%d pilot=%s%s clear=%s gauge=%.1f continues=%d\n", f.stage,
                vqtest::PilotName(f.kind), f.tapAndSub ? "+tap" : "", clear,
                static_cast<double>(r.gauge), r.continues);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    vqtest::PilotFlight flight;
    bool all = false, stageGiven = false, pilotGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "pilot_run: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        long long v = 0;
        if (a == "--stage") {
            if (!ParseInt(next(), 0, 18, &v)) return Usage("bad --stage", argv[i]);
            flight.stage = static_cast<int32_t>(v);
            stageGiven = true;
        } else if (a == "--pilot") {
            std::string p = next();
            if (p == "level") {
                flight.kind = vqtest::PilotKind::Level;
            } else if (p == "sweep") {
                flight.kind = vqtest::PilotKind::Sweep;
            } else if (p == "seek") {
                flight.kind = vqtest::PilotKind::Seeker;
            } else {
                return Usage("bad --pilot", p.c_str());
            }
            pilotGiven = true;
        } else if (a == "--tap") {
            flight.tapAndSub = true;
        } else if (a == "--damage") {
            flight.invulnerable = false;
        } else if (a == "--credits") {
            if (!ParseInt(next(), 0, 99, &v)) return Usage("bad --credits", argv[i]);
            flight.credits = static_cast<int32_t>(v);
        } else if (a == "--ticks") {
            if (!ParseInt(next(), 1, 1LL << 40, &v)) return Usage("bad --ticks", argv[i]);
            flight.maxTicks = v;
        } else if (a == "--craft") {
            if (!ParseInt(next(), 0, 3, &v)) return Usage("bad --craft", argv[i]);
            flight.craft = static_cast<int32_t>(v);
        } else if (a == "--run-folder") {
            flight.runFolder = next();
        } else if (a == "--all") {
            all = true;
        } else {
            return Usage("unknown option", a.c_str());
        }
    }
    if (!all && (!stageGiven || !pilotGiven))
        return Usage("give --stage and --pilot, or --all", nullptr);

    if (!all) return Fly(flight) ? 0 : 1;
    struct Row {
        vqtest::PilotKind kind;
        bool tap;
    };
    const Row kRows[] = {{vqtest::PilotKind::Level, false},
                         {vqtest::PilotKind::Sweep, false},
                         {vqtest::PilotKind::Seeker, false},
                         {vqtest::PilotKind::Seeker, true}};
    bool ok = true;
    for (int32_t stage : vqtest::BossStages()) {
        for (const Row& row : kRows) {
            vqtest::PilotFlight f = flight;
            f.stage = stage;
            f.kind = row.kind;
            f.tapAndSub = row.tap;
            ok = Fly(f) && ok;
        }
    }
    return ok ? 0 : 1;
}
