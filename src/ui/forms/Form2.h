#pragma once
// The About window: the two-second splash at start-up and the About box opened from the
// main window. Layout in twips; the lines and the tagline lie below the designed size and
// show only in About mode, when the window is made taller.

#include "shell/settings/Settings.h"
#include "ui/forms/Controls.h"
#include "ui/forms/Window.h"

namespace qb {

// What About mode adds to the window's height, twips.
inline constexpr int kAboutExtraHeight = 3735;

class Form2 : public Window {
public:
    Form2(Host& host, Settings& settings);

    // Splash mode: shown not modal at its load position, Timer1 started, kept topmost.
    void showSplash();
    // About mode: placed against the main window's current position, made taller, the main
    // window's check timer stopped, shown modally until clicked.
    void showAbout(Window& mainWindow, Timer& checkTimer);

    Picture Image1{"Image1", {0, 0, 6255, 2205}, {.image = "logo"}};  // the program's logo; click closes
    Label Label1{"Label1",
                 {3600, 1695, 2010, 285},
                 {.backColor = 0xFFFFFF,
                  .foreColor = 0xC04000,
                  .align = Align::Right,
                  .fontFamily = "Arial",
                  .pointSize = 12},
                 "v 2.2"};  // version
    Line Line1{"Line1", 675, 2250, 5580, 2250};
    Label Label3{"Label3",
                 {45, 2385, 6180, 375},
                 {.backColor = 0xFFFFFF, .align = Align::Center},
                 "The bridge between your Pilot and America Online. "};  // tagline
    Line Line2{"Line2", 675, 5310, 5580, 5310};
    Label Label10{"Label10", {0, 15, 6225, 6315}, {.transparent = true}};  // covers the window; click closes
    Frame Frame1{
        "Frame1", {-555, -630, 7035, 7260}, {.backColor = 0xFFFFFF}};  // cover panel, visible at creation

    Timer Timer1{"Timer1", 2000, false};  // closes the splash

protected:
    void handleLoad() override;
    void handleActivate() override;
    void handleClose() override;

private:
    Settings& settings_;
};

}  // namespace qb
