/*
 * Draws the live contents of the shot, pickup, particle and enemy pools for one frame as a fixed
 * series of passes. DrawPoolObjects runs them in order: shot meshes, then the sprite states,
 * coins, opaque-sheet shots and sparks, figures, additive glow, roll rings, billboard enemies,
 * glow particles and smoke. Each pass binds its own texture but changes only some render states,
 * so later passes inherit blending and depth-write settings from earlier ones. Reordering the
 * passes therefore changes how they look. Many passes overwrite the shared effect-quad templates
 * (texture cell, colour) just before drawing, so a template's contents hold only for the draw that
 * follows. DrawEightWayFigures is a separate entry that sets its own alpha-blended states and
 * picks walking frames from the camera heading.
 */
#include "play/pickups/pools_draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/context.h"
#include "engine/core/game_state.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/texture_groups.h"
#include "play/craft/craft.h"
#include "play/enemies/enemy_pool.h"
#include "play/pickups/particles.h"
#include "play/pickups/pickups.h"
#include "play/shots/shot_pool.h"
#include "play/shots/vec3_fields.h"
#include "world/draw/world_draw.h"
#include "world/draw/world_objects_draw.h"
#include "world/effects/effects.h"
#include "world/stage/stage_index.h"
#include "world/stage/stage_resources.h"

