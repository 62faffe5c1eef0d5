/*
 * Builds the Setup dialog and handles its load, activation and close. The constructor lists the
 * controls, ties together the check boxes that exclude each other, and ends with keepDesign, which
 * records the state a later reopening returns to. The handlers reach into the main window for its
 * position and buttons, and write the setup state held by reference outside the dialog.
 */
#include "ui/forms/Form5.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"

namespace qb {

namespace {

WindowDesign setupDesign() {
    WindowDesign d;
    d.caption = "Quillbay Setup";
    d.clientWidth = 5085;
    d.clientHeight = 5220;
    d.border = BorderStyle::FixedSingle;
    d.bold = false;
    d.icon = "quillbay";
    return d;
}

}  // namespace

Form5::Form5(Host& host, Form1& mainWindow, int& setupState)
    : Window(host, "Form5", setupDesign()), main_(mainWindow), setupState_(setupState) {
    // The directories change only through their buttons.
    Text1.setEnabled(false);
    Text2.setEnabled(false);
    // The signature as the settings file stores it (a line break as "</p>") is read back up
    // to the limit of its key: the box holds no more, so that what OK saves comes back whole.
    Text4.maxLength = setting::kSignature.capacity - 1;
    // Length is measured on the encoded text, so a line break uses up four characters of the
    // limit, as "</p>".
    Text4.lengthOf = [](std::string_view text) { return encodeSignature(text).size(); };
    Command3d3.isDefault = true;
    Command3d4.isCancel = true;
    modalParent = &mainWindow;
    dialogOfParent = true;

    addControls({&Command3d1, &Text1,    &Command3d2, &Text2,      &Label1,     &Combo1,   &Label2,
                 &Text3,      &Label9,   &Label10,    &Check3d6,   &Label8,     &Text4,    &Label22,
                 &Shape6,     &Label21,  &Check3d7,   &Label20,    &Check3d5,   &Label23,  &Shape7,
                 &Label6,     &Check3d3, &Label24,    &Shape8,     &Label4,     &Check3d1, &Label5,
                 &Check3d2,   &Label7,   &Check3d4,   &Command3d4, &Command3d3, &Frame1});

    // Each handler of a pair acts only when its own box is checked, so clearing the other box
    // cannot bounce back, and both may be clear at once.
    Check3d7.onClick = [this] {
        if (Check3d7.checked()) Check3d5.setValue(0);
    };
    Check3d5.onClick = [this] {
        if (Check3d5.checked()) Check3d7.setValue(0);
    };
    // Move sent mail follows into the main window at once: its SentMail list and caption.
    Check3d4.onClick = [this] {
        if (Check3d4.checked()) Check3d2.setValue(0);
        main_.Combo4.setEnabled(Check3d4.checked());
        main_.Label5.setEnabled(Check3d4.checked());
    };
    Check3d2.onClick = [this] {
        if (Check3d2.checked()) Check3d4.setValue(0);
    };
    describe(Command3d1, "PilotDesktop Directory",
             "Chooses the Pilot Desktop directory, the one holding users.dat, or J-Pilot's "
             "directory (~/.jpilot)");
    describe(Text1, "PilotDesktop Directory");
    describe(Command3d2, "AOL Directory", "Chooses the AOL directory, the one holding the organize folder");
    describe(Text2, "AOL Directory");
    describe(Combo1, Label1, "The screen name whose mail is transferred");
    describe(Text3, Label2, "The time of day of the daily transfer, as hh:mm");
    describe(Check3d6, "Load unread messages on start-up", "Load unread messages on start-up");
    describe(Text4, Label8, "Added to the messages sent from the Pilot; Ctrl+Tab types a tab");
    describeByLabels({{&Check3d7, &Label21},
                      {&Check3d5, &Label20},
                      {&Check3d3, &Label6},
                      {&Check3d1, &Label4},
                      {&Check3d2, &Label5},
                      {&Check3d4, &Label7}});
    // Must stay last: the disabled text boxes above become part of the recorded design, and a
    // control left out of addControls throws here.
    keepDesign();
}

void Form5::handleLoad() {
    // Placed from the main window's current position: with that at left 1000, top 500, the dialog
    // lands at 5590, 1260.
    move(main_.left() + 4590, main_.top() + 760);
    // Set during load, ahead of the first paint, because the paint binding fills the fields while
    // this is 1.
    setupState_ = 1;
    confirmed = false;
}

// Frame1 is last in the control list and so drawn over the others; hiding it reveals them, and
// closing puts it back.
void Form5::handleActivate() { Frame1.setVisible(false); }

void Form5::handleClose() {
    Frame1.setVisible(true);
    main_.Command3d11.setEnabled(true);
    main_.Command3d12.setEnabled(true);
    setupState_ = 1;
}

}  // namespace qb
