#pragma once
// The fixture content of tests/fixtures/content packed with hatchway-pack into a temporary
// folder, with a fresh signing key: what the server tests serve.
#include <filesystem>
#include <string>

#include "pack/pack.h"
#include "support/temp_dir.h"

namespace hatchway::test {

std::filesystem::path FixtureResources();
std::filesystem::path FixtureLayout();

class PackedFixture {
 public:
  // App versions "1.0" and "2.5" get version files; content version "7".
  PackedFixture();

  PackOptions options;  // as packed
  std::filesystem::path content() const { return dir_ / "out" / "content"; }
  std::filesystem::path package() const { return dir_ / "out" / "package"; }
  std::filesystem::path publicKey() const { return dir_ / "key.pem.pub"; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace hatchway::test
