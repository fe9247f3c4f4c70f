// Skinned models, loading: the frame tree, containers, materials and textures, bones bound to
// frames, animation nodes and their keys, the bounds and the projection, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/texture_groups.h"
#include "engine/models/skinned_model.h"
#include "engine/models/static_mesh.h"
#include "tests/models/model_fixture.h"

namespace {

// Builds a FrameTransformMatrix block with an identity rotation and the translation in the fourth
// row, so a frame moved by (x, y, z) reads it back at original.m[3][0..2], as Body's y = 1 does
// below.
std::string Translation(float x, float y, float z) {
    return "FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, " + std::to_string(x) + "," +
           std::to_string(y) + "," + std::to_string(z) + ",1;; }\n";
}

// A 2 by 2 square in the z = 0 plane with corners (0,0), (2,0), (2,2) and (0,2), split into the
// triangles 0,1,2 and 0,2,3; its first vertex sits on the origin, which matters for the bounds.
const char* const kHull =
    "  Mesh Hull {\n"
    "    4; 0;0;0;, 2;0;0;, 2;2;0;, 0;2;0;;\n"
    "    2; 3;0,1,2;, 3;0,2,3;;\n"
    "  }\n";

// Each test gets a fresh SkinnedModel bound to the fixture's device_ before it loads anything.
// TearDown releases the model before the base fixture tears down.
class SkinnedModelLoadTest : public vqtest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        InitModelDevice(&model_, 0, device_);
    }
    void TearDown() override {
        ReleaseModel(&model_);
        ModelTest::TearDown();
    }
    SkinnedModel model_;
};

TEST_F(SkinnedModelLoadTest, FramesMeshesAndAnimationSetsFormTheTree) {
    WriteModel("xfile/craft0/craft0.x",
               "Frame Body {\n" + Translation(0, 1, 0) + kHull +
                   "}\n"
                   "AnimationSet Fly { Animation { {Body}\n"
                   "  AnimationKey { 2; 2; 0;3;0,0,0;;, 100;3;10,0,0;;; } } }\n");
    ASSERT_EQ(LoadModelFile(&model_, "xfile/craft0/craft0.x"), kModelOk);
    // The folder is the loaded path up to and including its last slash; texture names in the file
    // are joined onto it, as the missing-picture message "xfile/e1/gone.bmp" shows.
    EXPECT_STREQ(gModelFolder, "xfile/craft0/");
    ModelDrawElement* e = model_.element;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "xfile/craft0/craft0.x");
    // The loader's root frame sits above the file's top-level frames, so the first frame in the
    // file is the root's first child.
    ModelFrame* body = e->root->firstChild;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name, "Body");
    ASSERT_NE(body->containers, nullptr);
    EXPECT_EQ(body->containers->name, "Hull");
    EXPECT_EQ(body->containers->skin, nullptr);
    EXPECT_EQ(body->containers->attributeGroupCount, 1u);
    // Without materials the mesh is drawn in opaque grey.
    ASSERT_EQ(body->containers->materials.size(), 1u);
    EXPECT_FLOAT_EQ(body->containers->materials[0].diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(body->containers->materials[0].diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(body->containers->materials[0].ambient.a, 1.0f);
    EXPECT_EQ(body->containers->textures[0], nullptr);
    EXPECT_FLOAT_EQ(body->original.m[3][1], 1.0f);

    // An AnimationSet becomes a frame beside Body with animation set to 1, and its Animation
    // blocks become its children. The same node heads the element's animatedFrames list, and its
    // animatedTarget points at the frame named in braces.
    ModelFrame* set = body->sibling;
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->name, "Fly");
    EXPECT_EQ(set->animation, 1);
    ASSERT_NE(set->firstChild, nullptr);
    EXPECT_EQ(e->animatedFrames, set->firstChild);
    EXPECT_EQ(e->animatedFrames->animatedTarget, body);
    // Key block "2; 2; ..." is type 2 (position) with two keys: time 0 at (0,0,0) and time 100 at
    // (10,0,0).
    EXPECT_EQ(e->animatedFrames->positionKeys.size(), 2u);
    EXPECT_FLOAT_EQ(e->animatedFrames->positionKeys[1].value.x, 10.0f);

    // Bounds: the vertex at the origin does not count; the root is moved onto the centre.
    EXPECT_NEAR(e->centre.x, 4.0f / 3.0f, 1e-5);
    // With Body's translation (0,1,0), the counted vertices are (2,1), (2,3) and (0,3), so the
    // centre is their mean: x = 4/3, y = 7/3.
    EXPECT_NEAR(e->centre.y, 7.0f / 3.0f, 1e-5);
    // The radius is the largest distance from that centre: (2,1) and (0,3) both lie at sqrt(4/9 +
    // 16/9) = sqrt(20/9), while (2,3) lies nearer at sqrt(8/9).
    EXPECT_NEAR(e->radius, std::sqrt(20.0f / 9.0f), 1e-5);
    // The root's local and original matrices are both translated by minus the centre, so the model
    // is drawn centred on its own origin.
    EXPECT_NEAR(e->root->local.m[3][0], -4.0f / 3.0f, 1e-5);
    EXPECT_NEAR(e->root->original.m[3][1], -7.0f / 3.0f, 1e-5);
}

