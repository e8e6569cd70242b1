/*
 * Checks how materials blend and which material a mesh renderer draws with. The blend cases run
 * one pair of materials through several factors, comparing built-in colour, named colours and
 * named floats. The renderer test follows the step from a shared material to the renderer's own
 * copy. Values are read straight from the objects, so no renderer is installed.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace sk {
namespace {

// One factor and the values expected from it; the two source materials are the same for every
// case.
struct BlendCase {
    float t;
    Color color;
    Color rim;
    float gloss;
};

class MaterialBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(MaterialBlend, EveryPropertyIsInterpolated) {
    Material a, b, out;
    a.color = {1, 0, 0, 1};
    b.color = {0, 0, 1, 0};
    a.SetColor("rimColor", {0, 0, 0, 1});
    b.SetColor("rimColor", {1, 1, 1, 1});
    a.SetFloat("gloss", 0);
    b.SetFloat("gloss", 10);
    a.SetFloat("onlyA", 3);
    b.SetColor("onlyB", {0.5f, 0.5f, 0.5f, 1});

    out.Lerp(a, b, GetParam().t);
    const BlendCase& c = GetParam();
    EXPECT_FLOAT_EQ(out.color.r, c.color.r);
    EXPECT_FLOAT_EQ(out.color.b, c.color.b);
    EXPECT_FLOAT_EQ(out.color.a, c.color.a);
    EXPECT_FLOAT_EQ(out.GetColor("rimColor").g, c.rim.g);
    EXPECT_FLOAT_EQ(out.GetFloat("gloss"), c.gloss);
    // A property only one side has keeps that side's value at every factor.
    EXPECT_FLOAT_EQ(out.GetFloat("onlyA"), 3);
    EXPECT_FLOAT_EQ(out.GetColor("onlyB").r, 0.5f);
}

// At 0.5 the gloss is halfway from 0 to 10, giving 5, and the alpha halfway from 1 to 0, giving
// 0.5.
INSTANTIATE_TEST_SUITE_P(Factors, MaterialBlend,
                         ::testing::Values(BlendCase{0, {1, 0, 0, 1}, {0, 0, 0, 1}, 0},
                                           BlendCase{0.5f, {0.5f, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 1}, 5},
                                           BlendCase{1, {0, 0, 1, 0}, {1, 1, 1, 1}, 10},
                                           // Factors past the end are clamped.
                                           BlendCase{1.05f, {0, 0, 1, 0}, {1, 1, 1, 1}, 10},
                                           BlendCase{-1, {1, 0, 0, 1}, {0, 0, 0, 1}, 0}));

TEST(Material, BlendIntoOneOfItsSources) {
    Material a, b;
    a.color = {1, 1, 1, 1};
    a.SetFloat("x", 2);
    b.color = {0, 0, 0, 1};
    b.SetFloat("x", 4);
    // The result overwrites a source, so each value of a must be read before it is replaced: 2 and
    // 4 have to give 3.
    a.Lerp(a, b, 0.5f);
    EXPECT_FLOAT_EQ(a.color.r, 0.5f);
    EXPECT_FLOAT_EQ(a.GetFloat("x"), 3);
}

TEST(MeshRendererMaterial, OwnCopyLeavesTheSharedMaterialAlone) {
    World world;
    Material shared;
    shared.color = {0, 1, 0, 1};
    MeshRenderer* r = world.CreateGameObject("Box")->AddComponent<MeshRenderer>();
    r->sharedMaterial = &shared;
    EXPECT_EQ(r->drawnMaterial(), &shared);

    // The first call to material() gives the renderer its own copy, which is drawn from then on in
    // place of the shared one.
    r->material()->color = {1, 0, 0, 1};
    EXPECT_EQ(shared.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(r->drawnMaterial()->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(r->material(), r->material());  // made once

    // Assigning a look copies it: later changes through the renderer do not reach the source.
    Material start;
    start.color = {0.2f, 0.2f, 0.2f, 1};
    r->setMaterial(&start);
    r->material()->color = {1, 1, 1, 1};
    EXPECT_FLOAT_EQ(start.color.r, 0.2f);
}

}  // namespace
}  // namespace sk
