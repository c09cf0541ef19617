/*
 * Compares a screenshot file with a stored reference picture and returns a gtest verdict.
 * Matches() loads the screenshot, shrinks the wanted region to half size and then either stores
 * the result as the new reference or compares it pixel by pixel with the stored one. Two row
 * orders meet here: textures count rows from the bottom, while RgbaImage and the regions count
 * from the top, so reads from a texture flip the row.
 */
#include "tests/support/ReferencePicture.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/core/Files.h"
#include "engine/graphics/ImageCodec.h"
#include "engine/graphics/RgbaImage.h"

namespace testing_support {

namespace {

// The region of the picture (rows from the top) at half size, each pixel the mean of a 2 x 2 block.
std::optional<engine::RgbaImage> halved(const engine::Texture2D& picture, PictureRegion region) {
    // A region without area stands for the whole picture, and its x and y are then ignored.
    if (region.width <= 0 || region.height <= 0)
        region = {0, 0, picture.width(), picture.height()};
    // Checked before any pixel is read; the caller turns the nullopt into a failure that names the
    // screenshot's size.
    if (region.x < 0 || region.y < 0 || region.x + region.width > picture.width() ||
        region.y + region.height > picture.height())
        return std::nullopt;
    // An odd last column or row is dropped: a region 5 wide gives 2 pixels, made from its first 4
    // columns.
    engine::RgbaImage out(region.width / 2, region.height / 2);
    for (int row = 0; row < out.height(); ++row) {
        for (int x = 0; x < out.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // Textures keep their rows from the bottom up.
                    int top = region.y + row * 2 + dy;
                    // In a picture 100 high, row 0 from the top is texture row 99.
                    engine::Color32 c = picture.getPixel(region.x + x * 2 + dx, picture.height() - 1 - top);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                }
            }
            // Adding 2 before the division rounds to the nearest value: a sum of 10 gives 3, and
            // the largest sum, 4 * 255 = 1020, gives 255, so the result fits a byte.
            out.setPixel(x, row,
                         {static_cast<uint8_t>((sum[0] + 2) / 4), static_cast<uint8_t>((sum[1] + 2) / 4),
                          static_cast<uint8_t>((sum[2] + 2) / 4), static_cast<uint8_t>((sum[3] + 2) / 4)});
        }
    }
    return out;
}

// Null when the file cannot be read.
std::shared_ptr<engine::Texture2D> load(const std::filesystem::path& file) {
    auto bytes = engine::files::readBytes(file);
    return bytes ? engine::image::decode(*bytes) : nullptr;
}

// One channel beyond the tolerance is enough, alpha included. A distance of 16 still passes and 17
// counts.
bool differs(engine::Color32 a, engine::Color32 b) {
    auto far = [](uint8_t p, uint8_t q) {
        return std::abs(int(p) - int(q)) > ReferencePicture::kChannelTolerance;
    };
    return far(a.r, b.r) || far(a.g, b.g) || far(a.b, b.b) || far(a.a, b.a);
}

}  // namespace

std::filesystem::path ReferencePicture::ReferenceFile(const std::string& name) {
    return std::filesystem::path(OSTRINE_SOURCE_DIR) / "tests" / "references" / (name + ".png");
}

// Needs exactly "1"; an unset variable or another value such as "true" leaves the comparison on.
bool ReferencePicture::Updating() {
    const char* flag = std::getenv("OSTRINE_UPDATE_REFERENCES");
    return flag && std::strcmp(flag, "1") == 0;
}

testing::AssertionResult ReferencePicture::Matches(const std::filesystem::path& screenshot,
                                                   const std::string& name, PictureRegion region) {
    auto shot = load(screenshot);
    if (!shot)
        return testing::AssertionFailure() << "no screenshot at " << screenshot;
    auto actual = halved(*shot, region);
    if (!actual)
        return testing::AssertionFailure() << "the region lies outside the " << shot->width() << " x "
                                           << shot->height() << " screenshot " << screenshot;
    const auto file = ReferenceFile(name);
    std::string error;
    // Update mode ends here, before the old reference is loaded, so it also works for a picture
    // that has no reference yet.
    if (Updating()) {
        if (!engine::image::writePng(file, *actual, &error))
            return testing::AssertionFailure() << "cannot write " << file << ": " << error;
        return testing::AssertionSuccess() << "wrote " << file;
    }
    auto reference = load(file);
    if (!reference)
        return testing::AssertionFailure() << "no reference picture " << file
                                           << " (make it with OSTRINE_UPDATE_REFERENCES=1, see the README)";
    // The loop below reads the reference at the screenshot's coordinates, so both must have the
    // same size first.
    if (reference->width() != actual->width() || reference->height() != actual->height())
        return testing::AssertionFailure()
               << name << ": the reference is " << reference->width() << " x " << reference->height()
               << ", the screenshot's region at half size " << actual->width() << " x " << actual->height();

    engine::RgbaImage difference(actual->width(), actual->height());
    long differing = 0;
    for (int row = 0; row < actual->height(); ++row) {
        for (int x = 0; x < actual->width(); ++x) {
            engine::Color32 want = reference->getPixel(x, reference->height() - 1 - row);
            bool off = differs(want, actual->pixel(x, row));
            differing += off;
            // Matching pixels are shown at a third of the reference's brightness (255 becomes 85),
            // which makes the red ones stand out.
            difference.setPixel(
                x, row,
                off ? engine::Color32{255, 0, 0, 255}
                    : engine::Color32{static_cast<uint8_t>(want.r / 3), static_cast<uint8_t>(want.g / 3),
                                      static_cast<uint8_t>(want.b / 3), 255});
        }
    }
    const long total = long(actual->width()) * actual->height();
    // For 100 x 100 pixels, 50 differing ones still pass and 51 fail.
    if (double(differing) <= kMostDifferingShare * double(total))
        return testing::AssertionSuccess();

    // Errors while making the folder or writing the pictures are ignored: the verdict is already a
    // mismatch.
    auto folder = std::filesystem::current_path() / "reference-failures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    engine::image::writePng(folder / (name + "-actual.png"), *actual);
    engine::image::writePng(folder / (name + "-difference.png"), difference);
    return testing::AssertionFailure()
           << name << ": " << differing << " of " << total << " pixels differ by more than "
           << kChannelTolerance << " in a channel (at most " << kMostDifferingShare * 100
           << " % may); the screenshot and the difference are in " << folder;
}

}  // namespace testing_support
