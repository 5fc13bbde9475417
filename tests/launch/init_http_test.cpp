// Reading the server list "http.dat" through a real file:// request.
#include "boot_fixture.h"
#include "platform/scene/scene_object.h"

namespace hatchway::test {
namespace {

// Runs InitHttp alone on a disabled Main and checks how it sorts the lines of "http.dat". Each row
// writes its text into the package, steps frames until the routine is done and compares the URL
// list, the list of the other lines and the chosen URL.
class InitHttpTest : public BootFixture {
 protected:
  // Runs InitHttp alone on a Main of a bare object, with the package's http.dat as given.
  Main& Read(const std::optional<std::string>& text) {
    if (text) WritePackageFile("http.dat", *text);
    Start();
    auto* main = SceneObject::Create("Launcher")->AddComponent<Main>();
    main->enabled = false;  // no start sequence: just the reader
    auto h = main->StartCoroutine(main->InitHttp());
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(StepUntil([&] { return h.done(); }));
    return *main;
  }
};

using Lines = std::vector<std::string>;

TEST_F(InitHttpTest, TableOfServerLists) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    Lines urls;
    // Absent when the file is missing, which differs from a file of white space, whose list holds
    // one empty name.
    std::optional<Lines> files;
  };
  const Case cases[] = {
      {"header dropped", "servers\nhttp://a.example/cdn\nb1.ab\nb2.ab", {"http://a.example/cdn"}, Lines{"b1.ab", "b2.ab"}},
      {"url as first line kept", "https://a.example\nb1.ab", {"https://a.example"}, Lines{"b1.ab"}},
      {"urls between bundle names", "h\nb1.ab\nhttp://a.x\nb2.ab\nhttps://b.x\nb3.ab",
       {"http://a.x", "https://b.x"}, Lines{"b1.ab", "b2.ab", "b3.ab"}},
      {"capitals are no url", "h\nHTTP://a.x\nhttp://b.x", {"http://b.x"}, Lines{"HTTP://a.x"}},
      {"leading blank is no url", "h\n http://a.x\nhttp://b.x", {"http://b.x"}, Lines{" http://a.x"}},
      {"file trimmed, inner empty lines kept", "  \n\thttp://a.x\n\nb.ab\n  \n", {"http://a.x"}, Lines{"", "b.ab"}},
      {"CR LF", "h\r\nhttp://a.x\r\nb.ab\r\n", {"http://a.x"}, Lines{"b.ab"}},
      {"only white space", " \r\n\t \n", {}, Lines{""}},
      {"missing file", std::nullopt, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Main& main = Read(c.text);
    EXPECT_EQ(main.httpUrlList, c.urls);
    EXPECT_EQ(main.streamingAssetsFileList, c.files);
    // The first URL in file order is chosen, and none when the list is empty.
    EXPECT_EQ(main.httpUrl, c.urls.empty() ? std::nullopt : std::optional<std::string>(c.urls.front()));
    TearDown();
    // Takes the old "http.dat" away; otherwise the "missing file" row would read the text of the
    // row before it.
    std::filesystem::remove_all(tmp / "package");
    SetUp();
  }
}

}  // namespace
}  // namespace hatchway::test
