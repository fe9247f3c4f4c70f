// Every boss falls to a player who steers and fires: simple pilots fly each boss stage alone in
// practice, unharmed, from what the screen shows. One keeps level with the rail, one sweeps the
// craft's whole reach, one steers its sights toward the nearest living boss part; each holds
// the vulcan, and the last flies again tapping fire and pressing the sub-weapon. Each flight is
// a test case of its own, so that they run side by side.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <tuple>

#include "tests/support/pilots.h"

namespace vqtest {
namespace {

// Five minutes of play.
constexpr int64_t kClearWithin = 18000;

struct Pilot {
    PilotKind kind;
    bool tapAndSub;
    const char* name;
};
constexpr std::array<Pilot, 4> kPilots = {{{PilotKind::Level, false, "Level"},
                                           {PilotKind::Sweep, false, "Sweep"},
                                           {PilotKind::Seeker, false, "Seek"},
                                           {PilotKind::Seeker, true, "SeekTap"}}};

class BossPilots : public ::testing::TestWithParam<std::tuple<int32_t, size_t>> {};

TEST_P(BossPilots, ClearsTheBossWithinFiveMinutes) {
    const int32_t stage = std::get<0>(GetParam());
    const Pilot& pilot = kPilots[std::get<1>(GetParam())];
    PilotFlight flight;
    flight.stage = stage;
    flight.kind = pilot.kind;
    flight.tapAndSub = pilot.tapAndSub;
    flight.maxTicks = kClearWithin;
    PilotResult result = FlyBossStage(flight);
    ASSERT_TRUE(result.started);
    EXPECT_GE(result.clearTick, 0)
        << "stage " << BossStageName(stage) << ", " << pilot.name << ": the boss still has "
        << result.gauge << " % of its gauge after " << kClearWithin << " ticks";
    RecordProperty("clear_tick", std::to_string(result.clearTick));
}

INSTANTIATE_TEST_SUITE_P(DemoData, BossPilots,
                         ::testing::Combine(::testing::ValuesIn(BossStages()),
                                            ::testing::Range<size_t>(0, kPilots.size())),
                         [](const ::testing::TestParamInfo<std::tuple<int32_t, size_t>>& param) {
                             char name[32];
                             std::snprintf(name, sizeof name, "Stage%02d_%s",
                                           std::get<0>(param.param),
                                           kPilots[std::get<1>(param.param)].name);
                             return std::string(name);
                         });

}  // namespace
}  // namespace vqtest
