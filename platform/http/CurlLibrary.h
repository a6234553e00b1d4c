// libcurl, loaded when the first transfer starts instead of with the program: the library and
// what it pulls in (TLS, HTTP/2, SSH, LDAP, Kerberos, IDN, compression) are a third of the
// shared libraries a program would otherwise map before its first statement, and the game
// client starts and reaches its start menu without a transfer.
#pragma once

#include <curl/curl.h>

namespace http {

// The libcurl calls a transfer makes, resolved from the loaded library.
struct CurlCalls {
  CURLcode (*global_init)(long flags);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMcode (*multi_poll)(CURLM* multi, struct curl_waitfd* extra, unsigned int extraCount,
                          int timeoutMs, int* ret);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
  CURLMcode (*multi_cleanup)(CURLM* multi);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
  const char* (*easy_strerror)(CURLcode code);
  void (*easy_cleanup)(CURL* easy);
};

// The loaded library's calls, with curl_global_init done, loading it on the first call (from
// any thread); null when the library or one of its calls cannot be had.
const CurlCalls* CurlLibrary();

}  // namespace http
