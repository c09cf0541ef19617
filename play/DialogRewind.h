#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Text;
}  // namespace engine

namespace app {
class Dialog2Buttons;
}

namespace engagement {
class AdsManager;
class InterstitialAdController;
}  // namespace engagement

namespace emulation {
class OstrineManager;
}

namespace play {

// The rewind control of the play scene: a button that, after a yes/no question, plays the last seconds of
// the game backwards and continues from the earlier moment. After each rewind, and when the control is
// enabled, the button is locked for twice the rewind duration of unpaused play; a filled ring that
// shrinks like a clock hand and a time text show what is left, and the text reads "time\nrewind" once
// the button is ready.
//
// Locked -> ready -> asking (the game paused) -> locked again after a rewind, or ready again after a
// refusal. In an online match the control is hidden and refuses: the machines step together from the
// relay's lockstep frames, and a rewind on one of them alone would part them for good.
class DialogRewind : public engine::Behaviour {
  public:
    static constexpr const char* KEY_REWIND_COUNT = "key_rewindCount";
    static constexpr const char* kReadyText = "time\nrewind";
    static constexpr int kRingSortingOrder = 100;

    // ---- Set in the template ----
    engine::Ref<engine::SceneObject> btnRewind;
    engine::Ref<engine::SceneObject> m_CooldownObject;
    engine::Ref<engine::Text> m_TextCooldown;
    std::string rewindAudio = "Audio/SFX/rewind";

    // ---- Lock ----
    float m_TimeCooldownMax = 10;
    float m_TimeCooldown = 10;
    bool m_CanRewind = false;

    // ---- Ring ----
    int angleStep = 1;          // degrees per ring segment
    float m_CircleRadius = 38;  // in the ring object's units
    std::vector<engine::Vector3> vertexList;
    std::vector<int> triangleList;
    std::shared_ptr<engine::Mesh> mesh;

    int rewindCount = 0;
    engine::Ref<app::Dialog2Buttons> confirmDialog;
    // The interstitial placement, looked up at start; the rewind drops its listeners.
    engine::Ref<engagement::InterstitialAdController> interstitialController;

    void Setup(engagement::AdsManager* adsManager, emulation::OstrineManager* host);
    void OnRewindButtonClicked(const std::string& data);
    void SetCooldownCircleVisibility(bool visible);
    bool CooldownCircleVisible() const;
    void SetRewindButtonVisibility(bool visible);
    // Draws the ring as a filled sector of (degrees - 1) steps from the top; under 3 degrees it hides.
    void MakeCircle(int degrees);
    // "mm:ss" and "s" of the whole seconds left.
    static std::string FormatTime(float seconds);
    // Whether the control stands aside for an online match.
    bool IsOnlineMatch() const;

    void onEnable() override;
    void start() override;
    void update() override;

    static void RegisterTemplateType();

  private:
    void SeedVertices();
    engine::Vector3 Rotate(engine::Vector3 v) const;
    void Rewind();
    void Refuse();

    engine::Ref<engagement::AdsManager> m_adManager;
    engine::Ref<emulation::OstrineManager> m_ostrineManager;
    engine::Ref<engine::MeshFilter> m_MeshFilter;
    engine::Ref<engine::MeshRenderer> m_MeshRenderer;
    // The rotation by angleStep degrees about the axis that faces the viewer.
    float rotationCos_ = 1, rotationSin_ = 0;
    bool ringVisible_ = true;
    int drawnDegrees_ = -1;  // the ring's angle as last built
};

}  // namespace play
