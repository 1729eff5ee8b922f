/*
 * Checks that text crosses the ui layer in two encodings: program code sets and reads one byte per
 * letter, while the ui_test helpers show and enter UTF-8. One test sets text and reads it back
 * both ways on the window and on seven kinds of control. The other types and pastes into an edit
 * and a memo, then compares the resulting bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_test.h"
#include "tests/support/bare_window_fixture.h"

namespace {

// Every letter of the code page: А..я at C0..FF, then Ё and ё at A8 and B8.
std::string AllLetters() {
  std::string bytes;
  // The counter is an int so that it can reach 0x100 and end the loop after the byte 0xFF.
  for (int b = 0xC0; b <= 0xFF; ++b) bytes += char(b);
  return bytes + "\xA8\xB8";
}
// Keeps the order of AllLetters, since the tests compare the two as whole strings.
const char* const AllLettersUtf8 = u8"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё";

class RussianText : public BareWindowTest {
 protected:
  void SetUp() override {
    MakeWindow({40, 40, 640, 400});
    Show();
  }
  ui::Control* Make(ui::Kind kind, int top) {
    ui::Control* c = ui::Create(kind, window, nullptr);
    ui::SetBounds(c, {10, top, 600, kind == ui::Kind::Memo ? 60 : 24});
    ui::SetVisible(c, true);
    return c;
  }
};

TEST_F(RussianText, CaptionsAndTextsShowTheRightLetters) {
  const ui::Kind kinds[] = {ui::Kind::Label,    ui::Kind::Button, ui::Kind::RadioButton, ui::Kind::CheckBox,
                            ui::Kind::GroupBox, ui::Kind::Edit,   ui::Kind::Memo};
  std::vector<ui::Control*> controls{window};
  int top = 10;
  // The comma makes both steps the loop's body. The 60-high memo moves the next top by 70, the
  // others by 30.
  for (ui::Kind kind : kinds) controls.push_back(Make(kind, top)), top += kind == ui::Kind::Memo ? 70 : 30;
  for (size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "window" : "control " + std::to_string(i));
    ui::Control* c = controls[i];
    ui::SetText(c, "\xCF\xF0\xE8\xB8\xEC" /* Приём */);
    EXPECT_EQ(ui_test::VisibleText(c), u8"Приём");
    EXPECT_EQ(ui::Text(c), "\xCF\xF0\xE8\xB8\xEC");
    ui::SetText(c, AllLetters());
    EXPECT_EQ(ui_test::VisibleText(c), AllLettersUtf8);
    EXPECT_EQ(ui::Text(c), AllLetters()) << "every byte comes back as it went in";
  }
}

TEST_F(RussianText, TypedAndPastedRussianComesAsWindows1251) {
  ui::Control* edit = Make(ui::Kind::Edit, 10);
  ui_test::TypeText(edit, u8"Привет, мир");
  EXPECT_EQ(ui::Text(edit), "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0" /* Привет, мир */);

  // Clears the earlier input, so that the comparison covers only what is typed next.
  ui::SetText(edit, "");
  ui_test::TypeText(edit, AllLettersUtf8);
  EXPECT_EQ(ui::Text(edit), AllLetters());

  ui::Control* memo = Make(ui::Kind::Memo, 50);
  ui_test::TypeText(memo, u8"Да\nнет");
  // The typed \n comes back as \r\n in the text, while the display lines carry no break at all.
  EXPECT_EQ(ui::Text(memo), "\xC4\xE0\r\n\xED\xE5\xF2" /* Да, нет */);
  EXPECT_EQ(ui::DisplayLines(memo), (std::vector<std::string>{"\xC4\xE0", "\xED\xE5\xF2"}));

  ui::SetText(edit, "");
  ui_test::PasteText(edit, u8"Ёлка");
  EXPECT_EQ(ui::Text(edit), "\xA8\xEB\xEA\xE0" /* Ёлка */);
}

}  // namespace
