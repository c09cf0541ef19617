/*
 * Keeps a string map in memory and mirrors it to disk as one encrypted JSON object. The
 * constructor loads the file once; get then answers from the map, while set and erase rewrite the
 * whole file through save. The way out is JSON text, seal, writePrivate; load goes the other way
 * through unseal. A random key in a neighbouring ".key" file serves both directions, and save
 * makes it when it is absent.
 */
#include "platform/securestore/SecureStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace platform {

namespace {

constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;

// Writes bytes to a new file readable by the user alone, then puts it in place of path.
bool writePrivate(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    auto folder = path.parent_path();
    std::filesystem::create_directories(folder, ec);
    // create_directories leaves the mode of an existing folder alone and gives a new one default
    // rights, so the mode is set in both cases.
    chmod(folder.c_str(), 0700);
    // The temporary file lies in the same folder, hence on the same file system, which rename
    // needs to replace the target in one step.
    auto temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The mode given to open applies only when the file is created; a leftover .tmp would keep its
    // old rights.
    fchmod(fd, 0600);
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// nonce + ciphertext + tag, AES-256-GCM.
std::optional<std::string> seal(const std::string& key, const std::string& plain) {
    // GCM must not use a nonce twice under one key, so each call draws a new one; it is stored in
    // front because unseal needs it.
    std::string nonce(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceSize) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string out = nonce;
    // GCM does not pad: the two-byte text "{}" becomes 12 + 2 + 16 = 30 bytes.
    out.resize(kNonceSize + plain.size() + kTagSize);
    int len = 0, total = 0;
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
                                 reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()) + kNonceSize, &len,
                                reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + kNonceSize + total,
                                   &len) == 1;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize,
                                   out.data() + kNonceSize + plain.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<std::string> unseal(const std::string& key, const std::string& sealed) {
    if (sealed.size() < kNonceSize + kTagSize)
        return std::nullopt;
    size_t size = sealed.size() - kNonceSize - kTagSize;
    std::string plain(size, '\0');
    std::string tag = sealed.substr(kNonceSize + size);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    // The tag is set before the final step, which is where GCM compares it. A wrong key or a
    // changed byte fails there, and the bytes already decrypted into `plain` are dropped.
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
                                 reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(sealed.data())) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                                reinterpret_cast<const unsigned char*>(sealed.data()) + kNonceSize,
                                static_cast<int>(size)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return plain;
}

}  // namespace

SecureStore::SecureStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

std::filesystem::path SecureStore::DefaultFile(const std::filesystem::path& privateStorage) {
    return privateStorage / "secure" / "secrets";
}

std::filesystem::path SecureStore::keyFile() const {
    auto key = file_;
    key += ".key";
    return key;
}

void SecureStore::load() {
    values_.clear();
    // Files left readable by others (an older run, a copy) are made the user's alone again.
    for (const auto& path : {file_, keyFile()}) {
        struct stat st {};
        // Any group or other permission bit triggers the repair: 0644 & 077 is 044, so the file
        // goes back to 0600.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            ::chmod(path.c_str(), 0600);
    }
    auto sealed = engine::files::readText(file_);
    // A store not yet written has no file and simply starts empty, without a warning.
    if (!sealed)
        return;
    auto key = engine::files::readText(keyFile());
    try {
        std::optional<std::string> text;
        if (key && key->size() == kKeySize)
            text = unseal(*key, *sealed);
        // A missing key, a key of the wrong length and a failed unseal all end here, in the same
        // handler as broken JSON.
        if (!text)
            throw std::runtime_error("unreadable");
        auto j = nlohmann::json::parse(*text);
        if (!j.is_object())
            throw std::runtime_error("not an object");
        for (const auto& [key, value] : j.items())
            if (value.is_string())
                values_[key] = value.get<std::string>();
    } catch (const std::exception&) {
        values_.clear();
        engine::Log::warning("secure store: the file is damaged and reads as empty");
    }
}

std::optional<std::string> SecureStore::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

bool SecureStore::set(const std::string& key, const std::string& value) {
    // The map changes first, so get returns the new value even when the save fails and false is
    // returned.
    values_[key] = value;
    return save();
}

bool SecureStore::erase(const std::string& key) {
    if (values_.erase(key) == 0)
        return true;
    return save();
}

bool SecureStore::save() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values_)
        j[key] = value;
    auto key = engine::files::readText(keyFile());
    // A key of the wrong length counts as none. The fresh one is on disk before anything is sealed
    // with it, so a failure here leaves the store file as it was.
    if (!key || key->size() != kKeySize) {
        std::string fresh(kKeySize, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), kKeySize) != 1 ||
            !writePrivate(keyFile(), fresh)) {
            engine::Log::error("secure store: cannot make its key");
            return false;
        }
        key = fresh;
    }
    auto sealed = seal(*key, j.dump());
    if (!sealed || !writePrivate(file_, *sealed)) {
        engine::Log::error("secure store: cannot write " + file_.string());
        return false;
    }
    return true;
}

}  // namespace platform
