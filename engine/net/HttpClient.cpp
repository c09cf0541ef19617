/*
 * Runs HTTP transfers on a background thread through libcurl's multi interface and hands the
 * answers back on the thread that asks for them. A Transfer moves from queued_ to running_, and
 * when it ends its callback and response move on to finished_, where deliver() takes them. mutex_
 * guards queued_, finished_, stop_ and the counters. running_ has no lock because it belongs to
 * the worker, so the destructor touches it only after joining. unfinished_ drops when the worker
 * is done with a request, undelivered_ when deliver() takes its answer.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace engine::net {

namespace {

void globalInit() {
    static std::once_flag once;  // libcurl's global set-up is once per process
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A missing setting falls back silently, a bad one with a warning. The whole text must be a
// number: "2.5" gives 2.5, while "10s" stops at the "s" and is refused.
double secondsSetting(const Settings& settings, const std::string& key, double fallback) {
    auto text = settings.get(key);
    if (!text)
        return fallback;
    char* end = nullptr;
    double value = std::strtod(text->c_str(), &end);
    // Written as !(value > 0) rather than value <= 0 so that NaN is refused as well.
    if (end == text->c_str() || *end != '\0' || !(value > 0) || !std::isfinite(value)) {
        Log::warning("http: the setting " + key + " is not a positive number of seconds; using the default");
        return fallback;
    }
    return value;
}

// At least a millisecond (curl reads 0 as no time-out at all), at most a day.
long millis(double seconds) {
    // The added 0.5 rounds to the nearest millisecond: 0.0015 s becomes 2.0 and gives 2, while
    // 0.0004 s becomes 0.9 and is raised to 1 by the clamp.
    double ms = std::isfinite(seconds) ? seconds * 1000.0 + 0.5 : 0;
    return static_cast<long>(std::clamp(ms, 1.0, 86400.0 * 1000.0));
}

}  // namespace

// ---- requests --------------------------------------------------------------------------------------

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

// The fields are kept as plain text; startTransfer() percent-encodes them, so a caller that
// encodes them first would have them encoded twice.
HttpRequest HttpRequest::postForm(std::string url, std::vector<std::pair<std::string, std::string>> fields) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = Body::Form;
    r.form = std::move(fields);
    return r;
}

HttpRequest HttpRequest::postMultipart(std::string url, std::vector<MultipartPart> parts) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = Body::Multipart;
    r.parts = std::move(parts);
    return r;
}

// The body is sent by its size, so it may hold zero bytes. With an empty contentType no such
// header is added here, and libcurl then sends its default form type.
HttpRequest HttpRequest::postRaw(std::string url, std::string body, std::string contentType) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = Body::Raw;
    r.raw = std::move(body);
    r.rawContentType = std::move(contentType);
    return r;
}

// The transport's reason comes first; a plain 404 answer gives "HTTP 404", and a success gives an
// empty text.
std::string HttpResponse::errorText() const {
    if (!error.empty())
        return error;
    if (status >= 400)
        return "HTTP " + std::to_string(status);
    return "";
}

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The bytes are read as unsigned so that c >> 4 stays within 0 to 15 for bytes above 127. For
    // example "+" is 0x2B and becomes "%2B", and a two-byte UTF-8 letter becomes two escapes.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

HttpClient::Options HttpClient::Options::fromSettings(const Settings& settings) {
    Options o;
    o.connectTimeoutSeconds = secondsSetting(settings, "http.connectTimeout", o.connectTimeoutSeconds);
    o.timeoutSeconds = secondsSetting(settings, "http.timeout", o.timeoutSeconds);
    return o;
}

// ---- trust -----------------------------------------------------------------------------------------

struct HttpClient::Trust {
    // Owned here: each entry holds one reference, released in the destructor. The list is filled
    // before the worker starts and not changed afterwards, so the worker reads it without a lock.
    std::vector<X509*> certificates;

    ~Trust() {
        for (X509* c : certificates)
            X509_free(c);
    }

    // libcurl calls this while it sets up a TLS context, before the handshake. The certificates
    // join the store already there, so the system's own remain in force; the store takes its own
    // reference to each.
    static CURLcode addTo(CURL*, void* sslContext, void* self) {
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
        for (X509* c : static_cast<Trust*>(self)->certificates)
            X509_STORE_add_cert(store, c);  // a certificate already there is no error worth stopping for
        // OpenSSL keeps errors in a per-thread queue, and one left behind could be mistaken for a
        // failure of the handshake that follows.
        ERR_clear_error();
        return CURLE_OK;
    }
};

// ---- transfers -------------------------------------------------------------------------------------

struct HttpClient::Transfer {
    uint64_t id = 0;
    HttpRequest request;
    Done done;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    // libcurl does not copy the body given as CURLOPT_POSTFIELDS, so the encoded form must live as
    // long as the transfer.
    std::string formBody;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool followsRedirects = false;
    bool tooLarge = false;

    static size_t append(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        // The subtraction gives the room left and cannot wrap below zero. With a cap of 10 and 8
        // bytes held, 2 are left, so a chunk of 3 is refused whole and a chunk of 2 is taken.
        if (n > t->request.maxBodyBytes - std::min(t->request.maxBodyBytes, t->response.body.size())) {
            t->tooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        t->response.body.append(data, n);
        return n;
    }

    // The easy handle goes first because it still refers to the mime data and the header list.
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (mime)
            curl_mime_free(mime);
        if (headers)
            curl_slist_free_all(headers);
    }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : options_(std::move(options)), trust_(std::make_unique<Trust>()) {
    globalInit();
    if (!options_.extraTrustPem.empty()) {
        BIO* bio =
            BIO_new_mem_buf(options_.extraTrustPem.data(), static_cast<int>(options_.extraTrustPem.size()));
        // A PEM text may hold several certificates, so reading goes on until none is found.
        // Running out of input also counts as an error for OpenSSL, hence the clearing below.
        while (X509* c = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
            trust_->certificates.push_back(c);
        BIO_free(bio);
        ERR_clear_error();
        if (trust_->certificates.empty())
            Log::warning("http: the added trust certificate holds no PEM certificate; it is ignored");
    }
    multi_ = curl_multi_init();
    // Started last, in the body: run() uses multi_ and trust_, and also mutex_ and the queues,
    // which are declared after worker_ and would not exist yet if the thread began in the
    // initialiser list.
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    // Leaves the world first, so that no frame calls deliver() on a client being torn down.
    detach();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Without the wake-up the worker could sleep out its poll, up to a second, before it sees
    // stop_.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    // An easy handle has to leave the multi handle before it is cleaned up, and clearing running_
    // cleans them up. The multi handle itself goes last.
    for (auto& t : running_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    running_.clear();
    queued_.clear();
    finished_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

uint64_t HttpClient::send(HttpRequest request, Done done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    uint64_t id;
    {
        // Both counters rise under the same lock as the push, so waitFinished() cannot see zero
        // while a request sits in the queue. Numbers start at 1.
        std::lock_guard lock(mutex_);
        id = transfer->id = ++lastId_;
        ++unfinished_;
        ++undelivered_;
        queued_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return id;
}

size_t HttpClient::deliver() {
    std::vector<std::pair<Done, HttpResponse>> ready;
    {
        // The answers are swapped out and the lock is released before any callback runs, so a
        // callback may itself call send() or pending(). What it sends is left for a later
        // deliver().
        std::lock_guard lock(mutex_);
        ready.swap(finished_);
        undelivered_ -= ready.size();
    }
    for (auto& [done, response] : ready)
        if (done)
            done(std::move(response));
    return ready.size();
}

void HttpClient::attach(World& world) {
    detach();
    world_ = &world;
    bool lockstep = !world.clock().followsRealTime();
    // The longest a request can take: its connection and its whole transfer, each up to its time-out.
    double longest = options_.connectTimeoutSeconds + options_.timeoutSeconds + 1;
    // With the default options a lockstep frame waits at most 10 + 30 + 1 = 41 seconds, then
    // delivers whatever has finished.
    hook_ = world.join(FramePhase::Input, FramePriority::kHttpReplies, [this, lockstep, longest] {
        if (lockstep)
            waitFinished(longest);
        deliver();
    });
}

void HttpClient::detach() {
    if (world_)
        world_->leave(hook_);
    world_ = nullptr;
}

size_t HttpClient::pending() const {
    std::lock_guard lock(mutex_);
    return undelivered_;
}

// Returns false when time runs out first. It waits for the worker alone, so answers that nobody
// has delivered yet do not hold it up.
bool HttpClient::waitFinished(double seconds) {
    std::unique_lock lock(mutex_);
    return finishedCv_.wait_for(lock, std::chrono::duration<double>(seconds),
                                [this] { return unfinished_ == 0; });
}

// Runs on the worker. The Transfer stays at one heap address while its unique_ptr moves, so the
// raw pointers and buffers given to libcurl here remain valid until it is destroyed.
void HttpClient::startTransfer(std::unique_ptr<Transfer> t) {
    CURL* easy = curl_easy_init();
    t->easy = easy;
    const HttpRequest& r = t->request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Only the caller's own headers count; a Content-Type that comes from rawContentType or the
    // form does not stop redirects.
    t->followsRedirects = r.headers.empty();
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, t->followsRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trust_->certificates.empty()) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Trust::addTo);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, trust_.get());
    }
    // Keeps libcurl from using signals for its time-outs, which do not work reliably in a program
    // with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis(options_.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis(options_.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    // An announced length past the cap fails before the body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());

    // No "Expect: 100-continue" round trip before larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& [name, value] : r.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());

    if (r.method == HttpMethod::Post) {
        // A body is looked at for Post only; a Get request ignores its body fields.
        switch (r.body) {
            case HttpRequest::Body::None:
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
                break;
            case HttpRequest::Body::Form:
                for (const auto& [name, value] : r.form) {
                    // The first pair adds at least "=", so testing for an empty text is enough to
                    // place the separators: a=1 and b=2 give "a=1&b=2".
                    if (!t->formBody.empty())
                        t->formBody += '&';
                    t->formBody += percentEncode(name) + "=" + percentEncode(value);
                }
                t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->formBody.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->formBody.c_str());
                break;
            case HttpRequest::Body::Raw:
                if (!r.rawContentType.empty())
                    t->headers = curl_slist_append(t->headers, ("Content-Type: " + r.rawContentType).c_str());
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.raw.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.raw.c_str());
                break;
            case HttpRequest::Body::Multipart:
                t->mime = curl_mime_init(easy);
                for (const auto& part : r.parts) {
                    curl_mimepart* p = curl_mime_addpart(t->mime);
                    curl_mime_name(p, part.name.c_str());
                    curl_mime_data(p, part.value.data(), part.value.size());
                    // A file name is what turns a part into a file upload; without one the
                    // contentType is not used.
                    if (!part.fileName.empty()) {
                        curl_mime_filename(p, part.fileName.c_str());
                        curl_mime_type(p, part.contentType.empty() ? "application/octet-stream"
                                                                   : part.contentType.c_str());
                    }
                }
                curl_easy_setopt(easy, CURLOPT_MIMEPOST, t->mime);
                break;
        }
    }
    // Set after the switch, since the body cases may still append to the list.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    running_.push_back(std::move(t));
}

void HttpClient::finishTransfers() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The handle and result are copied out first, because removing the handle invalidates the
        // message.
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
        auto it =
            std::find_if(running_.begin(), running_.end(), [easy](const auto& t) { return t->easy == easy; });
        if (it == running_.end())
            continue;
        std::unique_ptr<Transfer> t = std::move(*it);
        running_.erase(it);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // With redirects off, libcurl reports a 3xx answer as a success, so it has to be turned
        // into an error here.
        if (code == CURLE_OK && !t->followsRedirects && status >= 300 && status < 400) {
            t->response.error = "the server redirected a request that carries headers of its own (HTTP " +
                                std::to_string(status) + "); it is not followed";
        } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            // Tested before the general case: a body refused by append() ends as a write error,
            // whose text would hide the real cause.
            t->response.error =
                "the answer is larger than the " + std::to_string(t->request.maxBodyBytes) + " bytes allowed";
        } else if (code != CURLE_OK) {
            t->response.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
        } else {
            t->response.status = status;
        }
        // A failed request hands over no partial body. An answer such as 404 is not a failure here
        // and keeps its status and body.
        if (!t->response.error.empty()) {
            t->response.status = 0;
            t->response.body.clear();
            t->response.body.shrink_to_fit();
        }
        // The lock is declared after t, so it is released before t cleans up its curl handle.
        std::lock_guard lock(mutex_);
        finished_.emplace_back(std::move(t->done), std::move(t->response));
        --unfinished_;
        if (unfinished_ == 0)
            finishedCv_.notify_all();
    }
}

void HttpClient::run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    while (true) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        {
            // The lock covers only the swap, so send() is not held up while transfers are set up
            // or run.
            std::lock_guard lock(mutex_);
            if (stop_)
                break;
            incoming.swap(queued_);
        }
        for (auto& t : incoming)
            startTransfer(std::move(t));
        int active = 0;
        curl_multi_perform(multi, &active);
        finishTransfers();
        // Sleeps until there is network activity, a libcurl timer, a wake-up or a second has
        // passed. A wake-up that comes before the poll makes it return at once, so a request
        // queued after the swap above is not delayed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Cancelled: the destructor drops what is queued or running.
}

}  // namespace engine::net
