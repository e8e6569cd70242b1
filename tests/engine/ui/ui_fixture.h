/*
 * Gives each UI test its own world with a renderer, a UI system and one root canvas. A test calls
 * makeCanvas first, adds elements and images below the canvas, then runs a layout pass or a world
 * step before it checks positions. The raw pointers are set by makeCanvas and refer to objects
 * that live with the world.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace sk::testing {

// A canvas on a screen of a given size; elements are added with their layout in canvas units.
class UiFixture : public ::testing::Test {
protected:
    void makeCanvas(int width, int height, float match = 0) {
        world.MakeCurrent();
        if (!renderer) renderer = RenderSystem::Install(world);
        // Set before the LayoutAll below, so the canvas already has its scale and rectangle when
        // the test adds elements.
        renderer->setScreenSize(width, height);
        ui = UiSystem::Install(world);
        GameObject* root = world.CreateGameObject("Canvas");
        canvas = root->AddComponent<Canvas>();
        canvas->matchWidthOrHeight = match;
        root->AddComponent<RectTransform>();
        ui->LayoutAll();
    }
    RectTransform* element(const char* name, RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 pivot, Vector2 position, Vector2 size) {
        // A null parent means the canvas itself, so makeCanvas must have run.
        GameObject* o = world.CreateGameObject(name, parent ? parent->transform() : canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->setAnchorMin(anchorMin);
        rt->setAnchorMax(anchorMax);
        rt->setPivot(pivot);
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(position);
        return rt;
    }
    Image* image(RectTransform* rt, Color c = {1, 1, 1, 1}) {
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->color = c;
        return img;
    }
    RectTransform* root() { return canvas->GetComponent<RectTransform>(); }

    World world;
    RenderSystem* renderer = nullptr;
    UiSystem* ui = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace sk::testing
