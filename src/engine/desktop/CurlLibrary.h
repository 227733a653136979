#pragma once

#include <curl/curl.h>

#include <string>

namespace engine {

// libcurl, mapped only once a sender has somewhere to post: a game that sends nothing never
// loads it, nor the TLS, Kerberos, LDAP and SSH libraries it brings along (about 5 MB of
// resident pages in a window that otherwise holds 35). The functions the sender calls,
// resolved once; the code is never unmapped, since its TLS libraries leave exit handlers
// behind that point into it.
class CurlLibrary {
public:
    // The OpenSSL flavour's soname, which the runtime package libcurl4 installs: the
    // development package's unversioned link is not needed to run.
    static constexpr const char* kFile = "libcurl.so.4";

    // The process's libcurl, loaded and globally initialised on the first call; error() says
    // why when it cannot be used, and then nothing may be sent.
    static const CurlLibrary& Shared();

    // Loads `file` and resolves every function below, without initialising it. Not ok when the
    // file or one of the functions is missing.
    explicit CurlLibrary(const char* file);
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    CURLcode (*global_init)(long flags) = nullptr;
    const char* (*easy_strerror)(CURLcode code) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL* easy) = nullptr;
    void (*easy_reset)(CURL* easy) = nullptr;
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_cleanup)(CURLM* multi) = nullptr;
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multi_perform)(CURLM* multi, int* running) = nullptr;
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs,
                            int* ready) = nullptr;
    CURLMcode (*multi_wakeup)(CURLM* multi) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left) = nullptr;
    curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
    void (*slist_free_all)(curl_slist* list) = nullptr;
    CURLU* (*url)() = nullptr;
    void (*url_cleanup)(CURLU* url) = nullptr;
    CURLUcode (*url_set)(CURLU* url, CURLUPart part, const char* text, unsigned flags) = nullptr;
    CURLUcode (*url_get)(const CURLU* url, CURLUPart part, char** text, unsigned flags) = nullptr;
    void (*free_text)(void* text) = nullptr;  // curl_free

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace engine
