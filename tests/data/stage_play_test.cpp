// Every stage of the data set loaded by the real engine, headless: the play scene's load
// step on the loader thread, the world drawn, the course query along the rail, the map
// placements, the view-area culling and the reload after a device reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_state.h"
#include "engine/graphics/projection.h"
#include "engine/main/app.h"
#include "engine/main/frame.h"
#include "engine/stagefiles/camera_path.h"
#include "platform/gfx/device.h"
#include "play/craft/weapons.h"
#include "play/enemies/enemy_pool.h"
#include "play/step/camera.h"
#include "play/waves/tables/wave_tables.h"
#include "tests/support/headless_game.h"
#include "world/course/collision.h"
#include "world/draw/world_draw.h"
#include "world/rail/camera_rail.h"
#include "world/stage/stage_index.h"
#include "world/stage/stage_resources.h"

namespace {

// Stages whose rail runs over a course of placed meshes, and the floor stages.
constexpr int kGroundStages[] = {0, 7, 8, 9, 13};
constexpr int kFloorStages[] = {1, 3, 4, 6, 15, 17};

class StagePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        vqtest::HeadlessOptions options;
        options.runFolder = VQ_RUN_DIR;
        ASSERT_TRUE(vqtest::StartHeadlessGame(options));
        ASSERT_EQ(gGameState.stageCount, 19);
    }
    void TearDown() override {
        gMapPlacementSpawners = {};
        vqtest::StopHeadlessGame();
    }
    static gfx::NullDevice* Null() { return static_cast<gfx::NullDevice*>(Device3D()); }

    // Loads a stage as starting play does: the load step runs on the loader thread.
    static void Play(int stage) {
        gGameState.stage = stage;
        gGameState.scene = SceneId::Play;
        gRailPosition = 0;
        StartLoaderThread();
        vqtest::RunFrame();
    }

    // Distance down from (x, y, z) in world coordinates to the solid course, or -1.
    static float GroundBelow(const gfx::Vec3& p, float reach) {
        float t;
        if (!RaycastCourse(p.x, p.y, p.z, 0.0f, -reach, 0.0f, &t)) return -1;
        return t * reach;
    }
};

TEST_F(StagePlayTest, EveryStageLoadsItsMeshesRailAndCourseAndIsDrawn) {
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        Play(i);
        ASSERT_EQ(gCurrentStage, &gStageInfo[i]);
        const StageInfo& s = *gCurrentStage;
        for (int m = 0; m < StageMeshSlotCount(s); ++m) {
            EXPECT_NE(gStageMeshes[static_cast<size_t>(m)].mesh, nullptr) << s.mapNames[m];
            EXPECT_GT(gCollisionSegments[static_cast<size_t>(m)].count, 0) << s.mapNames[m];
            EXPECT_LT(gCollisionSegments[static_cast<size_t>(m)].count,
                      kCollisionPolygonsPerSegment)
                << s.mapNames[m] << " fills its segment: triangles may be cut off";
        }
        EXPECT_NE(BackgroundMesh().mesh, nullptr);
        for (int slot = 0; slot < kObjectMeshSlots; ++slot) {
            if (ObjectMeshFile(slot)) {
                EXPECT_NE(gObjectMeshes[static_cast<size_t>(slot)].mesh, nullptr) << slot;
            }
        }
        // Every shared texture the meshes name was found.
        for (int t = 0; t < gSharedMeshTextures.count; ++t)
            EXPECT_NE(gSharedMeshTextures.textures[t], nullptr) << gSharedMeshTextures.names[t];
        // The shortest rail is a loop round an arena; the rail position wraps round it.
        EXPECT_GT(gCameraRail.keyCount[0], 500);
        if (s.cameraCount == 2) {
            EXPECT_GT(gCameraRail.keyCount[1], 500);
        }

        uint32_t before = Null()->DrawCount();
        vqtest::RunFrame();
        // The sky and at least one course mesh.
        EXPECT_GE(Null()->DrawCount() - before, 2u);
        ReturnToTitle();
        EXPECT_EQ(gStageMeshes[0].mesh, nullptr);
    }
}

