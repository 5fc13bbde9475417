#pragma once
// A body kept in a partial file across attempts and runs (WebRequest::ResumeWith): the next
// request asks only for the rest, on the validator the server gave (internal to platform/net).
// Network thread only.
#include <curl/curl.h>

#include <cstdint>
#include <filesystem>

#include "platform/net/web_request_state.h"

namespace hatchway {

// partial's file of the validator ("ETag" value, or "Last-Modified" date).
std::filesystem::path ValidatorFileOf(const std::filesystem::path& partial);

// Before the request goes out: asks for the bytes after those kept (Range, If-Range), counting the
// kept ones as received, or drops a partial that cannot be continued (none kept, no validator,
// as long as the whole body may be). Returns the header list to free with the transfer.
curl_slist* AskForTheRest(WebRequest::State& state, CURL* easy);

// At the first body byte: continues the kept bytes when the server sent the asked-for rest,
// starts the partial file over on any other success, keeps a failure's body in memory and
// the partial file as it is. Notes the validator for a later attempt. False when the file cannot
// be made (the body is then kept in memory).
bool TakeTheAnswer(WebRequest::State& state, CURL* easy, long status);

// After the transfer: an answer that the kept bytes can never continue (416) drops them.
void AfterTransfer(WebRequest::State& state, long status);

}  // namespace hatchway
