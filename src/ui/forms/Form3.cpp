#include "ui/forms/Form3.h"

#include "ui/forms/StoredNumber.h"

namespace qb {

namespace {

WindowDesign viewerDesign() {
    WindowDesign d;
    d.caption = "Quillbay Viewer";
    d.left = 2160;
    d.top = 2070;
    d.clientWidth = 8430;
    d.clientHeight = 4380;
    d.frameWidth = kViewerFrameWidth;
    d.frameHeight = kViewerFrameHeight;
    d.border = BorderStyle::Sizable;
    d.minButton = true;
    d.maxButton = true;
    d.backColor = 0xFFFFFF;
    d.systemBackground = true;
    d.bold = false;
    d.icon = "quillbay";
    return d;
}

}  // namespace

Form3::Form3(Host& host, Settings& settings) : Window(host, "Form3", viewerDesign()), settings_(settings) {
    Text1.verticalScrollBar = true;
    // Read-only for typing: every key that makes a character is dropped; the keys that only
    // move (arrows, Page Up / Down) never reach this handler.
    Text1.onKeyPress = [](char& key) { key = 0; };
    Text1.locked = true;
    Text1.unicode = true;
    describe(Text1, "Message");
    addControls({&Text1});
    keepDesign();
}

void Form3::handleLoad() {
    setTop(readStoredNumber(settings_, setting::kViewerTop));
    setLeft(readStoredNumber(settings_, setting::kViewerLeft));
    setHeight(readStoredNumber(settings_, setting::kViewerHeight));
    setWidth(readStoredNumber(settings_, setting::kViewerWidth));
    // The text box fills the window even when the stored size is the design size.
    handleResize();
}

void Form3::handleResize() {
    Text1.setLayout({0, 0, width() - kViewerFrameWidth, height() - kViewerFrameHeight});
}

void Form3::handleClose() {
    writeStoredNumber(settings_, setting::kViewerTop, top());
    writeStoredNumber(settings_, setting::kViewerLeft, left());
    writeStoredNumber(settings_, setting::kViewerHeight, height());
    writeStoredNumber(settings_, setting::kViewerWidth, width());
}

}  // namespace qb
