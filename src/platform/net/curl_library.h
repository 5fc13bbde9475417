#pragma once
// libcurl, loaded by the first HTTP client rather than when a program starts: with the protocol
// and security libraries it brings it is more than half of what the player's loader would map,
// for runs that never fetch (--help) too.
#include <curl/curl.h>

namespace hatchway {

#define HATCHWAY_CURL_FUNCTIONS(X)                                                                     \
  X(easy_cleanup) X(easy_getinfo) X(easy_header) X(easy_init) X(easy_setopt) X(easy_strerror)          \
  X(global_init) X(multi_add_handle) X(multi_cleanup) X(multi_info_read) X(multi_init)                 \
  X(multi_perform) X(multi_poll) X(multi_remove_handle) X(multi_setopt) X(multi_strerror)              \
  X(multi_wakeup) X(slist_append) X(slist_free_all)

struct CurlLibrary {
#define HATCHWAY_CURL_POINTER(name) decltype(&curl_##name) name = nullptr;
  HATCHWAY_CURL_FUNCTIONS(HATCHWAY_CURL_POINTER)
#undef HATCHWAY_CURL_POINTER
};

// Loaded once, kept for the rest of the process; throws std::runtime_error naming what is missing
// when libcurl cannot be loaded.
const CurlLibrary& Curl();

}  // namespace hatchway
