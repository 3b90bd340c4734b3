// The main window's construction: the package's version and identity, the four
// states the window can end its construction in, and its design.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "app/texts.h"
#include "program_fixture.h"
#include "transport/transport.h"

namespace app_test {
namespace {

using ui::headless::MessageBoxRecord;

// Collects the texts of the message boxes in the order they were shown.
std::vector<std::string> Texts(const std::vector<MessageBoxRecord>& boxes) {
  std::vector<std::string> texts;
  for (const MessageBoxRecord& box : boxes) texts.push_back(box.request.text);
  return texts;
}

// version_text is the record's version text and shown is the expected eUpdate text. letter and
// second_char are bytes 0 and 1 after upper-casing, number is VersionNumber of bytes 2 and 3, and
// update_enabled is the expected state of bbFlash.
struct PackageCase {
  const char* name;
  std::string_view version_text;
  const char* shown;
  std::uint8_t letter;
  std::uint8_t second_char;
  std::uint8_t number;
  bool update_enabled;
};
// Makes gtest print the case's name instead of its bytes.
void PrintTo(const PackageCase& c, std::ostream* os) { *os << c.name; }


// Runs ProgramTest once for each PackageCase.
class PackageVersion : public ProgramTest, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(PackageVersion, IsShownUpperCasedAndGivesThePackageIdentity) {
  const PackageCase& c = GetParam();
  package_files = PackageWithVersion(c.version_text);
  config = Machine({ZebDrive(0, 'E')});  // a maker drive that matches none of them
  Start([&](app::Program& program) {
    EXPECT_EQ(program.Form1->eUpdate.Text(), c.shown);
    EXPECT_EQ(program.PackageLetter, c.letter);
    EXPECT_EQ(program.PackageSecondChar, c.second_char);
    EXPECT_EQ(program.PackageVersionNumber, c.number);
    // Of the cases, only the empty text leaves Update disabled.
    EXPECT_EQ(program.Form1->bbFlash.Enabled(), c.update_enabled);
  });
}

// NotDigits: bytes 2 and 3 are 'A' and '1', so (65-48)*10 + (49-48) = 171. NonLetters: bytes 2 and
// 3 are '6' and '1', giving 61, and 0xE9 is not upper-cased. Each case's name becomes its test
// name.
INSTANTIATE_TEST_SUITE_P(
    Texts, PackageVersion,
    ::testing::Values(PackageCase{"B361", "B361", "B361", 'B', '3', 61, true},
                      PackageCase{"LowerCase", "b361", "B361", 'B', '3', 61, true},
                      PackageCase{"NotDigits", "B3A1", "B3A1", 'B', '3', 171, true},
                      // Only ASCII letters are upper-cased.
                      PackageCase{"NonLetters", "\xe9-61", "\xe9-61", 0xE9, '-', 61, true},
                      // Bytes 2 and 3 of an empty text are zero: (0-48)*10+(0-48) wraps to 240.
                      PackageCase{"Empty", "", "", 0, 0, 240, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// An empty version text starts with Update disabled, and only clicks on eUpdate enable it.
TEST_F(ProgramTest, AnEmptyVersionEnablesUpdateAtTheFifthClickOnly) {
  package_files = PackageWithVersion("");
  Start([&](app::Program& program) {
    app::TForm1& form = *program.Form1;
    EXPECT_FALSE(form.bbFlash.Enabled());
    AcceptThen(program, [&] {
      // Four clicks are not enough.
      for (int click = 1; click <= 4; ++click) form.eUpdate.UserClick();
      EXPECT_FALSE(form.bbFlash.Enabled()) << "after four clicks";
      form.eUpdate.UserClick();
      EXPECT_TRUE(form.bbFlash.Enabled()) << "after the fifth click";
      // The working ClickCount holds the number of clicks, so clicks are counted in the package's
      // working fields.
      EXPECT_EQ(program.Package.Working().ClickCount, 5);
    });
  });
}

// ClickCount is an 8-bit counter, so counting wraps instead of stopping after the fifth click.
TEST_F(ProgramTest, ClickCountWrapsAndActsAgainAtClick261) {
  package_files = PackageWithVersion("");
  Start([&](app::Program& program) {
    app::TForm1& form = *program.Form1;
    AcceptThen(program, [&] {
      for (int click = 1; click <= 5; ++click) form.eUpdate.UserClick();
      // Update is disabled by hand, so that enabling it again at click 261 can be seen.
      form.bbFlash.SetEnabled(false);
      for (int click = 6; click <= 260; ++click) form.eUpdate.UserClick();
      EXPECT_FALSE(form.bbFlash.Enabled());
      EXPECT_EQ(program.Package.Working().ClickCount, 4) << "260 mod 256";
      // Click 261 brings the counter back to 5, the value that enabled Update at click 5.
      form.eUpdate.UserClick();
      EXPECT_TRUE(form.bbFlash.Enabled());
    });
  });
}

// Without the manager library the transport cannot start. The message is shown, and the window
// keeps its design state with an empty list.
TEST_F(ProgramTest, TransportFailedShowsItsMessageAndKeepsTheDesign) {
  manager_present = false;
  Start([&](app::Program& program) {
    app::TForm1& form = *program.Form1;
    EXPECT_EQ(Texts(backend.MessageBoxes()), std::vector<std::string>{app::texts::kAspiFailed});
    EXPECT_TRUE(form.cbDrv.Visible());
    EXPECT_TRUE(form.cbDrv.Items().empty());
    // The control panel is hidden, so Update and Exit cannot be used without a transport.
    EXPECT_FALSE(form.pCtrl.Visible());
    EXPECT_TRUE(form.Panel1.Visible());
    EXPECT_EQ(form.Panel1.Caption(), app::texts::kNoDriveFound);
    EXPECT_FALSE(program.Application.Terminated()) << "the program goes on";
  });
}

// Message boxes shown during construction carry no title and no icon, unlike the box shown on
// Accept.
TEST_F(ProgramTest, TheMessageBoxesOfConstructionHaveNoTitleAndNoIcon) {
  manager_present = false;
  Start([&](app::Program&) {
    ASSERT_EQ(backend.MessageBoxes().size(), 1u);
    const ui::MessageBoxRequest& box = backend.MessageBoxes()[0].request;
    EXPECT_FALSE(box.title.has_value());
    EXPECT_EQ(box.icon, ui::MessageIcon::None);
    EXPECT_EQ(box.buttons, ui::MessageButtons::Ok);
  });
}

TEST_F(ProgramTest, NoMakerDriveHidesListAndButtons) {
  // Two machines are tried: one with only CD-ROMs, and one with a single disk.
  for (const auto& devices : {std::vector<emu::DeviceConfig>{emu::DeviceConfig::CdRom(0), emu::DeviceConfig::CdRom(3)},
                              std::vector<emu::DeviceConfig>{emu::DeviceConfig::Disk(0)}}) {
    config = Machine(devices);
    Start([&](app::Program& program) {
      app::TForm1& form = *program.Form1;
      EXPECT_TRUE(backend.MessageBoxes().empty());
      EXPECT_FALSE(form.cbDrv.Visible());
      EXPECT_FALSE(form.pCtrl.Visible());
      EXPECT_EQ(form.Panel1.Caption(), app::texts::kNoDriveFound);
      EXPECT_EQ(program.Transport.CurrentDrive, 0);
      // The list may hold CD-ROM lines or be empty, as with the disk, so the expected selection is
      // 0 or -1.
      EXPECT_EQ(form.cbDrv.ItemIndex(), form.cbDrv.Items().empty() ? -1 : 0);
      EXPECT_EQ(program.MatchCount, 0);
    });
  }
}

TEST_F(ProgramTest, MakerDriveWithoutMatchSelectsLineZeroAndIdentifiesNothing) {
  config = Machine({emu::DeviceConfig::CdRom(0), ZebDrive(1, 'E')});
  Start([&](app::Program& program) {
    app::TForm1& form = *program.Form1;
    EXPECT_EQ(form.cbDrv.Items().size(), 2u);
    EXPECT_EQ(form.cbDrv.ItemIndex(), 0);
    EXPECT_EQ(program.Transport.CurrentDrive, 0);
    EXPECT_TRUE(form.pCtrl.Visible());
    // Update is enabled by the package's non-empty version, not by any identification.
    EXPECT_TRUE(form.bbFlash.Enabled());
    EXPECT_TRUE(form.btnExit.Visible());
    EXPECT_EQ(program.MatchCount, 0);
    EXPECT_EQ(program.ModelLetter, 0);
    // IdentifiedDrive stays empty because no drive was identified.
    EXPECT_FALSE(program.IdentifiedDrive.has_value());
    EXPECT_TRUE(backend.MessageBoxes().empty());
  });
}

// The default machine has one maker drive that matches the default package.
TEST_F(ProgramTest, MatchedDriveIsListedSelectedAndIdentified) {
  Start([&](app::Program& program) {
    app::TForm1& form = *program.Form1;
    EXPECT_EQ(form.Caption(), app::texts::kMainCaption);
    EXPECT_EQ(form.cbDrv.Items(), std::vector<std::string>{"ZEB     DVD-RW ZD-B16   B360"});
    EXPECT_EQ(form.cbDrv.ItemIndex(), 0);
    EXPECT_TRUE(form.pCtrl.Visible());
    EXPECT_EQ(program.MatchCount, 1);
    EXPECT_EQ(program.ModelLetter, 'B');
    // Identifying the matched drive switched the package from raw-image mode to container mode.
    EXPECT_EQ(program.Package.Working().PackageMode, package::kModeContainerImage);
    EXPECT_TRUE(backend.MessageBoxes().empty()) << "the sample package accepts the default drive";
    EXPECT_FALSE(form.Visible()) << "the main window waits for Accept";
  });
}

// The transport holds pointers to the window's timer and progress bar and to the application.
TEST_F(ProgramTest, TimerAndTransportAreWiredToTheWindow) {
  Start([&](app::Program& program) {
    app::TForm1& form = *program.Form1;
    EXPECT_EQ(program.Transport.Timer1, &form.Timer1);
    EXPECT_EQ(program.Transport.ProgressBar1, &form.ProgressBar1);
    EXPECT_EQ(program.Transport.App, &program.Application);
    EXPECT_TRUE(form.Timer1.Enabled());
    EXPECT_EQ(form.Timer1.Interval(), 1000u);
    // A tick counts in Tag, as the transport's handler does.
    const std::int32_t before = form.Timer1.Tag();
    form.Timer1.Fire();
    EXPECT_EQ(form.Timer1.Tag(), before + 1);
  });
}

// One control's expected name, bounds, caption and effective font.
struct Designed {
  const char* name;
  ui::Bounds bounds;
  std::string caption;
  ui::Font font;
};

// SCOPED_TRACE labels each failure with the control's name.
void ExpectDesign(const ui::Control& control, const Designed& designed) {
  SCOPED_TRACE(designed.name);
  EXPECT_EQ(control.Name(), designed.name);
  EXPECT_EQ(control.GetBounds(), designed.bounds);
  EXPECT_EQ(control.Caption(), designed.caption);
  EXPECT_EQ(control.EffectiveFont(), designed.font);
}

TEST_F(ProgramTest, MainWindowFollowsItsDesign) {
  manager_present = false;  // the design state, untouched by drives
  Start([&](app::Program& program) {
    app::TForm1& form = *program.Form1;
    const ui::Font verdana8{"Verdana", 8, false};
    const ui::Font button{"Verdana", 10, true};
    ExpectDesign(form.cbDrv, {"cbDrv", {8, 8, 281, 21}, "", verdana8});
    ExpectDesign(form.pCtrl, {"pCtrl", {0, 72, 289, 49}, "", verdana8});
    ExpectDesign(form.bbFlash, {"bbFlash", {16, 8, 105, 30}, "Update", button});
    ExpectDesign(form.Panel1, {"Panel1", {56, 72, 185, 41}, "No ZEB Drive found!", verdana8});
    ExpectDesign(form.eUpdate, {"eUpdate", {120, 40, 169, 21}, "B361", {"Verdana", 8, true}});
    ExpectDesign(form.Label2, {"Label2", {8, 44, 103, 16}, "Update F/W to ", {"Verdana", 10, false}});
    ExpectDesign(form.ProgressBar1, {"ProgressBar1", {0, 128, 289, 18}, "", verdana8});
    ExpectDesign(form.btnExit, {"btnExit", {176, 8, 100, 30}, "Exit", button});

    EXPECT_EQ(form.ClientWidth(), 297);
    EXPECT_EQ(form.ClientHeight(), 150);
    EXPECT_EQ(form.Position(), ui::poScreenCenter);
    EXPECT_EQ(form.GetBorderStyle(), ui::bsSingle);
    EXPECT_EQ(form.BorderIcons(), ui::biSystemMenu | ui::biMinimize);
    EXPECT_EQ(form.cbDrv.Style(), ui::csDropDownList);
    EXPECT_TRUE(form.eUpdate.ReadOnly());
    EXPECT_FALSE(form.eUpdate.TabStop());
    EXPECT_EQ(form.eUpdate.GetColor(), ui::clInactiveBorder);
    EXPECT_EQ(form.ProgressBar1.Min(), 0);
    EXPECT_EQ(form.ProgressBar1.Max(), 100);
    // Both buttons sit inside pCtrl, so hiding pCtrl also hides Update and Exit.
    EXPECT_EQ(form.bbFlash.Parent(), &form.pCtrl);
    EXPECT_EQ(form.btnExit.Parent(), &form.pCtrl);
    // Focus order: the list, then Update, then Exit.
    EXPECT_LT(form.cbDrv.TabOrder(), form.pCtrl.TabOrder());
    // The buttons are compared with each other, because they sit inside pCtrl and not directly on
    // the form.
    EXPECT_LT(form.bbFlash.TabOrder(), form.btnExit.TabOrder());
  });
}

}  // namespace
}  // namespace app_test
