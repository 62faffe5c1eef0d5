#include "ui/forms/Form2.h"

#include "ui/forms/StoredNumber.h"

namespace qb {

namespace {

WindowDesign aboutDesign() {
    WindowDesign d;
    d.clientWidth = 6240;
    d.clientHeight = 2235;
    // No title bar: only the single border, one pixel each side.
    d.frameWidth = 2 * kTwipsPerPixel;
    d.frameHeight = 2 * kTwipsPerPixel;
    d.border = BorderStyle::FixedSingle;
    d.titleBar = false;
    d.backColor = 0xFFFFFF;
    d.icon = "quillbay";
    return d;
}

}  // namespace

Form2::Form2(Host& host, Settings& settings) : Window(host, "Form2", aboutDesign()), settings_(settings) {
    addControls({&Image1, &Label1, &Line1, &Label3, &Line2, &Label10, &Frame1});
    addTimers({&Timer1});
    Image1.onClick = [this] { close(); };
    Label10.onClick = [this] { close(); };
    // Without a title bar, the cover that closes the window is the keyboard's way out too.
    Label10.tabStop = true;
    describe(Label10, "Close", "Closes the window");
    accessibleName = "About Quillbay";
    describe(Image1, "Quillbay v 2.2, the bridge between your Pilot and America Online");
    Image1.accessibleRole = AccessibleRole::Graphic;
    Timer1.onTick = [this] {
        close();
        Timer1.setInterval(0);
    };
    keepDesign();
}

void Form2::handleLoad() {
    // Placed from the main window's stored position, not its current one.
    setTop(readStoredNumber(settings_, setting::kMainWindowTop) + 2000);
    setLeft(readStoredNumber(settings_, setting::kMainWindowLeft) + 1718);
}

void Form2::handleActivate() { Frame1.setVisible(false); }

void Form2::handleClose() { Frame1.setVisible(true); }

void Form2::showSplash() {
    show();
    Timer1.setEnabled(true);
    host().makeTopmost(name());
}

void Form2::showAbout(Window& mainWindow, Timer& checkTimer) {
    load();
    setTop(mainWindow.top() + 150);
    setLeft(mainWindow.left() + 1718);
    setHeight(height() + kAboutExtraHeight);
    checkTimer.setEnabled(false);
    modalParent = &mainWindow;
    show(true);
}

}  // namespace qb
