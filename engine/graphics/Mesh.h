#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Triangles over a list of vertices, in the local units of the object that shows it. Optional per-vertex
// colours (white when missing) and texture coordinates.
class Mesh {
  public:
    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vector2>& uv() const { return uv_; }

    void setVertices(std::vector<Vector3> vertices) { vertices_ = std::move(vertices); }
    void setColors(std::vector<Color> colors) { colors_ = std::move(colors); }
    void setUV(std::vector<Vector2> uv) { uv_ = std::move(uv); }
    // Three indices a triangle. Returns false (mesh unchanged) when the count is not a multiple of three
    // or an index lies outside the vertices.
    bool setTriangles(std::vector<int> triangles);
    void clear();

    size_t triangleCount() const { return triangles_.size() / 3; }
    // The smallest rectangle (x, y) that holds every vertex.
    Rect bounds() const;

  private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
};

}  // namespace engine
