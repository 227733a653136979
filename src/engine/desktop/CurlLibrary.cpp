/*
 * Loads the curl library at run time and fills a table of function pointers from it, so the
 * program can start without it. Shared builds the one common table and then runs curl's global
 * initialisation. Failures along the way are kept as text in error_ instead of being thrown, so
 * callers have to check ok() before using a pointer.
 */
#include "engine/desktop/CurlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace engine {

const CurlLibrary& CurlLibrary::Shared() {
    // Loaded and initialised at most once, on first use, however many senders and threads ask.
    static CurlLibrary shared(kFile);
    // A second static, because initialising needs the loaded table. The language runs each
    // initialiser once and makes other threads wait for it, so a failure is kept and not tried
    // again.
    static const bool initialised = [] {
        if (!shared.ok()) return false;
        if (CURLcode code = shared.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
            shared.error_ =
                std::string(kFile) + " could not be initialised (" + shared.easy_strerror(code) + ")";
        return shared.ok();
    }();
    static_cast<void>(initialised);
    return shared;
}

CurlLibrary::CurlLibrary(const char* file) {
    // No unmapping, even when the last handle closes: see the header.
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // dlerror may return null, which must not be appended to a string.
    if (!handle_) {
        const char* why = dlerror();
        error_ = std::string(file) + " could not be loaded (" + (why ? why : "no reason given") + ")";
        return;
    }
    // The first missing name ends the search: later calls return at once, so error_ names that one
    // and the remaining pointers are not filled in. The handle stays open for the destructor to
    // close.
    auto resolve = [&](auto& function, const char* name) {
        if (!error_.empty()) return;
        dlerror();
        void* address = dlsym(handle_, name);
        if (!address) {
            error_ = std::string(file) + " has no " + name;
            return;
        }
        // The address takes the type of the field it is stored in. The compiler cannot check that
        // against the name, so each pair below must match.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
    };
    resolve(global_init, "curl_global_init");
    resolve(easy_strerror, "curl_easy_strerror");
    resolve(easy_init, "curl_easy_init");
    resolve(easy_cleanup, "curl_easy_cleanup");
    resolve(easy_reset, "curl_easy_reset");
    resolve(easy_setopt, "curl_easy_setopt");
    resolve(easy_getinfo, "curl_easy_getinfo");
    resolve(multi_init, "curl_multi_init");
    resolve(multi_cleanup, "curl_multi_cleanup");
    resolve(multi_add_handle, "curl_multi_add_handle");
    resolve(multi_remove_handle, "curl_multi_remove_handle");
    resolve(multi_perform, "curl_multi_perform");
    resolve(multi_poll, "curl_multi_poll");
    resolve(multi_wakeup, "curl_multi_wakeup");
    resolve(multi_info_read, "curl_multi_info_read");
    resolve(slist_append, "curl_slist_append");
    resolve(slist_free_all, "curl_slist_free_all");
    resolve(url, "curl_url");
    resolve(url_cleanup, "curl_url_cleanup");
    resolve(url_set, "curl_url_set");
    resolve(url_get, "curl_url_get");
    resolve(free_text, "curl_free");
}

CurlLibrary::~CurlLibrary() {
    // Null when loading failed, and then there is nothing to close.
    if (handle_) dlclose(handle_);
}

}  // namespace engine
