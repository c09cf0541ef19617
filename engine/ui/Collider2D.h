#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldService.h"

namespace engine {

// A flat shape around an object, in world units, following the object's position and scale. Touching
// colliders of different objects report contacts (see ContactHandler2D); the pointer hits them through a
// PhysicsRaycaster2D.
class Collider2D : public Behaviour {
  public:
    Vector2 offset;
    bool isTrigger = false;

    virtual bool overlapPoint(Vector2 world) const = 0;
    bool overlaps(const Collider2D& other) const;
    Vector2 worldCenter() const;

    void onEnable() override;
    void onDisable() override;

  protected:
    friend class Physics2D;
    // The shape in world units: a circle (radius > 0) or a box (half extents).
    struct Shape {
        Vector2 center;
        float radius = 0;
        Vector2 half;
    };
    virtual Shape shape() const = 0;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
    bool overlapPoint(Vector2 world) const override;

  protected:
    Shape shape() const override;
};

class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1, 1};
    bool overlapPoint(Vector2 world) const override;

  protected:
    Shape shape() const override;
};

// Behaviours that hear their object's contacts: a collider of the object began touching one of another
// object, keeps touching it (once a frame), or stopped (also when one of them is disabled or destroyed).
class ContactHandler2D {
  public:
    virtual ~ContactHandler2D() = default;
    virtual void onContactEnter2D(Collider2D& /*other*/) {}
    virtual void onContactStay2D(Collider2D& /*other*/) {}
    virtual void onContactExit2D(Collider2D& /*other*/) {}
};

// The colliders of one world and their contacts, tested once a frame after the behaviours' update.
class Physics2D : public WorldService {
  public:
    static constexpr ServiceSlot kServiceSlot = ServiceSlot::Contacts2D;
    static Physics2D& of(World& world);

    void add(Collider2D& collider);
    void remove(Collider2D& collider);
    // The enabled colliders holding the point.
    std::vector<Collider2D*> overlapPointAll(Vector2 world) const;
    Collider2D* overlapPoint(Vector2 world) const;
    // Finds the contacts and tells both sides of each begin, stay and end.
    void step();

  private:
    friend class World;
    explicit Physics2D(World& world);
    struct Contact {
        Ref<Collider2D> a, b;
        Collider2D* rawA;
        Collider2D* rawB;
    };
    static void tell(Collider2D& self, Collider2D& other, void (ContactHandler2D::*what)(Collider2D&));

    std::vector<Collider2D*> colliders_;
    std::vector<Contact> contacts_;
};

}  // namespace engine
