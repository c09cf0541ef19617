// Draws the on-screen pad's pictures of both styles and the stick's ring and knob as PNG files:
//   padskin OUT_FOLDER LIST_FOLDER
// LIST_FOLDER holds PathStringModern, PathStringArcade and PathStringJoy, one file name a line, in the
// order the pad reads them; each named picture is written to OUT_FOLDER/Modern, /Arcade or /Joy.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/ImageCodec.h"
#include "engine/graphics/RgbaImage.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;
using engine::RgbaImage;

constexpr float kPi = 3.14159265f;

// 5 x 7 letters, one byte a row (high bit leftmost of five), top row first.
const std::map<char, std::array<uint8_t, 7>> kGlyphs = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E}},
};

Color32 shade(Color32 c, float f) {
    auto s = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// Fills every pixel for which the function answers a colour (alpha 0 leaves it as it is). u, v run from
// -1 to 1 over the picture, v upwards.
template <class F>
void paint(RgbaImage& img, F f) {
    for (int row = 0; row < img.height(); ++row)
        for (int x = 0; x < img.width(); ++x) {
            float u = (x + 0.5f) / img.width() * 2 - 1;
            float v = 1 - (row + 0.5f) / img.height() * 2;
            Color32 c = f(u, v);
            if (c.a)
                img.setPixel(x, row, c);
        }
}

void letter(RgbaImage& img, char ch, Color32 colour) {
    const auto& glyph = kGlyphs.at(ch);
    int cell = img.width() / 24;
    int left = img.width() / 2 - cell * 5 / 2, top = img.height() / 2 - cell * 7 / 2;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
            if (glyph[static_cast<size_t>(r)] & (0x10 >> c))
                for (int dy = 0; dy < cell; ++dy)
                    for (int dx = 0; dx < cell; ++dx)
                        img.setPixel(left + c * cell + dx, top + r * cell + dy, colour);
}

struct Face {
    char label;
    Color32 colour;
};

// Modern buttons: a flat disc with a darker rim and a white letter; pressed, the disc is darker.
RgbaImage modernButton(const Face& face, bool pressed) {
    RgbaImage img(96, 96);
    Color32 fill = pressed ? shade(face.colour, 0.55f) : face.colour;
    paint(img, [&](float u, float v) -> Color32 {
        float r = std::sqrt(u * u + v * v);
        if (r > 0.98f)
            return {0, 0, 0, 0};
        return r > 0.84f ? shade(face.colour, pressed ? 0.9f : 0.45f) : fill;
    });
    letter(img, face.label, pressed ? Color32{210, 210, 210, 255} : Color32{255, 255, 255, 255});
    return img;
}

// Arcade buttons: a black bezel round a domed cap that is lit from above; pressed, the cap sinks flat.
RgbaImage arcadeButton(const Face& face, bool pressed) {
    RgbaImage img(96, 96);
    paint(img, [&](float u, float v) -> Color32 {
        float r = std::sqrt(u * u + v * v);
        if (r > 0.98f)
            return {0, 0, 0, 0};
        if (r > 0.8f)
            return {28, 28, 32, 255};
        if (pressed)
            return shade(face.colour, 0.6f);
        float light = 1.0f + 0.35f * std::max(0.0f, v) - 0.25f * r;
        return shade(face.colour, light);
    });
    letter(img, face.label, {20, 20, 24, 255});
    return img;
}

RgbaImage startButton(bool pressed, bool arcade) {
    RgbaImage img(96, 96);
    Color32 fill = arcade ? Color32{200, 200, 205, 255} : Color32{150, 156, 170, 255};
    if (pressed)
        fill = shade(fill, 0.6f);
    paint(img, [&](float u, float v) -> Color32 {
        // A pill: a rectangle with round ends, half as high as it is wide.
        float du = std::max(0.0f, std::fabs(u) - 0.55f), dv = std::fabs(v);
        float d = std::sqrt(du * du + dv * dv);
        if (d > 0.4f)
            return {0, 0, 0, 0};
        return d > 0.32f ? shade(fill, 0.5f) : fill;
    });
    letter(img, 'S', {255, 255, 255, 255});
    return img;
}

// The modern d-pad: a cross on a dark round base. lit holds the arms shown pressed (0 up, 1 right,
// 2 down, 3 left).
RgbaImage modernDPad(const std::vector<int>& lit) {
    RgbaImage img(128, 128);
    const Color32 base{40, 44, 52, 150}, arm{215, 218, 226, 255}, accent{255, 196, 64, 255};
    paint(img, [&](float u, float v) -> Color32 {
        float r = std::sqrt(u * u + v * v);
        if (r > 0.98f)
            return {0, 0, 0, 0};
        bool vertical = std::fabs(u) < 0.2f && std::fabs(v) < 0.86f;
        bool horizontal = std::fabs(v) < 0.2f && std::fabs(u) < 0.86f;
        if (!vertical && !horizontal)
            return base;
        int which = -1;
        if (vertical && v > 0.2f)
            which = 0;
        else if (horizontal && u > 0.2f)
            which = 1;
        else if (vertical && v < -0.2f)
            which = 2;
        else if (horizontal && u < -0.2f)
            which = 3;
        bool on = which >= 0 && std::find(lit.begin(), lit.end(), which) != lit.end();
        // The cross's edge is drawn a little darker.
        bool edge = (vertical && std::fabs(u) > 0.16f) || (horizontal && std::fabs(v) > 0.16f);
        Color32 c = on ? accent : arm;
        return edge ? shade(c, 0.7f) : c;
    });
    return img;
}

// The arcade ring: a dark round base with a light rim; lit is the lit eighth (0 up, clockwise), or -1.
RgbaImage arcadeRing(int lit) {
    RgbaImage img(128, 128);
    paint(img, [&](float u, float v) -> Color32 {
        float r = std::sqrt(u * u + v * v);
        if (r > 0.98f)
            return {0, 0, 0, 0};
        if (r > 0.88f)
            return {190, 194, 204, 255};
        if (lit >= 0 && r > 0.35f) {
            float angle = std::atan2(u, v) * 180 / kPi;
            if (angle < 0)
                angle += 360;
            int slot = static_cast<int>(std::floor((angle + 22.5f) / 45.0f)) % 8;
            if (slot == lit)
                return {255, 196, 64, 200};
        }
        return {30, 32, 38, 160};
    });
    return img;
}

// The stick's knob: a red ball lit from the upper left, in the middle of its picture so that, drawn
// nearly the ring's size, it sits inside the ring's rim.
RgbaImage stickKnob() {
    RgbaImage img(96, 96);
    constexpr float kBall = 0.62f;
    paint(img, [&](float u, float v) -> Color32 {
        float r = std::sqrt(u * u + v * v) / kBall;
        if (r > 0.98f)
            return {0, 0, 0, 0};
        float dx = u / kBall + 0.3f, dy = v / kBall - 0.3f;
        float light = std::clamp(1.3f - 0.6f * std::sqrt(dx * dx + dy * dy), 0.45f, 1.3f);
        return shade(Color32{205, 40, 48, 255}, light);
    });
    return img;
}

// The 29 pictures of one style, in the pad's order.
std::vector<RgbaImage> style(bool arcade) {
    std::vector<RgbaImage> out;
    // d-pad, then up, down, left, right, up-left, up-right, down-left, down-right.
    const std::vector<std::vector<int>> arms = {{}, {0}, {2}, {3}, {1}, {0, 3}, {0, 1}, {2, 3}, {2, 1}};
    const int slots[] = {-1, 0, 4, 6, 2, 7, 1, 5, 3};
    for (size_t i = 0; i < arms.size(); ++i)
        out.push_back(arcade ? arcadeRing(slots[i]) : modernDPad(arms[i]));
    const Face faces[] = {
        {'A', {222, 60, 62, 255}},  {'B', {238, 186, 48, 255}}, {'C', {70, 176, 92, 255}},
        {'X', {64, 128, 222, 255}}, {'Y', {150, 92, 200, 255}}, {'Z', {40, 170, 176, 255}},
    };
    for (const Face& f : faces) {
        out.push_back(arcade ? arcadeButton(f, false) : modernButton(f, false));
        out.push_back(arcade ? arcadeButton(f, true) : modernButton(f, true));
    }
    out.push_back(startButton(false, arcade));
    out.push_back(startButton(true, arcade));
    const Face combos[] = {{'1', {232, 128, 52, 255}}, {'2', {216, 104, 40, 255}}, {'3', {196, 84, 32, 255}}};
    for (const Face& f : combos) {
        out.push_back(arcade ? arcadeButton(f, false) : modernButton(f, false));
        out.push_back(arcade ? arcadeButton(f, true) : modernButton(f, true));
    }
    return out;
}

std::vector<std::string> names(const fs::path& list) {
    std::vector<std::string> out;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == ' '; }),
                   line.end());
        if (!line.empty())
            out.push_back(line);
    }
    return out;
}

bool write(const fs::path& folder, const fs::path& list, const std::vector<RgbaImage>& pictures) {
    auto files = names(list);
    if (files.size() != pictures.size()) {
        std::fprintf(stderr, "padskin: %s names %zu pictures, %zu are drawn\n", list.string().c_str(),
                     files.size(), pictures.size());
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (size_t i = 0; i < files.size(); ++i) {
        std::string error;
        if (!engine::image::writePng(folder / files[i], pictures[i], &error)) {
            std::fprintf(stderr, "padskin: %s: %s\n", (folder / files[i]).string().c_str(), error.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: padskin OUT_FOLDER LIST_FOLDER\n");
        return 2;
    }
    fs::path out = argv[1], lists = argv[2];
    bool ok = write(out / "Modern", lists / "PathStringModern", style(false)) &&
              write(out / "Arcade", lists / "PathStringArcade", style(true)) &&
              write(out / "Joy", lists / "PathStringJoy", {arcadeRing(-1), stickKnob()});
    return ok ? 0 : 1;
}
