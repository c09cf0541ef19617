#include "tools/test-backend/TestBackend.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

namespace testbackend {

using ordered_json = nlohmann::ordered_json;

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The size test comes first so that the subtraction cannot wrap. "/lobby/room/create" ends with
// "/create"; an empty suffix matches any string.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Turns "%2Fa+b" into "/a b" when plusIsSpace is set and "/a+b" when it is not. Form bodies use
// the first, paths and query values the second. A percent sign without two hex digits after it is
// kept as it stands.
std::string percentDecode(const std::string& s, bool plusIsSpace) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (plusIsSpace && s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// Keeps the order and any repeated names. "a=1&&b" gives a with "1" and b with an empty value; the
// empty piece between the two ampersands is dropped.
std::vector<std::pair<std::string, std::string>> parseUrlEncoded(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        std::string pair = body.substr(start, end - start);
        size_t eq = pair.find('=');
        if (!pair.empty())
            out.emplace_back(percentDecode(pair.substr(0, eq), true),
                             eq == std::string::npos ? "" : percentDecode(pair.substr(eq + 1), true));
        start = end + 1;
    }
    return out;
}

// UTC with the day first, milliseconds cut off: 0 gives "01/01/1970 00:00:00".
std::string formatDate(int64_t utcMs) {
    std::time_t t = static_cast<std::time_t>(utcMs / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &tm);
    return text;
}

// Two characters come out per byte, so 16 bytes make a 32-character token. The generator is part
// of State, so callers hold the mutex.
std::string randomHex(std::mt19937_64& rng, int bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        auto v = static_cast<unsigned>(rng() & 0xff);
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    return out;
}

// Size in bytes of the uncompressed body: 1024 still goes out plain, 1025 may be compressed.
constexpr size_t kCompressAbove = 1024;

const char* kCaptivePage =
    "<!DOCTYPE html><html><head><title>Sign in to the network</title></head><body><form method=\"post\">"
    "<input name=\"data\" type=\"hidden\" value=\"status\"><button>Connect</button></form></body></html>";

}  // namespace

// Header names are compared without regard to case, as HTTP demands; the first match wins if a
// header is repeated.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (lower(n) == lower(name))
            return v;
    return std::nullopt;
}

