// hatchway-pack: builds bundles, manifest, version files and package files (see pack.h).
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <iostream>

#include "pack/module_signer.h"
#include "pack/pack.h"
#include "pack/watch.h"

namespace {

using hatchway::PackProgress;

std::atomic<bool> stopWatching{false};

void StopWatching(int) { stopWatching = true; }

// Redraws one line in place by starting with a carriage return. It needs done to be no more than
// total, or width - filled would wrap round to a huge count.
void PrintBar(const PackProgress& p) {
  constexpr std::size_t width = 30;
  // Multiplied before dividing, as 7 / 20 alone would be 0: step 7 of 20 fills 30 * 7 / 20 = 10
  // places and leaves 20 dashes. A total of 0 shows a full bar instead of dividing by zero.
  const std::size_t filled = p.total ? width * p.done / p.total : width;
  std::string line = "\r[" + std::string(filled, '#') + std::string(width - filled, '-') + "] " +
                     std::to_string(p.done) + "/" + std::to_string(p.total) + " " + p.step;
  // Pad over the tail of a longer previous line.
  if (line.size() < 100) line.resize(100, ' ');
  std::fputs(line.c_str(), stdout);
  // Only the last step ends the line, so what is printed next does not land on the bar.
  if (p.done == p.total) std::fputc('\n', stdout);
  std::fflush(stdout);
}

// For output that goes to a file or a pipe, where carriage returns would run all the steps
// together. The flush lets a reader follow the progress as it happens.
void PrintLine(const PackProgress& p) {
  std::printf("[%zu/%zu] %s\n", p.done, p.total, p.step.c_str());
  std::fflush(stdout);
}

// The high half of each byte comes first and leading zeros stay, so 10 gives "0a" and the 32 bytes
// always give 64 digits.
std::string Hex(const std::array<std::uint8_t, 32>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Builds the content of a Hatchway game: bundles, manifest, version files, http.dat and "
               "manifest_version.dat, with the game code module signed.\n"
               "Writes <out>/content/ (what the content server serves) and <out>/package/ (what the app ships)."};
  hatchway::PackOptions o;
  std::string genKey;
  cli.add_option("--gen-key", genKey,
                 "create a development key pair instead of packing: the private key at FILE, the public key at "
                 "FILE.pub (PEM); refuses to overwrite")
      ->type_name("FILE");
  cli.add_option("--resources", o.resources, "resources folder (asset paths are relative to it)")->type_name("DIR");
  cli.add_option("--layout", o.layout,
                 "bundle layout (JSON: the bundles, their assets, levels and dependencies, and which ship in the "
                 "package; docs/content-layout.md)")
      ->type_name("FILE");
  cli.add_option("--out", o.out, "output folder")->type_name("DIR");
  cli.add_option("--version", o.version, "content version (names res/manifest_<version>.dat)");
  cli.add_option("--app-version", o.appVersions, "app version to write a version file <appver>.dat for (repeatable)")
      ->type_name("V");
  cli.add_option("--server", o.servers, "content server base URL for http.dat, without trailing / (repeatable)")
      ->type_name("URL");
  cli.add_option("--server-name", o.serverName, "server name, line 2 of the version files")->capture_default_str();
  cli.add_option("--sign-key", o.signingKey, "Ed25519 private key (PEM) that signs the game code module dll.bytes and the bundle hash list "
                 "res/manifest_<version>.hashes; without it no list is written")
      ->type_name("FILE");
  cli.add_flag("--content-names", o.contentNames,
               "name each bundle by its content, <name>.<digest>.ab, so that a changed bundle gets a new name and "
               "players fetch only what changed");
  bool watch = false;
  cli.add_flag("--watch", watch,
               "pack, then pack again whenever a file under the resources folder or the layout changes, each time "
               "into a new content version <version>.<n>, and print what changed (implies --content-names); "
               "until interrupted");
  CLI11_PARSE(cli, argc, argv);
  // Past a file-size limit a write must fail and be reported, with the output left as it was;
  // the signal would end the program on the spot and leave its temporary files.
  ::signal(SIGXFSZ, SIG_IGN);

  try {
    if (!genKey.empty()) {
      const auto raw = hatchway::GenerateSigningKey(genKey, genKey + ".pub");
      std::printf("private key: %s\npublic key: %s.pub\npublic key (raw, hex): %s\n", genKey.c_str(), genKey.c_str(),
                  Hex(raw).c_str());
      return 0;
    }
    std::string missing;
    if (o.resources.empty()) missing += " --resources";
    if (o.layout.empty()) missing += " --layout";
    if (o.out.empty()) missing += " --out";
    if (o.version.empty()) missing += " --version";
    if (o.appVersions.empty()) missing += " --app-version";
    if (!missing.empty()) {
      std::cerr << "hatchway-pack: missing option(s):" << missing << "\nRun with --help for more information.\n";
      return 2;
    }
    const bool terminal = ::isatty(STDOUT_FILENO);
    if (watch) {
      ::signal(SIGINT, StopWatching);
      ::signal(SIGTERM, StopWatching);
      return hatchway::WatchAndPack(o, stopWatching, terminal ? hatchway::PackProgressFn(PrintBar) : nullptr);
    }
    const auto written = hatchway::Pack(o, terminal ? PrintBar : PrintLine);
    if (o.signingKey.empty()) {
      std::fprintf(stderr, "hatchway-pack: no --sign-key: no bundle hash list written; players refuse this content "
                           "unless they allow unverified content\n");
    }
    if (written.empty()) {
      std::printf("nothing changed in %s (content version %s)\n", o.out.c_str(), o.version.c_str());
    } else {
      std::printf("wrote %zu files to %s (content version %s)\n", written.size(), o.out.c_str(), o.version.c_str());
    }
    return 0;
  } catch (const std::exception& e) {
    // A PackError, or out of memory or a failing folder: the output is left as it was all the same.
    std::cerr << "hatchway-pack: error: " << e.what() << "\n";
    return 1;
  }
}