// A wave list that restarts when the wave frame passes the rail's key count plays to its
// end only if its last group's frame lies within that count.
TEST_F(StagePlayTest, EveryWaveListThatRestartsWithTheRailEndsWithinIt) {
    int checked = 0;
    for (int i = 0; i < 19; ++i) {
        const WaveList& list = kWaveTable[static_cast<size_t>(i)];
        if (kWaveLoopFrames[static_cast<size_t>(i)] >= 1 || list[0].spawnFrame == kWaveEnd)
            continue;
        SCOPED_TRACE(i);
        Play(i);
        int32_t last = 0;
        for (const WaveEntry& e : list) {
            if (e.spawnFrame == kWaveEnd) break;
            last = e.spawnFrame;
        }
        EXPECT_LE(last, gCameraRail.keyCount[0]);
        ++checked;
        ReturnToTitle();
    }
    EXPECT_GT(checked, 0);
}

// The crafts fly within 26 units of the rail point. Over the ground courses the game's own
// course query finds ground below the rail everywhere, and none in the crafts' room.
TEST_F(StagePlayTest, TheCourseQueryFindsGroundUnderTheRailAndRoomAroundIt) {
    for (int i : kGroundStages) {
        SCOPED_TRACE(i);
        Play(i);
        const int keys = RailKeyCount();
        ASSERT_GT(keys, 0);
        int bare = 0, cramped = 0, holes = 0, samples = 0;
        for (int k = 0; k < keys; k += 23) {
            gRailPosition = static_cast<float>(k);
            gfx::Vec3 p;
            GetRailPoint(&p, 0.0f);
            ++samples;
            float below = GroundBelow({p.x, p.y + 26, p.z}, 400);
            bare += below < 0;
            cramped += below >= 0 && below < 52;
            // Across the course too, where the segments' pieces meet, there is no hole.
            gfx::Vec3 q;
            GetRailPoint(&q, 1.0f);
            float dx = q.x - p.x, dz = q.z - p.z, l = std::sqrt(dx * dx + dz * dz);
            for (float side : {-150.0f, -75.0f, 75.0f, 150.0f})
                holes +=
                    GroundBelow({p.x + dz / l * side, p.y + 400, p.z - dx / l * side}, 1000) < 0;
        }
        EXPECT_EQ(bare, 0) << "of " << samples;
        EXPECT_EQ(holes, 0) << "of " << samples * 4;
        EXPECT_LE(cramped, samples / 25) << "of " << samples;
        ReturnToTitle();
    }
    // The floor stages loop one tile: the query finds it under the crafts far along.
    for (int i : kFloorStages) {
        SCOPED_TRACE(i);
        Play(i);
        const StageInfo& s = *gCurrentStage;
        ASSERT_TRUE(IsLoopingCourse(s));
        for (float along : {0.0f, 0.37f, 5.5f, 40.25f}) {
            gfx::Vec3 p{0, 26, along * s.tileDepth};
            float below = GroundBelow(p, 600);
            ASSERT_GE(below, 0) << along;
            EXPECT_GT(below, 52) << along;
        }
        ReturnToTitle();
    }
}

// What the map marks place, counted through the spawners the enemy pool fills in.
std::map<int, int> gPlaced;
void CountAtPoint(const gfx::Vec3&, const gfx::Vec3&, int type, int) {
    ++gPlaced[type];
}
void CountOnPolygon(const CollisionPolygon&, int type, int) {
    ++gPlaced[type];
}

