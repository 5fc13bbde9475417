#pragma once
// What an ad load asks for. Every caller sends the default request, without options.
namespace hatchway {

struct AdRequest {};

}  // namespace hatchway