namespace {

constexpr float kPi = gfx::kPi;
// Texel width and height of the 256-texel sheets; pixel rectangles are divided by it to get UVs.
constexpr float kSheet = 256.0f;

gfx::Mat4 At(const float (&p)[3]) {
    return gfx::Translation(p[0], p[1], p[2]);
}

gfx::Mat4 Mul(const gfx::Mat4& a, const gfx::Mat4& b) {
    return gfx::Multiply(a, b);
}

gfx::Mat4 Billboard(const float (&p)[3], float size) {
    return BillboardWorld(p[0], p[1], p[2], size);
}

void DrawBillboard(int number, const float (&p)[3], float size) {
    DrawEffectQuad(number, Billboard(p, size));
}

// Rewrites the texel cell of a template of the 256 sheet.
void SetQuadCell(int number, float left, float top, float right, float bottom) {
    auto& c = gEffectQuads[static_cast<size_t>(number)].corners;
    // The half-texel inset keeps sampling inside the cell so neighbouring cells do not bleed in;
    // the cell 64..128 gives u0 = 64.5/256 and u1 = 127.5/256. Corners 0 and 1 take the left u,
    // corners 2 and 3 the right u, and corners 0 and 2 the top v.
    float u0 = (left + 0.5f) / kSheet, u1 = (right - 0.5f) / kSheet;
    float v0 = (top + 0.5f) / kSheet, v1 = (bottom - 0.5f) / kSheet;
    c[0].u = u0, c[0].v = v0;
    c[1].u = u0, c[1].v = v1;
    c[2].u = u1, c[2].v = v0;
    c[3].u = u1, c[3].v = v1;
}

void Bind(const TextureHolder& holder) {
    BindTexture(holder);
}

// The inverse of a right-handed look-at from p toward `toward`, up = the camera eye - p:
// a template's long side (toward -z) then points along the line.
bool LookAlong(const gfx::Vec3& p, const gfx::Vec3& toward, gfx::Mat4* out) {
    // With this up vector the quad's face turns toward the camera while its long axis follows the
    // line, so beams and streaks stay visible from the side.
    gfx::Vec3 up = gfx::Sub(gGraphics.eye, p);
    gfx::Mat4 look = gfx::LookAtRH(p, toward, up);
    // Callers skip the draw when the inverse fails.
    return gfx::Inverse(look, out);
}

void DrawShotModel(int mesh, const gfx::Mat4& world) {
    const StaticMesh& m = gObjectMeshes[static_cast<size_t>(mesh)];
    // A mesh slot that holds no mesh is skipped without drawing.
    if (!m.mesh) return;
    Device3D()->SetTransform(gfx::TS_WORLD, world);
    DrawMeshSetByTexture(m);
}

// Pass 1: the shots drawn as models.
void DrawShotModels() {
    // Every slot is visited; free or unlisted kinds fall through to the default case and draw
    // nothing.
    for (const Shot& s : gShotPool.shots) {
        gfx::Mat4 p = At(s.position);
        // The negative x scale mirrors the model. Each product runs from the scaling on the left
        // to the placing translation on the right.
        gfx::Mat4 small = gfx::Scaling(-0.4f, 0.4f, 0.4f);
        switch (s.kind) {
            case 2:
            case 16:
            case 21:
            case 22:
            case 23:
            case 27: {
                // Model size by kind: 23 uses 0.1, 27 uses 0.08 and the other four kinds use 0.15.
                float k = s.kind == 23 ? 0.1f : (s.kind == 27 ? 0.08f : 0.15f);
                gfx::Mat4 w = Mul(Mul(Mul(gfx::Scaling(-k, k, k), gfx::RotationX(s.pitch)),
                                      gfx::RotationY(s.yaw + kPi)),
                                  p);
                DrawShotModel(0, w);
                break;
            }
            case 6:
            case 30:
                // Kind 6 uses mesh 1 and kind 30 uses mesh 2; both spin about Y by 0.1 radian per
                // timer tick.
                DrawShotModel(
                    s.kind == 6 ? 1 : 2,
                    Mul(Mul(small, gfx::RotationY(0.1f * static_cast<float>(s.timer))), p));
                break;
            case 34:
            case 33:
                DrawShotModel(s.kind == 34 ? 3 : 4, Mul(Mul(small, s.matrix), p));
                break;
            case 36: {
                gfx::Mat4 q = p;
                // When kindValueB is positive, the model is placed at position plus spin instead
                // of at position.
                if (s.kindValueB > 0.0f) {
                    q = gfx::Translation(s.position[0] + s.spin[0], s.position[1] + s.spin[1],
                                         s.position[2] + s.spin[2]);
                }
                gfx::Mat4 w = Mul(
                    Mul(Mul(gfx::RotationZ(0.2f * static_cast<float>(s.timer)), small), s.matrix),
                    q);
                DrawShotModel(5, w);
                break;
            }
            case 37: {
                gfx::Mat4 w = Mul(Mul(Mul(Mul(gfx::RotationZ(s.yaw), gfx::RotationY(kPi)),
                                          gfx::Scaling(-0.2f, 0.2f, 0.2f)),
                                      s.matrix),
                                  p);
                DrawShotModel(6, w);
                break;
            }
            default:
                break;
        }
    }
}

// Premultiplied-style blending (one, inverse source alpha) with depth writes on; the coin,
// opaque-sheet and figure passes draw under these states until DrawShotGlow changes them.
void SetSpriteStates(gfx::Device* d) {
    SetEffectQuadStates(d);
    d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    d->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
    d->SetRenderState(gfx::RS_ZWRITEENABLE, gfx::kTrue);
    d->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ONE);
    d->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
}