// Children A, B and C of P come out as A, C, B: the first child stays first, and each later child
// is linked in directly after it.
TEST_F(SkinnedModelLoadTest, LaterChildrenGoRightAfterTheFirst) {
    WriteModel("m.x", "Frame P { Frame A { } Frame B { } Frame C { } }\n");
    ASSERT_EQ(LoadModelFile(&model_, "m.x"), kModelOk);
    ModelFrame* p = model_.element->root->firstChild;
    ASSERT_NE(p->firstChild, nullptr);
    EXPECT_EQ(p->firstChild->name, "A");
    EXPECT_EQ(p->firstChild->sibling->name, "C");
    EXPECT_EQ(p->firstChild->sibling->sibling->name, "B");
    EXPECT_EQ(FindFrame(model_.element->root, "B"), p->firstChild->sibling->sibling);
    // FindFrame compares names exactly, so "b" does not find B.
    EXPECT_EQ(FindFrame(model_.element->root, "b"), nullptr);
    // No vertices: no extent.
    EXPECT_FLOAT_EQ(model_.element->radius, 0.0f);
}

// Key types 0, 1, 2 and 4 fill the rotation, scale, position and matrix keys. In S, the type 3
// block stops the set, so A's rotation block after it and B's whole Animation are skipped. In T,
// A's second scale block stops the set before {B}.
TEST_F(SkinnedModelLoadTest, ABadKeyTypeEndsItsAnimationSetButTheModelLoads) {
    WriteModel("m.x",
               "Frame A { } Frame B { }\n"
               "AnimationSet S {\n"
               " Animation { {A} AnimationKey { 2; 1; 0;3;1,2,3;;; }\n"
               "   AnimationKey { 3; 1; 0;3;0,0,0;;; }\n"
               "   AnimationKey { 0; 1; 0;4;1,0,0,0;;; } }\n"
               " Animation { {B} AnimationKey { 2; 1; 0;3;1,2,3;;; } }\n"
               "}\n"
               "AnimationSet T {\n"
               " Animation { {A} AnimationKey { 1; 1; 0;3;1,1,1;;; } AnimationKey { 1; 1; "
               "0;3;2,2,2;;; } }\n"
               " Animation { {B} }\n"
               "}\n");
    ASSERT_EQ(LoadModelFile(&model_, "m.x"), kModelOk);
    int nodes = 0;
    // The list runs through nextAnimated with the most recently created node at its head, so T's A
    // node comes before S's A node.
    for (ModelFrame* n = model_.element->animatedFrames; n; n = n->nextAnimated) ++nodes;
    EXPECT_EQ(nodes, 2);  // one of each set: the rest was not read
    ModelFrame* newest = model_.element->animatedFrames;
    EXPECT_EQ(newest->scaleKeys.size(), 1u);  // the second scale block ended the set
    ModelFrame* first = newest->nextAnimated;
    EXPECT_EQ(first->positionKeys.size(), 1u);
    EXPECT_TRUE(first->rotationKeys.empty());
}

