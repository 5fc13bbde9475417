// The toggle driven by taps fed through the event system, and by code.
#include "platform/ui/toggle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/ui_screen.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;

class ToggleTest : public ::testing::Test {
 protected:
  // A 200 x 100 toggle at (100, 100) with a check mark inside it.
  ToggleTest() {
    auto* box = ui.Box("Sound", 100, 100, 200, 100);
    // Positions are screen coordinates even for a child: the mark covers 110 to 150 both ways, so
    // a tap at (130, 130) lands on it.
    check = ui.Box("Check", 110, 110, 40, 40, box)->gameObject()->GetComponent<Image>();
    toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->graphic = check;
    toggle->onValueChanged += EventOf<bool>::Listener::From([this](bool on) { seen.push_back(on); });
  }

  test::UiScreen ui;
  Image* check;
  Toggle* toggle;
  std::vector<bool> seen;
};

TEST_F(ToggleTest, ATapFlipsItAndShowsTheCheckMarkOnlyWhileOn) {
  ui.Tap(200, 150);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->enabled);
  ui.Tap(130, 130);  // on the check mark: still the toggle's
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->enabled);
  ui.Tap(500, 500);  // beside it
  EXPECT_THAT(seen, ElementsAre(true, false));

  // The two switches are tried one at a time; interactable is restored first so that the second
  // tap is stopped by enabled alone.
  toggle->interactable = false;
  ui.Tap(200, 150);
  toggle->interactable = true;
  toggle->enabled = false;
  ui.Tap(200, 150);
  EXPECT_THAT(seen, ElementsAre(true, false));
}

TEST_F(ToggleTest, SettingItFromCodeReportsOnlyAChange) {
  // The toggle starts off, so this is no change and must not be reported.
  toggle->SetIsOn(false);
  EXPECT_TRUE(seen.empty());
  toggle->SetIsOn(true);
  toggle->SetIsOn(true);
  EXPECT_THAT(seen, ElementsAre(true));
  EXPECT_TRUE(check->enabled);
}

TEST_F(ToggleTest, ACopyKeepsItsStateAndShowsItsOwnCheckMark) {
  toggle->SetIsOn(true);
  auto* copy = SceneObject::Instantiate(*toggle->gameObject(), ui.canvas)->GetComponent<Toggle>();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isOn());
  // Listeners are not copied, so changes to the copy never reach seen.
  EXPECT_TRUE(copy->onValueChanged.Empty());
  // The reference must be moved to the copy's own child; if it still pointed at the original's
  // mark, switching the copy off would hide that one.
  EXPECT_EQ(copy->graphic.get(), copy->transform()->GetChild(0)->gameObject()->GetComponent<Image>());
  copy->SetIsOn(false);
  EXPECT_FALSE(copy->graphic->enabled);
  EXPECT_TRUE(check->enabled);
}

}  // namespace
}  // namespace hatchway