// Unlike header(), the name must match exactly. An absent field gives nullopt, a field sent
// without a value gives an empty string.
std::optional<std::string> RecordedRequest::field(const std::string& name) const {
    for (const auto& [n, v] : fields)
        if (n == name)
            return v;
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::fieldNames() const {
    std::vector<std::string> names;
    for (const auto& f : fields)
        names.push_back(f.first);
    return names;
}

// Case does not matter. An unknown word gives nullopt, so the caller can tell it from a real kind.
std::optional<FaultKind> parseFaultKind(const std::string& text) {
    static const std::map<std::string, FaultKind> kinds = {{"http500", FaultKind::Http500},
                                                           {"empty200", FaultKind::Empty200},
                                                           {"delay", FaultKind::Delay},
                                                           {"badjson", FaultKind::BadJson},
                                                           {"captive", FaultKind::CaptivePortal},
                                                           {"drop", FaultKind::Drop},
                                                           {"lobby201", FaultKind::Lobby201},
                                                           {"noactionurl", FaultKind::NoActionUrl},
                                                           {"notuploaded", FaultKind::NotUploaded},
                                                           {"wrongdownload", FaultKind::WrongDownload},
                                                           {"expiredsignin", FaultKind::ExpiredSignIn},
                                                           {"nocellid", FaultKind::NoCellId},
                                                           {"notfound", FaultKind::NotFound}};
    auto it = kinds.find(lower(text));
    if (it == kinds.end())
        return std::nullopt;
    return it->second;
}

// ---- state -----------------------------------------------------------------------------------------

struct TestBackend::State {
    // One save slot of the newer cloud save. It exists from its creation request on; file stays
    // unset until bytes are posted or putCellFile() supplies them.
    struct Cell {
        std::string id, checksum, dateCreate, dateUpdate, platformOS, lang, cheat, category;
        int hoursNumber = 0;
        std::string status = "NOT_UPLOADED";
        std::optional<std::string> file;
        // Cleared when an upload form is handed out, set when the file is posted, and read by the
        // update request to decide the status.
        bool filePostedSinceForm = false;
    };
    // Looking a player up with [] creates a blank entry, so code that may meet a new player sets
    // id right after.
    struct Player {
        std::string id;
        std::vector<Cell> cells;  // creation order
        int age = 0;
        std::vector<std::string> advertisingIds;
        std::string gameDataId;
        // Kept as the JSON objects that are sent back, so a field added to one of them appears in
        // later answers too.
        std::vector<ordered_json> oldCells;
        std::vector<ordered_json> controllerConfigs;
        std::map<std::string, std::string> oldFiles;  // the bytes posted to an older cell or configuration
    };
    struct Token {
        std::string playerId;
        int64_t expiresMs = 0;
    };
    struct Fault {
        std::string pathSuffix;
        FaultKind kind;
        int left;  // 0: every time
    };
    // What an upload has to repeat to be accepted: the cell id as the file name, and this policy
    // and signature.
    struct Form {
        std::string cellId, playerId, policy, signature;
    };
    struct RewriteRule {
        std::string pathSuffix;
        Rewrite rewrite;
    };

    std::unique_ptr<httplib::Server> server;
    mutable std::mutex mutex;
    std::optional<int64_t> clockMs;
    // The fixed seed makes tokens, policies and signatures repeat from run to run as long as the
    // same requests arrive in the same order.
    std::mt19937_64 rng{12345};
    std::map<std::string, Player> players;
    // Holds the prefixed identity, such as "google:" plus the code. For Google an entry means the
    // code is spent; for the other two services it leads back to the same player.
    std::map<std::string, std::string> usedCodes;  // code -> player
    std::map<std::string, Token> tokens;
    std::vector<Fault> faults;
    std::vector<RewriteRule> rewrites;
    // A key is "saves/<player>/<cell>", so a cell has one current form, and asking for another
    // replaces it.
    std::map<std::string, Form> forms;  // by key
    // Full request path to content. Entries under /subscribers/ are not served as files; their
    // presence marks a mail address as subscribed.
    std::map<std::string, std::string> files;
    std::vector<RecordedRequest> requests;
    int nextPlayer = 1;
    // Shared by cells of both cloud saves, so "old-2" can follow "cell-1".
    int nextCell = 1;
    size_t nextRelayToken = 0;
    int nextConfig = 1;

    // Once a clock is set, time stands still until it is set again. Takes no lock itself: the
    // caller must hold the mutex.
    int64_t now() const {
        if (clockMs)
            return *clockMs;
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

TestBackend::TestBackend() : TestBackend(Options{}) {}

// The starting files can be replaced through setFile(), which writes to the same map.
TestBackend::TestBackend(Options options) : options_(std::move(options)), state_(std::make_unique<State>()) {
    state_->files["/OstrineStandalone/config.txt"] =
        R"({"RESPONSE":[{"country":"US","age":"13","upper":"","lower":""},{"country":"KR","age":"14","upper":"","lower":""}],"configuration":{"uselocalname":"0","name":"Test Title","enableadvancedcontrolsetting":"0"}})";
    state_->files["/OstrineStandalone/controller_mapping.txt"] = R"({"Android":[]})";
    state_->files["/OstrineStandalone/legal.txt"] = R"({"L":1,"C":1})";
    state_->files["/links/legal-index"] = R"({"L":1,"C":1})";
    state_->files["/links/news"] = "news-1";
}

// The listening thread uses the server inside state_, so it has to be joined before the members go
// away.
TestBackend::~TestBackend() {
    stop();
}

std::string TestBackend::origin() const {
    return std::string(options_.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> TestBackend::appSettings(const std::string& certificateFile) const {
    std::string host = (options_.https ? "" : "http://") + std::string("127.0.0.1:") + std::to_string(port_);
    std::vector<std::string> lines = {
        "backend.host=" + host,
        "backend.lobbyHost=" + host,
        "links.legalIndex=" + origin() + "/links/legal-index",
        "links.countryIndex=" + origin() + "/links/country-index",
    };
    if (options_.https && !certificateFile.empty())
        lines.push_back("backend.trustCertificate=" + certificateFile);
    return lines;
}

// Token expiry is checked against this clock, so moving it past a token's lifetime makes the next
// request with that token fail as expired.
void TestBackend::setClockMs(int64_t utcMs) {
    std::lock_guard lock(state_->mutex);
    state_->clockMs = utcMs;
}

int64_t TestBackend::clockMs() const {
    std::lock_guard lock(state_->mutex);
    return state_->now();
}

// Faults are tried in the order they were added. A count of 0 keeps the fault until clearFaults();
// a count of 2 affects the next two matching requests and is then removed.
void TestBackend::addFault(const std::string& pathSuffix, FaultKind kind, int count) {
    std::lock_guard lock(state_->mutex);
    state_->faults.push_back({pathSuffix, kind, count});
}

void TestBackend::clearFaults() {
    std::lock_guard lock(state_->mutex);
    state_->faults.clear();
}

// The function gets the finished envelope and may change it. It runs inside handle() with the
// mutex held, so it must not call back into methods of this class that lock, or the thread
// deadlocks.
void TestBackend::rewriteAnswers(const std::string& pathSuffix, Rewrite rewrite) {
    std::lock_guard lock(state_->mutex);
    state_->rewrites.push_back({pathSuffix, std::move(rewrite)});
}

void TestBackend::setFile(const std::string& path, std::string content) {
    std::lock_guard lock(state_->mutex);
    state_->files[path] = std::move(content);
}

// Signs a player in without a sign-in request and creates the player if the id is new. The
// lifetime counts from the backend's own clock.
std::string TestBackend::issueToken(const std::string& playerId) {
    std::lock_guard lock(state_->mutex);
    auto& player = state_->players[playerId];
    player.id = playerId;
    std::string token = randomHex(state_->rng, 16);
    state_->tokens[token] = {playerId, state_->now() + options_.tokenLifetimeMs};
    return token;
}

// Gives nullopt both for an unknown cell and for a cell whose file has not arrived yet.
std::optional<std::string> TestBackend::storedFile(const std::string& cellId) const {
    std::lock_guard lock(state_->mutex);
    for (const auto& [id, player] : state_->players)
        for (const auto& cell : player.cells)
            if (cell.id == cellId)
                return cell.file;
    return std::nullopt;
}

// Puts a finished save in place without the upload steps. A known cell id is overwritten but keeps
// its category, language and creation date.
std::string TestBackend::putCellFile(const std::string& playerId, const std::string& cellId,
                                     std::string bytes, const std::string& checksum,
                                     const std::string& category) {
    std::lock_guard lock(state_->mutex);
    auto& player = state_->players[playerId];
    player.id = playerId;
    State::Cell* cell = nullptr;
    for (auto& c : player.cells)
        if (c.id == cellId)
            cell = &c;
    // An unknown id is not adopted: the new cell gets the next generated one, so callers must go
    // on with the returned id. The pointer is taken after emplace_back(), which may move the
    // cells.
    if (!cell) {
        player.cells.emplace_back();
        cell = &player.cells.back();
        cell->id = "cell-" + std::to_string(state_->nextCell++);
        cell->dateCreate = formatDate(state_->now());
        cell->category = category;
        cell->lang = "EN";
        cell->cheat = "false";
    }
    cell->checksum = checksum;
    cell->file = std::move(bytes);
    // filePostedSinceForm is left alone, so a later update request without a posted file sets a
    // newly made cell back to NOT_UPLOADED.
    cell->status = "UPLOADED";
    cell->dateUpdate = formatDate(state_->now());
    return cell->id;
}

std::vector<std::string> TestBackend::cellIds(const std::string& playerId) const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> ids;
    // find() instead of [] so that asking about an unknown player does not create one.
    if (auto it = state_->players.find(playerId); it != state_->players.end())
        for (const auto& cell : it->second.cells)
            ids.push_back(cell.id);
    return ids;
}

size_t TestBackend::cellCount(const std::string& playerId) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->players.find(playerId);
    return it == state_->players.end() ? 0 : it->second.cells.size();
}

std::vector<RecordedRequest> TestBackend::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

// requests() returns a copy, so its elements can be moved out here without touching the log.
std::vector<RecordedRequest> TestBackend::requestsTo(const std::string& pathSuffix) const {
    std::vector<RecordedRequest> out;
    for (auto& r : requests())
        if (endsWith(r.path, pathSuffix))
            out.push_back(std::move(r));
    return out;
}

void TestBackend::clearRequests() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

// ---- serving ---------------------------------------------------------------------------------------

namespace {

// Writes answers in the backend's JSON envelope. Answers that bypass it, such as files, storage
// errors and most faults, are not seen by a rewrite.
struct Answer {
    httplib::Response& res;
    TestBackend::Rewrite rewrite;

    // The HTTP status stays 200 even for failures; the real outcome is in the body. fail(401, 141,
    // ...) is therefore HTTP 200 with "status":401 and null data.
    void envelope(int status, int code, const std::string& message, ordered_json data) {
        ordered_json e;
        e["status"] = status;
        e["code"] = code;
        e["message"] = message;
        e["data"] = std::move(data);
        if (rewrite)
            rewrite(e);
        res.status = 200;
        res.set_content(e.dump(), "application/json");
    }
    void ok(ordered_json data) { envelope(200, 200, "OK", std::move(data)); }
    void fail(int status, int code, const std::string& message) { envelope(status, code, message, nullptr); }
};

// ordered_json writes the members in the order they are added here.
ordered_json cellDto(const TestBackend::State::Cell& c) {
    ordered_json j;
    j["checksum"] = c.checksum;
    j["dateCreate"] = c.dateCreate;
    j["dateUpdate"] = c.dateUpdate;
    j["gameCellId"] = c.id;
    j["hoursNumber"] = c.hoursNumber;
    j["platformOS"] = c.platformOS;
    j["status"] = c.status;
    j["lang"] = c.lang;
    j["cheat"] = c.cheat;
    j["category"] = c.category;
    return j;
}

}  // namespace

bool TestBackend::start() {
    if (options_.https) {
        certificate_ = makeLoopbackCertificate();
        // A length of -1 makes OpenSSL measure the text by its terminating zero, which std::string
        // supplies.
        BIO* bio = BIO_new_mem_buf(certificate_.certificatePem.data(), -1);
        X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        bio = BIO_new_mem_buf(certificate_.keyPem.data(), -1);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        // The server's TLS context takes its own references to the certificate and key, so both
        // are released below.
        state_->server = std::make_unique<httplib::SSLServer>(cert, key);
        X509_free(cert);
        EVP_PKEY_free(key);
    } else {
        state_->server = std::make_unique<httplib::Server>();
    }
    auto& server = *state_->server;
    // A kept-alive connection occupies a worker thread while it is open, hence the large pool. The
    // library takes over the pool created here and deletes it.
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true);
    // In seconds. A short idle limit gives workers back soon and keeps stop() from waiting long on
    // idle connections.
    server.set_keep_alive_timeout(1);
    // Small answers go out as they are: compressing a few hundred bytes costs more than it saves, and a
    // loopback figure would measure the compressor instead of the client.
    // The server compresses whatever the client accepts and offers no threshold, so a small answer is
    // sent as if the client had asked for no encoding (the request object is the server's own, not const).
    auto compressOnlyLarge = [](const httplib::Request& req, const httplib::Response& res) {
        // Has to run after handle(), since it measures the finished body, and after record(), so
        // that the log still shows the Accept-Encoding the client sent.
        if (res.body.size() <= kCompressAbove)
            const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
    };
    auto record = [](const httplib::Request& req, std::string body) {
        RecordedRequest r;
        r.method = req.method;
        // Without a question mark q is npos: the path is then the whole target and the query stays
        // empty.
        size_t q = req.target.find('?');
        r.path = req.target.substr(0, q);  // as sent, still escaped
        if (q != std::string::npos)
            r.query = req.target.substr(q + 1);
        r.remotePort = req.remote_port;
        // These four entries are put into the header map by the library and did not come from the
        // client.
        for (const auto& [n, v] : req.headers)
            if (n != "REMOTE_ADDR" && n != "REMOTE_PORT" && n != "LOCAL_ADDR" && n != "LOCAL_PORT")
                r.headers.emplace_back(n, v);
        std::string type = req.get_header_value("Content-Type");
        // Tests the beginning alone, so a type followed by "; charset=utf-8" counts as well.
        if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
            r.fields = parseUrlEncoded(body);
        }
        r.body = std::move(body);
        return r;
    };
    server.Get(".*", [this, record, compressOnlyLarge](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r = record(req, "");
        handle("GET", r, &res);
        compressOnlyLarge(req, res);
    });
    // Taking a ContentReader means the library leaves the body to this handler, which has to read
    // it before the request can be recorded.
    server.Post(".*", [this, record, compressOnlyLarge](const httplib::Request& req, httplib::Response& res,
                                                        const httplib::ContentReader& reader) {
        std::string body;
        std::vector<RecordedPart> parts;
        if (req.is_multipart_form_data()) {
            // The first function runs once at the start of a part, the second as often as data
            // arrives for it, so content is appended to the last part.
            reader(
                [&](const httplib::MultipartFormData& part) {
                    parts.push_back({part.name, part.filename, part.content_type, ""});
                    return true;
                },
                [&](const char* data, size_t size) {
                    parts.back().content.append(data, size);
                    return true;
                });
        } else {
            reader([&](const char* data, size_t size) {
                body.append(data, size);
                return true;
            });
        }
        RecordedRequest r = record(req, std::move(body));
        // Parts without a file name become plain fields too, so handle() reads them through
        // field() whatever the encoding. r.body is empty for multipart requests.
        if (req.is_multipart_form_data()) {
            r.parts = std::move(parts);
            for (const auto& p : r.parts)
                if (p.fileName.empty())
                    r.fields.emplace_back(p.name, p.content);
        }
        handle("POST", r, &res);
        compressOnlyLarge(req, res);
    });
    // The socket is handed out in this callback during the bind; it is kept so that listen() can
    // be called on it once more with a longer queue.
    int listening = -1;
    server.set_socket_options([&listening](int fd) {
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = fd;
    });
    bool bound = false;
    // With port 0 the system chooses, and the bind returns the chosen port or a negative value on
    // failure.
    if (options_.port == 0) {
        port_ = server.bind_to_any_port("127.0.0.1");
        bound = port_ > 0;
    } else {
        bound = server.bind_to_port("127.0.0.1", options_.port);
        port_ = options_.port;
    }
    if (!bound)
        return false;
    ::listen(listening, 512);  // room for many connections arriving at once
    // Binding is finished before the thread starts, so a failure is reported by the return value
    // and port_ is already known here.
    thread_ = std::thread([&server] { server.listen_after_bind(); });
    // Connections queue from the bind on; stop() only works once the loop runs.
    while (!server.is_running())
        std::this_thread::yield();
    return true;
}

// Can be called twice, as when the destructor follows an explicit stop: after the first join the
// thread is no longer joinable.
void TestBackend::stop() {
    if (state_->server)
        state_->server->stop();
    if (thread_.joinable())
        thread_.join();
}

// Works in two locked stages. The first logs the request and picks the fault and rewrite; the
// second, after any delay, runs the routes on the shared state. Routes are tried from top to
// bottom, and the checks for game and token between them apply to what stands below.
void TestBackend::handle(const std::string& method, RecordedRequest& r, void* response) {
    auto& res = *static_cast<httplib::Response*>(response);
    Answer answer{res, nullptr};
    State& s = *state_;
    std::optional<FaultKind> fault;
    {
        std::lock_guard lock(s.mutex);
        // Logged before anything can answer, so requests hit by a fault show up in requests() too.
        s.requests.push_back(r);
        // There is no break, so of several matching rules the one added last is used.
        for (const auto& rule : s.rewrites)
            if (endsWith(r.path, rule.pathSuffix))
                answer.rewrite = rule.rewrite;
        // The first matching fault wins and later ones wait. Its count goes down on any request
        // with a matching path, even one whose route ignores that kind.
        for (auto it = s.faults.begin(); it != s.faults.end(); ++it) {
            if (!endsWith(r.path, it->pathSuffix))
                continue;
            fault = it->kind;
            // Erasing invalidates the iterator, so the loop has to be left right after, which the
            // break below does.
            if (it->left > 0 && --it->left == 0)
                s.faults.erase(it);
            break;
        }
    }
    if (fault) {
        switch (*fault) {
            case FaultKind::Http500:
                res.status = 500;
                res.set_content("<html><body>Internal Server Error</body></html>", "text/html");
                return;
            case FaultKind::NotFound:
                res.status = 404;
                res.set_content("Not Found", "text/plain");
                return;
            case FaultKind::Empty200:
                res.status = 200;
                res.set_content("", "application/json");
                return;
            case FaultKind::BadJson:
                res.status = 200;
                // Well-formed up to the point where the token should begin, so a JSON parser fails
                // at the end of the text.
                res.set_content(R"({"status":200,"code":200,"message":"OK","data":{"accessToken":)",
                                "application/json");
                return;
            case FaultKind::CaptivePortal:
                res.status = 200;
                res.set_content(kCaptivePage, "text/html");
                return;
            case FaultKind::Drop:
                res.status = 200;
                // Announces 4096 bytes, sends 14 and gives up, so the client sees a connection
                // that ends before the promised length.
                res.set_content_provider(4096, "application/json",
                                         [](size_t, size_t, httplib::DataSink& sink) {
                                             sink.write("{\"status\":200,", 14);
                                             return false;  // closes the connection mid-answer
                                         });
                return;
            case FaultKind::Delay:
                // The lock of the first stage is already released, so other requests are answered
                // while this one sleeps. Afterwards the request goes on normally.
                std::this_thread::sleep_for(std::chrono::duration<double>(options_.delaySeconds));
                break;
            // The remaining kinds change a single route's answer further down, where is() asks for
            // them.
            default:
                break;
        }
    }
    auto is = [&](FaultKind k) { return fault && *fault == k; };

    // Held until the function returns. The methods that lock must not be called from here, because
    // the mutex is not recursive; origin() takes no lock.
    std::lock_guard lock(s.mutex);
    const std::string& path = r.path;
    // Updates and deletions arrive as POST with the intended method in this header; cell creation
    // requires it to be empty.
    std::string override = r.header("X-HTTP-Method-Override").value_or("");
    auto field = [&](const std::string& name) { return r.field(name).value_or(""); };

    // A redirect to the address given as "to".
    if (path == "/redirect") {
        res.status = 302;
        res.set_header("Location", percentDecode(r.query.substr(r.query.find("to=") + 3), false));
        return;
    }

    // Files.
    if (method == "GET" && (path.rfind("/OstrineStandalone/", 0) == 0 || path.rfind("/links/", 0) == 0)) {
        // Looked up by the path as sent, without undoing percent escapes, so setFile() must be
        // given the escaped form.
        auto it = s.files.find(path);
        if (it == s.files.end()) {
            res.status = 404;
            res.set_content("Not Found", "text/plain");
        } else {
            res.set_content(it->second, "text/plain");
        }
        return;
    }

    // Sign-in.
    auto signIn = [&](const std::string& identity, bool singleUse) {
        // A Google code works once and fails with 140 the second time. Apple and Facebook ids pass
        // singleUse as false and may return.
        if (identity.empty() || (singleUse && s.usedCodes.count(identity)))
            return answer.fail(401, 140, "Authentication failed");
        std::string playerId;
        auto known = s.usedCodes.find(identity);
        // A game-service code names its player ("google:gameservice:<player>:<nonce>"): that player signs
        // in as the same one on every device and every run.
        const std::string named = "google:gameservice:";
        // "google:gameservice:p7:n1" has its last colon at 21 and the name starts at 19, which
        // gives "gs-p7". An empty name puts that colon at 19, and the identity is then handled
        // like an ordinary code.
        const size_t nonce = identity.rfind(':');
        if (identity.rfind(named, 0) == 0 && nonce > named.size()) {
            playerId = "gs-" + identity.substr(named.size(), nonce - named.size());
            s.usedCodes[identity] = playerId;
        } else if (known != s.usedCodes.end()) {
            playerId = known->second;
        } else {
            playerId = "player-" + std::to_string(s.nextPlayer++);
            s.usedCodes[identity] = playerId;
        }
        s.players[playerId].id = playerId;
        std::string token = randomHex(s.rng, 16);
        // The fault lets the sign-in succeed with a token that ran out a second ago, so it is the
        // next request with that token that fails.
        int64_t expires = is(FaultKind::ExpiredSignIn) ? s.now() - 1000 : s.now() + options_.tokenLifetimeMs;
        s.tokens[token] = {playerId, expires};
        ordered_json data;
        data["accessToken"] = token;
        data["refreshToken"] = randomHex(s.rng, 16);
        data["expireDate"] = formatDate(expires);
        answer.ok(data);
    };
    // The sign-in routes stand above the X-Game check: this one and Apple's carry the game key as
    // a form field instead.
    if (method == "POST" && path == "/kelvo/api/auth/google") {
        if (field("gameKey") != options_.gameKey)
            return answer.fail(400, 140, "Unknown game");
        return signIn("google:" + field("authCode"), true);
    }
    if (method == "POST" && path == "/kelvo/api/auth/apple") {
        if (field("gameKey") != options_.gameKey)
            return answer.fail(400, 140, "Unknown game");
        return signIn("apple:" + field("playerID"), false);
    }
    if (method == "POST" && path == "/kelvo/api/auth/facebook")
        return signIn("facebook:" + field("userId"), false);
    // Needs neither game nor token. The milliseconds are sent as a string, not as a number.
    if (method == "POST" && path == "/api/common/time") {
        ordered_json data;
        data["time"] = std::to_string(s.now());
        return answer.ok(data);
    }

    if (path == "/storage/upload" && method == "POST") {
        auto form = s.forms.find(field("key"));
        // A part counts as the file when it is named "file" and has a file name.
        const RecordedPart* file = nullptr;
        for (const auto& p : r.parts)
            if (p.name == "file" && !p.fileName.empty())
                file = &p;
        // The key finds the form, and the policy, signature and file name must agree with it.
        // "Content-Type" here is a field of the form, not the request header. Any mismatch gives
        // the same plain 403 without an envelope.
        if (form == s.forms.end() || field("policy") != form->second.policy ||
            field("x-signature") != form->second.signature || !r.field("Content-Type") || !file ||
            file->fileName != form->second.cellId) {
            res.status = 403;
            res.set_content("<Error><Code>AccessDenied</Code></Error>", "application/xml");
            return;
        }
        auto& owner = s.players[form->second.playerId];
        for (auto& c : owner.cells)
            if (c.id == form->second.cellId) {
                // The status is not touched: the cell becomes UPLOADED with the update request
                // that follows.
                c.file = file->content;
                c.filePostedSinceForm = true;
            }
        res.status = 204;
        return;
    }
    const std::string filesPrefix = "/storage/files/";
    if (path.rfind(filesPrefix, 0) == 0 && method == "GET") {
        std::string id = percentDecode(path.substr(filesPrefix.size()), false);
        // Searches the cells of all players, since the address holds the cell id alone and no
        // token is asked for.
        for (const auto& [pid, p] : s.players)
            for (const auto& c : p.cells)
                if (c.id == id && c.file) {
                    res.set_content(is(FaultKind::WrongDownload) ? "not the stored file" : *c.file,
                                    "application/octet-stream");
                    return;
                }
        res.status = 404;
        return;
    }

    const std::string oldFilesPrefix = "/storage/old/";
    if (path.rfind(oldFilesPrefix, 0) == 0 && method == "GET") {
        std::string id = percentDecode(path.substr(oldFilesPrefix.size()), false);
        // Serves bytes of older cells ("old-1") and of controller configurations ("cc-1") alike,
        // as both are kept in oldFiles.
        for (const auto& [pid, p] : s.players)
            if (auto f = p.oldFiles.find(id); f != p.oldFiles.end()) {
                res.set_content(f->second, "application/octet-stream");
                return;
            }
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
    }

    // Requests that name the game.
    if (r.header("X-Game").value_or("") != options_.gameKey)
        return answer.fail(400, 400, "Unknown game");
    if (method == "GET" && path.rfind("/api/common/mailchimp/subscribed/", 0) == 0) {
        std::string mail =
            percentDecode(path.substr(std::string("/api/common/mailchimp/subscribed/").size()), false);
        ordered_json record;
        // To make an address count as subscribed, call setFile() with "/subscribers/" and the
        // address.
        if (s.files.count("/subscribers/" + mail)) {
            record["email_address"] = mail;
            record["status"] = "subscribed";
        } else {
            record["type"] = "about:blank";
            record["title"] = "Resource Not Found";
            record["status"] = "404";
            record["detail"] = "The requested resource could not be found.";
        }
        // The record goes out as a string holding JSON, so a client has to parse data a second
        // time. An unknown address still gets a successful envelope; the 404 is inside the record.
        return answer.ok(record.dump());
    }
    if (method == "GET" && path.rfind("/api/common/update/force/", 0) == 0) {
        std::string rest = path.substr(std::string("/api/common/update/force/").size());
        size_t slash = rest.find('/');
        // The number after the first slash: "android/7" gives 7 and is supported. Without a slash
        // the version is 0, which is answered as unsupported with version 1 to fetch.
        int version = slash == std::string::npos ? 0 : std::atoi(rest.c_str() + slash + 1);
        ordered_json data;
        data["supported"] = version >= 1;
        data["downloadUrl"] = origin() + "/store";
        data["version"] = std::max(version, 1);
        return answer.ok(data);
    }

    // Lobby: answered for anyone (no flow of the app signs in before a match yet).
    if (method == "POST" && path.rfind("/lobby/room/", 0) == 0) {
        std::string what = path.substr(std::string("/lobby/room/").size());
        if (what != "create" && what != "find" && what != "quick_join")
            return answer.fail(404, 404, "Not found");
        // These checks come before a relay token is taken, so a refused request does not use one
        // up.
        if (field("gameId").empty())
            return answer.fail(400, 400, "No game");
        if (what == "find" && field("room").empty())
            return answer.fail(404, 404, "Room not found");
        std::string token;
        // With no configured tokens a random one is made. Configured tokens are given out once
        // each, in order; when they run out the lobby answers 503 instead of repeating one.
        if (options_.relayTokens.empty()) {
            token = randomHex(s.rng, 12);
        } else if (s.nextRelayToken < options_.relayTokens.size()) {
            token = options_.relayTokens[s.nextRelayToken++];
        } else {
            return answer.fail(503, 503, "No relay token left");
        }
        ordered_json data;
        data["domain"] = options_.relayHost;
        data["port"] = options_.relayPort;
        data["token"] = token;
        // Ten minutes ahead, in milliseconds.
        data["expiredTime"] = s.now() + 600000;
        // The fault changes the status inside the envelope to 201; the code and the HTTP status
        // remain 200.
        return answer.envelope(is(FaultKind::Lobby201) ? 201 : 200, 200, "OK", data);
    }

    // Requests that act for a signed-in player.
    std::string auth = r.header("X-Authorization").value_or("");
    std::string token = auth.rfind("Bearer ", 0) == 0 ? auth.substr(7) : "";
    // A storage path that got this far matched none of the routes above. It skips the token check,
    // matches no route below and ends in the final 404, so the routes below can rely on player
    // being set.
    bool storage = path.rfind("/storage/", 0) == 0;
    State::Player* player = nullptr;
    if (!storage) {
        auto t = s.tokens.find(token);
        if (token.empty() || t == s.tokens.end())
            return answer.fail(401, 141, "Token invalid");
        // A token whose expiry equals the current time already counts as expired. Code 142 tells
        // this case apart from 141 for an unknown token.
        if (t->second.expiresMs <= s.now())
            return answer.fail(401, 142, "Token expired");
        player = &s.players[t->second.playerId];
    }
    // The pointer leads into the player's vector and is invalid after a cell is added or removed.
    auto findCell = [&](const std::string& id) -> State::Cell* {
        if (!player)
            return nullptr;
        for (auto& c : player->cells)
            if (c.id == id)
                return &c;
        return nullptr;
    };
    auto nowText = [&] { return formatDate(s.now()); };

    if (path == "/api/games/players/advertising" && method == "POST") {
        player->advertisingIds.push_back(field("advertisingId"));
        return answer.ok("OK");
    }
    if (path == "/api/games/players/me" && method == "GET") {
        ordered_json data;
        data["playerId"] = player->id;
        data["username"] = player->id;
        return answer.ok(data);
    }
    // Reading and writing share this route: only a POST marked as PUT stores a value, and the
    // answer carries the age after that.
    if (path == "/api/games/players/me/age") {
        if (method == "POST" && override == "PUT")
            player->age = std::atoi(field("age").c_str());
        return answer.ok(player->age);
    }
    if (path == "/api/games/cloud/download/cells/data" && method == "GET") {
        ordered_json list = ordered_json::array();
        for (const auto& c : player->cells) {
            ordered_json j;
            j["gameCellId"] = c.id;
            j["dateUpdate"] = c.dateUpdate;
            j["checksum"] = c.checksum;
            // Cells without a file are listed too; their address answers 404 until the bytes have
            // been posted.
            j["url"] = origin() + "/storage/files/" + c.id;
            j["lang"] = c.lang;
            j["cheat"] = c.cheat;
            j["category"] = c.category;
            list.push_back(j);
        }
        return answer.ok(list);
    }
    // First step of a save. The client then asks for the upload header, posts the file to storage
    // and sends an update for the cell.
    if (path == "/api/games/cloud/cells" && method == "POST" && override.empty()) {
        State::Cell c;
        c.id = "cell-" + std::to_string(s.nextCell++);
        c.platformOS = field("platform");
        c.lang = field("lang");
        c.cheat = field("cheat");
        c.category = field("category");
        c.dateCreate = c.dateUpdate = nowText();
        player->cells.push_back(c);
        ordered_json dto = cellDto(c);
        // The cell is stored all the same; just the answer lacks its id.
        if (is(FaultKind::NoCellId))
            dto.erase("gameCellId");
        return answer.ok(dto);
    }
    const std::string cellsPrefix = "/api/games/cloud/cells/";
    if (path.rfind(cellsPrefix, 0) == 0 && method == "POST") {
        std::string id = percentDecode(path.substr(cellsPrefix.size()), false);
        State::Cell* c = findCell(id);
        if (!c)
            return answer.fail(404, 404, "Cell not found");
        if (override == "DELETE") {
            // Built before the erase, because c points into the vector that changes.
            ordered_json dto = cellDto(*c);
            player->cells.erase(player->cells.begin() + (c - player->cells.data()));
            return answer.ok(dto);
        }
        if (override != "PUT")
            return answer.fail(405, 405, "Method not allowed");
        c->checksum = field("checksum");
        c->hoursNumber = std::atoi(field("hoursNumber").c_str());
        c->platformOS = field("platform");
        c->lang = field("lang");
        c->cheat = field("cheat");
        c->category = field("category");
        c->dateUpdate = nowText();
        // Posting the file makes this update report UPLOADED, and so do further updates until a
        // new header is requested. The fault reports NOT_UPLOADED although the file is there.
        c->status = c->filePostedSinceForm && !is(FaultKind::NotUploaded) ? "UPLOADED" : "NOT_UPLOADED";
        return answer.ok(cellDto(*c));
    }
    const std::string headerPrefix = "/api/games/cloud/upload/header/cells/";
    if (path.rfind(headerPrefix, 0) == 0 && method == "GET") {
        std::string id = percentDecode(path.substr(headerPrefix.size()), false);
        State::Cell* c = findCell(id);
        if (!c)
            return answer.fail(404, 404, "Cell not found");
        // Starts a new round: a file posted for an earlier form no longer counts, so an update
        // sent now would report NOT_UPLOADED.
        c->filePostedSinceForm = false;
        State::Form form{id, player->id, randomHex(s.rng, 12), randomHex(s.rng, 16)};
        std::string key = "saves/" + player->id + "/" + id;
        // Replaces any form for the same cell, and an upload with the earlier policy and signature
        // is refused from then on. An upload does not use the form up.
        s.forms[key] = form;
        ordered_json data;
        if (!is(FaultKind::NoActionUrl))
            data["actionUrl"] = origin() + "/storage/upload";
        data["key"] = key;
        data["policy"] = form.policy;
        data["x-signature"] = form.signature;
        return answer.ok(data);
    }
    // The older cloud save.
    if (path == "/api/createGameData" && method == "POST") {
        // Derived from the player id, so creating the data again gives the same id and leaves
        // existing cells in place.
        player->gameDataId = "gd-" + player->id;
        ordered_json d;
        d["_id"] = player->gameDataId;
        d["gameId"] = field("gameInfoId");
        d["userId"] = player->id;
        d["status"] = "ACTIVE";
        return answer.ok(d);
    }
    if (path == "/api/gameDataInfo" && method == "POST") {
        // The list is empty until the game data has been created. gameId repeats what the request
        // sent; it is not stored.
        ordered_json list = ordered_json::array();
        if (!player->gameDataId.empty()) {
            ordered_json d;
            d["_id"] = player->gameDataId;
            d["gameId"] = field("gameInfoId");
            d["userId"] = player->id;
            d["status"] = "ACTIVE";
            list.push_back(d);
        }
        ordered_json data;
        data["datas"] = list;
        return answer.ok(data);
    }
    if (path == "/api/createGameCell" && method == "POST") {
        // The second test matters for a player without game data: a request lacking the field
        // would otherwise compare two empty strings as equal.
        if (field("gameDataId") != player->gameDataId || player->gameDataId.empty())
            return answer.fail(404, 404, "Game data not found");
        ordered_json c;
        c["_id"] = "old-" + std::to_string(s.nextCell++);
        c["gameDataId"] = player->gameDataId;
        c["datePlayUpdate"] = nowText();
        c["fileUrl"] = "";
        c["hoursNumber"] = 0;
        c["flagSaveAmazonS3"] = false;
        player->oldCells.push_back(c);
        return answer.ok(c);
    }
    if (path == "/api/saveGameCell" && method == "POST") {
        for (auto& c : player->oldCells)
            if (c["_id"] == field("gameCellId")) {
                c["hoursNumber"] = std::atoi(field("hoursNumber").c_str());
                c["platformOS"] = field("platformOs");
                // Here the file comes with the save request itself, without a form or a separate
                // update. Its address uses the /storage/old/ route.
                c["fileUrl"] = origin() + "/storage/old/" + c["_id"].get<std::string>();
                c["flagSaveAmazonS3"] = true;
                for (const auto& p : r.parts)
                    if (p.name == "file" && !p.fileName.empty())
                        player->oldFiles[c["_id"].get<std::string>()] = p.content;
                // This answer has its own shape: the id is under "id" instead of "_id", and
                // datePlayUpdate is the current time and is not written back to the cell.
                ordered_json d;
                d["datePlayUpdate"] = nowText();
                d["fileUrl"] = c["fileUrl"];
                d["cellName"] = "save";
                d["id"] = c["_id"];
                return answer.ok(d);
            }
        return answer.fail(404, 404, "Cell not found");
    }
    if (path == "/api/getGameCell" && method == "GET") {
        // The parameter has to be the only one in the query, since the rest of the text after its
        // 11 characters is taken as the id.
        std::string id = r.query.rfind("gameCellId=", 0) == 0 ? percentDecode(r.query.substr(11), false) : "";
        for (const auto& c : player->oldCells)
            if (c["_id"] == id)
                return answer.ok(c);
        return answer.fail(404, 404, "Cell not found");
    }
    if (path == "/api/getGameCellByGameData" && method == "GET") {
        ordered_json data;
        // Returns the player's older cells without looking at which game data was asked for.
        data["datas"] = player->oldCells;
        return answer.ok(data);
    }
    if (path == "/api/deleteGameCell" && method == "POST") {
        auto& cells = player->oldCells;
        auto it = std::find_if(cells.begin(), cells.end(),
                               [&](const ordered_json& c) { return c["_id"] == field("gameCellId"); });
        if (it == cells.end())
            return answer.fail(404, 404, "Cell not found");
        // The bytes go first, while the iterator still gives access to the id.
        player->oldFiles.erase((*it)["_id"].get<std::string>());
        cells.erase(it);
        ordered_json d;
        d["_id"] = player->gameDataId;
        d["gameId"] = "";
        d["userId"] = player->id;
        d["status"] = "ACTIVE";
        return answer.ok(d);
    }
    // Like findCell(), the result points into a vector and must not be kept past a change to it.
    auto findConfig = [&](const std::string& id) -> ordered_json* {
        for (auto& c : player->controllerConfigs)
            if (c["_id"] == id)
                return &c;
        return nullptr;
    };
    if (path == "/api/createControllerConfig" && method == "POST") {
        if (field("gameDataId") != player->gameDataId || player->gameDataId.empty())
            return answer.fail(404, 404, "Game data not found");
        ordered_json c;
        // Its own counter and prefix keep these ids apart from those of cells, which matters
        // because the bytes of both share oldFiles.
        c["_id"] = "cc-" + std::to_string(s.nextConfig++);
        c["gameDataId"] = player->gameDataId;
        c["userId"] = player->id;
        c["status"] = "ACTIVE";
        c["fileUrl"] = "";
        player->controllerConfigs.push_back(c);
        return answer.ok(c);
    }
    if (path == "/api/getControllerConfig" && method == "GET") {
        const std::string key = "controllerConfigId=";
        std::string id = r.query.rfind(key, 0) == 0 ? percentDecode(r.query.substr(key.size()), false) : "";
        if (auto* c = findConfig(id))
            return answer.ok(*c);
        return answer.fail(404, 404, "Controller configuration not found");
    }
    if (path == "/api/updateControllerConfig" && method == "POST") {
        ordered_json* c = findConfig(field("controllerConfigId"));
        const RecordedPart* file = nullptr;
        for (const auto& p : r.parts)
            if (p.name == "file" && !p.fileName.empty())
                file = &p;
        // The configuration is checked before the file, so a request lacking both gets 404 and not
        // 400.
        if (!c)
            return answer.fail(404, 404, "Controller configuration not found");
        if (!file)
            return answer.fail(400, 400, "No file");
        std::string id = (*c)["_id"].get<std::string>();
        // Overwrites earlier bytes. The address depends on the id alone and so stays the same from
        // one update to the next.
        player->oldFiles[id] = file->content;
        (*c)["fileUrl"] = origin() + "/storage/old/" + id;
        return answer.ok(*c);
    }

    // No route matched. This goes out as an envelope with HTTP status 200, unlike the bare 404 for
    // a missing file.
    answer.fail(404, 404, "Not found");
}

}  // namespace testbackend
