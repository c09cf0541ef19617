// Writes the game's cartridge images into each folder named on the command line. A file that already
// holds the right bytes is left untouched, so repeated builds do not churn.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/quorin/FileIo.h"
#include "tools/rommaker/VelmoraRom.h"

namespace {
bool sameContent(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> existing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return existing == bytes;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path folder(argv[i]);
        for (const std::string& region : tools::velmora::regions()) {
            auto bytes = tools::velmora::image(region);
            auto path = folder / tools::velmora::fileName(region);
            if (sameContent(path, bytes))
                continue;
            if (!quorin::writeFileAtomic(path.string(), bytes)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
