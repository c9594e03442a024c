/*
 * Sends one GET or POST to the update server through libcurl and copies the answer into a fixed
 * buffer supplied by the caller. HttpRequest builds an easy handle from the current settings and
 * runs it through Perform on a private multi handle, so the client's stop token can cut the
 * transfer short. When nothing was sent, it retries once through the environment's proxy. Failures
 * are kept in m_lastError and m_lastErrorText; InitHttpClient clears both and restores the default
 * settings. WriteBody fills a ResponseSink, and AddExtraCa extends OpenSSL's trust store from a
 * PEM file while TLS is being set up.
 */
#include "update/HttpClient.h"

#include "platform/ReadFileChecked.h"
#include "update/ProxyEnvironment.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// These deleters let unique_ptr release curl handles and header lists on every return path of
// HttpRequest.
struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlEasy = std::unique_ptr<CURL, EasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, MultiDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, SlistDeleter>;

constexpr std::string_view kAcceptHeader = "Accept:application/prs.Mirva.v1+json";
constexpr std::string_view kContentTypeHeader = "Content-Type: application/x-www-form-urlencoded";
// How often a waiting request looks at its stop token when nothing wakes it.
constexpr int kPollMilliseconds = 200;

// curl_global_init runs once per process, whichever request thread gets here first; later calls
// only wait on the flag.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Each byte goes through unsigned char so that bytes above 0x7F never reach toupper as negative
// values; "post" becomes "POST".
std::string Upper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// buffer is the caller's room and used is the number of bytes stored so far; HttpRequest resets
// used before a retry.
struct ResponseSink {
    std::span<uint8_t> buffer;
    size_t used = 0;
};

// Copies what fits; once the buffer is full the transfer is ended.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto& sink = *static_cast<ResponseSink*>(user);
    const size_t bytes = size * count;
    // Example: with a 100-byte buffer, 90 used and a 30-byte chunk, 10 bytes are stored and 30 is
    // still reported as handled, so curl goes on. The next non-empty chunk finds no room and ends
    // the transfer with a write error.
    const size_t room = sink.buffer.size() - sink.used;
    if (room == 0)
        return bytes == 0 ? 0 : CURL_WRITEFUNC_ERROR;
    const size_t take = std::min(room, bytes);
    std::memcpy(sink.buffer.data() + sink.used, data, take);
    sink.used += take;
    return bytes;
}

// Adds the certificates of a PEM file to the ones OpenSSL already trusts.
CURLcode AddExtraCa(CURL*, void* sslContext, void* user)
{
    const auto& file = *static_cast<const std::string*>(user);
    // The file is read with a size cap, so a file that is too large or unreadable makes the TLS
    // setup fail with CURLE_SSL_CACERT_BADFILE.
    const FileReadResult pem = ReadFileChecked(file, HttpClientSettings::kMaxCaFileBytes);
    if (!pem.Ok())
        return CURLE_SSL_CACERT_BADFILE;
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(pem.text.data(), static_cast<int>(pem.text.size())), BIO_free);
    if (!bio)
        return CURLE_SSL_CACERT_BADFILE;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    int added = 0;
    // Every certificate in the PEM text is offered to the store. The handshake goes ahead only
    // when at least one of them was added.
    while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, cert) == 1)
            ++added;
        X509_free(cert);
    }
    // Clearing the queue keeps that end-of-file entry from being seen by the OpenSSL calls that
    // follow on this thread.
    ERR_clear_error();  // the end of the file reads as an error
    return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// Runs the transfer on a multi handle so that a stop request ends it at once.
CURLcode Perform(CURL* easy, const std::stop_token& stop)
{
    // A fresh multi handle is made for each call. The easy handle is removed from it before
    // returning, so the caller can run the same handle a second time.
    const CurlMulti multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    // The result stays "aborted by callback" when the loop exits on a stop request, so a stopped
    // request reports that code.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    {
        // While this callback lives, a stop request from another thread wakes curl_multi_poll at
        // once instead of after up to 200 ms.
        const std::stop_callback wake(stop, [&] { curl_multi_wakeup(multi.get()); });
        for (;;) {
            if (stop.stop_requested())
                break;
            int running = 0;
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            // A running count of 0 means the transfer has ended; its result is taken from the
            // CURLMSG_DONE message.
            if (running == 0) {
                int left = 0;
                while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
                    if (message->msg == CURLMSG_DONE)
                        result = message->data.result;
                break;
            }
            // This waits for socket activity, a wakeup or 200 ms, then loops back to test the stop
            // token again.
            curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
        }
    }
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

