// Every text the program shows, as it stands. Nothing else in the program spells them.
#pragma once

namespace app::texts {

// Start-up and the application object.
inline constexpr const char* kApplicationTitle = "ZEB Ondrel";

// The agreement dialog.
inline constexpr const char* kAgreementCaption = "Pelvar";
inline constexpr const char* kAgreementLine1 =
    "The Programs you can get from here will make it easy to download and setup the upgraded "
    "firmware for ZEB Drive Products.";
inline constexpr const char* kAgreementLine2 = "Important Notice:";
inline constexpr const char* kAgreementLine3 =
    "This program is designated to work with the ZEB Drive only.It will not work with any other "
    "product.";
inline constexpr const char* kAcceptHint =
    "If you accept this license agreement,press \"Accept\" to continue.";
inline constexpr const char* kExitHint = "Otherwise press \"Exit\" to exit this program.";
inline constexpr const char* kAcceptButton = "Accept";
inline constexpr const char* kExitButton = "Exit";
inline constexpr const char* kCloseApplications =
    "Please make sure all applications are closed,and removal the disc !!";

// The main window.
inline constexpr const char* kMainDesignCaption = "Pelvar3M v1.2";
// Replaces kMainDesignCaption when DoCreate runs, leading blank included.
inline constexpr const char* kMainCaption = " Pelvarv3M1.2";
// Caption of bbFlash, which is enabled once the version text is non-empty or after five clicks on
// the version edit.
inline constexpr const char* kUpdateButton = "Update";
inline constexpr const char* kNoDriveFound = "No ZEB Drive found!";
inline constexpr const char* kUpdateTo = "Update F/W to ";
// Shown when InitAspi fails in DoCreate, which then returns before any drive is listed or probed.
inline constexpr const char* kAspiFailed = "Initialize ASPI fail or No device is attached!";

// Identification of the drive.
inline constexpr const char* kNoOstraCommands = "NOT support Ostra vendor-unique command!";
// Shown when vendor block 7 cannot be read again for the device ID check; the check counts as
// skipped.
inline constexpr const char* kNoZebCommands = "NOT support ZEB vendor-unique command!";
// For a model letter outside the B/D family and every row of the flash layout table; the program
// goes on.
inline constexpr const char* kModelNotSupported = "Ondrel doesn't support this model.";
// Ends the program for a B or D drive with 2 MiB flash when the package's version number is below
// 30.
inline constexpr const char* kFirmwareIncompatible =
    "The FW is incompatible, please contact your vendor!";
// Ends the program when the IDs differ and the package's IdOverride is zero; the newline splits it
// into two lines.
inline constexpr const char* kDeviceNotAllowed =
    "Your device is not allowed to update this FW!\nPlease contact your vendor!";

// The update.
inline constexpr const char* kQuestionTitle = "Pelvar";
inline constexpr const char* kModelMismatch =
    "FW does not match with device or does not select proper update FW !!";
inline constexpr const char* kOlderFirmware =
    "The FW is older than previous one. Do you want to continue?";
inline constexpr const char* kSameFirmware =
    "The FW is the same as previous one. Do you want to continue?";
inline constexpr const char* kError911 = "Error 911!\nPlease contact your vendor!";
inline constexpr const char* kError241 = "Error 241!\nPlease contact your vendor!";
inline constexpr const char* kFlashFail = "Flash FW fail !\nPlease contact your vendor!";
inline constexpr const char* kError972 = "Error 972!!!\nPlease contact your vendor immediately!";
inline constexpr const char* kFlashMayError =
    "Flash may error, please close this window and restart your system!";
inline constexpr const char* kFlashOk =
    "Flash ok!  Please close this window and restart your system now.";
inline constexpr const char* kFlashOkTitle = "OK";

}  // namespace app::texts