TEST_F(StagePlayTest, MapMarksPlaceTheTurretsCoresAndCranksOfTheirStages) {
    gMapPlacementSpawners = {CountAtPoint, CountOnPolygon};
    // The stage's resources alone: the stage start would place the marked enemies through
    // the enemy pool's own spawners.
    auto placed = [](int stage) {
        gGameState.stage = stage;
        LoadStageResources();
        gPlaced.clear();
        SpawnMapPlacedEnemies();
        std::map<int, int> result = gPlaced;
        ReleaseStageResources();
        return result;
    };
    // 1-1: turrets on the hills.
    auto hills = placed(0);
    EXPECT_GT(hills[7], 0);
    // 3-2: turrets on the roofs.
    EXPECT_GT(placed(7)[7], 0);
    // 4-2: the gate's two combat cores and its cranks.
    auto gate = placed(10);
    EXPECT_EQ(gate[26], 2);
    // 7-1: the fortress wall's turrets and its two cores.
    auto fortress = placed(18);
    EXPECT_GE(fortress[17], 6);
    EXPECT_EQ(fortress[18], 2);
    // Placements only on the stages built for them.
    for (int i : {2, 5, 11, 12, 14, 16}) EXPECT_TRUE(placed(i).empty()) << i;
}

// 3-2 culls its placed meshes beyond its view area: none that the fog lets the player see
// from the rail may be culled.
TEST_F(StagePlayTest, TheViewAreaKeepsEveryVisibleBlockOfTheCity) {
    Play(7);
    const StageInfo& s = *gCurrentStage;
    ASSERT_GT(s.mapViewArea, 0);
    const int keys = RailKeyCount();
    int culledInSight = 0;
    for (int k = 0; k < keys; k += 97) {
        gRailPosition = static_cast<float>(k);
        gfx::Vec3 eye;
        GetRailPoint(&eye, 0.0f);
        for (int m = 0; m < StageMeshSlotCount(s); ++m) {
            const CollisionSegment& seg = gCollisionSegments[static_cast<size_t>(m)];
            if (!IsBeyondViewArea(seg, eye, s.mapViewArea)) continue;
            bool inSight = false;
            for (int p = 0; p < seg.count && !inSight; ++p)
                for (int v = 0; v < 3; ++v) {
                    float dx = -seg.polygons[p].vx[v] - eye.x;
                    float dz = seg.polygons[p].vz[v] - eye.z;
                    inSight = inSight || std::sqrt(dx * dx + dz * dz) < s.fogEnd;
                }
            culledInSight += inSight;
        }
    }
    EXPECT_EQ(culledInSight, 0);
}

// After a device reset in play the stage comes back whole, with the same textures.
TEST_F(StagePlayTest, TheFortressComesBackWholeAfterADeviceReset) {
    Play(18);
    const int textures = gSharedMeshTextures.count;
    const int keys = gCameraRail.keyCount[1];
    ASSERT_GT(textures, 0);
    Device3D()->SimulateDeviceLoss();
    vqtest::RunFrame();
    vqtest::RunFrame();
    EXPECT_EQ(gSharedMeshTextures.count, textures);
    for (int m = 0; m < StageMeshSlotCount(*gCurrentStage); ++m)
        EXPECT_NE(gStageMeshes[static_cast<size_t>(m)].mesh, nullptr);
    EXPECT_EQ(gCameraRail.keyCount[1], keys);
    uint32_t before = Null()->DrawCount();
    vqtest::RunFrame();
    EXPECT_GE(Null()->DrawCount() - before, 2u);
}