// Pass 3: the coins narrow, stretch upward and brighten while they are collected.
void DrawCoins(gfx::Device* d) {
    Bind(gPlayTextures.coin);
    // The colour op stays at add for all coins and is only reset to modulate at the start of
    // DrawOpaqueSheet.
    d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_ADD);
    for (const Pickup& coin : gPickupPool.pickups) {
        // Only kinds in the range kLarge..kSmall are coins.
        if (coin.kind < pickup_kind::kLarge || coin.kind > pickup_kind::kSmall) continue;
        int t = coin.timer;
        float a = 0.01f, b = 0.01f;
        int grey = 0;
        // Each tick past kCoinRiseTimer adds 16 to grey, narrows a by 0.001 and widens b by 0.002.
        // Five ticks over gives grey 80, a 0.005 and b 0.02; a reaches zero at ten ticks over.
        if (t > kCoinRiseTimer) {
            float over = static_cast<float>(t - kCoinRiseTimer);
            grey = static_cast<int>(over * 16.0f);
            a = 0.01f - over * 0.001f;
            b = 0.01f + over * 0.002f;
        }
        gfx::Mat4 w =
            Mul(Mul(gGameState.billboardMatrix, gfx::Scaling(0.6f * a, 0.6f * b, 0.6f * a)),
                At(coin.position));
        // Six frames advance every 2 timer ticks, with kMedium offset by 6 and kSmall by 12,
        // giving frames 0..17.
        int f = (t / 2) % 6 + (coin.kind == pickup_kind::kMedium ? 6 : 0) +
                (coin.kind == pickup_kind::kSmall ? 12 : 0);
        // Frames are laid out five to a row in 48-texel cells: frame 7 is column 2, row 1, so left
        // 96 and top 48.
        float l = 48.0f * static_cast<float>(f % 5), top = 48.0f * static_cast<float>(f / 5);
        SetBillboardCell(l, top, l + 48.0f, top + 48.0f, kSheet, kSheet, 1.0f, grey);
        DrawEffectQuad(quad::kBillboard, w);
    }
}

// Pass 4: the opaque-sheet shots and sparks.
void DrawOpaqueSheet(gfx::Device* d) {
    d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    Bind(gPlayTextures.effectOpaque);
    for (const Shot& s : gShotPool.shots) {
        switch (s.kind) {
            case 1:
            case 24: {
                // Twin shots are two crossed quads, the second turned a quarter turn about Z, so
                // they do not vanish when seen edge-on.
                int number = s.kind == 1 ? quad::kTwinShot : quad::kTwinShotCraft1;
                gfx::Mat4 w =
                    Mul(Mul(Mul(gfx::RotationZ(kPi / 2.0f), gfx::Scaling(0.005f, 0.005f, 0.06f)),
                            s.matrix),
                        At(s.position));
                DrawEffectQuad(number, w);
                DrawEffectQuad(number, Mul(gfx::RotationZ(kPi / 2.0f), w));
                break;
            }
            case 7:
            case 8:
                DrawBillboard(quad::kShotHammer, s.position, 0.02f);
                break;
            case 5: {
                // Kind 5 steps through four 64-texel cells along the top row, changing cell every
                // 4 ticks.
                float c = static_cast<float>((s.timer / 4) % 4);
                SetQuadCell(quad::kShot, 64.0f * c, 0.0f, 64.0f * c + 64.0f, 64.0f);
                DrawBillboard(quad::kShot, s.position, 0.02f);
                break;
            }
            default:
                break;
        }
    }
    for (size_t i = 0; i < gParticlePool.particles.size(); ++i) {
        const Particle& p = gParticlePool.particles[i];
        // Sparks of kinds 3 and 4 with a non-negative age: (variant / 4) % 3 picks one of three
        // 32-texel cells in the row starting at v 64.5.
        if ((p.kind == 3 || p.kind == 4) && p.age >= 0) {
            float f = static_cast<float>((p.variant / 4) % 3);
            float ua = (32.0f * f + 16.5f) / kSheet, ub = (32.0f * f + 47.5f) / kSheet;
            // Swapping u on every even pool index mirrors half the sparks horizontally.
            if (i % 2 == 0) std::swap(ua, ub);
            auto& c = gEffectQuads[quad::kBillboard].corners;
            float v0 = 64.5f / kSheet, v1 = 95.0f / kSheet;
            const float us[4] = {ua, ua, ub, ub};
            const float vs[4] = {v0, v1, v0, v1};
            for (int k = 0; k < 4; ++k) {
                c[static_cast<size_t>(k)].u = us[k];
                c[static_cast<size_t>(k)].v = vs[k];
                // The corners are written directly with opaque white, replacing whatever cell and
                // colour an earlier SetBillboardCell left in the billboard template.
                c[static_cast<size_t>(k)].diffuse = 0xFFFFFFFFu;
            }
            DrawBillboard(quad::kBillboard, p.position, 0.005f);
        } else if (p.kind == particle_kind::kWreckSpark) {
            DrawBillboard(quad::kParticleLarge, p.position, 0.012f);
        }
    }
}

