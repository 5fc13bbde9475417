/*
 * Finds the fixture sources under the source tree and, in the constructor, writes a key pair
 * before filling the options and calling Pack, because those options name a key file that has to
 * exist by then.
 */
#include "integration/packed_fixture.h"

#include "pack/module_signer.h"

namespace hatchway::test {

std::filesystem::path FixtureResources() {
  return std::filesystem::path(HATCHWAY_SOURCE_DIR) / "tests/fixtures/content/resources";
}
std::filesystem::path FixtureLayout() { return std::filesystem::path(HATCHWAY_SOURCE_DIR) / "tests/fixtures/content/layout.json"; }

PackedFixture::PackedFixture() {
  GenerateSigningKey(dir_ / "key.pem", dir_ / "key.pem.pub");
  options.resources = FixtureResources();
  options.layout = FixtureLayout();
  options.out = dir_ / "out";
  options.version = "7";
  options.appVersions = {"1.0", "2.5"};
  options.servers = {"http://127.0.0.1:1", "https://cdn.example.com/game"};
  options.signingKey = dir_ / "key.pem";
  Pack(options);
}

}  // namespace hatchway::test
