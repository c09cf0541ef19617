#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Template;
}

namespace MyClasses {

// The category of a pool; also the name of its holder object below "PoolManager".
enum class EPoolType { UI = 0, Particle = 1, Audio = 2, Character = 3 };

std::string_view PoolTypeName(EPoolType type);

// The marker every pooled object carries: the name and type of the pool that made it.
class MyPoolObject : public engine::Behaviour {
  public:
    void SetData(std::string name, EPoolType type) {
        mName = std::move(name);
        mType = type;
    }
    const std::string& Name() const { return mName; }
    EPoolType Type() const { return mType; }

    std::string mName;
    EPoolType mType = EPoolType::UI;
};

// One pool: the objects of one template, handed out inactive below the occupied holder and given back
// below the free holder. Objects are reused in the order of their return; the pool never destroys any.
class MyPooler {
  public:
    MyPooler(std::string name, EPoolType type, engine::SceneObject* rootFree,
             engine::SceneObject* rootOccupied);

    const std::string& Name() const { return mName; }
    EPoolType Type() const { return mType; }

    // The first returned object that is inactive in the scene, else a new one; none when the template
    // cannot be found.
    engine::SceneObject* Use();
    // A new object made from the template (loaded on first need); none, with an error line, when it is
    // missing.
    engine::SceneObject* Create();
    void Return(engine::SceneObject* obj);

    size_t FreeCount() const { return mListFree.size(); }
    size_t OccupiedCount() const { return mListOccupied.size(); }
    engine::SceneObject* RootFree() const { return mRootFree.get(); }
    engine::SceneObject* RootOccupied() const { return mRootOccupied.get(); }
    // The template's resource path: "Templates/" + type + "/" + name.
    std::string TemplatePath() const;

  private:
    static void remove(std::vector<engine::Ref<engine::SceneObject>>& list, const engine::SceneObject* obj);
    static bool contains(const std::vector<engine::Ref<engine::SceneObject>>& list,
                         const engine::SceneObject* obj);

    std::string mName;
    EPoolType mType;
    std::shared_ptr<const engine::Template> mTemplate;
    engine::Ref<engine::SceneObject> mRootFree;
    engine::Ref<engine::SceneObject> mRootOccupied;
    std::vector<engine::Ref<engine::SceneObject>> mListFree;
    // Handed out, by object: no order is kept, and a return finds its entry at once.
    std::unordered_map<const engine::SceneObject*, engine::Ref<engine::SceneObject>> mListOccupied;
};

// The single entry point of the pools, on a scene object "PoolManager" of the active scene: below it one
// holder per type, and below each type holder "<pool>_Free" and "<pool>_Occupied" per pool. A scene change
// destroys it with its pools; the next Instance() starts afresh.
class MyPoolManager : public engine::Behaviour {
  public:
    static MyPoolManager* Instance();
    // Forgets the current manager without destroying its object.
    static void DestroyInstance();

    // An inactive object of the named pool below its occupied holder; none when its template cannot be
    // found. A pool keeps the type of its first use.
    engine::SceneObject* Use(const std::string& name, EPoolType type, bool isForceCreate = false);
    // Gives an object back to the pool its marker names; anything else is ignored.
    void Return(engine::SceneObject* obj);

    MyPooler* FindPooler(const std::string& name);

  private:
    static engine::SceneObject& holder(engine::SceneObject& parent, const std::string& name);

    std::map<std::string, std::unique_ptr<MyPooler>> mDicPooler;
};

}  // namespace MyClasses
