#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace devscreen {

// One row of the developer screen's cell list: six lines of text about one cloud save cell.
class TestCell : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> id;
    engine::Ref<engine::Text> hours;
    engine::Ref<engine::Text> synched;
    engine::Ref<engine::Text> dateUpdated;
    engine::Ref<engine::Text> url;
    engine::Ref<engine::Text> checksum;

    void Setup(const std::string& _id, int hoursNumber, bool flagSaveAmazonS3,
               const std::string& datePlayUpdate, const std::string& fileUrl, const std::string& checkSum);

    static void RegisterTemplateType();
};

}  // namespace devscreen
