/*
 * Turns the certificate setting into PEM text, or into an empty string when there is nothing
 * usable.
 */
#include "platform/truststore/TrustStore.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace platform {

std::string TrustStore::AddedCertificates(const engine::Settings& settings) {
    auto file = settings.get(kSetting);
    if (!file || file->empty())
        return "";
    auto text = engine::files::readText(*file);
    if (!text) {
        engine::Log::warning("trust store: the certificate file " + *file + " cannot be read");
        return "";
    }
    // Just the opening marker is looked for; the text is not parsed, and a file with several
    // certificates is returned whole.
    if (text->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        engine::Log::warning("trust store: " + *file + " holds no PEM certificate");
        return "";
    }
    return *text;
}

}  // namespace platform
