#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "toolkit/ExternalTexture.h"

namespace MyClasses {

// Shows one encoded picture (a PNG or JPEG resource) on the image widget or sprite renderer of its object.
// Decoded textures are shared between loaders through a reference-counted cache: each path is decoded once
// while anything holds it, and its texture goes when the last holder gives it back.
//
// A loader holds at most one reference, on the path it loaded (which may differ from m_Path once its owner
// set a new one). A new picture is taken before the old one is given back, so a load that finds nothing
// leaves the previous picture on the target, still held; a target is never left showing a picture whose
// texture has gone.
class MyImageLoader : public engine::Behaviour {
  public:
    LoaderType m_Type = LoaderType::IMAGE;
    std::string m_Path;
    bool m_NativeSize = false;
    bool m_NeedCall = false;  // load nothing in the first frame; wait for Refresh
    bool m_IsSplash = false;  // the controller-skin loader: loads no single picture
    engine::Ref<engine::Image> image;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    static std::vector<ExternalTexture>& m_TextureList() { return run().m_TextureList; }

    bool IsLoaded() const { return m_Loaded; }
    const std::string& LoadedPath() const { return loadedPath_; }

    // Gives back what it holds (once the new picture is in) and loads m_Path.
    void Refresh();
    void LoadTextureFromBytesFile(const std::string& path);

    // One more reference on the path's texture, decoding it on first use; nothing (and no entry) when the
    // resource is missing or is no picture.
    static std::shared_ptr<engine::Texture2D> GetTextureFromCache(const std::string& path);
    // Gives back one reference; the texture goes (and its entry) when none is left.
    static void RemoveTexture(const std::string& path);
    static int RefCount(const std::string& path);

    // Sprites of the pictures named one per line in a text resource, looked up in dataPath; lines that are
    // empty or name no picture are skipped.
    std::vector<std::shared_ptr<engine::Sprite>> LoadListTextureFromTextFile(const std::string& textfilePath,
                                                                             const std::string& dataPath);
    // Fills the controller-skin lists of MyImageController (only on the skin loader).
    void LoadSplash();

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    // Gives back the held reference; clears the target when that was the texture's last one.
    void Release();
    void ShowOnTarget(std::shared_ptr<engine::Sprite> sprite);
    bool TargetShows(const engine::Texture2D* texture) const;
    static std::shared_ptr<engine::Texture2D> RemoveTextureReturningGone(const std::string& path);

    bool m_Loaded = false;
    std::string loadedPath_;

  public:
    // The run state behind the shared values above: one per world, with the values of a fresh start.
    struct Run {
        std::vector<ExternalTexture> m_TextureList{};
    };
    static Run& run() { return engine::World::current().runState<Run>(); }
};

}  // namespace MyClasses
