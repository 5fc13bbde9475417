#include "platform/net/resumed_body.h"

#include <charconv>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace hatchway {

namespace fs = std::filesystem;
using State = WebRequest::State;

namespace {

std::string ReadValidator(const fs::path& partial) {
  std::ifstream in(ValidatorFileOf(partial), std::ios::binary);
  std::string line;
  std::getline(in, line);
  return line;
}

void Drop(const fs::path& partial) {
  std::error_code ec;
  fs::remove(partial, ec);
  fs::remove(ValidatorFileOf(partial), ec);
}

std::string Header(CURL* easy, const char* name) {
  curl_header* header = nullptr;
  if (curl_easy_header(easy, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || !header) return {};
  return header->value;
}

// "bytes <first>-<last>/<size>" starts at first.
bool RangeStartsAt(const std::string& contentRange, std::uint64_t first) {
  constexpr std::string_view kUnit = "bytes ";
  if (!contentRange.starts_with(kUnit)) return false;
  std::uint64_t start = 0;
  const char* begin = contentRange.data() + kUnit.size();
  const auto [end, ec] = std::from_chars(begin, contentRange.data() + contentRange.size(), start);
  return ec == std::errc() && end != begin && *end == '-' && start == first;
}

// A strong ETag names these very bytes; a weak one (W/) does not, and If-Range takes none.
std::string ValidatorOf(CURL* easy) {
  const std::string etag = Header(easy, "ETag");
  if (!etag.empty() && !etag.starts_with("W/")) return etag;
  return Header(easy, "Last-Modified");
}

}  // namespace

fs::path ValidatorFileOf(const fs::path& partial) { return fs::path(partial.string() + ".validator"); }

curl_slist* AskForTheRest(State& state, CURL* easy) {
  std::error_code ec;
  const auto size = fs::file_size(state.partial, ec);
  const std::string validator = ec ? std::string() : ReadValidator(state.partial);
  // Without the hash to continue, kept bytes could never be told from damaged ones.
  if (ec || size == 0 || size >= state.maxBytes || validator.empty() || !state.hash) {
    Drop(state.partial);
    return nullptr;
  }
  state.kept = size;
  const std::string range = std::to_string(size) + "-";
  curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());  // curl copies it
  curl_slist* headers = curl_slist_append(nullptr, ("If-Range: " + validator).c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  // Progress shows the kept bytes from the start.
  state.received.store(size, std::memory_order_relaxed);
  state.expected.store(static_cast<std::int64_t>(state.maxBytes), std::memory_order_relaxed);
  return headers;
}

bool TakeTheAnswer(State& state, CURL* easy, long status) {
  curl_off_t length = -1;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (status >= 400) {
    // An error page is no part of the bundle.
    state.bodyTarget.clear();
    state.kept = 0;
    state.received.store(0, std::memory_order_relaxed);
    state.expected.store(length > 0 ? length : -1, std::memory_order_relaxed);
    return true;
  }
  bool resumed = status == 206 && state.kept > 0 && RangeStartsAt(Header(easy, "Content-Range"), state.kept);
  if (resumed && !state.hash->UpdateFromFile(state.partial, state.kept)) {
    *state.hash = Sha256();
    resumed = false;
  }
  if (!resumed) {
    state.kept = 0;
    state.received.store(0, std::memory_order_relaxed);
  }
  state.expected.store(length > 0 ? static_cast<std::int64_t>(state.kept) + length : -1, std::memory_order_relaxed);
  try {
    state.bodyFile = std::make_unique<AtomicFile>(state.bodyTarget, state.partial, resumed);
    const std::string validator = ValidatorOf(easy);
    std::error_code ec;
    if (validator.empty()) {
      fs::remove(ValidatorFileOf(state.partial), ec);
    } else {
      // Unsynced, on the network thread's time: one lost or cut only makes the next attempt
      // start over (If-Range then differs).
      std::ofstream out(ValidatorFileOf(state.partial), std::ios::binary | std::ios::trunc);
      out << validator;
      if (!out.flush()) throw std::runtime_error("cannot keep the validator");
    }
  } catch (const std::exception&) {
    state.bodyFile.reset();
    state.bodyTarget.clear();
    state.kept = 0;
    state.received.store(0, std::memory_order_relaxed);
    *state.hash = Sha256();
    return false;
  }
  return true;
}

void AfterTransfer(State& state, long status) {
  if (!state.partial.empty() && status == 416) Drop(state.partial);
}

}  // namespace hatchway