// Passes 5 and 6: the villagers and the walking mascots.
void DrawFigures() {
    // Maps the offset of a villager kind from kVillagerFirst to its animated-quad cell.
    static constexpr int kVillagerCells[5] = {0, 4, 8, 9, 10};
    Bind(gPlayTextures.villager);
    for (const Particle& p : gParticlePool.particles) {
        if (p.kind < particle_kind::kVillagerFirst || p.kind > particle_kind::kVillagerLast)
            continue;
        DrawBillboard(quad::kAnimatedFirst + kVillagerCells[p.kind - particle_kind::kVillagerFirst],
                      p.position, 0.025f);
    }
    Bind(gPlayTextures.walkingMascot);
    for (const Particle& p : gParticlePool.particles) {
        if (p.kind != particle_kind::kBossDebris && p.kind != particle_kind::kWalker) continue;
        // Three frames advance every 4 ages; variant bit 2 selects the second set starting at
        // frame 4, and variant bit 1 mirrors the sprite through a negative x scale.
        int f = (p.age / 4) % 3 + ((p.variant & 2) ? 4 : 0);
        float sx = (p.variant & 1) ? -0.0055f : 0.0055f;
        gfx::Mat4 w = Mul(Mul(gGameState.billboardMatrix, gfx::Scaling(sx, 0.0055f, 0.0055f)),
                          At(p.position));
        DrawEffectQuad(quad::kAnimatedFirst + f, w);
    }
}

// One glow for a shot kind: the effect-quad template to draw and its billboard size.
struct GlowShot {
    int kind;
    int number;
    float size;
};
// A shot draws one glow for every entry whose kind matches it; kinds with no entry get no glow
// from this table.
constexpr GlowShot kGlowShots[] = {
    {25, 7, 0.02f}, {9, 5, 0.01f},  {11, 47, 0.02f}, {38, 9, 0.05f}, {35, 9, 0.2f},
    {12, 5, 0.08f}, {13, 5, 0.08f}, {14, 5, 0.05f},  {15, 5, 0.09f}, {26, 5, 0.02f},
    {3, 5, 0.04f},  {20, 5, 0.04f}, {31, 5, 0.04f},  {17, 5, 0.02f}, {19, 5, 0.02f},
};

