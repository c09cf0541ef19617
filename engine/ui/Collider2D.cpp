/*
 * Keeps the enabled colliders of a world and reports which pairs begin, keep or stop touching.
 * Colliders add and remove themselves as they are enabled and disabled, and work out their shape
 * afresh for each test. Each step compares the pairs touching now with those kept from the step
 * before, then calls the handlers on both objects. Removing a collider ends its contacts at once,
 * outside the step.
 */
#include "engine/ui/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

Vector2 Collider2D::worldCenter() const {
    Vector3 at = object().position();
    Vector3 scale = object().lossyScale();
    // The offset follows the object's scale but not its rotation.
    return {at.x + offset.x * scale.x, at.y + offset.y * scale.y};
}

void Collider2D::onEnable() {
    Physics2D::of(world()).add(*this);
}
void Collider2D::onDisable() {
    Physics2D::of(world()).remove(*this);
}

bool Collider2D::overlaps(const Collider2D& other) const {
    Shape a = shape(), b = other.shape();
    // A positive radius is what marks a circle; anything else goes on to the box tests.
    if (a.radius > 0 && b.radius > 0) {
        float dx = a.center.x - b.center.x, dy = a.center.y - b.center.y, r = a.radius + b.radius;
        // Comparing squares saves a square root. Edges that just meet count: radii 1 and 2 at
        // distance 3 give 9 <= 9.
        return dx * dx + dy * dy <= r * r;
    }
    if (a.radius > 0 || b.radius > 0) {
        const Shape& circle = a.radius > 0 ? a : b;
        const Shape& box = a.radius > 0 ? b : a;
        // Clamping the circle's centre to the box gives the box's nearest point. A centre inside
        // the box is its own nearest point, so the distance is 0 and they overlap.
        float cx = std::clamp(circle.center.x, box.center.x - box.half.x, box.center.x + box.half.x);
        float cy = std::clamp(circle.center.y, box.center.y - box.half.y, box.center.y + box.half.y);
        float dx = circle.center.x - cx, dy = circle.center.y - cy;
        return dx * dx + dy * dy <= circle.radius * circle.radius;
    }
    return std::abs(a.center.x - b.center.x) <= a.half.x + b.half.x &&
           std::abs(a.center.y - b.center.y) <= a.half.y + b.half.y;
}

Collider2D::Shape CircleCollider2D::shape() const {
    Vector3 scale = object().lossyScale();
    // A circle stays round under uneven scale by taking the larger axis: radius 0.5 at scale (2,
    // -3) becomes 1.5.
    return {worldCenter(), radius * std::max(std::abs(scale.x), std::abs(scale.y)), {}};
}

bool CircleCollider2D::overlapPoint(Vector2 p) const {
    Shape s = shape();
    float dx = p.x - s.center.x, dy = p.y - s.center.y;
    return dx * dx + dy * dy <= s.radius * s.radius;
}

Collider2D::Shape BoxCollider2D::shape() const {
    Vector3 scale = object().lossyScale();
    // A mirrored object has a negative scale; abs keeps the half extents from turning negative,
    // which would put the clamp bounds in overlaps() in the wrong order.
    return {worldCenter(), 0, {size.x * std::abs(scale.x) / 2, size.y * std::abs(scale.y) / 2}};
}

bool BoxCollider2D::overlapPoint(Vector2 p) const {
    Shape s = shape();
    return std::abs(p.x - s.center.x) <= s.half.x && std::abs(p.y - s.center.y) <= s.half.y;
}

Physics2D& Physics2D::of(World& world) {
    return world.service<Physics2D>();
}

Physics2D::Physics2D(World& world) {
    world.join(FramePhase::AfterUpdate, FramePriority::kContacts2D, [this] { step(); });
}

void Physics2D::add(Collider2D& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end())
        colliders_.push_back(&c);
}

void Physics2D::remove(Collider2D& c) {
    std::erase(colliders_, &c);
    // The other side hears at once: a destroyed collider cannot be reached at the next step.
    std::vector<Contact> gone;
    // The contacts leave the list before anyone is told, so a handler that disables another
    // collider can enter remove() again without disturbing this pass.
    std::erase_if(contacts_, [&](const Contact& k) {
        if (k.rawA != &c && k.rawB != &c)
            return false;
        gone.push_back(k);
        return true;
    });
    for (const Contact& k : gone) {
        Collider2D* other = k.rawA == &c ? k.b.get() : k.a.get();
        if (other)
            tell(*other, c, &ContactHandler2D::onContactExit2D);
    }
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vector2 p) const {
    std::vector<Collider2D*> found;
    for (Collider2D* c : colliders_)
        if (c->isActiveAndEnabled() && c->overlapPoint(p))
            found.push_back(c);
    return found;
}

Collider2D* Physics2D::overlapPoint(Vector2 p) const {
    auto all = overlapPointAll(p);
    // The first hit is the collider that was added earliest, not the nearest or topmost.
    return all.empty() ? nullptr : all.front();
}

void Physics2D::tell(Collider2D& self, Collider2D& other, void (ContactHandler2D::*what)(Collider2D&)) {
    auto components = self.object().components();
    for (auto& c : components) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        // Checked right before each call, so a handler switched off by an earlier one in this loop
        // is not called.
        if (!b || !b->isActiveAndEnabled())
            continue;
        if (auto* h = dynamic_cast<ContactHandler2D*>(c.get()))
            (h->*what)(other);
    }
}

void Physics2D::step() {
    std::vector<Contact> now;
    auto list = colliders_;
    // Starting j after i tests each pair once, in list order. A collider that is added again moves
    // to the end, but remove() has already dropped its contacts, so a kept pair does not swap
    // sides between steps.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j) {
            Collider2D* a = list[i];
            Collider2D* b = list[j];
            if (&a->object() == &b->object() || !a->overlaps(*b))
                continue;
            now.push_back({a, b, a, b});
        }
    auto previous = std::move(contacts_);
    // Stored before any handler runs, so that a remove() from inside a handler edits the new
    // contacts, while the loops below walk local lists it cannot touch.
    contacts_ = now;
    auto had = [&](const Contact& k) {
        return std::any_of(previous.begin(), previous.end(),
                           [&](const Contact& p) { return p.rawA == k.rawA && p.rawB == k.rawB; });
    };
    for (const Contact& p : previous) {
        bool still = std::any_of(now.begin(), now.end(),
                                 [&](const Contact& k) { return p.rawA == k.rawA && p.rawB == k.rawB; });
        if (!still && p.a && p.b) {
            tell(*p.a, *p.b, &ContactHandler2D::onContactExit2D);
            tell(*p.b, *p.a, &ContactHandler2D::onContactExit2D);
        }
    }
    // Ended contacts have been told by now. A pair known from the previous step stays; any other
    // enters.
    for (const Contact& k : now) {
        auto what = had(k) ? &ContactHandler2D::onContactStay2D : &ContactHandler2D::onContactEnter2D;
        if (k.a && k.b)
            tell(*k.a, *k.b, what);
        // Tested again because the first call may have destroyed either collider.
        if (k.a && k.b)
            tell(*k.b, *k.a, what);
    }
}

}  // namespace engine
