#pragma once

#include <memory>
#include <string>

namespace engine {

// What the software renderer does to a picture's pixels on the way to the screen.
enum class ShaderEffect {
    None,       // the picture as it is
    Grayscale,  // brightness only
    Scanlines,  // every other screen row darkened to half
};

// A named drawing style. The shader name picks the effect: names containing "Gray"/"Grey" are
// grey-scale, names containing "Scanline" draw scanlines, anything else draws plainly.
class Material {
  public:
    explicit Material(std::string name, std::string shaderName = "UI/Default");
    static std::shared_ptr<Material> create(std::string name, std::string shaderName = "UI/Default") {
        return std::make_shared<Material>(std::move(name), std::move(shaderName));
    }

    const std::string& name() const { return name_; }
    const std::string& shaderName() const { return shaderName_; }
    void setShader(std::string shaderName);
    ShaderEffect effect() const { return effect_; }

  private:
    std::string name_;
    std::string shaderName_;
    ShaderEffect effect_ = ShaderEffect::None;
};

}  // namespace engine
