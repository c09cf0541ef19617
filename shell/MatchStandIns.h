#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace shell {

// What the phone's side does with a link it opens the app with: a web link (http or https) goes to the
// deep-link object's OnUniversalLinkCallBack, one of the app's own scheme ("vantor://") to its
// OnDeepLinkCallBack. Any other text is no link the phone would hand the app.
std::optional<std::string> linkProblem(const std::string& url);
// Posts the link as an engine message (delivered in the next frame); false, with the reason, when it is
// not one.
bool postLink(engine::World& world, const std::string& url, std::string& error);

// From now on, after every frame in which the machine's frame counter moved, appends a line
// "COUNTER CRC" to file (the counter in decimal, the CRC-32 of the machine state in eight hex digits).
// False, with the reason, when the file cannot be written.
bool recordStates(engine::World& world, const std::filesystem::path& file, std::string& error);

}  // namespace shell
