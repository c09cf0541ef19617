#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/EnumCollection.h"
#include "engine/core/World.h"

namespace app {

// Parses enumeration member names, remembering each result under the type's name and the lower-cased key:
// once "Red" has been parsed, "red" and "RED" give the same value from the cache. A name the type does not
// have (in its exact spelling) throws std::invalid_argument and is not remembered. What it remembers is run
// state of the current world. Main thread only.
class EnumParser {
  public:
    template <class E>
    static E ConvertToEnum(std::string_view key) {
        std::string cacheKey = std::string(EnumNames<E>::typeName) + "." + lower(key);
        auto& cache = EnumDB();
        auto it = cache.find(cacheKey);
        if (it == cache.end())
            it = cache.emplace(cacheKey, static_cast<int64_t>(parse<E>(key))).first;
        return static_cast<E>(it->second);
    }

    static void Clear() { EnumDB().clear(); }

  private:
    template <class E>
    static E parse(std::string_view key) {
        for (const auto& [name, member] : EnumNames<E>::members)
            if (name == key)
                return member;
        throw std::invalid_argument("\"" + std::string(key) + "\" is not a member of " +
                                    std::string(EnumNames<E>::typeName));
    }
    static std::string lower(std::string_view text) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }

    struct Run {
        std::map<std::string, int64_t> EnumDB;
    };
    static std::map<std::string, int64_t>& EnumDB() {
        return engine::World::current().runState<Run>().EnumDB;
    }
};

}  // namespace app
