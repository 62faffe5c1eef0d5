#pragma once
// The main window: the mail store browser, the Pilot settings and transfer options, and the
// hidden lists and text boxes that the operations pass their data through. Layout in twips
// (left, top, width, height; lines x1, y1 to x2, y2).

#include <vector>

#include "shell/settings/Settings.h"
#include "shell/settings/SettingsState.h"
#include "ui/forms/Controls.h"
#include "ui/forms/Window.h"

namespace qb {

// Where the never-shown working controls sit: right of the client area.
inline constexpr Rect kOffscreen{10200, 0, 1215, 255};

// How far the outline grows over the page area: 234 pixels.
inline constexpr int kOutlineGrowth = 234 * kTwipsPerPixel;

inline constexpr int kDeleteKey = 46;

class Form1 : public Window {
public:
    Form1(Host& host, Settings& settings, SettingsState& state);

    // Page switching and the outline size toggle (Label14, Label15, Command3d13).
    void showPilotSettingsPage();
    void showMainControlsPage();
    void toggleOutlineSize();
    bool mainControlsPageShowing() const { return Label22.visible(); }
    bool outlineGrown() const { return Command3d13.caption() == "^"; }

    // The transfer list's buttons: Clear (Command3D3, also the scheduler's first step) and
    // removing the selected entries (command3d2, Delete in List13).
    void clearTransferList();
    void removeSelectedTransfers();
    // Label6 = number of entries of the transfer list.
    void showTransferCount();

    // ---- Left half ----
    Label Label4{"Label4", {120, 480, 975, 255}, {}, "User"};  // under the outline, never seen
    Label Label12{"Label12",
                  {110, 120, 2235, 255},
                  {.backColor = 0xE0E0E0, .border = true},
                  " Personnal Filing Cabinet"};  // title over the folder tree
    Label Label25{"Label25",
                  {2325, 120, 1305, 255},
                  {.backColor = 0xE0E0E0, .border = true, .align = Align::Center}};  // root folder name
    Outline Outline1{"Outline1", {120, 360, 3495, 1815}, {.backColor = 0xFFFFFF}};   // folder tree
    Shape Shape3{"Shape3",
                 {120, 360, 3510, 1830},
                 {.transparent = true, .border = true, .borderWidth = 2}};  // frame of the outline
    Button Command3d13{"Command3d13", {105, 2175, 735, 300}, {}, "v"};      // outline size: "v" / "^"
    Button Command3d10{"Command3d10",
                       {840, 2175, 2790, 300},
                       {.bold = false},
                       "Show subfolders messages"};  // include subfolders in the folder view
    Label Label14{"Label14",
                  {105, 2760, 1470, 255},
                  {.backColor = 0xE0E0E0, .border = true},
                  " Pilot Settings"};  // page tab
    Label Label15{"Label15",
                  {2160, 2760, 1455, 255},
                  {.backColor = 0xC0C0C0, .border = true, .align = Align::Right},
                  " Main Controls "};                                // page tab
    Line Line3{"Line3", 120, 3000, 1560, 3000, {.borderWidth = 2}};  // Main Controls page, hidden at creation
    Shape Shape1{"Shape1",
                 {120, 3000, 3495, 2895},
                 {.backColor = 0xE0E0E0, .border = true, .borderWidth = 2}};  // Pilot Settings page
    Shape Shape2{"Shape2",
                 {120, 3000, 3495, 2895},
                 {.backColor = 0xC0C0C0, .border = true, .borderWidth = 2}};  // Main Controls page, hidden

    // ---- Pilot Settings page ----
    Label Label13{"Label13", {360, 3330, 975, 255}, {.backColor = 0xE0E0E0}, "User Name"};
    ComboBox Combo2{"Combo2", {1440, 3285, 1935, 315}, {.backColor = 0xFFFFFF}};  // Pilot users
    Label Label1{"Label1",
                 {720, 3810, 615, 255},
                 {.backColor = 0xE0E0E0, .bold = false, .align = Align::Right},
                 "InBox"};
    ComboBox Combo1{
        "Combo1", {1440, 3735, 1935, 315}, {.backColor = 0xFFFFFF, .bold = false}};  // InBox category
    Label Label3{"Label3",
                 {720, 4170, 615, 255},
                 {.backColor = 0xE0E0E0, .bold = false, .align = Align::Right},
                 "OutBox"};
    ComboBox Combo3{
        "Combo3", {1440, 4095, 1935, 315}, {.backColor = 0xFFFFFF, .bold = false}};  // OutBox category
    Label Label5{"Label5",
                 {720, 4530, 615, 255},
                 {.backColor = 0xE0E0E0, .bold = false},
                 "SentMail"};  // disabled unless Move sent mail is set
    ComboBox Combo4{"Combo4",
                    {1440, 4455, 1935, 315},
                    {.backColor = 0xFFFFFF, .bold = false}};  // SentMail category; disabled at creation
    Line Line4{"Line4", 120, 5055, 3600, 5055, {.borderWidth = 2}};
    Picture Image1{"Image1", {135, 5070, 3450, 795}, {.image = "pilot-settings-banner"}};  // opens About
    Label Label27{"Label27",
                  {270, 5580, 645, 240},
                  {.foreColor = 0xFFFFFF, .transparent = true},
                  "About"};  // over Image1