// A lock needs a part's point within 40 pixels of the aim on the screen, 100 to 1000 ahead
// (1300 for a far-seen type), with nothing of the course between the craft and the point.
// The crafts weave sideways and the bosses sway, but the sights' height is the rail's and
// the craft's own. Along some stretch of the rail the sight line (from the eye, 90 behind
// the rail point and 16 above, through the aim 100 ahead of the craft) must pass level with
// every boss part while the part is on the screen and in the open: for a craft level with
// the rail, and where a boss is fought from a few short passes, also for one left down to
// 26 units below it by knock-downs (the partner's logic never climbs back).
TEST_F(StagePlayTest, EveryBossPartComesLevelWithTheSightsOfEveryCraftHeight) {
    struct Part {
        int32_t type;
        const char* where;
    };
    struct Boss {
        int stage;
        float lowest;  // lowest craft height checked, from the rail
        int keys;      // rail keys a point must be in the sights from, at each height
        std::vector<Part> parts;
    };
    const Boss kBosses[] = {
        {2,  // 1-3: the battleship, passed all round on every lap of the loop
         0.0f,
         5,
         {{19, "the long gun before the bridge"},
          {20, "the guns on the bridge and the stern"},
          {21, "the turret amidships"},
          {22, "the guns along the sides"},
          {23, "the chin guns under the bow"},
          {24, "the wing guns"},
          {25, "the screw"}}},
        {10,  // 4-2: the gate, fought from the rail circling in front of it every lap
         -26.0f,
         400,
         {{26, "the combat cores under the lintel"}}},
    };
    // Pixels per unit of sideways offset at unit depth, through the view's field of view.
    const float focal =
        kScreenHeight / 2.0f / std::tan(gGraphics.fieldOfView / 2.0f * 0.017453292f);
    for (const Boss& boss : kBosses) {
        SCOPED_TRACE(boss.stage);
        Play(boss.stage);
        const int keys = RailKeyCount();
        ASSERT_GT(keys, 0);
        for (const Part& part : boss.parts) {
            SCOPED_TRACE(part.where);
            const float reach =
                gEnemyTypeTable[part.type].farVisible ? kFarLockDepth : kLockFarDepth;
            int found = 0;
            for (int i = 0; i < kEnemyPoolSize; ++i) {
                const Enemy& e = gEnemyPool[static_cast<size_t>(i)];
                if (e.state != EnemyState::Active || e.type != part.type) continue;
                ++found;
                for (float height : {0.0f, boss.lowest / 2, boss.lowest}) {
                    int level = 0;  // rail keys from which a point of the part is in the sights
                    for (int k = 0; k < keys; ++k) {
                        gRailPosition = static_cast<float>(k);
                        gfx::Vec3 p;
                        GetRailPoint(&p, 0.0f);
                        gfx::Mat4 rotation;
                        ComputeCameraRotation(&rotation);
                        // The crafts, their guns and the eye are placed through the camera
                        // orientation the game step builds from the rail's rotation.
                        gfx::Mat4 camera = gfx::LookAtRH(
                            {0.0f, 0.0f, 0.0f},
                            gfx::TransformCoord(gfx::Vec3{0.0f, 0.0f, -kCameraLookAhead}, rotation),
                            {0.0f, 1.0f, 0.0f});
                        gfx::Vec3 eye = gfx::Add(
                            p,
                            gfx::TransformCoord(gfx::Vec3{0.0f, kEyeHeight, kEyeBehind}, camera));
                        gfx::Vec3 craft =
                            gfx::Add(p, gfx::TransformCoord(gfx::Vec3{0.0f, height, 0.0f}, camera));
                        // The craft flies with its nose along the view, the aim point ahead.
                        gfx::Vec3 aim = gfx::Add(
                            craft, gfx::TransformCoord(gfx::Vec3{0.0f, 0.0f, -kAimAhead}, camera));
                        gfx::Vec3 sight = gfx::Normalize(gfx::Sub(aim, eye));
                        bool inSights = false;
                        for (int q = 0; q < EnemyTypeOf(e)->pointCount && !inSights; ++q) {
                            const gfx::Vec3& point = e.points[static_cast<size_t>(q)];
                            gfx::Vec3 d = gfx::Sub(point, eye);
                            float along = gfx::Dot(d, sight);
                            if (along < kLockNearDepth || along > reach) continue;
                            gfx::Vec3 across = gfx::Sub(d, gfx::Scale(sight, along));
                            float rise = std::fabs(across.y) / along * focal;
                            float side = std::sqrt(across.x * across.x + across.z * across.z) /
                                         along * focal;
                            if (rise >= kLockReach || side >= kScreenWidth / 2.0f) continue;
                            gfx::Vec3 ray = gfx::Sub(point, craft);
                            float t;
                            inSights =
                                !RaycastCourse(craft.x, craft.y, craft.z, ray.x, ray.y, ray.z, &t);
                        }
                        level += inSights;
                    }
                    EXPECT_GE(level, boss.keys)
                        << "part in pool slot " << i << ", craft " << -height << " below the rail";
                }
            }
            EXPECT_GT(found, 0);
        }
    }
}

}  // namespace
