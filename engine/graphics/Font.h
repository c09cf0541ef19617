#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One rendered character at one pixel size.
struct Glyph {
    int width = 0, height = 0;      // of the coverage mask
    int left = 0;                   // from the pen position to the mask's left edge
    int top = 0;                    // from the baseline up to the mask's top edge
    float advance = 0;              // pen movement in pixels
    std::vector<uint8_t> coverage;  // width * height bytes, rows from the top
};

// A font file rendered through FreeType, with a cache of the glyphs drawn so far. Main thread only.
class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // nullptr (and the reason in *error) when the file cannot be read as a font.
    static std::shared_ptr<Font> load(const std::filesystem::path& file, std::string* error = nullptr);

    const std::string& name() const { return name_; }
    const Glyph& glyph(char32_t code, int pixelSize);
    float kerning(char32_t left, char32_t right, int pixelSize);
    // Line metrics in pixels: ascender above the baseline, descender below it (negative), line height.
    float ascender(int pixelSize);
    float descender(int pixelSize);
    float lineHeight(int pixelSize);

  private:
    struct Metrics {
        float ascender, descender, lineHeight;
    };
    Font() = default;
    void useSize(int pixelSize);
    const Metrics& metrics(int pixelSize);

    void* face_ = nullptr;  // FT_Face
    int currentSize_ = 0;
    bool hasKerning_ = false;
    std::string name_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<int, Metrics> metrics_;
};

// The fonts the engine draws texts with, by file name without extension ("DejaVuSans"), from the
// system's DejaVu folder unless another folder is set. The bold face is the file with "-Bold" added.
class Fonts {
  public:
    static constexpr std::string_view kDefaultName = "DejaVuSans";
    static void setDirectory(std::filesystem::path directory);
    static std::filesystem::path directory();
    // The named font, falling back to the default font, and nullptr only when no font can be read.
    static Font* get(std::string_view name, bool bold = false);
};

}  // namespace engine