    // ---- Main Controls page (hidden at creation) ----
    Picture Image2{"Image2", {135, 3015, 3450, 2850}, {.image = "main-controls-background"}};
    Label Label22{"Label22", {810, 3075, 1335, 255}, {.border = true}, " Main Options"};
    Shape Shape6{"Shape6", {690, 3270, 2295, 600}, {.backColor = 0xC0C0C0, .border = true}};
    Label Label21{"Label21", {930, 3345, 1695, 255}, {.bold = false}, "Send Only"};
    CheckBox Check3d2{"Check3d2", {2640, 3360, 255, 255}};  // Send Only
    Label Label20{"Label20", {930, 3585, 1695, 255}, {.bold = false}, "Receive Only"};
    CheckBox Check3d3{"Check3d3", {2640, 3600, 255, 255}};  // Receive Only
    Label Label23{"Label23", {810, 3960, 1455, 255}, {.border = true}, " Before Transfer"};
    Shape Shape7{"Shape7", {690, 4155, 2295, 450}, {.backColor = 0xC0C0C0, .border = true}};
    Label Label19{"Label19", {930, 4275, 1815, 255}, {.bold = false}, "Purge InBox category"};
    CheckBox Check3d7{"Check3d7", {2640, 4320, 255, 255}};  // Purge InBox category
    Label Label24{"Label24", {810, 4680, 1335, 255}, {.border = true}, " After Transfer"};
    Shape Shape8{"Shape8", {690, 4875, 2295, 945}, {.backColor = 0xC0C0C0, .border = true}};
    Label Label17{"Label17", {930, 5040, 1695, 255}, {.bold = false}, "Mark AOL messages"};
    CheckBox Check3d5{"Check3d5", {2640, 5040, 255, 255}};  // Mark AOL messages
    Label Label18{"Label18", {930, 5280, 1695, 255}, {.bold = false}, "Delete sent mail"};
    CheckBox Check3d6{"Check3d6", {2640, 5280, 255, 255}};  // Delete sent mail
    Label Label16{"Label16", {930, 5520, 1695, 255}, {.bold = false}, "Move sent mail"};
    CheckBox Check3d4{"Check3d4", {2640, 5520, 255, 255}};  // Move sent mail

    Line Line2{"Line2", 3810, 135, 3810, 5865};  // separates the halves

    // ---- Right half ----
    Label Label8{
        "Label8", {3990, 120, 3780, 255}, {.border = true}, " No selected folder "};  // current folder
    Label Label10{"Label10", {7755, 120, 1815, 255}, {.border = true, .align = Align::Right}, "Messages "};
    Label Label9{"Label9", {7830, 135, 735, 225}, {.align = Align::Right}};  // entries of the folder view
    ListBox List11{"List11",
                   ListBox::SelectionMode::Extended,
                   {4005, 360, 5550, 1980},
                   {.backColor = 0xFFFFFF, .bold = false}};  // folder view: listing lines
    Shape Shape5{"Shape5",
                 {4005, 360, 5565, 1995},
                 {.transparent = true, .border = true, .borderWidth = 2}};  // frame of List11
    Button Command3d9{"Command3d9", {3990, 2340, 1425, 255}, {.bold = false}, "Select Unread"};
    Button Command3d8{"Command3d8", {5400, 2340, 1425, 255}, {.bold = false}, "Select Read"};
    Button Command3D4{"Command3D4", {6795, 2340, 1425, 255}, {.bold = false}, "Select All"};    // List11
    Button Command3d7{"Command3d7", {8160, 2340, 1410, 255}, {.bold = false}, "Deselect All"};  // List11
    Button command3d1{
        "command3d1", {6300, 2625, 480, 480}, {.image = "add-to-transfer"}};  // add to transfer list
    Button command3d2{"command3d2",
                      {6825, 2625, 480, 480},
                      {.image = "remove-from-transfer"}};  // remove from transfer list
    Label Label11{"Label11", {3990, 3135, 3825, 255}, {.border = true}, " Pilot InBox"};
    Label Label7{"Label7", {7755, 3135, 1815, 255}, {.border = true, .align = Align::Right}, "Messages "};
    Label Label6{
        "Label6", {7875, 3150, 735, 195}, {.align = Align::Right}, "0"};  // entries of the transfer list
    ListBox List13{"List13",
                   ListBox::SelectionMode::Extended,
                   {4005, 3375, 5550, 1785},
                   {.backColor = 0xFFFFFF, .bold = false}};  // transfer list: listing lines
    Shape Shape4{"Shape4",
                 {4005, 3375, 5565, 1800},
                 {.transparent = true, .border = true, .borderWidth = 2}};  // frame of List13
    Label Label26{"Label26",
                  {3990, 5145, 2175, 255},
                  {.border = true, .align = Align::Center},
                  "HotSync"};  // memo conduit switch
    Button Command3d6{"Command3d6", {6480, 5160, 1215, 255}, {.bold = false}, "Deselect All"};  // List13
    Button Command3D5{"Command3D5", {7680, 5160, 1095, 255}, {.bold = false}, "Select All"};    // List13
    Button Command3D3{"Command3D3", {8730, 5160, 840, 255}, {.bold = false}, "Clear"};  // empties List13
    Button Command3d11{"Command3d11", {4035, 5520, 1215, 390}, {}, "START"};            // transfer run
    Label Label2{"Label2",
                 {5400, 5580, 2175, 255},
                 {.border = true, .bold = false, .align = Align::Center},
                 "Next Transfer at"};                                         // status label
    Button Command3d14{"Command3d14", {7680, 5520, 855, 375}, {}, "Update"};  // re-read the mail store
    Button Command3d12{"Command3d12", {8655, 5505, 855, 375}, {}, "Setup"};   // opens the Setup dialog

    // ---- Working storage, never shown ----
    ListBox List1{"List1", ListBox::SelectionMode::Single, kOffscreen};  // listing lines of the render queue
    ListBox List2{"List2", ListBox::SelectionMode::Single,
                  kOffscreen};  // collected references of the render queue
    ListBox List9{"List9", ListBox::SelectionMode::Single, kOffscreen};      // render queue: message keys
    ListBox List10{"List10", ListBox::SelectionMode::Extended, kOffscreen};  // folder table: first-child keys
    ListBox List12{"List12", ListBox::SelectionMode::Single, kOffscreen};    // keys parallel to List11
    ListBox List14{"List14", ListBox::SelectionMode::Single, kOffscreen};    // keys parallel to List13
    ListBox List3{"List3", ListBox::SelectionMode::Single, kOffscreen};      // OutBox memo keys
    ListBox List4{"List4", ListBox::SelectionMode::Single, kOffscreen};      // OutBox memo titles
    ListBox List6{"List6", ListBox::SelectionMode::Single, kOffscreen};      // Memo Pad work list
    ListBox List7{"List7", ListBox::SelectionMode::Single, kOffscreen};      // memo index
    ListBox List5{"List5", ListBox::SelectionMode::Single, kOffscreen};      // Pilot user directories
    TextBox Text1{"Text1", kOffscreen, {}, true};                            // rendered message text
    TextBox Text2{"Text2", kOffscreen};                                      // To of an outgoing memo
    TextBox Text3{"Text3", kOffscreen};                                      // Cc of an outgoing memo
    TextBox Text4{"Text4", kOffscreen};                                      // Subject of an outgoing memo
    TextBox Text5{"Text5", kOffscreen};                                      // mail store reader's work field
    TextBox Text6{"Text6", kOffscreen};                                      // body of an outgoing memo
    TextBox Text7{"Text7", kOffscreen, {}, true};  // text of the OutBox memo being sent

    Frame Frame1{"Frame1", {-420, -375, 10575, 6975}};  // cover panel, visible at creation

    Timer Timer1{"Timer1", 55000, true};  // check timer of the scheduler
    Timer Timer2{"Timer2", 500, true};    // label timer, one shot

protected:
    void handleLoad() override;
    void handleActivate() override;

private:
    void describeControls();
    void wireHandlers();
    void warnOnCapacity();
    void setOptionPairsVisible(bool visible);
    void setPageVisible(const std::vector<Control*>& page, bool visible);
    void setOptionBoxesVisible(bool visible);
    void setCategoryListsVisible(bool visible);

    // The two pages, each listed once: what the Pilot Settings page shows, and the Main
    // Controls page apart from its option check boxes with their labels (shown and hidden as
    // pairs, so that the outline toggle can hide the boxes alone).
    const std::vector<Control*> pilotSettingsPage_{&Label27, &Line4,  &Shape1, &Combo1, &Combo2,  &Combo3,
                                                   &Combo4,  &Label1, &Label3, &Label5, &Label13, &Image1};
    const std::vector<Control*> mainControlsPage_{&Image2, &Line3,   &Shape2,  &Shape6, &Shape7,
                                                  &Shape8, &Label22, &Label23, &Label24};
    const std::vector<Control*> optionPairs_{&Label21, &Check3d2, &Label20, &Check3d3, &Label19, &Check3d7,
                                             &Label17, &Check3d5, &Label18, &Check3d6, &Label16, &Check3d4};
    void growOutline(int by);

    Settings& settings_;
    SettingsState& state_;
};

}  // namespace qb
