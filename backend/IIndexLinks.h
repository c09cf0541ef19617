#pragma once

#include <string>

namespace Brenwick {

// Where the start-up downloads of the legal and country indexes are fetched from: the link table's
// addresses. The web-view manager keeps that table; the composition binds it as this interface.
class IIndexLinks {
  public:
    virtual ~IIndexLinks() = default;
    virtual std::string LinkLegalFeedIndex() const = 0;
    virtual std::string LinkCountryRegulationIndex() const = 0;
    // Where the news stamp is fetched from ("" when the table has none).
    virtual std::string LinkCheckNews() const { return ""; }
};

}  // namespace Brenwick
