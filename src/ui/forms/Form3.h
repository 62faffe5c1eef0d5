#pragma once
// The viewer: one rendered message as read-only text, in a resizable window that remembers
// its place in the settings file (section "Viewer Window").

#include "shell/settings/Settings.h"
#include "ui/forms/Controls.h"
#include "ui/forms/Window.h"

namespace qb {

// What the text box leaves to the viewer's frame: width and height, twips.
inline constexpr int kViewerFrameWidth = 120;
inline constexpr int kViewerFrameHeight = 420;

class Form3 : public Window {
public:
    Form3(Host& host, Settings& settings);

    TextBox Text1{"Text1",
                  {0, 0, 8430, 4380},
                  {.backColor = 0xFFFFFF, .bold = false, .fontFamily = "Courier New"},
                  true};  // the rendered message, lines separated by CR LF

protected:
    void handleLoad() override;
    void handleResize() override;
    void handleClose() override;

private:
    Settings& settings_;
};

}  // namespace qb