// A type 0 key lists w first in the file (0.5, then 0.1, 0.2, 0.3), but the loader stores it with
// x = 0.1 and w = 0.5. The type 4 key holds 16 values whose fourth row carries the translation (4,
// 5, 6).
TEST_F(SkinnedModelLoadTest, RotationKeysAreStoredXYZW) {
    WriteModel("m.x",
               "Frame A { }\n"
               "AnimationSet S { Animation { {A}\n"
               "  AnimationKey { 0; 1; 7;4;0.5,0.1,0.2,0.3;;; }\n"
               "  AnimationKey { 4; 1; 9;16;1,0,0,0,0,1,0,0,0,0,1,0,4,5,6,1;;; } } }\n");
    ASSERT_EQ(LoadModelFile(&model_, "m.x"), kModelOk);
    const ModelFrame* n = model_.element->animatedFrames;
    ASSERT_EQ(n->rotationKeys.size(), 1u);
    EXPECT_EQ(n->rotationKeys[0].time, 7u);
    EXPECT_FLOAT_EQ(n->rotationKeys[0].value.x, 0.1f);
    EXPECT_FLOAT_EQ(n->rotationKeys[0].value.w, 0.5f);
    ASSERT_EQ(n->matrixKeys.size(), 1u);
    EXPECT_FLOAT_EQ(n->matrixKeys[0].value.m[3][2], 6.0f);
}

// Bone "Root" weights vertices 0 and 1 at 1 with an identity offset. Bone "Arm" weights vertex 2
// with an offset of -5 in y, which undoes Arm's +5 translation. The texture name is resolved
// against xfile/tank/.
TEST_F(SkinnedModelLoadTest, BonesAreBoundToTheirFramesAndTexturesLoad) {
    WriteTexture("xfile/tank/skin.bmp");
    WriteModel("xfile/tank/tank.x",
               "Frame Root {\n"
               " Frame Arm { " +
                   Translation(0, 5, 0) +
                   " }\n"
                   " Mesh Skin {\n"
                   "  3; 1;0;0;, 0;1;0;, 0;0;1;;\n"
                   "  1; 3;0,1,2;;\n"
                   "  MeshMaterialList { 1; 1; 0;;\n"
                   "   Material { 0.5;0.25;1;1;; 0; 0;0;0;; 0.1;0.2;0.3;; TextureFilename { "
                   "\"skin.bmp\"; } } }\n"
                   "  SkinWeights { \"Root\"; 2; 0,1; 1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
                   "  SkinWeights { \"Arm\"; 1; 2; 1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-5,0,1;; }\n"
                   " }\n"
                   "}\n");
    ASSERT_EQ(LoadModelFile(&model_, "xfile/tank/tank.x"), kModelOk);
    ModelFrame* root = FindFrame(model_.element->root, "Root");
    ModelFrame* arm = FindFrame(model_.element->root, "Arm");
    ASSERT_NE(root, nullptr);
    MeshContainer* c = root->containers;
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->skin, nullptr);
    EXPECT_EQ(model_.bonePaletteSize, 2);
    ASSERT_EQ(c->boneMatrices.size(), 2u);
    // Bone matrices point at the frames' combined matrices rather than holding values, so a bone
    // follows its frame each time that frame's combined transform is recomputed.
    EXPECT_EQ(c->boneMatrices[0], &root->combined);
    EXPECT_EQ(c->boneMatrices[1], &arm->combined);
    EXPECT_FLOAT_EQ(c->boneOffsets[1].m[3][1], -5.0f);
    EXPECT_EQ(c->methodGenerated, kSkinningIndexedShader);
    EXPECT_EQ(c->maxFaceInfluences, 1u);
    EXPECT_EQ(c->paletteSize, 2u);
    EXPECT_EQ(c->attributeGroupCount, 1u);
    // The skinned mesh is rebuilt for indexed shader skinning with one influence: position, one
    // blend weight whose last beta carries packed byte indices, normal and one texture coordinate.
    EXPECT_EQ(c->drawMesh->GetFvf(),
              static_cast<uint32_t>(gfx::FVF_XYZB1 | gfx::FVF_LASTBETA_UBYTE4 | gfx::FVF_NORMAL |
                                    gfx::FVF_TEX1));
    EXPECT_NE(c->textures[0], nullptr);
    // The adjacency holds three entries for the mesh's single triangle, one per edge.
    EXPECT_EQ(c->adjacency.size(), 3u);
}

