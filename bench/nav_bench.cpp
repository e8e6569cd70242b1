// Navigation mesh build for a 60 x 40 arena with 10 obstacles, as placing a level does it.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"

namespace {

std::vector<sk::NavObstacle> TenObstacles() {
    std::vector<sk::NavObstacle> out;
    for (int i = 0; i < 10; ++i) {
        sk::NavObstacle o;
        // Even indexes form a row at y -8 to -6 and odd ones a row at 8 to 10, leaving the middle
        // open. i = 9 gives centre (24.5, 8), 2 wide, 5 high, turned by 135 degrees.
        o.center = {-25 + 5.5f * i, (i % 2 ? 8 : -8) + (i % 3), 0};
        o.size = {2 + (i % 3), 4 + (i % 4), 2};
        o.rotation = sk::QuaternionFromEuler({0, 0, 15.0f * i});
        out.push_back(o);
    }
    return out;
}

void BM_NavMeshBuild_60x40_10Obstacles(benchmark::State& state) {
    sk::World world;
    sk::NavMesh& nav = sk::NavMesh::Of(world);
    const auto obstacles = TenObstacles();
    sk::NavMeshBuildSettings settings;
    // Benchmark arguments are integers, so the cell size is passed in hundredths: 10 gives 0.10
    // and 25 gives 0.25.
    settings.cellSize = static_cast<float>(state.range(0)) / 100;
    for (auto _ : state) benchmark::DoNotOptimize(nav.Build({-30, -20}, {30, 20}, obstacles, settings));
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_NavMeshBuild_60x40_10Obstacles)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
