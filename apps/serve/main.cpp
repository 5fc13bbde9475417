// hatchway-serve: serves a content folder on 127.0.0.1 until SIGINT or SIGTERM (see
// content_server.h). The first line of standard output is the base URL.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "serve/content_server.h"

// Returns 2 for a malformed fault rule, 1 when the server cannot listen and 0 after a stop signal;
// command-line errors return CLI11's own code.
int main(int argc, char** argv) {
  CLI::App cli{"Serves a Hatchway content folder over HTTP on 127.0.0.1 and prints its URL on the first line. "
               "Answers /rs_<32 hex>_re/<appver>.dat with <appver>.dat. Faults for tests match request paths by "
               "glob pattern (\"*\" also crosses \"/\"), e.g. '/res/*' or '*.ab'."};
  hatchway::ServeOptions o;
  // These hold a number and a pattern in one text, so they are kept raw until the command line is
  // read. The truncate, close and reset options are bare patterns and go straight into o.faults.
  std::vector<std::string> delays, statuses, cuts, stalls;
  cli.add_option("content", o.root, "content folder (hatchway-pack's <out>/content)")
      ->required()
      ->check(CLI::ExistingDirectory);
  cli.add_option("--port", o.port, "port on 127.0.0.1; 0 picks a free one")->capture_default_str()->check(
      CLI::Range(0, 65535));
  cli.add_option("--delay", delays, "wait MS milliseconds before answering (paths matching PATTERN; repeatable)")
      ->type_name("MS[:PATTERN]");
  cli.add_option("--status", statuses, "answer paths matching PATTERN with error status CODE (repeatable)")
      ->type_name("CODE:PATTERN");
  cli.add_option("--truncate", o.faults.truncate,
                 "announce the full length, send half the body, close (repeatable)")
      ->type_name("PATTERN");
  cli.add_option("--close", o.faults.close, "announce the full length, close before the body (repeatable)")
      ->type_name("PATTERN");
  cli.add_option("--reset", o.faults.reset,
                 "announce the full length, send half the body, reset the connection (RST) (repeatable)")
      ->type_name("PATTERN");
  cli.add_option("--cut-after", cuts,
                 "announce the full length, send the first BYTES of the body (of a range's too), close (repeatable)")
      ->type_name("BYTES:PATTERN");
  cli.add_option("--stall-after", stalls,
                 "send the first BYTES of the body, then nothing more until the server stops (repeatable)")
      ->type_name("BYTES:PATTERN");
  cli.add_flag("--verbose", o.verbose,
               "log one line per request to standard error, with the range asked for and the body bytes sent");
  // The bound variables are filled here; on an error or --help the macro prints the message and
  // returns from main.
  CLI11_PARSE(cli, argc, argv);

  try {
    for (const auto& d : delays) o.faults.delays.push_back(hatchway::FaultRules::ParseDelay(d));
    for (const auto& s : statuses) o.faults.statuses.push_back(hatchway::FaultRules::ParseStatus(s));
    for (const auto& c : cuts) o.faults.cutAfter.push_back(hatchway::FaultRules::ParseCut(c, "--cut-after"));
    for (const auto& c : stalls) o.faults.stallAfter.push_back(hatchway::FaultRules::ParseCut(c, "--stall-after"));
  } catch (const std::invalid_argument& e) {
    std::cerr << "hatchway-serve: " << e.what() << "\n";
    return 2;
  }

  // Blocked before the server threads start, so only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit this mask, and sigwait needs its signals blocked. Otherwise SIGINT's default
  // action would end the process before Stop runs.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // The server takes its own copy of o, so the rules must be complete by now.
  hatchway::ContentServer server(o);
  try {
    server.Start();
  } catch (const std::runtime_error& e) {
    std::cerr << "hatchway-serve: " << e.what() << "\n";
    return 1;
  }
  // Printed only after Start, when the port picked for --port 0 is known and connections are
  // accepted.
  std::printf("%s\n", server.url().c_str());
  // Standard output to a pipe is fully buffered, so without the flush a program waiting for the
  // URL would not get it until exit.
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  // The destructor calls Stop again, which then finds no thread left to join.
  server.Stop();
  return 0;
}