TEST_F(SkinnedModelLoadTest, AMissingTextureOfManyMaterialsIsReportedOnce) {
    std::string materials;
    for (int i = 0; i < 4; ++i) {
        // Four materials all name the same missing picture; "4; 2; 0, 3;;" gives face 0 material 0
        // and face 1 material 3.
        materials +=
            "   Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"gone.bmp\"; } }\n";
    }
    const std::string body =
        "Frame Body {\n Mesh Hull {\n  4; 0;0;0;, 2;0;0;, 2;2;0;, 0;2;0;;\n"
        "  2; 3;0,1,2;, 3;0,2,3;;\n  MeshMaterialList { 4; 2; 0, 3;;\n" +
        materials + "  }\n }\n}\n";
    WriteModel("xfile/e1/e1.x", body);
    SkinnedModel second;
    InitModelDevice(&second, 0, device_);
    testing::internal::CaptureStderr();
    ASSERT_EQ(LoadModelFile(&model_, "xfile/e1/e1.x"), kModelOk);
    // Two models load the same file, so the single message below covers eight failed lookups of
    // one name across both models.
    ASSERT_EQ(LoadModelFile(&second, "xfile/e1/e1.x"), kModelOk);
    std::string shown = testing::internal::GetCapturedStderr();
    ReleaseModel(&second);
    const std::string message = "Not File Found xfile/e1/gone.bmp";
    size_t first = shown.find(message);
    EXPECT_NE(first, std::string::npos) << shown;
    EXPECT_EQ(shown.find(message, first + 1), std::string::npos) << shown;
    for (gfx::Texture* t : model_.element->root->firstChild->containers->textures) {
        EXPECT_EQ(t, nullptr);
    }
}

// A mesh of the frame named `frame` with one material per texture name ("" for none).
std::string TexturedMesh(const std::string& frame, const std::vector<std::string>& names) {
    // Every material is plain white. A texture block is added only for a non-empty name, and the
    // two faces use the first and the last material.
    std::string materials;
    for (const std::string& name : names) {
        materials += "   Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;;";
        if (!name.empty()) materials += " TextureFilename { \"" + name + "\"; }";
        materials += " }\n";
    }
    return "Frame " + frame + " {\n Mesh {\n  4; 0;0;0;, 2;0;0;, 2;2;0;, 0;2;0;;\n" +
           "  2; 3;0,1,2;, 3;0,2,3;;\n  MeshMaterialList { " + std::to_string(names.size()) +
           "; 2; 0, " + std::to_string(names.size() - 1) + ";;\n" + materials + "  }\n }\n}\n";
}

// Within one model, a picture named by several meshes or materials must come back as the same
// texture object. The model's references to it must be the only ones apart from the test's,
// whether the model is released or loaded over itself.
TEST_F(SkinnedModelLoadTest, APictureNamedByManyMeshesIsOneTextureReleasedWithTheModel) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> meshes;  // texture names of each mesh's materials
        size_t textures;                               // distinct textures the model holds
        bool reload;  // loaded again over itself (as after a device reset) before the release
    };
    const Case cases[] = {
        {"one picture, three meshes", {{"skin.bmp"}, {"skin.bmp"}, {"skin.bmp"}}, 1, false},
        {"two pictures over meshes and materials",
         {{"skin.bmp", "glow.bmp"}, {"glow.bmp"}, {"skin.bmp", "skin.bmp"}},
         2,
         false},
        {"a missing picture and an untextured material",
         {{"gone.bmp", ""}, {"gone.bmp", "skin.bmp"}, {""}},
         1,
         false},
        {"one picture, loaded again over itself", {{"skin.bmp"}, {"skin.bmp"}}, 1, true},
    };
    // Only skin.bmp and glow.bmp exist; gone.bmp is never written, so it stays unresolved.
    WriteTexture("xfile/s/skin.bmp", 0xFF204060u);
    WriteTexture("xfile/s/glow.bmp", 0xFFFFFF00u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body;
        for (size_t m = 0; m < c.meshes.size(); ++m) {
            body += TexturedMesh("F" + std::to_string(m), c.meshes[m]);
        }
        WriteModel("xfile/s/s.x", body);
        int32_t loaded = kModelFail;
        Messages([&] { loaded = LoadModelFile(&model_, "xfile/s/s.x"); });
        ASSERT_EQ(loaded, kModelOk);
        std::map<std::string, gfx::Texture*> byName;
        std::set<gfx::Texture*> held;
        for (size_t m = 0; m < c.meshes.size(); ++m) {
            ModelFrame* frame = FindFrame(model_.element->root, ("F" + std::to_string(m)).c_str());
            ASSERT_NE(frame, nullptr);
            ASSERT_NE(frame->containers, nullptr);
            const std::vector<gfx::Texture*>& textures = frame->containers->textures;
            ASSERT_EQ(textures.size(), c.meshes[m].size());
            for (size_t i = 0; i < textures.size(); ++i) {
                const std::string& name = c.meshes[m][i];
                // Missing pictures and materials without a name must leave a null slot, not drop
                // the slot: the size check above keeps one slot per material.
                bool present = name == "skin.bmp" || name == "glow.bmp";
                EXPECT_EQ(textures[i] != nullptr, present) << "mesh " << m << " material " << i;
                if (!present) continue;
                // emplace keeps the first texture seen for a name; every later material naming it
                // must hold the same pointer.
                auto [it, first] = byName.emplace(name, textures[i]);
                EXPECT_EQ(it->second, textures[i]) << name << " in mesh " << m;
                held.insert(textures[i]);
            }
        }
        EXPECT_EQ(held.size(), c.textures);
        // Once the model lets go, the references taken here are the last ones.
        for (gfx::Texture* t : held) t->AddRef();
        if (c.reload) {
            // Release returning 0 afterwards shows that the reload let go of the earlier texture
            // objects instead of keeping them for the new load.
            ASSERT_EQ(LoadModelFile(&model_, "xfile/s/s.x"), kModelOk);
        } else {
            ReleaseModel(&model_);
        }
        for (gfx::Texture* t : held) EXPECT_EQ(t->Release(), 0u);
        // Releases the reloaded model in the reload case. In the other cases the model is already
        // released, and the next case loads into it again.
        ReleaseModel(&model_);
    }
}

