// Windows open where they were designed to, frame and all: a top-level window's position is
// that of its outer edge, title bar included.
#include "DesktopFixture.h"

namespace qb::test {
namespace {

class PlacementTest : public DesktopFixture {
protected:
    // The outer top-left corner, once the window manager has framed the window.
    static std::optional<QPoint> framePosition(QWidget& window) {
        if (!managed(window) || !waitFor([&window] { return window.frameGeometry() != window.geometry(); }))
            return std::nullopt;
        return window.frameGeometry().topLeft();
    }
    static bool withinAPixel(QPoint a, QPoint b) {
        return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1;
    }
    // Twips to the screen's pixels, as the views count them.
    static QPoint at(int left, int top) {
        return QPoint(qt::Scale(96).pixels(left), qt::Scale(96).pixels(top));
    }
};

TEST_F(PlacementTest, TheSetupDialogOpensAtItsPlaceAtEveryOpening) {
    hub.form1.show();
    const auto mainAt = framePosition(main());
    ASSERT_TRUE(mainAt.has_value());
    EXPECT_PRED2(withinAPixel, *mainAt, at(150, 1095));

    qt::WindowView& setup = views.setupDialog();
    for (const char* opening : {"first opening", "second opening"}) {
        SCOPED_TRACE(opening);
        hub.openSetupDialog();  // shown, then made topmost
        const auto setupAt = framePosition(setup);
        ASSERT_TRUE(setupAt.has_value());
        // The main window's Left + 4590 and Top + 760 twips.
        EXPECT_PRED2(withinAPixel, *setupAt, at(150 + 4590, 1095 + 760));
        EXPECT_TRUE(setup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        hub.form5.close();
        ASSERT_TRUE(waitFor([&setup] { return !setup.isVisible(); }));
    }
}

}  // namespace
}  // namespace qb::test
