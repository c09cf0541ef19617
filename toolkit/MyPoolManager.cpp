/*
 * Lends out scene objects made from templates and takes them back for reuse, one pool per name. A
 * request goes through the manager, which finds or builds the pool and its two holders; the pool
 * then moves a free object to its occupied side or instantiates a new one. Every new object gets a
 * marker with the pool's name, and that marker is how the manager finds the pool again when the
 * object comes back.
 */
#include "toolkit/MyPoolManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Templates.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/WorldSingleton.h"

using engine::Ref;
using engine::SceneObject;

namespace MyClasses {

std::string_view PoolTypeName(EPoolType type) {
    switch (type) {
        case EPoolType::UI:
            return "UI";
        case EPoolType::Particle:
            return "Particle";
        case EPoolType::Audio:
            return "Audio";
        case EPoolType::Character:
            return "Character";
    }
    return "UI";
}

MyPooler::MyPooler(std::string name, EPoolType type, SceneObject* rootFree, SceneObject* rootOccupied)
    : mName(std::move(name)), mType(type), mRootFree(rootFree), mRootOccupied(rootOccupied) {}

std::string MyPooler::TemplatePath() const {
    return "Templates/" + std::string(PoolTypeName(mType)) + "/" + mName;
}

bool MyPooler::contains(const std::vector<Ref<SceneObject>>& list, const SceneObject* obj) {
    return std::any_of(list.begin(), list.end(), [obj](const Ref<SceneObject>& r) { return r.get() == obj; });
}

void MyPooler::remove(std::vector<Ref<SceneObject>>& list, const SceneObject* obj) {
    std::erase_if(list, [obj](const Ref<SceneObject>& r) { return r.get() == obj; });
}

SceneObject* MyPooler::Use() {
    // Entries whose object was destroyed with its scene drop out on the way.
    std::erase_if(mListFree, [](const Ref<SceneObject>& r) { return !r; });
    // The erase above leaves only live references, so entry.get() can be used without a null
    // check. An object that was switched on again after its return is passed over but stays in the
    // list.
    for (auto& entry : mListFree) {
        SceneObject* obj = entry.get();
        if (obj->activeInHierarchy())
            continue;
        obj->setParent(mRootOccupied.get());
        obj->setActive(false);
        mListOccupied.try_emplace(obj, obj);
        // Erasing inside the range loop works only because the function returns right after it:
        // entry and the loop's iterators are no longer valid here, while obj is a plain pointer
        // copied earlier.
        remove(mListFree, obj);
        return obj;
    }
    return Create();
}

SceneObject* MyPooler::Create() {
    auto& world = engine::World::current();
    auto& templates = engine::Templates::of(world);
    const std::string path = TemplatePath();
    // The template is kept after the first successful load. A failed attempt leaves mTemplate
    // empty, so the next call tries again.
    if (!mTemplate) {
        if (world.resources().locate(path)) {
            try {
                mTemplate = templates.load(path);
            } catch (const engine::TemplateError& e) {
                MyClasses::OstrineDebug::LogError("[MyPooler] Create() - " + std::string(e.what()));
                return nullptr;
            }
        }
        if (!mTemplate) {
            MyClasses::OstrineDebug::LogError("[MyPooler] Create() - could not find file \"" + path + "\"");
            return nullptr;
        }
    }
    SceneObject* copy = templates.instantiate(path);
    if (!copy)
        return nullptr;
    copy->setActive(false);
    copy->setName(mName);
    copy->setParent(mRootOccupied.get());
    // A template may already carry a marker. It is reused and overwritten, so the object names
    // this pool either way.
    auto* marker = copy->getComponent<MyPoolObject>();
    if (!marker)
        marker = &copy->addComponent<MyPoolObject>();
    marker->SetData(mName, mType);
    mListOccupied.try_emplace(copy, copy);
    return copy;
}

void MyPooler::Return(SceneObject* obj) {
    if (!obj || obj->isDestroyed())
        return;
    obj->setParent(mRootFree.get());
    obj->setActive(false);
    // Returning the same object twice must not list it twice, or two later calls of Use could hand
    // it to two users.
    if (!contains(mListFree, obj))
        mListFree.emplace_back(obj);
    mListOccupied.erase(obj);
}

MyPoolManager* MyPoolManager::Instance() {
    return WorldSingleton<MyPoolManager>::get("PoolManager");
}

void MyPoolManager::DestroyInstance() {
    WorldSingleton<MyPoolManager>::forget();
}

SceneObject& MyPoolManager::holder(SceneObject& parent, const std::string& name) {
    if (SceneObject* found = MyUtilities::FindChildObject(&parent, name))
        return *found;
    return SceneObject::create(name, &parent);
}

MyPooler* MyPoolManager::FindPooler(const std::string& name) {
    auto it = mDicPooler.find(name);
    return it == mDicPooler.end() ? nullptr : it->second.get();
}

SceneObject* MyPoolManager::Use(const std::string& name, EPoolType type, bool isForceCreate) {
    MyPooler* pooler = FindPooler(name);
    // Pools are looked up by name alone, so type matters only when the pool is first built.
    if (!pooler) {
        SceneObject& typeHolder = holder(object(), std::string(PoolTypeName(type)));
        SceneObject& rootFree = holder(typeHolder, name + "_Free");
        SceneObject& rootOccupied = holder(typeHolder, name + "_Occupied");
        // The map owns the pool through a unique_ptr, so the raw pointer stays valid when more
        // pools are added.
        pooler = (mDicPooler[name] = std::make_unique<MyPooler>(name, type, &rootFree, &rootOccupied)).get();
    }
    return isForceCreate ? pooler->Create() : pooler->Use();
}

void MyPoolManager::Return(SceneObject* obj) {
    if (!obj || obj->isDestroyed())
        return;
    auto* marker = obj->getComponent<MyPoolObject>();
    if (!marker)
        return;
    if (MyPooler* pooler = FindPooler(marker->Name()))
        pooler->Return(obj);
}

}  // namespace MyClasses