TEST_F(SkinnedModelLoadTest, ProjectionAndStatesFollowTheLoad) {
    WriteModel("m.x", std::string("Frame Body {\n") + kHull + "}\n");
    ASSERT_EQ(LoadModelFile(&model_, "m.x"), kModelOk);
    float r = model_.element->radius;
    // For kHull without a translation, the counted vertices give r = sqrt(20/9). The near plane is
    // r/64 and the far plane is r*200, with a 640 by 480 aspect.
    gfx::Mat4 expected = gfx::PerspectiveFovRH(0.785398f, 640.0f / 480.0f, r / 64.0f, r * 200.0f);
    const gfx::DeviceState& s = device_->State();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(s.projection.m[i][j], expected.m[i][j]);
            // Shader constants 2 to 5 hold the projection transposed: constant row 2 + i is column
            // i of the matrix.
            EXPECT_FLOAT_EQ(s.shaderConstants[2 + i][j], expected.m[j][i]);
        }
    }
    EXPECT_FLOAT_EQ(s.shaderConstants[1][2], 1.0f);
    EXPECT_EQ(s.renderStates[gfx::RS_COLORVERTEX], gfx::kFalse);
    EXPECT_EQ(s.renderStates[gfx::RS_ALPHABLENDENABLE], gfx::kTrue);
    EXPECT_EQ(s.renderStates[gfx::RS_DESTBLEND], gfx::BLEND_INVSRCALPHA);
    EXPECT_EQ(s.stageStates[0][gfx::TSS_ALPHAOP], gfx::TOP_MODULATE);
    // The four programs exist.
    for (uint32_t h : model_.vertexShaders) EXPECT_GE(h, gfx::kShaderHandleBase);
}

