/*
 * Fills one row of a cell list with labelled text: Setup composes six strings and passes each to a
 * helper that accepts an unset text reference. RegisterTemplateType ties field names to those
 * references for the templates.
 */
#include "devscreen/BackendScreenCell.h"

#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"

namespace devscreen {

namespace {
// An unset reference is skipped, so a row with some texts missing still fills the others.
void show(const engine::Ref<engine::Text>& text, std::string value) {
    if (auto* t = text.get())
        t->setText(std::move(value));
}
}  // namespace

void TestCell::Setup(const std::string& _id, int hoursNumber, bool flagSaveAmazonS3,
                     const std::string& datePlayUpdate, const std::string& fileUrl,
                     const std::string& checkSum) {
    show(id, "ID: " + _id);
    show(hours, "Hours: " + std::to_string(hoursNumber));
    // Spelled out by hand because std::to_string would give 1 or 0.
    show(synched, std::string("IsSynched: ") + (flagSaveAmazonS3 ? "True" : "False"));
    show(dateUpdated, "DateUpdated: " + datePlayUpdate);
    show(url, "URL: " + fileUrl);
    show(checksum, "CKS: " + checkSum);
}

void TestCell::RegisterTemplateType() {
    engine::ComponentTypes::define<TestCell>("TestCell")
        .field("id", &TestCell::id)
        .field("hours", &TestCell::hours)
        .field("synched", &TestCell::synched)
        .field("dateUpdated", &TestCell::dateUpdated)
        .field("url", &TestCell::url)
        .field("checksum", &TestCell::checksum);
}

}  // namespace devscreen
