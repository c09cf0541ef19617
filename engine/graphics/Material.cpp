/*
 * Turns a shader name into a pixel effect by case-sensitive search; construction also goes through
 * setShader, keeping the two in step.
 */
#include "engine/graphics/Material.h"

namespace engine {

Material::Material(std::string name, std::string shaderName) : name_(std::move(name)) {
    setShader(std::move(shaderName));
}

void Material::setShader(std::string shaderName) {
    shaderName_ = std::move(shaderName);
    auto has = [&](const char* word) { return shaderName_.find(word) != std::string::npos; };
    // Tested first, so a name like "GrayScanline" becomes Grayscale.
    if (has("Gray") || has("Grey") || has("gray") || has("grey"))
        effect_ = ShaderEffect::Grayscale;
    else if (has("Scanline") || has("scanline"))
        effect_ = ShaderEffect::Scanlines;
    else
        effect_ = ShaderEffect::None;
}

}  // namespace engine