// ghost.x skins a bone whose frame "Ghost" does not exist. many.x puts kModelTimeSlots + 1
// Animation blocks into one set, one more than the time slots allow, as the "51 of 50" message
// shows.
TEST_F(SkinnedModelLoadTest, BrokenModelsAreRefusedAndKeepNothing) {
    WriteModel("ghost.x",
               "Frame Root {\n Mesh { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;;\n"
               "  SkinWeights { \"Ghost\"; 1; 0; 1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; } } }\n");
    std::string many = "Frame A { }\nAnimationSet S {\n";
    for (int i = 0; i < kModelTimeSlots + 1; ++i) many += " Animation { {A} }\n";
    WriteModel("many.x", many + "}\n");
    // Both refusals are told with the file's name and the cause.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadModelFile(&model_, "ghost.x"), kModelFail);  // a bone without its frame
    EXPECT_EQ(model_.element, nullptr);
    EXPECT_EQ(LoadModelFile(&model_, "many.x"), kModelFail);  // more nodes than time slots
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("[Error] Bone Not Found ghost.x (Ghost)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("[Error] Too Many Animations many.x (51 of 50)"), std::string::npos)
        << shown;

    // A file that does not exist, a mesh cut off after its vertex count, and a transform of two
    // values instead of sixteen are each refused.
    EXPECT_EQ(LoadModelFile(&model_, "missing.x"), kModelFail);
    WriteModel("bad.x", "Frame A { Mesh { 3; 0;0;0;; } }\n");
    EXPECT_EQ(LoadModelFile(&model_, "bad.x"), kModelFail);
    WriteModel("matrix.x", "Frame A { FrameTransformMatrix { 1, 2; } }\n");
    EXPECT_EQ(LoadModelFile(&model_, "matrix.x"), kModelFail);
    // A path exactly kModelPathBytes characters long is refused.
    EXPECT_EQ(LoadModelFile(&model_, std::string(kModelPathBytes, 'x').c_str()), kModelFail);
    EXPECT_EQ(LoadModelFile(&model_, "x"), kModelFail);
    // After all these refusals, the model still has no element.
    EXPECT_EQ(model_.element, nullptr);

    // An empty mesh is dropped; the model loads. A failed load keeps the loaded model.
    WriteModel("empty.x", "Frame A { Mesh Nothing { 0;; 0;; } }\n");
    ASSERT_EQ(LoadModelFile(&model_, "empty.x"), kModelOk);
    EXPECT_EQ(model_.element->root->firstChild->containers, nullptr);
    ModelDrawElement* kept = model_.element;
    testing::internal::CaptureStderr();
    // A refused load after a good one leaves the earlier element in place, not freed or replaced.
    EXPECT_EQ(LoadModelFile(&model_, "ghost.x"), kModelFail);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(model_.element, kept);
}

// An Animation naming the missing frame "Gone" still gets a node, with no target and no keys read,
// and it ends set S silently. T is read normally.
TEST_F(SkinnedModelLoadTest, AnAnimationOfAMissingFrameEndsItsSetOnly) {
    WriteModel("m.x",
               "Frame A { } Frame B { }\n"
               "AnimationSet S {\n"
               " Animation { {A} AnimationKey { 2; 1; 0;3;1,2,3;;; } }\n"
               " Animation { {Gone} AnimationKey { 2; 1; 0;3;4,5,6;;; } }\n"
               " Animation { {B} AnimationKey { 2; 1; 0;3;7,8,9;;; } }\n"
               "}\n"
               "AnimationSet T { Animation { {B} AnimationKey { 1; 1; 0;3;2,2,2;;; } } }\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(LoadModelFile(&model_, "m.x"), kModelOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Newest first: T's node, the node of the missing frame, then A's; B's node in S was
    // never read.
    std::vector<ModelFrame*> nodes;
    for (ModelFrame* n = model_.element->animatedFrames; n; n = n->nextAnimated) {
        nodes.push_back(n);
    }
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->animatedTarget, FindFrame(model_.element->root, "B"));
    EXPECT_EQ(nodes[0]->scaleKeys.size(), 1u);
    EXPECT_EQ(nodes[1]->animatedTarget, nullptr);
    EXPECT_TRUE(nodes[1]->positionKeys.empty());
    EXPECT_EQ(nodes[2]->animatedTarget, FindFrame(model_.element->root, "A"));
    ASSERT_EQ(nodes[2]->positionKeys.size(), 1u);
    EXPECT_FLOAT_EQ(nodes[2]->positionKeys[0].value.z, 3.0f);
    // Sampling skips the node without a frame.
    uint32_t counters[kModelTimeSlots] = {};
    // One counter per time slot, all starting at zero. The list passed in includes the node with a
    // null animatedTarget.
    AdvanceModelAnimation(&model_, counters);
}

// LoadCommonResources reads xfile/craft0/craft0.x and xfile/craft1/craft1.x into the first two
// slots of gCraftModels, and leaves the third slot empty.
TEST_F(SkinnedModelLoadTest, CommonResourcesLoadTheFirstTwoCraftModels) {
    WriteModel("xfile/craft0/craft0.x", std::string("Frame Body {\n") + kHull + "}\n");
    WriteModel("xfile/craft1/craft1.x", std::string("Frame Wing {\n") + kHull + "}\n");
    // gCraftModels is global, so each slot is bound to this test's device before the load and
    // released at the end.
    for (SkinnedModel& m : gCraftModels) InitModelDevice(&m, 0, device_);
    testing::internal::CaptureStderr();  // the common pictures are missing here
    LoadCommonResources();
    testing::internal::GetCapturedStderr();
    ASSERT_NE(gCraftModels[0].element, nullptr);
    ASSERT_NE(gCraftModels[1].element, nullptr);
    EXPECT_NE(FindFrame(gCraftModels[1].element->root, "Wing"), nullptr);
    EXPECT_EQ(gCraftModels[2].element, nullptr);
    for (SkinnedModel& m : gCraftModels) ReleaseModel(&m);
}

}  // namespace