// Pass 7: additive shots, the flame, the gun glow and the beams.
void DrawShotGlow(gfx::Device* d) {
    // Additive blending (one, one) with depth writes off, so the glows add light without hiding
    // what is drawn after them. Later passes inherit these states.
    d->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ONE);
    d->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ONE);
    d->SetRenderState(gfx::RS_ZWRITEENABLE, gfx::kFalse);
    Bind(gPlayTextures.effectShot);
    for (const Shot& s : gShotPool.shots) {
        if (s.kind == shot_kind::kFree) continue;
        for (const GlowShot& g : kGlowShots) {
            if (g.kind != s.kind) continue;
            // The colour is reset to white before each draw because other passes recolour the
            // shared templates.
            SetQuadColor(g.number, 0xFFFFFFFFu);
            DrawBillboard(g.number, s.position, g.size);
        }
        if (s.kind == shot_kind::kFlame) {
            float size = 0.01f * s.scale;
            gfx::Mat4 w = Mul(gfx::RotationZ(s.yaw), Billboard(s.position, size));
            // Flame frame is timer / 3, capped at 7, across eight 32-texel cells on the top row.
            // Grey starts at 255, drops 16 per tick after tick 24 and is then halved; timer 28
            // gives (255 - 64) / 2 = 95.
            float f = static_cast<float>(std::min(s.timer / 3, 7));
            int grey = 255;
            if (s.timer > 24) grey -= 16 * (s.timer - 24);
            grey /= 2;
            SetBillboardCell(32.0f * f, 0.0f, 32.0f * f + 32.0f, 32.0f, kSheet, kSheet, 0.5f, grey);
            DrawEffectQuad(quad::kBillboard, w);
        }
    }
    for (const Shot& s : gShotPool.shots) {
        if (s.kind != shot_kind::kTwin && s.kind != shot_kind::kTwinCraft1) continue;
        gfx::Mat4 w = Mul(Mul(gfx::Scaling(0.008f, 0.008f, 0.08f), s.matrix), At(s.position));
        DrawEffectQuad(s.kind == shot_kind::kTwin ? quad::kTwinGlow : quad::kTwinGlowCraft1, w);
    }
    for (const Particle& p : gParticlePool.particles) {
        if (p.kind != particle_kind::kBeam) continue;
        // For beams, velocity holds the far end point of the beam rather than a speed.
        gfx::Vec3 from = ToVec(p.position), to = ToVec(p.velocity);
        // The growth factor starts at 0.1 and rises 0.2 per age, capped at 1; age 4 gives 0.9 and
        // age 5 reaches the cap.
        float r = std::min(0.2f * static_cast<float>(p.age) + 0.1f, 1.0f);
        // Beam thickness grows with both the growth factor and the beam's length.
        float k = 0.005f * r * gfx::Length(gfx::Sub(to, from));
        gfx::Mat4 look;
        if (!LookAlong(from, to, &look)) continue;
        gfx::Mat4 w = Mul(gfx::Scaling(0.03f, 0.21f * k, 0.21f * k), look);
        // Six templates starting at kBeamFirst cycle every 2 ages; the +6 offset makes age 0 show
        // template 3.
        int number = quad::kBeamFirst + ((p.age + 6) / 2) % 6;
        DrawEffectQuad(number, w);
        DrawEffectQuad(number, Mul(gfx::RotationZ(kPi / 2.0f), w));
    }
}

// Pass 8: the roll ring around its craft.
void DrawRollRings() {
    Bind(gPlayTextures.rollEffect);
    // When shop boost 3 is set, the ring is 1.3 times larger and drawn twice, which doubles its
    // brightness under the additive blending left by pass 7.
    bool reflect = gGameState.shopBoosts[3] != 0;
    for (const Particle& p : gParticlePool.particles) {
        // Rings without a source are skipped because the roll direction is read from the source
        // craft.
        if (p.kind != particle_kind::kRollRing || !p.source) continue;
        float age = static_cast<float>(p.age);
        // Ring size starts at 0.05 and grows by 0.002 times scale for each age.
        float s = 0.002f * age * p.scale + 0.05f;
        if (reflect) s *= 1.3f;
        // The ring is mirrored unless its craft rolls in direction -1, so the spin matches the
        // roll.
        float sx = p.source->rollDirection == -1 ? s : -s;
        gfx::Mat4 w = Mul(Mul(Mul(gfx::RotationZ(0.3f * age), gfx::Scaling(sx, s, s)),
                              gGameState.billboardMatrix),
                          At(p.position));
        int grey = 255;
        // After age 8 grey drops 16 per age, so it reaches zero just before age 24.
        if (p.age > 8) grey -= static_cast<int>(16.0f * (age - 8.0f));
        SetQuadColor(quad::kWholeSheet, GreyColor(grey));
        DrawEffectQuad(quad::kWholeSheet, w);
        if (reflect) DrawEffectQuad(quad::kWholeSheet, w);
    }
}

