/*
 * Checks a table of addresses against the parser, which splits out host, port and user info, and
 * against the rule that decides whether an address may be fetched.
 */
#include <gtest/gtest.h>

#include "engine/net/WebAddress.h"

namespace {

using engine::net::isFetchableAddress;
using engine::net::parseWebAddress;

// The host is the one curl connects to, whatever stands before an '@'.
TEST(WebAddress, TheHostIsReadAsTheTransportReadsIt) {
    struct Case {
        const char* url;
        const char* host;  // nullptr: not an address
        const char* port;
        bool userInfo;
        bool fetchable;
    };
    const Case cases[] = {
        {"https://example.test/x", "example.test", "", false, true},
        {"http://127.0.0.1:8080/links/news", "127.0.0.1", "8080", false, true},
        {"http://localhost/x", "localhost", "", false, true},
        {"http://[::1]:9/x", "[::1]", "9", false, true},
        {"http://127.0.0.1:1@127.0.0.2:8080/", "127.0.0.2", "8080", true, false},
        {"http://127.0.0.1@example.test/", "example.test", "", true, false},
        {"http://user@127.0.0.1/", "127.0.0.1", "", true, false},
        {"http://example.test/", "example.test", "", false, false},
        {"http://127.0.0.1.example.test/", "127.0.0.1.example.test", "", false, false},
        {"HTTP://127.0.0.1/", "127.0.0.1", "", false, true},
        {"ftp://127.0.0.1/x", "127.0.0.1", "", false, false},
        {"file:///etc/hostname", nullptr, "", false, false},
        {"not a url", nullptr, "", false, false},
        {"", nullptr, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto a = parseWebAddress(c.url);
        // Stops the test on a mismatch, so a null host is not compared with a parsed one below.
        ASSERT_EQ(a.has_value(), c.host != nullptr);
        if (a) {
            EXPECT_EQ(a->host, c.host);
            EXPECT_EQ(a->port, c.port);
            EXPECT_EQ(a->hasUserInfo, c.userInfo);
        }
        EXPECT_EQ(isFetchableAddress(c.url), c.fetchable);
    }
}

}  // namespace
