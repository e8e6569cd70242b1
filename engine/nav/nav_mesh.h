#pragma once
// The navigation service of a World. An arena's walkable area lies in the play plane (x, y);
// obstacles are carved out of it, widened by the agents' radius. Agents (NavMeshAgent) walk it
// at each fixed step. Find it with NavMesh::Of(world), which adds one on first use.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace sk {

class NavMeshAgent;

struct NavMeshHit {
    Vector3 position{0};
    float distance = 0;
    int mask = 0;  // the area bits of the polygon found
    bool hit = false;
};

// A box to carve out: its footprint in the play plane is what counts.
struct NavObstacle {
    Vector3 center{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 size{1, 1, 1};
};

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float cellSize = 0.25f;  // finer cells follow obstacles more closely and build more slowly
};

// What a debug overlay draws: world-space loops and polylines.
struct NavDebugView {
    std::vector<std::vector<Vector3>> polygons;
    std::vector<std::vector<Vector3>> agentPaths;  // from each agent to its destination
};

namespace AllAreas {
inline constexpr int Mask = -1;
}

class NavMesh : public EngineSystem {
public:
    explicit NavMesh(World& world);
    ~NavMesh() override;
    static NavMesh& Of(World& world);

    // Builds the mesh over the rectangle [min, max] of the play plane; false (and no mesh)
    // when nothing walkable is left.
    bool Build(Vector2 min, Vector2 max, const std::vector<NavObstacle>& obstacles,
               const NavMeshBuildSettings& settings = {});
    // The same, with the obstacles taken from the objects tagged "Obstacles": the size and
    // centre of their box collider when they have one, else their scaled unit cube.
    bool BuildArena(Vector2 min, Vector2 max, const NavMeshBuildSettings& settings = {});
    void Clear();
    bool built() const;
    int polygonCount() const;

    // The nearest mesh point within maxDistance of source, on a polygon whose area is in areaMask.
    bool Sample(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const;
    // The same on the current world's mesh, as gameplay code calls it.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask);
    // Whether an agent placed at `from` could walk (and take links) to `to`: both go to their
    // nearest mesh points as agents and destinations do, and one connected stretch must join them.
    bool Reachable(const Vector3& from, const Vector3& to) const;
    NavDebugView debugView() const;

    SystemOrder order() const override { return SystemOrder::Navigation; }
    void FixedStep(float dt) override;

private:
    friend class NavMeshAgent;
    struct Impl;
    // Recast's part: the Detour data of the mesh (freed with dtFree) and its polygon count.
    static bool buildData(Vector2 min, Vector2 max, const std::vector<NavObstacle>& obstacles,
                          const NavMeshBuildSettings& settings, unsigned char*& data, int& size, int& polygons);
    bool setDestination(NavMeshAgent* a, const Vector3& target);
    void stop(NavMeshAgent* a);
    bool warp(NavMeshAgent* a, const Vector3& position);
    float remainingDistance(const NavMeshAgent* a) const;
    Vector3 velocity(const NavMeshAgent* a) const;
    void addAgent(NavMeshAgent* a);
    void removeAgent(NavMeshAgent* a);
    World& world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk
