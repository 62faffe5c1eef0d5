#pragma once
// The Setup dialog: directories, AOL user, automatic transfer time, options and signature.
// Layout in twips. It reaches into the main window (its SentMail list, START and Setup
// buttons) and keeps SetupState (1 = fields still to be filled, 2 = filled).

#include "ui/forms/Controls.h"
#include "ui/forms/Form1.h"
#include "ui/forms/Window.h"

namespace qb {

class Form5 : public Window {
public:
    Form5(Host& host, Form1& mainWindow, int& setupState);

    Button Command3d1{
        "Command3d1", {120, 165, 2295, 375}, {.bold = false}, "PilotDesktop Directory"};  // opens CMDialog1
    TextBox Text1{"Text1",
                  {120, 600, 2295, 285},
                  {.backColor = 0xFFFFFF, .bold = false}};  // Pilot Desktop directory; disabled
    Button Command3d2{
        "Command3d2", {120, 1005, 2295, 375}, {.bold = false}, "AOL Directory"};  // opens CMDialog2
    TextBox Text2{
        "Text2", {120, 1440, 2295, 285}, {.backColor = 0xFFFFFF, .bold = false}};  // AOL directory; disabled
    Label Label1{"Label1", {120, 1890, 855, 255}, {.bold = false}, "AOL User :"};
    ComboBox Combo1{
        "Combo1", {960, 1815, 1455, 315}, {.backColor = 0xFFFFFF, .bold = false}};  // AOL screen names
    Label Label2{"Label2", {135, 2250, 1455, 255}, {.bold = false}, "Automatic Transfer "};
    TextBox Text3{
        "Text3", {1605, 2205, 855, 285}, {.backColor = 0xFFFFFF, .bold = false}};  // automatic transfer time
    Label Label9{"Label9", {135, 2565, 1725, 195}, {.bold = false}, "Load unread messages "};
    Label Label10{"Label10", {135, 2790, 1725, 195}, {.bold = false}, "on start-up"};
    CheckBox Check3d6{"Check3d6", {2160, 2760, 255, 195}};  // Load unread messages on start-up
    Label Label8{"Label8", {120, 3180, 975, 255}, {.backColor = 0xE0E0E0, .border = true}, " Signature"};
    TextBox Text4{"Text4",
                  {120, 3420, 4875, 1335},
                  {.backColor = 0xFFFFFF, .bold = false, .fontFamily = "Courier New"},
                  true};  // signature, CR LF line breaks

    Label Label22{
        "Label22", {2820, 180, 1335, 255}, {.backColor = 0xE0E0E0, .border = true}, " Main Options"};
    Shape Shape6{"Shape6", {2700, 375, 2295, 600}, {.backColor = 0xC0C0C0, .border = true}};
    Label Label21{"Label21", {2880, 450, 1695, 255}, {.bold = false}, "Send Only"};
    CheckBox Check3d7{"Check3d7", {4680, 480, 255, 195}};  // Send Only
    Label Label20{"Label20", {2880, 675, 1695, 255}, {.bold = false}, "Receive Only"};
    CheckBox Check3d5{"Check3d5", {4680, 720, 255, 195}};  // Receive Only
    Label Label23{
        "Label23", {2820, 1065, 1455, 255}, {.backColor = 0xE0E0E0, .border = true}, " Before Transfer"};
    Shape Shape7{"Shape7", {2700, 1260, 2295, 450}, {.backColor = 0xC0C0C0, .border = true}};
    Label Label6{"Label6", {2880, 1350, 1695, 255}, {.bold = false}, "Purge InBox category"};
    CheckBox Check3d3{"Check3d3", {4680, 1320, 255, 195}};  // Purge InBox category
    Label Label24{
        "Label24", {2820, 1785, 1335, 255}, {.backColor = 0xE0E0E0, .border = true}, " After Transfer"};
    Shape Shape8{"Shape8", {2700, 1980, 2295, 945}, {.backColor = 0xC0C0C0, .border = true}};
    Label Label4{"Label4", {2880, 2115, 1695, 255}, {.bold = false}, "Mark AOL messages"};
    CheckBox Check3d1{"Check3d1", {4680, 2160, 255, 195}};  // Mark AOL messages
    Label Label5{"Label5", {2880, 2355, 1695, 255}, {.bold = false}, "Delete sent mail"};
    CheckBox Check3d2{"Check3d2", {4680, 2400, 255, 195}};  // Delete sent mail
    Label Label7{"Label7", {2880, 2595, 1695, 255}, {.bold = false}, "Move sent mail"};
    CheckBox Check3d4{"Check3d4", {4680, 2640, 255, 195}};  // Move sent mail

    Button Command3d4{"Command3d4", {2640, 4800, 975, 375}, {.bold = false}, "Cancel"};  // Escape
    Button Command3d3{"Command3d3", {4065, 4800, 855, 375}, {}, "OK"};                   // Enter

    Frame Frame1{"Frame1", {-720, -390, 6495, 7260}};  // cover panel, visible at creation

    // The Pilot Desktop and AOL directories. The dialogs accept a directory itself (a copy of
    // one on this system may hold no program) and check that it holds what such a directory
    // does.
    FileDialog CMDialog1{"CMDialog1",
                         {"Pilot Desktop Program Location", "pilot.exe", "*.exe|*.exe", true},
                         DirectoryCheck{"users.dat",
                                        false,
                                        "a Pilot Desktop directory",
                                        {"MemoDB.pdb", "MemosDB-PMem.pdb"},
                                        "a J-Pilot directory"}};
    FileDialog CMDialog2{"CMDialog2",
                         {"AOL Directory", "aol.exe", "*.exe|*.exe", true},
                         DirectoryCheck{"organize", true, "an AOL directory"}};

    // Set by OK, cleared whenever the dialog loads: how the start-up tells OK from Cancel.
    bool confirmed = false;

protected:
    void handleLoad() override;
    void handleActivate() override;
    void handleClose() override;

private:
    Form1& main_;
    int& setupState_;
};

}  // namespace qb
