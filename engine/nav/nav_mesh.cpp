/*
 * Builds a walkable mesh for a flat arena with Recast and moves agents over it with a Detour
 * crowd. Build makes the mesh data, or reuses the last if the inputs match, then creates mesh,
 * query and crowd and places the registered agents. FixedStep pushes agent settings and outside
 * moves into the crowd, advances it and writes positions back to the transforms. An agent's index_
 * is its crowd slot, -1 while it is off the mesh; its stamp_ tells the system's own moves from
 * anyone else's.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"

namespace sk {

namespace {

// The play plane (x, y) is the floor of the mesh builder: world (x, y, z) <-> (x, 0, y).
void toRc(const Vector3& p, float* out) {
    // World z is dropped, so all navigation happens at height 0. The way back needs a z from the
    // caller, which is how agents keep their own depth.
    out[0] = p.x;
    out[1] = 0;
    out[2] = p.y;
}
Vector3 fromRc(const float* r, float z) { return {r[0], r[2], z}; }

constexpr float kCellHeight = 0.1f;
constexpr int kMaxAgents = 256;
// The crowd is initialised with this limit, so paramsOf clamps radii to it. Four times this value,
// 8 units, is also how far agents and targets may be from the mesh and still be snapped to it.
constexpr float kMaxAgentRadius = 2;
constexpr int kMaxPath = 64;

// Recast and Detour objects come from the libraries' own allocators and must go back through the
// matching free function, not delete.
struct RcDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcDeleter>;

// Convex hull of points in the plane (monotone chain).
std::vector<Vector2> Hull(std::vector<Vector2> p) {
    // Sorting by x, then y lets one pass left to right build the lower edge and one pass back
    // build the upper, giving a counter-clockwise outline.
    std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vector2> h(2 * p.size());
    size_t k = 0;
    // A turn that is not strictly to the left pops the previous point. The zero case also removes
    // duplicates and points along an edge: the 8 corners of an upright box project to 4 pairs and
    // come out as 4 points.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // t keeps the finished lower edge from being popped while the upper one is built.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The upper pass ends on the starting point again, so the last entry is dropped. Points on one
    // line leave just 2.
    h.resize(k > 0 ? k - 1 : 0);
    return h;
}

}  // namespace

namespace {
// The last mesh a world built, by what it was built from: every round loads the same arena
// again, and the same inputs give the same mesh.
struct BuiltMesh {
    Vector2 min{0}, max{0};
    std::vector<NavObstacle> obstacles;
    NavMeshBuildSettings settings;
    std::vector<unsigned char> data;
    int polygons = 0;
    // The comparison is exact and follows the order of the obstacles, so the same set listed
    // differently is built again. The two settings compared are the ones buildData reads; a new
    // setting that affects the build must be added here too.
    bool same(Vector2 mn, Vector2 mx, const std::vector<NavObstacle>& obs, const NavMeshBuildSettings& s) const {
        if (mn != min || mx != max || s.agentRadius != settings.agentRadius || s.cellSize != settings.cellSize ||
            obs.size() != obstacles.size())
            return false;
        for (size_t k = 0; k < obs.size(); ++k)
            if (obs[k].center != obstacles[k].center || obs[k].rotation != obstacles[k].rotation ||
                obs[k].size != obstacles[k].size)
                return false;
        return true;
    }
};
}  // namespace

// The query and the crowd point into the mesh. Members are destroyed in reverse order, so mesh has
// to stay declared before them. The agents are borrowed pointers, listed from addAgent to
// removeAgent whether or not they are on the mesh.
struct NavMesh::Impl {
    RcPtr<dtNavMesh> mesh;
    RcPtr<dtNavMeshQuery> query;
    RcPtr<dtCrowd> crowd;
    std::vector<NavMeshAgent*> agents;
    int polygons = 0;
    BuiltMesh lastBuilt;  // kept across Clear, for the next round's arena

    const dtCrowdAgent* agentOf(const NavMeshAgent* a) const {
        // dtCrowd::getAgent is not a const method although it changes nothing, hence the cast. The
        // result is null while there is no crowd or the agent has no slot.
        return crowd && a->index_ >= 0 ? const_cast<dtCrowd*>(crowd.get())->getAgent(a->index_) : nullptr;
    }

    static dtCrowdAgentParams paramsOf(const NavMeshAgent* a) {
        dtCrowdAgentParams p{};
        // The lower bound keeps a zero or negative radius from collapsing the ranges derived from
        // it below. A radius of 0.5 gives a collision range of 6 and a path optimisation range of
        // 15.
        p.radius = std::clamp(a->radius, 0.01f, kMaxAgentRadius);
        p.height = 2;
        p.maxAcceleration = std::max(0.f, a->acceleration);
        p.maxSpeed = std::max(0.f, a->speed);
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 3;
        p.separationWeight = 2;
        return p;
    }

    bool nearest(const Vector3& p, const float* extents, const dtQueryFilter& filter, dtPolyRef& ref,
                 float* point) const {
        float c[3];
        toRc(p, c);
        ref = 0;
        // Detour reports success even when the box holds no polygon and leaves the reference at 0,
        // so both are checked. point is meaningful only when this returns true.
        return query && dtStatusSucceed(query->findNearestPoly(c, extents, &filter, &ref, point)) && ref;
    }

    // Gives an agent without a slot a place in the crowd at the nearest mesh point, moving its
    // transform there. Callers must have set index_ to -1 first: if there is no crowd, or no mesh
    // in reach, index_ is left as it was.
    void place(NavMeshAgent* a) {
        if (!crowd) return;
        const Vector3 pos = a->transform()->position();
        const float ext[3] = {kMaxAgentRadius * 4, 2, kMaxAgentRadius * 4};
        dtPolyRef ref;
        float pt[3];
        if (!nearest(pos, ext, *crowd->getFilter(0), ref, pt)) return;
        const dtCrowdAgentParams params = paramsOf(a);
        a->index_ = crowd->addAgent(pt, &params);
        // addAgent returns -1 once all kMaxAgents slots are taken. The agent remains listed but
        // FixedStep passes over it.
        if (a->index_ < 0) log::Warning("navigation: too many agents, " + a->gameObject()->name() + " stays put");
        Transform* t = a->transform();
        t->setPosition(fromRc(pt, pos.z));
        // Taken after the move, so the next FixedStep does not mistake this snap for a teleport.
        a->stamp_ = t->changeStamp();
    }

    // Corners of the straight path from the agent to its target.
    std::vector<Vector3> path(const NavMeshAgent* a) const {
        std::vector<Vector3> out;
        const dtCrowdAgent* ag = agentOf(a);
        if (!ag || !a->hasPath_ || ag->corridor.getPathCount() == 0) return out;
        float corners[kMaxPath * 3];
        unsigned char flags[kMaxPath];
        dtPolyRef refs[kMaxPath];
        int n = 0;
        // The corridor is a chain of polygons; this pulls it tight into the corner points to walk
        // through, starting at the agent's own position. At most kMaxPath corners are returned.
        query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                ag->corridor.getPathCount(), corners, flags, refs, &n, kMaxPath);
        const float z = a->transform()->position().z;
        for (int i = 0; i < n; ++i) out.push_back(fromRc(corners + 3 * i, z));
        return out;
    }
};

NavMesh::NavMesh(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

// Agents may outlive the system, so they are detached here and do not keep a pointer to it.
NavMesh::~NavMesh() {
    for (NavMeshAgent* a : impl_->agents) {
        a->nav_ = nullptr;
        a->index_ = -1;
    }
}

// The system is created on first use and handed to the world, which owns it from then on.
NavMesh& NavMesh::Of(World& world) {
    if (auto* n = world.GetSystem<NavMesh>()) return *n;
    return *world.AddSystem(std::make_unique<NavMesh>(world));
}

bool NavMesh::built() const { return impl_->mesh != nullptr; }
int NavMesh::polygonCount() const { return impl_->polygons; }

void NavMesh::Clear() {
    Impl& i = *impl_;
    // Agents stay in the list with no slot, ready for the next Build to place them. Their old
    // indices would mean nothing in a new crowd.
    for (NavMeshAgent* a : i.agents) a->index_ = -1;
    // Crowd and query go before the mesh they refer to.
    i.crowd.reset();
    i.query.reset();
    i.mesh.reset();
    i.polygons = 0;
}

bool NavMesh::Build(Vector2 min, Vector2 max, const std::vector<NavObstacle>& obstacles,
                    const NavMeshBuildSettings& settings) {
    // Clearing first means a failed build leaves no mesh at all, rather than the previous arena's.
    Clear();
    // Written as negated comparisons so that NaN bounds or a NaN cell size are rejected as well as
    // empty ones.
    if (!(max.x > min.x && max.y > min.y) || !(settings.cellSize > 0)) return false;
    BuiltMesh& built = impl_->lastBuilt;
    if (built.data.empty() || !built.same(min, max, obstacles, settings)) {
        // Emptied before building, so after a failure the old inputs cannot match and pass off
        // missing data as a finished mesh.
        built.data.clear();
        int polygons = 0;
        unsigned char* data = nullptr;
        int size = 0;
        if (!buildData(min, max, obstacles, settings, data, size, polygons)) return false;
        built.min = min;
        built.max = max;
        built.obstacles = obstacles;
        built.settings = settings;
        built.polygons = polygons;
        // Detour allocated this buffer, so it is copied into the cache and then returned with
        // dtFree.
        built.data.assign(data, data + size);
        dtFree(data);
    }
    // The mesh takes a copy of its own.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(built.data.size()), DT_ALLOC_PERM));
    // DT_TILE_FREE_DATA makes the mesh own its buffer, and Detour writes links into it while
    // running. Handing over the cached bytes themselves would spoil them for the next round.
    std::copy(built.data.begin(), built.data.end(), data);
    const int size = static_cast<int>(built.data.size());
    Impl& i = *impl_;
    i.mesh.reset(dtAllocNavMesh());
    if (dtStatusFailed(i.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        // A mesh that failed to initialise has not taken the buffer over, so it is still ours to
        // free.
        dtFree(data);
        i.mesh.reset();
        return false;
    }
    i.query.reset(dtAllocNavMeshQuery());
    i.crowd.reset(dtAllocCrowd());
    // 2048 is the number of search nodes a path query may use. If either part fails, everything is
    // torn down, so built() is true only with a working query and crowd.
    if (dtStatusFailed(i.query->init(i.mesh.get(), 2048)) || !i.crowd->init(kMaxAgents, kMaxAgentRadius, i.mesh.get())) {
        Clear();
        return false;
    }
    i.polygons = built.polygons;
    for (NavMeshAgent* a : i.agents) i.place(a);
    return true;
}

// Runs the Recast steps from a floor rectangle to Detour's tile data. The order matters, as each
// step reads the previous one's result. On success the caller owns data and must release it with
// dtFree; polygons is set only then.
bool NavMesh::buildData(Vector2 min, Vector2 max, const std::vector<NavObstacle>& obstacles,
                        const NavMeshBuildSettings& settings, unsigned char*& data, int& size, int& polygons) {
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    // The heights below are counted in cells of this size: 3 cells of headroom are 0.3 units and a
    // climb of 1 cell is 0.1.
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = 45;
    cfg.walkableHeight = 3;
    cfg.walkableClimb = 1;
    // Rounded up so agents never get less clearance than their radius: 0.6 with cells of 0.25 is
    // 2.4, so 3 cells or 0.75 units.
    cfg.walkableRadius = static_cast<int>(std::ceil(std::max(0.f, settings.agentRadius) / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes are cell counts, so they shrink with the cell size: isolated patches under 8
    // cells are dropped, which at 0.25 is half a square unit.
    cfg.minRegionArea = 8;
    cfg.mergeRegionArea = 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    // The builder's vertical axis gets a thin slab from -1 to 1 around the floor at height 0.
    const float bmin[3] = {min.x, -1, min.y}, bmax[3] = {max.x, 1, max.y};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RcPtr<rcHeightfield> hf(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
    // The whole arena is one rectangle of two triangles; obstacles are cut out of it afterwards
    // instead of being rasterised as geometry.
    const float floor[12] = {min.x, 0, min.y, min.x, 0, max.y, max.x, 0, max.y, max.x, 0, min.y};
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    const unsigned char areas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
    if (!rcRasterizeTriangles(&ctx, floor, 4, tris, areas, 2, *hf, cfg.walkableClimb)) return false;
    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return false;
    // Obstacles are marked before the erosion below, since that step widens whatever is unwalkable
    // by then.
    for (const NavObstacle& o : obstacles) {
        std::vector<Vector2> corners;
        // The three bits of c choose the sign on each axis. For a size of (2, 4, 1), c = 5 is
        // binary 101 and gives (1, -2, 0.5).
        for (int c = 0; c < 8; ++c) {
            const Vector3 local((c & 1 ? 0.5f : -0.5f) * o.size.x, (c & 2 ? 0.5f : -0.5f) * o.size.y,
                                (c & 4 ? 0.5f : -0.5f) * o.size.z);
            const Vector3 p = o.center + o.rotation * local;
            // Only the shadow on the play plane counts: a box blocks its footprint whatever its z,
            // and a tilted one blocks the outline of its projection.
            corners.push_back({p.x, p.y});
        }
        const std::vector<Vector2> hull = Hull(corners);
        // A box with no area on the plane gives fewer than 3 points and blocks nothing.
        if (hull.size() < 3) continue;
        std::vector<float> verts;
        for (Vector2 v : hull) verts.insert(verts.end(), {v.x, 0, v.y});
        rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(hull.size()), -1, 1, RC_NULL_AREA, *chf);
    }
    // Widen every obstacle and the arena's edge by the agents' radius.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    // No walkable polygon, for instance when obstacles or the radius use up the whole arena,
    // counts as a failed build.
    if (pmesh->npolys == 0) return false;
    // One area, "Walkable" (0); a polygon's flags are the bits of its area for area masks.
    for (int p = 0; p < pmesh->npolys; ++p) {
        pmesh->areas[p] = 0;
        pmesh->flags[p] = 1;
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants world units here, so the cell counts are turned back: 3 * 0.1 = 0.3.
    params.walkableHeight = cfg.walkableHeight * cfg.ch;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = cfg.walkableClimb * cfg.ch;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree lets nearest-polygon lookups skip most of the tile.
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &data, &size)) return false;
    polygons = pmesh->npolys;
    return true;
}

// Collects the objects tagged "Obstacles" as oriented boxes and passes them to Build. It reads the
// transforms once, so an obstacle moved later does not change the mesh until the next build.
bool NavMesh::BuildArena(Vector2 min, Vector2 max, const NavMeshBuildSettings& settings) {
    std::vector<NavObstacle> obstacles;
    for (GameObject* o : world_.FindGameObjectsWithTag("Obstacles")) {
        Transform* t = o->transform();
        NavObstacle ob;
        ob.rotation = t->rotation();
        // The box collider's shape where there is one, else the object's own scale.
        const BoxCollider* box = o->GetComponent<BoxCollider>();
        // A mirrored object has a negative scale, so the sign is removed: scale -2 with a box 3
        // wide gives 6. Without a box collider the object is taken as a unit cube.
        ob.size = glm::abs(t->lossyScale()) * (box ? box->size() : Vector3(1));
        ob.center = box ? t->TransformPoint(box->center()) : t->position();
        obstacles.push_back(ob);
    }
    return Build(min, max, obstacles, settings);
}

// Finds the mesh point nearest to source within maxDistance. hit is reset first, so after a
// failure it holds its defaults. Bit 0 of areaMask must be set to find anything, as every polygon
// carries flag 1; a mask of -1 accepts all areas.
bool NavMesh::Sample(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const {
    hit = NavMeshHit{};
    if (!impl_->query || !(maxDistance >= 0) || (areaMask & 0xffff) == 0) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    const float ext[3] = {maxDistance, 2, maxDistance};
    dtPolyRef ref;
    float pt[3];
    if (!impl_->nearest(source, ext, filter, ref, pt)) return false;
    const Vector3 p = fromRc(pt, 0);
    const float d = glm::distance(p, source);
    // The search area is a box, so its corners reach beyond the radius: with a maxDistance of 2, a
    // point off by (1.9, 1.9) is about 2.69 away and is refused. The mesh lies at z 0, so the
    // source's own z adds to the distance.
    if (d > maxDistance) return false;
    unsigned char area = 0;
    impl_->mesh->getPolyArea(ref, &area);
    hit.position = p;
    hit.distance = d;
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    // Looks in the current world, adding the system if there is none yet; without a built mesh the
    // answer is false.
    return Of(World::Current()).Sample(source, hit, maxDistance, areaMask);
}

// Both ends are first snapped to the mesh, up to 8 units along each axis, so a point inside an
// obstacle is judged by the walkable ground beside it.
bool NavMesh::Reachable(const Vector3& from, const Vector3& to) const {
    const Impl& i = *impl_;
    if (!i.crowd) return false;
    const float ext[3] = {kMaxAgentRadius * 4, 2, kMaxAgentRadius * 4};
    const dtQueryFilter& filter = *i.crowd->getFilter(0);
    dtPolyRef a, b;
    float pa[3], pb[3];
    if (!i.nearest(from, ext, filter, a, pa) || !i.nearest(to, ext, filter, b, pb)) return false;
    dtPolyRef path[kMaxPath * 8];
    int n = 0;
    const dtStatus s = i.query->findPath(a, b, pa, pb, &filter, path, &n, kMaxPath * 8);
    // When the goal cannot be reached Detour still succeeds, with a path to the closest polygon it
    // found. Only a path that ends in the goal's polygon counts; one cut off at the 512-polygon
    // buffer does not.
    return dtStatusSucceed(s) && n > 0 && path[n - 1] == b;
}

NavDebugView NavMesh::debugView() const {
    NavDebugView view;
    const dtNavMesh* mesh = impl_->mesh.get();
    if (!mesh) return view;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        // Slots without a header hold no tile.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            std::vector<Vector3> loop;
            // A polygon stores vertex indices, and each vertex is three floats, hence the factor
            // 3.
            for (int v = 0; v < poly.vertCount; ++v) loop.push_back(fromRc(&tile->verts[poly.verts[v] * 3], 0));
            view.polygons.push_back(std::move(loop));
        }
    }
    for (NavMeshAgent* a : impl_->agents) {
        std::vector<Vector3> path = impl_->path(a);
        if (!path.empty()) view.agentPaths.push_back(std::move(path));
    }
    return view;
}

// Works in two passes around the crowd update, because the agents avoid one another and must all
// be current before any of them moves.
void NavMesh::FixedStep(float dt) {
    Impl& i = *impl_;
    if (!i.crowd) return;
    for (NavMeshAgent* a : i.agents) {
        if (a->index_ < 0) continue;
        // A changed stamp means something else moved the object since the last step, so the crowd
        // is told to restart the agent there.
        if (a->transform()->changeStamp() != a->stamp_) warp(a, a->transform()->position());
        // warp may have failed to find mesh near the new position, which leaves the agent without
        // a slot.
        if (a->index_ < 0) continue;
        const dtCrowdAgentParams p = Impl::paramsOf(a);
        i.crowd->updateAgentParameters(a->index_, &p);
    }
    i.crowd->update(dt, nullptr);
    for (NavMeshAgent* a : i.agents) {
        const dtCrowdAgent* ag = i.agentOf(a);
        if (!ag) continue;
        Transform* t = a->transform();
        const Vector3 pos = fromRc(ag->npos, t->position().z);
        t->setPosition(pos);
        if (a->updateRotation) {
            const Vector3 v = fromRc(ag->vel, 0);
            // A nearly still agent keeps its heading, as the direction of a tiny velocity is
            // noise.
            if (glm::length(v) > 1e-3f) {
                const float want = glm::degrees(std::atan2(v.y, v.x));
                const float have = t->eulerAngles().z;
                // Takes the short way round: from 350 to 10 degrees the difference -340 becomes
                // 20. At 120 degrees per second and a 0.02 s step the turn is limited to 2.4,
                // giving 352.4.
                float delta = std::remainder(want - have, 360.f);
                const float maxTurn = a->angularSpeed * dt;
                delta = std::clamp(delta, -maxTurn, maxTurn);
                t->setEulerAngles({0, 0, have + delta});
            }
        }
        // Has to follow both the position and the rotation write, or the next step would see them
        // as an outside move and warp the agent.
        a->stamp_ = t->changeStamp();
        // With a stoppingDistance of 0 this check is off and hasPath_ stays set on arrival.
        if (a->hasPath_ && a->stoppingDistance > 0 && remainingDistance(a) <= a->stoppingDistance) {
            stop(a);
            a->hasPath_ = false;
        }
    }
}

void NavMesh::addAgent(NavMeshAgent* a) {
    impl_->agents.push_back(a);
    impl_->place(a);
    // A destination chosen before the agent was registered is requested now. With no mesh yet,
    // this does nothing and returns false.
    if (a->hasPath_) setDestination(a, a->destination_);
}

void NavMesh::removeAgent(NavMeshAgent* a) {
    auto& list = impl_->agents;
    list.erase(std::remove(list.begin(), list.end(), a), list.end());
    if (impl_->crowd && a->index_ >= 0) impl_->crowd->removeAgent(a->index_);
    a->index_ = -1;
}

// Snaps the target to the mesh and asks the crowd for a route. It returns false if the agent has
// no slot or no mesh lies near the target. It does not write destination_ or hasPath_.
bool NavMesh::setDestination(NavMeshAgent* a, const Vector3& target) {
    Impl& i = *impl_;
    if (!i.crowd || a->index_ < 0) return false;
    const float ext[3] = {kMaxAgentRadius * 4, 2, kMaxAgentRadius * 4};
    dtPolyRef ref;
    float pt[3];
    if (!i.nearest(target, ext, *i.crowd->getFilter(0), ref, pt)) return false;
    if (a->isStopped_) return true;  // remembered; the agent sets off when it is resumed
    return i.crowd->requestMoveTarget(a->index_, ref, pt);
}

void NavMesh::stop(NavMeshAgent* a) {
    if (impl_->crowd && a->index_ >= 0) impl_->crowd->resetMoveTarget(a->index_);
    // Dropping the target alone would let the agent coast while its acceleration limit slows it;
    // zeroing the velocity halts it at once.
    if (dtCrowdAgent* ag = impl_->crowd && a->index_ >= 0 ? impl_->crowd->getEditableAgent(a->index_) : nullptr)
        dtVset(ag->vel, 0, 0, 0);
}

// A crowd agent is tied to the polygons it has walked over, so a jump removes it and adds it again
// at the new spot. The transform may end up beside position, since place snaps it to the mesh.
// Returns false when the agent is left off the mesh.
bool NavMesh::warp(NavMeshAgent* a, const Vector3& position) {
    Impl& i = *impl_;
    if (!i.crowd) return false;
    if (a->index_ >= 0) i.crowd->removeAgent(a->index_);
    a->index_ = -1;
    a->transform()->setPosition(position);
    i.place(a);
    // The new slot knows nothing of the old route, so it is requested again unless the agent is
    // stopped.
    if (a->index_ >= 0 && a->hasPath_ && !a->isStopped_) setDestination(a, a->destination_);
    return a->index_ >= 0;
}

float NavMesh::remainingDistance(const NavMeshAgent* a) const {
    const std::vector<Vector3> corners = impl_->path(a);
    // No path also reads as 0, so a caller has to check hasPath_ to tell that from having arrived.
    if (corners.empty()) return 0;
    float d = glm::distance(Vector2(a->transform()->position()), Vector2(corners[0]));
    // Distances are measured on the plane. From (0, 0) with corners (0, 0), (3, 4) and (3, 10) the
    // result is 0 + 5 + 6 = 11.
    for (size_t k = 1; k < corners.size(); ++k) d += glm::distance(Vector2(corners[k - 1]), Vector2(corners[k]));
    return d;
}

Vector3 NavMesh::velocity(const NavMeshAgent* a) const {
    const dtCrowdAgent* ag = impl_->agentOf(a);
    return ag ? fromRc(ag->vel, 0) : Vector3(0);
}

}  // namespace sk
