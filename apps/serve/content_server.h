#pragma once
// The development content server: serves a content folder (what hatchway-pack writes to
// <out>/content) over HTTP on 127.0.0.1. Any /rs_<32 lower-case hex digits>_re/<appver>.dat is
// answered with the version file <appver>.dat at the top of the folder, whatever the digits.
// Paths that climb out of the folder get 400; missing files, folders, hidden names (a part
// starting with ".") and symbolic links below the folder 404. One byte range is answered with 206
// and Content-Range, a start past the end with 416, as nginx does; an If-Range that names
// neither the file's ETag nor its Last-Modified gets the whole file. Every answer carries
// Content-Length and files are streamed from disk.
#include <filesystem>
#include <memory>
#include <string>

#include "serve/fault_rules.h"

namespace hatchway {

struct ServeOptions {
  std::filesystem::path root;
  int port = 0;  // 0: any free port
  bool verbose = false;  // one line per request on stderr
  FaultRules faults{};
};

class ContentServer {
 public:
  explicit ContentServer(ServeOptions options);
  ~ContentServer();  // Stop()
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Binds and serves on background threads; throws std::runtime_error when the port cannot be
  // bound. Connections are accepted as soon as it returns.
  void Start();
  // Ends waiting delays, finishes running requests and joins the threads.
  void Stop();

  int port() const;
  // "http://127.0.0.1:<port>", the base URL for http.dat.
  std::string url() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace hatchway
