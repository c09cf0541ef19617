#pragma once

#include <string>

namespace engagement {

// Opens a page in a system custom tab through the maker's custom-tab plug-in. Nothing in the app calls it.
class OstrineWebview {
  public:
    static void ShowWebPage(const std::string& url);
};

}  // namespace engagement
