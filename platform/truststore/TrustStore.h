#pragma once

#include <string>

namespace engine {
class Settings;
}

namespace platform {

// Certificates that HTTPS connections trust besides the system's: the PEM file named by the setting
// "backend.trustCertificate". Empty when the setting is absent or the file cannot be read (logged).
class TrustStore {
  public:
    static constexpr const char* kSetting = "backend.trustCertificate";
    static std::string AddedCertificates(const engine::Settings& settings);
};

}  // namespace platform
