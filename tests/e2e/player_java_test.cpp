// The player on a real Java VM (--java jvm) with the stand-in Android classes on its class path.
#include <gtest/gtest.h>

#include <string>

#include "integration/file_text.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

using namespace std::chrono_literals;

struct PlayerRun {
  std::string out;
  std::optional<int> exitCode;
};

PlayerRun Player(const TempDir& tmp, const std::vector<std::string>& java) {
  std::vector<std::string> argv = {HATCHWAY_BINARY_DIR "/apps/hatchway/hatchway", "--persistent",
                                   (tmp / "persistent").string(), "--time-server", "127.0.0.1", "--time-port", "9",
                                   "--log-screen", "--seconds", "1"};
  argv.insert(argv.end(), java.begin(), java.end());
  ChildProcess player(argv, tmp / "player.err");
  PlayerRun run;
  while (auto line = player.ReadLine(60s)) run.out += *line + "\n";
  run.exitCode = player.Stop(0, 60s);
  return run;
}

TEST(PlayerJava, TheLanguageComesFromThePhoneInTheVmNotFromTheEnvironment) {
  TempDir tmp;
  ScopedEnv env;
  env.Set("LC_ALL", "zh_TW.UTF-8");  // what the desktop answers would go by
  // Under the address sanitizer: its leak scan at the end crashes in the Java VM's threads.
  env.Set("ASAN_OPTIONS", "detect_leaks=0");
  const PlayerRun jvm = Player(tmp, {"--java", "jvm", "--class-path", HATCHWAY_BINARY_DIR "/tests/standin-classes"});
  EXPECT_EQ(jvm.exitCode, 0) << jvm.out;
  EXPECT_NE(jvm.out.find("screen text LoadingCanvas/Loading/Text: Loading\n"), std::string::npos) << jvm.out;
  const PlayerRun desktop = Player(tmp, {"--java", "desktop"});
  EXPECT_NE(desktop.out.find("screen text LoadingCanvas/Loading/Text: 加載中\n"), std::string::npos) << desktop.out;
}

TEST(PlayerJava, WithoutAJavaRuntimeItSaysWhatItTriedAndWhatToInstall) {
  TempDir tmp;
  ScopedEnv env;
  env.Set("JAVA_HOME", (tmp / "no-jdk").string());
  const PlayerRun run = Player(tmp, {"--java", "jvm"});
  EXPECT_EQ(run.exitCode, 1);
  const std::string err = ReadText(tmp / "player.err");
  EXPECT_NE(err.find("--java jvm: cannot load the Java VM: " + (tmp / "no-jdk/lib/server/libjvm.so").string()),
            std::string::npos) << err;
  EXPECT_NE(err.find("install default-jdk-headless or set JAVA_HOME"), std::string::npos) << err;
}

}  // namespace
}  // namespace hatchway::test
