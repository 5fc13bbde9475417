// The text field selected by a tap and typed into through the event system's input feed.
#include "platform/ui/input_field.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_screen.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;

class InputFieldTest : public ::testing::Test {
 protected:
  // A 400 x 100 field at (100, 100) showing its text in a Text inside it; a button-less box
  // beside it.
  InputFieldTest() {
    auto* box = ui.Box("Name", 100, 100, 400, 100);
    shown = ui.Empty("Label", 100, 100, 400, 100, box)->gameObject()->AddComponent<Text>();
    field = box->gameObject()->AddComponent<InputField>();
    field->textComponent = shown;
    field->onValueChanged += EventOf<std::string>::Listener::From([this](std::string t) { edits.push_back(t); });
    field->onEndEdit += EventOf<std::string>::Listener::From([this](std::string t) { ends.push_back(t); });
    ui.Box("Other", 600, 600, 100, 100);
  }

  void Type(const std::string& text) {
    ui.engine.events.Feed({.action = PointerInput::Action::Type, .text = text});
    ui.Step();
  }
  void Enter() {
    ui.engine.events.Feed({.action = PointerInput::Action::Enter});
    ui.Step();
  }

  test::UiScreen ui;
  Text* shown;
  InputField* field;
  std::vector<std::string> edits, ends;
};

TEST_F(InputFieldTest, TypingGoesIntoTheFieldATapSelectedUntilEnter) {
  Type("lost");  // nothing selected yet
  EXPECT_TRUE(edits.empty());
  ui.Tap(300, 150);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(ui.engine.events.currentSelectedGameObject(), field->gameObject());
  Type("玩家");
  Type(" one");
  EXPECT_THAT(edits, ElementsAre("玩家", "玩家 one"));
  EXPECT_EQ(shown->text, "玩家 one");
  EXPECT_TRUE(ends.empty());
  ui.Tap(300, 150);  // a second tap on it keeps the edit going
  Enter();
  EXPECT_THAT(ends, ElementsAre("玩家 one"));
  EXPECT_FALSE(field->isFocused());
  Type("x");
  Enter();
  EXPECT_EQ(field->text(), "玩家 one");
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEdit) {
  ui.Tap(300, 150);
  Type("a");
  ui.Tap(650, 650);
  EXPECT_THAT(ends, ElementsAre("a"));
  EXPECT_EQ(ui.engine.events.currentSelectedGameObject(), nullptr);

  field->interactable = false;  // not selected for editing
  ui.Tap(300, 150);
  Type("b");
  EXPECT_EQ(field->text(), "a");
}

TEST_F(InputFieldTest, SettingTheTextFromCodeReportsOnlyAChange) {
  field->SetText("");
  EXPECT_TRUE(edits.empty());
  field->SetText("ready");
  field->SetText("ready");
  EXPECT_THAT(edits, ElementsAre("ready"));
  EXPECT_EQ(shown->text, "ready");
  EXPECT_TRUE(ends.empty());
}

}  // namespace
}  // namespace hatchway
