/*
 * Renders characters with FreeType and hands out fonts by name. One process-wide registry owns the
 * library and the fonts loaded through Fonts::get, while each Font caches its glyphs and line
 * metrics by pixel size. A face has a single current size, so glyph, kerning and metrics go
 * through useSize before they ask FreeType for anything that depends on it. FreeType's distances
 * come in 64ths of a pixel, hence the divisions by 64.
 */
#include "engine/graphics/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace engine {

namespace {

// The FreeType library and the loaded fonts; the fonts go before the library does. Process-wide: the
// library and the system's font files are the same for every world.
struct FontRegistry {
    FT_Library library = nullptr;
    std::filesystem::path directory = "/usr/share/fonts/truetype/dejavu";
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    std::map<std::string, bool, std::less<>> missing;  // files already reported as unreadable

    FontRegistry() {
        // A null library marks a failed start, and Font::load then refuses with a reason.
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~FontRegistry() {
        // FT_Done_FreeType also frees the faces still open, so ~Font must have closed these fonts'
        // faces before it runs.
        fonts.clear();
        if (library)
            FT_Done_FreeType(library);
    }
};

FontRegistry& registry() {
    static FontRegistry instance;
    return instance;
}

FT_Face asFace(void* face) {
    return static_cast<FT_Face>(face);
}

}  // namespace

Font::~Font() {
    if (face_)
        FT_Done_Face(asFace(face_));
}

std::shared_ptr<Font> Font::load(const std::filesystem::path& file, std::string* error) {
    FT_Library library = registry().library;
    if (!library) {
        if (error)
            *error = "the font library did not start";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
        if (error)
            *error = "cannot read the font " + file.string();
        return nullptr;
    }
    // The constructor is private, which rules out make_shared. From the next line on the font owns
    // the face and closes it in its destructor.
    auto font = std::shared_ptr<Font>(new Font());
    font->face_ = face;
    font->hasKerning_ = FT_HAS_KERNING(face);
    font->name_ = file.stem().string();
    return font;
}

void Font::useSize(int pixelSize) {
    // currentSize_ starts at 0 and the callers pass at least 1, so the first use does set a size.
    if (pixelSize == currentSize_)
        return;
    FT_Set_Pixel_Sizes(asFace(face_), 0, static_cast<FT_UInt>(pixelSize));
    currentSize_ = pixelSize;
}

const Glyph& Font::glyph(char32_t code, int pixelSize) {
    assertMainThread();
    pixelSize = std::max(1, pixelSize);
    // The size fills the upper 32 bits and the code the lower ones, so no two pairs share a key:
    // 'A' (65) at 16 pixels is 16 * 2^32 + 65.
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | code;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end())
        return it->second;
    // The entry is made before rendering, so a character that fails to load stays cached as an
    // empty glyph and is not tried again. References handed out survive later insertions, because
    // unordered_map does not move its elements when it grows.
    Glyph& g = glyphs_[key];
    useSize(pixelSize);
    FT_Face face = asFace(face_);
    // A code the font lacks gives index 0, the font's missing-glyph shape, which is then drawn
    // like any other.
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    for (int row = 0; row < g.height; ++row) {
        // FreeType may pad its rows, so the source steps by pitch while the mask is packed by
        // width: with width 5 and pitch 8, row 2 is read from offset 16 and stored at 10.
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(src, src + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(row) * g.width);
    }
    return g;
}

float Font::kerning(char32_t left, char32_t right, int pixelSize) {
    if (!hasKerning_)
        return 0;
    useSize(std::max(1, pixelSize));
    FT_Face face = asFace(face_);
    FT_Vector delta;
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    // A negative value draws the pair together: a delta of -64 is one pixel closer.
    return static_cast<float>(delta.x) / 64.0f;
}

const Font::Metrics& Font::metrics(int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    auto it = metrics_.find(pixelSize);
    if (it != metrics_.end())
        return it->second;
    useSize(pixelSize);
    const FT_Size_Metrics& m = asFace(face_)->size->metrics;
    Metrics value{static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
                  static_cast<float>(m.height) / 64.0f};
    return metrics_.emplace(pixelSize, value).first->second;
}

float Font::ascender(int pixelSize) {
    return metrics(pixelSize).ascender;
}
float Font::descender(int pixelSize) {
    return metrics(pixelSize).descender;
}
float Font::lineHeight(int pixelSize) {
    return metrics(pixelSize).lineHeight;
}

void Fonts::setDirectory(std::filesystem::path directory) {
    assertMainThread();
    auto& r = registry();
    r.directory = std::move(directory);
    // The registry owns the fonts that Fonts::get returns as bare pointers, so those pointers must
    // not be used after this. Forgetting the failures as well lets the same names be tried in the
    // new folder.
    r.fonts.clear();
    r.missing.clear();
}

std::filesystem::path Fonts::directory() {
    return registry().directory;
}

// Tries the exact file, then the regular face of the same name, then the regular default font: a
// bold "Foo" goes through Foo-Bold, Foo and DejaVuSans. Each recursive call drops the bold or
// moves to the default name, so the search ends.
Font* Fonts::get(std::string_view name, bool bold) {
    assertMainThread();
    auto& r = registry();
    if (name.empty())
        name = kDefaultName;
    std::string file = std::string(name) + (bold ? "-Bold" : "");
    if (auto it = r.fonts.find(file); it != r.fonts.end())
        return it->second.get();
    if (!r.missing.count(file)) {
        std::string error;
        if (auto font = Font::load(r.directory / (file + ".ttf"), &error)) {
            Font* raw = font.get();
            r.fonts.emplace(file, std::move(font));
            return raw;
        }
        Log::warning(error);
        // A file that failed is neither opened nor logged again until setDirectory clears the
        // list; later requests go straight to the fallbacks.
        r.missing.emplace(file, true);
    }
    if (bold)
        return get(name, false);
    if (name != kDefaultName)
        return get(kDefaultName, false);
    return nullptr;
}

}  // namespace engine
