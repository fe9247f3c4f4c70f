// Every boss falls to a player who steers and fires: simple pilots fly each boss stage alone in
// practice, unharmed, from what the screen shows. One keeps level with the rail, one sweeps the
// craft's whole reach, one steers its sights toward the nearest living boss part; each holds
// the vulcan, and the last flies again tapping fire and pressing the sub-weapon.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/pilots.h"

namespace vqtest {
namespace {

// Five minutes of play.
constexpr int64_t kClearWithin = 18000;

class BossPilots : public ::testing::TestWithParam<int32_t> {};

TEST_P(BossPilots, EveryPilotClearsTheBossWithinFiveMinutes) {
    struct Row {
        PilotKind kind;
        bool tapAndSub;
    };
    constexpr Row kRows[] = {{PilotKind::Level, false},
                             {PilotKind::Sweep, false},
                             {PilotKind::Seeker, false},
                             {PilotKind::Seeker, true}};
    const int32_t stage = GetParam();
    for (const Row& row : kRows) {
        PilotFlight flight;
        flight.stage = stage;
        flight.kind = row.kind;
        flight.tapAndSub = row.tapAndSub;
        flight.maxTicks = kClearWithin;
        const std::string name = std::string(PilotName(row.kind)) + (row.tapAndSub ? "+tap" : "");
        SCOPED_TRACE(name);
        PilotResult result = FlyBossStage(flight);
        ASSERT_TRUE(result.started);
        EXPECT_GE(result.clearTick, 0)
            << "stage " << BossStageName(stage) << ": the boss still has " << result.gauge
            << " % of its gauge after " << kClearWithin << " ticks";
        RecordProperty(name + "_clear_tick", std::to_string(result.clearTick));
    }
}

INSTANTIATE_TEST_SUITE_P(DemoData, BossPilots, ::testing::ValuesIn(BossStages()),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Stage%02d", param.param);
                             return std::string(name);
                         });

}  // namespace
}  // namespace vqtest