// Rounds up to whole seconds for CURLOPT_LOW_SPEED_TIME: 1 ms gives 1, 30000 ms gives 30, and
// 30001 ms gives 31.
long Seconds(std::chrono::milliseconds limit)
{
    return static_cast<long>((limit.count() + 999) / 1000);
}

} // namespace

// m_settings starts as a copy of the defaults, and InitHttpClient copies them back. The stop token
// is handed to every Perform call.
HttpClient::HttpClient(HttpClientSettings defaults, std::stop_token stop)
    : m_defaults(std::move(defaults)), m_settings(m_defaults), m_stop(std::move(stop))
{
}

void HttpClient::InitHttpClient()
{
    m_settings = m_defaults;
    m_lastError = 0;
    m_lastErrorText.clear();
}

std::string HttpClient::LastErrorText() const
{
    return m_lastErrorText;
}

// Returns -1 with m_lastError set when the request cannot be built or started. Returns 0 when it
// failed before any body byte arrived; the buffer then begins with kNoLinkServer. Otherwise it
// returns the number of body bytes stored, which never exceeds the buffer even when the server
// sent more.
int HttpClient::HttpRequest(std::string_view method, const std::string& url, std::span<const uint8_t> body,
    std::span<uint8_t> response, bool useNamedProxy)
{
    auto fail = [&](uint32_t code, std::string text) {
        m_lastError = code;
        m_lastErrorText = std::move(text);
        return -1;
    };
    if (url.empty())
        return fail(kErrorEmptyUrl, "no update server address is set");
    // The method is compared without regard to case; only GET and POST pass.
    const std::string verb = Upper(method);
    if (verb != "GET" && verb != "POST")
        return fail(kErrorBadMethod, "unsupported request method " + std::string(method));

    GlobalInit();
    const CurlEasy easy(curl_easy_init());
    if (!easy)
        return fail(kErrorNoClient, "the HTTP client could not be started");
    CURL* h = easy.get();
    // Only failures are recorded, so the code and text of the last failing call survive; a later
    // success never clears them.
    auto record = [&](CURLcode code) {
        if (code != CURLE_OK) {
            m_lastError = static_cast<uint32_t>(code);
            m_lastErrorText = curl_easy_strerror(code);
        }
    };

    // NOSIGNAL stops libcurl from using signals for its timeouts, which matters in a program with
    // several threads.
    record(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
    // A stopped request leaves a name lookup that is still running to end on
    // its own (it frees itself) instead of waiting for the resolver's answer,
    // which can take the resolver's whole time limit.
    record(curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L));
    // Only http and https are allowed, whatever scheme the URL names.
    record(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
    record(curl_easy_setopt(h, CURLOPT_URL, url.c_str()));
    record(curl_easy_setopt(h, CURLOPT_USERAGENT, m_settings.userAgent.c_str()));
    if (m_settings.connectTimeout.count() > 0)
        record(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeout.count())));
    // A request that moves no byte for the send or receive limit has stalled.
    const auto stall = std::max(m_settings.sendTimeout, m_settings.receiveTimeout);
    // With the default limits of 30000 ms each, a transfer that moves less than 1 byte per second
    // for 30 s is aborted.
    if (stall.count() > 0) {
        record(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L));
        record(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, Seconds(stall)));
    }
    // Both the peer certificate and the host name (mode 2) are checked on every request.
    record(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
    record(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
    if (!m_settings.extraCaFile.empty()) {
        // The callback receives a pointer to m_settings.extraCaFile, which stays alive for the
        // whole of HttpRequest.
        record(curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, AddExtraCa));
        record(curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &m_settings.extraCaFile));
    }

    // Content-Length is sent even for a GET. The empty "Expect:" header stops curl from adding
    // "Expect: 100-continue" and waiting for the server's go-ahead.
    const std::string contentLength = "Content-Length: " + std::to_string(body.size());
    curl_slist* headers = nullptr;
    for (const std::string_view header : {std::string_view(contentLength), kContentTypeHeader, kAcceptHeader,
             std::string_view("Expect:")}) {
        curl_slist* grown = curl_slist_append(headers, std::string(header).c_str());
        // If an append fails, the headers built so far are kept and the error is recorded; the
        // request still goes ahead.
        if (!grown) {
            record(CURLE_OUT_OF_MEMORY);
            break;
        }
        headers = grown;
    }
    // The list is freed when HttpRequest returns, after both possible Perform calls.
    const CurlSlist headerList(headers);
    record(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get()));

    static const char kNoBody[] = "";
    // A POST without a body gets a zero-length string instead of a null pointer.
    const char* bodyData = body.empty() ? kNoBody : reinterpret_cast<const char*>(body.data());
    if (verb == "POST") {
        record(curl_easy_setopt(h, CURLOPT_POST, 1L));
    } else if (!body.empty()) {
        // Setting POSTFIELDS for a GET with a body would turn it into a POST; the custom request
        // keeps the method name GET.
        record(curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET"));
    }
    if (verb == "POST" || !body.empty()) {
        record(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
        record(curl_easy_setopt(h, CURLOPT_POSTFIELDS, bodyData));
    }

    // The room is capped at INT_MAX bytes because the count of stored bytes is returned as int.
    const std::span<uint8_t> room = response.first(std::min<size_t>(response.size(), INT_MAX));
    ResponseSink sink{room};
    record(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody));
    record(curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink));

    // First directly (or through the named proxy), then through the proxy of
    // the environment when the request could not be sent.
    std::string proxy;
    // The named proxy and its credentials are used only when the caller asks for them. Otherwise
    // proxy stays empty, and an empty CURLOPT_PROXY makes curl use no proxy, not even one from the
    // environment.
    if (useNamedProxy && !m_settings.namedProxy.empty()) {
        proxy = m_settings.namedProxy;
        if (!m_settings.proxyUserName.empty())
            record(curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, m_settings.proxyUserName.c_str()));
        if (!m_settings.proxyPassword.empty())
            record(curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, m_settings.proxyPassword.c_str()));
    }
    record(curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str()));
    CURLcode result = Perform(h, m_stop);
    long requestBytes = 0;
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestBytes);
    // A request size of 0 means no request byte was sent, so a retry cannot deliver the body
    // twice. A stopped request is never retried.
    if (result != CURLE_OK && requestBytes == 0 && !m_stop.stop_requested()) {
        const std::string fallback = ProxyFromEnvironment(url);
        // The retry happens only when the environment names a proxy different from the one just
        // tried. An empty NOPROXY excludes no host, so this proxy is really used.
        if (!fallback.empty() && fallback != proxy) {
            // The first attempt's error is recorded here; it remains in m_lastError if the retry
            // succeeds, and it is replaced if the retry fails.
            record(result);
            record(curl_easy_setopt(h, CURLOPT_PROXY, fallback.c_str()));
            record(curl_easy_setopt(h, CURLOPT_NOPROXY, ""));
            // Bytes stored by the failed attempt are dropped, so the retry's body starts at the
            // beginning of the buffer.
            sink.used = 0;
            result = Perform(h, m_stop);
        }
    }
    record(result);

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);  // read, not used further

    // Nothing came back from a request that failed: the server was not reached
    // or did not answer in time.
    if (result != CURLE_OK && sink.used == 0) {
        // The marker is cut to the buffer's size: a smaller buffer gets only its first bytes, and
        // an empty one gets none.
        const size_t marker = std::min(room.size(), kNoLinkServer.size());
        std::memcpy(room.data(), kNoLinkServer.data(), marker);
        return 0;
    }
    // A failed transfer that stored some bytes still returns their count; its error stays in
    // m_lastError.
    return static_cast<int>(sink.used);
}