// Pass 9: the billboard enemies of types 56 and 57.
void DrawBoardEnemies() {
    // The enemy sheet is 256 by 128 texels: two rows of four 64-texel frames.
    BindTexture(gPlayTextures.enemyBoard);
    for (const Enemy& e : gEnemyPool) {
        // Free enemies and those still waiting out their spawn delay are not drawn.
        if (e.state == EnemyState::Free || e.spawnDelay > 0) continue;
        if (e.type != 56 && e.type != 57) continue;
        // The segment is clamped so the offset lookup stays inside segmentOffset.
        int segment = std::clamp(e.segment, 0, kMapSegments - 1);
        const float* o = gGameState.segmentOffset[segment];
        float p[3] = {e.basePosition.x + o[0], e.basePosition.y + o[1], e.basePosition.z + o[2]};
        float c = static_cast<float>((e.age / 4) % 4);
        // Type 56 uses row 1 and type 57 row 0, with the frame changing every 4 ages.
        float row = e.type == 56 ? 1.0f : 0.0f;
        SetBillboardCell(64.0f * c, 64.0f * row, 64.0f * c + 64.0f, 64.0f * row + 64.0f, 256.0f,
                         128.0f, 1.0f, 255);
        DrawBillboard(quad::kBillboard, p, 0.1f);
    }
}

// A streak along the particle's motion, fading after age 8.
void DrawStreak(const Particle& p, int number, const gfx::Mat4& scaling, int grey) {
    gfx::Vec3 from = ToVec(p.position);
    gfx::Mat4 look;
    // The streak points from the position toward position plus velocity. Nothing is drawn when
    // LookAlong fails.
    if (!LookAlong(from, gfx::Add(from, ToVec(p.velocity)), &look)) return;
    SetQuadColor(number, GreyColor(grey));
    DrawEffectQuad(number, Mul(scaling, look));
}

void DrawSheetCell(const Particle& p, float size, float angle, float left, float top, int grey) {
    SetBillboardCell(left, top, left + 32.0f, top + 32.0f, kSheet, kSheet, 0.5f, grey);
    gfx::Mat4 w = Billboard(p.position, size);
    // The Z rotation is applied before the billboard, so the sprite spins in the screen plane.
    if (angle != 0.0f) w = Mul(gfx::RotationZ(angle), w);
    DrawEffectQuad(quad::kBillboard, w);
}

// Amount to subtract from a brightness once age passes from: age 30, from 24 and step 16 give 96;
// ages up to from give 0.
int FadeAfter(int age, int from, int step) {
    return age > from ? step * (age - from) : 0;
}

