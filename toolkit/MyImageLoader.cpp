/*
 * Loads pictures through a per-world texture cache and puts them on an image widget or sprite
 * renderer. A load takes its cache reference first, then releases the old one, then shows the new
 * sprite and records the path, which is what Release later gives back. Sprite lists take
 * references from the same cache but record none of them on the loader, so Release leaves those
 * alone.
 */
#include "toolkit/MyImageLoader.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/ImageCodec.h"
#include "toolkit/MyImageController.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/OstrineDebug.h"

namespace MyClasses {

namespace {

std::string lastPart(const std::string& path) {
    // "Textures/Joy" gives "Joy"; a path without a slash is returned whole.
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<engine::Texture2D> MyImageLoader::GetTextureFromCache(const std::string& path) {
    for (auto& entry : m_TextureList())
        if (entry.path == path) {
            ++entry.refCount;
            return entry.texture;
        }
    auto bytes = engine::World::current().resources().loadBytes(path);
    // A failure adds no entry, so a later call for the same path reads the resource again.
    if (!bytes)
        return nullptr;
    std::string error;
    auto texture = engine::image::decode(*bytes, &error);
    if (!texture) {
        MyClasses::OstrineDebug::LogError("[MyImageLoader] GetTextureFromCache(): " + path +
                                    " is no picture: " + error);
        return nullptr;
    }
    texture->wrapMode = engine::WrapMode::Clamp;
    texture->setName(lastPart(path));
    // The count starts at 1 for this caller; every later hit above adds one, and each needs its
    // own RemoveTexture.
    m_TextureList().push_back({texture, path, 1});
    return texture;
}

// Returns the texture only when this call gave back the last reference. Null means either that
// others still hold it or that the path is not cached.
std::shared_ptr<engine::Texture2D> MyImageLoader::RemoveTextureReturningGone(const std::string& path) {
    auto it = std::find_if(m_TextureList().begin(), m_TextureList().end(),
                           [&](const auto& e) { return e.path == path; });
    if (it == m_TextureList().end())
        return nullptr;
    if (--it->refCount > 0)
        return nullptr;
    // Moved out before the entry is erased, so the caller can still compare the texture with what
    // its target shows.
    auto gone = std::move(it->texture);
    m_TextureList().erase(it);
    return gone;
}

void MyImageLoader::RemoveTexture(const std::string& path) {
    RemoveTextureReturningGone(path);
}

int MyImageLoader::RefCount(const std::string& path) {
    for (const auto& entry : m_TextureList())
        if (entry.path == path)
            return entry.refCount;
    return 0;
}

void MyImageLoader::awake() {
    // A reference that is already set is kept; only the target kind chosen by m_Type is looked up.
    if (m_Type == LoaderType::IMAGE && !image)
        image = getComponent<engine::Image>();
    if (m_Type == LoaderType::SPRITE && !spriteRenderer)
        spriteRenderer = getComponent<engine::SpriteRenderer>();
}

void MyImageLoader::start() {
    if (!m_IsSplash && !m_NeedCall)
        Refresh();
}

void MyImageLoader::onDestroy() {
    Release();
}

void MyImageLoader::Refresh() {
    LoadTextureFromBytesFile(m_Path);
}

void MyImageLoader::LoadTextureFromBytesFile(const std::string& path) {
    auto texture = GetTextureFromCache(path);
    if (!texture)
        return;  // the target keeps what it shows; no retry
    // Must follow the lookup above. Reloading the same path takes its count from 1 to 2 and back
    // to 1, so the texture is not decoded again and the target is not cleared in between.
    Release();
    ShowOnTarget(engine::Sprite::whole(texture));
    m_Loaded = true;
    loadedPath_ = path;
}

void MyImageLoader::Release() {
    if (!m_Loaded)
        return;
    m_Loaded = false;
    // The path is cleared only after this call, which needs it to find the entry.
    auto gone = RemoveTextureReturningGone(loadedPath_);
    loadedPath_.clear();
    // The target is cleared only if it still shows the texture that went; a sprite put there by
    // other code stays.
    if (gone && TargetShows(gone.get()))
        ShowOnTarget(nullptr);
}

bool MyImageLoader::TargetShows(const engine::Texture2D* texture) const {
    if (m_Type == LoaderType::IMAGE) {
        auto* target = image.get();
        return target && target->sprite && target->sprite->texture().get() == texture;
    }
    auto* target = spriteRenderer.get();
    return target && target->sprite && target->sprite->texture().get() == texture;
}

void MyImageLoader::ShowOnTarget(std::shared_ptr<engine::Sprite> sprite) {
    if (m_Type == LoaderType::SPRITE) {
        if (auto* target = spriteRenderer.get())
            target->sprite = std::move(sprite);
        return;
    }
    if (auto* target = image.get()) {
        // Decided before the move, which leaves sprite null. Clearing the target with a null
        // sprite does not resize it.
        bool resize = m_NativeSize && sprite;
        target->sprite = std::move(sprite);
        if (resize)
            target->setNativeSize();
    }
}

std::vector<std::shared_ptr<engine::Sprite>> MyImageLoader::LoadListTextureFromTextFile(
    const std::string& textfilePath, const std::string& dataPath) {
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    auto text = engine::World::current().resources().loadText(textfilePath);
    if (!text) {
        MyClasses::OstrineDebug::LogError("[MyImageLoader] LoadListTextureFromTextFile(): Could not find file \"" +
                                    textfilePath + "\"");
        return sprites;
    }
    for (const auto& line : MyUtilities::Split(*text, '\n')) {
        std::string name = MyUtilities::Trim(line);
        if (name.empty())
            continue;
        // Each listed name takes a reference of its own, so a name listed twice counts twice.
        if (auto texture = GetTextureFromCache(dataPath + "/" + name))
            sprites.push_back(engine::Sprite::whole(texture));
        else
            MyClasses::OstrineDebug::LogError("[MyImageLoader] LoadListTextureFromTextFile(): no picture " +
                                        dataPath + "/" + name);
    }
    return sprites;
}

void MyImageLoader::LoadSplash() {
    if (!m_IsSplash)
        return;
    // The holder must have set itself as Instance before this runs; otherwise nothing is loaded.
    auto* holder = MyImageController::Instance();
    if (!holder)
        return;
    holder->m_ListSpriteArcade =
        LoadListTextureFromTextFile("Textures/Controllers/PathStringArcade", "Textures/Controllers/Arcade");
    holder->m_ListSpriteModern =
        LoadListTextureFromTextFile("Textures/Controllers/PathStringModern", "Textures/Controllers/Modern");
    holder->m_ListSpriteJoy =
        LoadListTextureFromTextFile("Textures/Controllers/PathStringJoy", "Textures/Controllers/Joy");
}

}  // namespace MyClasses
