/*
 * Checks triangle indices against the vertices held at that moment, so vertices go in before
 * triangles, and measures the mesh's x, y extent.
 */
#include "engine/graphics/Mesh.h"

#include <algorithm>

namespace engine {

bool Mesh::setTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0)
        return false;
    int count = static_cast<int>(vertices_.size());
    // With 4 vertices, indices 0 to 3 pass; an empty list also passes and removes the triangles.
    if (std::any_of(triangles.begin(), triangles.end(), [count](int i) { return i < 0 || i >= count; }))
        return false;
    triangles_ = std::move(triangles);
    return true;
}

void Mesh::clear() {
    vertices_.clear();
    triangles_.clear();
    colors_.clear();
    uv_.clear();
}

Rect Mesh::bounds() const {
    // The scan below starts from vertices_[0], which needs one vertex.
    if (vertices_.empty())
        return {};
    float minX = vertices_[0].x, maxX = minX, minY = vertices_[0].y, maxY = minY;
    for (const auto& v : vertices_) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