// Pass 10: the glowing particles and the wingtip ribbons.
void DrawGlowParticles(gfx::Device* d) {
    Bind(gPlayTextures.effect);
    for (const Particle& p : gParticlePool.particles) {
        float k = p.scale;
        switch (p.kind) {
            case 1:
            case 5: {
                // Kinds 1 and 5: a starts at 0.02 and shrinks 0.001 per age after 8, while grey
                // drops 32 per age after 8. The particle stops drawing at age 16, when grey first
                // goes negative (255 - 256).
                float a = 0.02f - 0.001f * static_cast<float>(std::max(p.age - 8, 0));
                int grey = 255 - FadeAfter(p.age, 8, 32);
                if (a <= 0.0f || grey < 0) break;
                if (p.kind == 1) {
                    // Kind 1's width also shrinks with a; kind 5 keeps a fixed tall shape.
                    float y = 0.04725f * k;
                    DrawStreak(p, quad::kParticleFirst, gfx::Scaling(0.294f * k * a, y, 2.0f * y),
                               grey);
                } else {
                    DrawStreak(p, quad::kParticleTall,
                               gfx::Scaling(0.001f * k, 0.005f * k, 0.005f * k), grey);
                }
                break;
            }
            case 19: {
                // Kind 19 uses the row at 224 and is drawn at half brightness.
                float f = static_cast<float>(std::min(p.age / 3, 7));
                DrawSheetCell(p, 0.01f * k, 0.0f, 32.0f * f, 224.0f,
                              (255 - FadeAfter(p.age, 24, 16)) / 2);
                break;
            }
            case 10: {
                // Variant, clamped to 0..4, selects one of five templates from kParticleFirst; it
                // fades by 16 per age after age 48.
                int number = quad::kParticleFirst + std::clamp(p.variant, 0, 4);
                SetQuadColor(number, GreyColor(255 - FadeAfter(p.age, 48, 16)));
                DrawBillboard(number, p.position, 0.008f * k);
                break;
            }
            case 33: {
                float c = static_cast<float>((p.age / 2) % 2);
                auto& q = gEffectQuads[quad::kBillboard].corners;
                // Kind 33 uses a 512-texel-wide u range: two 128-texel cells that alternate every
                // 2 ages. Its v range is still divided by 256.
                float u0 = (128.0f * c + 0.5f) / 512.0f, u1 = (128.0f * c + 127.5f) / 512.0f;
                float v0 = 0.25f / kSheet, v1 = 63.75f / kSheet;
                const float us[4] = {u0, u0, u1, u1};
                const float vs[4] = {v0, v1, v0, v1};
                for (int i = 0; i < 4; ++i) {
                    q[static_cast<size_t>(i)].u = us[i];
                    q[static_cast<size_t>(i)].v = vs[i];
                    q[static_cast<size_t>(i)].diffuse = 0xFFFFFFFFu;
                }
                DrawBillboard(quad::kBillboard, p.position, 0.02f * k);
                break;
            }
            case 34: {
                float f = static_cast<float>(std::min(p.age / 2, 7));
                // Kind 34 is turned by its own z angle and fades 32 per age after age 16.
                DrawSheetCell(p, 0.02f * k, p.angles[2], 32.0f * f, 224.0f,
                              255 - FadeAfter(p.age, 16, 32));
                break;
            }
            case 6:
            case 7: {
                float f = static_cast<float>(std::min(p.age / 3, 7));
                // Kinds 6 and 7 spin 0.1 radian per age; kind 6 uses the row at 224 and kind 7 the
                // row at 192.
                DrawSheetCell(p, 0.02f * k, 0.1f * static_cast<float>(p.age), 32.0f * f,
                              p.kind == 6 ? 224.0f : 192.0f, 255 - FadeAfter(p.age, 24, 16));
                break;
            }
            case 28:
            case 35:
            case 2: {
                // Kind 2 fades 8 per age from 128 starting at birth, while kinds 28 and 35 only
                // fade after age 32. A particle is dropped once its grey goes negative, and kind
                // 35 is drawn twice as large.
                int grey = p.kind == 2 ? 128 - 8 * p.age : 128 - FadeAfter(p.age, 32, 8);
                if (grey < 0) break;
                SetQuadColor(quad::kParticleFirst, GreyColor(grey));
                DrawBillboard(quad::kParticleFirst, p.position, p.kind == 35 ? 0.04f : 0.02f);
                break;
            }
            default:
                break;
        }
    }
    // Wingtip ribbons are drawn only on a loaded stage with a nonzero windLine. Their vertices are
    // already in world space, so the world transform is set to identity.
    if (gCurrentStage && gCurrentStage->windLine != 0) {
        d->SetTransform(gfx::TS_WORLD, gfx::Identity());
        for (const auto& craft : gWingtipTrails) {
            for (const WingtipTrail& trail : craft) {
                // Each trail is a strip of kWingtipPairs vertex pairs, which makes 2 *
                // kWingtipPairs - 2 triangles.
                d->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2 * kWingtipPairs - 2,
                                   trail.vertices.data(), sizeof(EffectVertex));
            }
        }
    }
}

