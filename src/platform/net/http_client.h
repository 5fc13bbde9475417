#pragma once
// HTTP (and file://) GETs on one network thread with a curl multi handle. The main thread only
// creates, sends, polls and aborts requests; it never waits for the network.
#include <memory>
#include <string>

#include "platform/net/web_request.h"

namespace hatchway {

class HttpClient {
 public:
  HttpClient();   // starts the network thread
  ~HttpClient();  // aborts what is running and joins the thread
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A new request, not yet sent.
  WebRequestPtr Get(const std::string& url);

  struct Impl;

 private:
  friend class WebRequest;
  std::shared_ptr<Impl> impl_;  // requests hold it weakly, so they may outlive the client
};

}  // namespace hatchway
