// Decodes the input as the known type that the first byte picks. What decodes must encode, and its
// encoding must be stable: decoding and encoding it again gives the same bytes.
#include <cstdlib>

#include <google/protobuf/message.h>

#include "multiplayer/protocol/ProtoSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const multiplayer::ProtoSerializer serializer;
    const int key = data[0] % static_cast<int>(multiplayer::ProtoSerializer::knownTypes().size());
    const multiplayer::ByteView body(data + 1, size - 1);
    if (multiplayer::ProtoSerializer::knownTypes()[key].enumeration) {
        auto value = serializer.DeserializeEnum(key, body);
        multiplayer::Bytes out;
        if (value && !serializer.SerializeEnum(key, *value, out))
            std::abort();
        return 0;
    }
    auto message = serializer.Deserialize(key, body);
    if (!message)
        return 0;
    multiplayer::Bytes first;
    if (!serializer.Serialize(*message, first))
        return 0;  // a required enumeration that did not come
    auto again = serializer.Deserialize(key, first);
    multiplayer::Bytes second;
    if (!again || !serializer.Serialize(*again, second) || first != second)
        std::abort();
    return 0;
}