// Passes 11 and 12: smoke lightens, dark smoke darkens the frame.
void DrawSmoke(gfx::Device* d) {
    d->SetRenderState(gfx::RS_ZWRITEENABLE, gfx::kFalse);
    d->SetRenderState(gfx::RS_ALPHABLENDENABLE, gfx::kTrue);
    // With the source blend still one from pass 7, destination times inverse source colour makes
    // these puffs lighten the frame.
    d->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCCOLOR);
    auto puff = [](const Particle& p, float angle, bool quarter) {
        // Puff size grows 0.00125 per age from 0.01, times the particle's scale.
        float size = (0.00125f * static_cast<float>(p.age) + 0.01f) * p.scale;
        float f = static_cast<float>(std::min(p.age / 3, 7));
        int grey = 255 - FadeAfter(p.age, 24, 16);
        if (quarter) grey /= 4;
        DrawSheetCell(p, size, angle, 32.0f * f, 160.0f, grey);
    };
    for (const Particle& p : gParticlePool.particles) {
        if (p.kind == 9 || p.kind == 17) puff(p, p.angles[2], true);
        if (p.kind == 20) puff(p, p.angles[2], false);
        if (p.kind == 15) puff(p, 0.05f * static_cast<float>(p.age), true);
    }
    // Source zero with inverse source colour leaves dest * (1 - src), so these puffs can only
    // darken. This source blend is still set when the function returns.
    d->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ZERO);
    for (const Particle& p : gParticlePool.particles) {
        if (p.kind == 8 || p.kind == 18) puff(p, p.angles[2], true);
    }
}

}  // namespace

// Runs the passes in order; each relies on the states left by the passes before it.
void DrawPoolObjects() {
    gfx::Device* d = Device3D();
    // Nothing is drawn when there is no 3D device.
    if (!d) return;
    DrawShotModels();
    SetSpriteStates(d);
    DrawCoins(d);
    DrawOpaqueSheet(d);
    DrawFigures();
    DrawShotGlow(d);
    DrawRollRings();
    DrawBoardEnemies();
    DrawGlowParticles(d);
    DrawSmoke(d);
}

void DrawEightWayFigures() {
    gfx::Device* d = Device3D();
    if (!d) return;
    SetEffectQuadStates(d);
    d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    d->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
    d->SetRenderState(gfx::RS_ZWRITEENABLE, gfx::kTrue);
    d->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    d->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    BindTexture(gPlayTextures.walkingFigure);
    // Base frame for each of the eight heading buckets in an eight-column grid: 0, 8, 16 and 24
    // are column 0 of rows 0 to 3, and 3, 11, 19 and 27 are column 3 of the same rows.
    static constexpr int kDirectionFrames[8] = {0, 8, 16, 24, 3, 11, 19, 27};
    // The heading is split into eight 45-degree buckets; adding 8 keeps headings down to -2π
    // non-negative before the mask. A heading of π/2 gives 2 + 8 = 10, and 10 & 7 is bucket 2.
    int direction = static_cast<int>(8.0f * gGraphics.heading / (2.0f * kPi) + 8.0f) & 7;
    // All figures are raised by the y offset of segment 0.
    float lift = gGameState.segmentOffset[0][1];
    for (const Particle& p : gParticlePool.particles) {
        if (p.kind != particle_kind::kFigure) continue;
        gfx::Mat4 w = BillboardWorld(p.position[0], p.position[1] + lift, p.position[2], 0.04f);
        int f = (p.age / 4) % 3 + kDirectionFrames[direction];
        // Frames sit eight to a row in 64-texel cells on a 512 by 256 sheet: frame 11 is column 3,
        // row 1, so left 192 and top 64.
        float l = 64.0f * static_cast<float>(f % 8), t = 64.0f * static_cast<float>(f / 8);
        SetBillboardCell(l, t, l + 64.0f, t + 64.0f, 512.0f, 256.0f, 1.0f, 255);
        DrawEffectQuad(quad::kBillboard, w);
    }
}
