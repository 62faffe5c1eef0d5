// A window draws and restores the controls in its lists; a member control or timer left out of
// them would be neither, so making such a window fails at once, naming the control.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/RecordingHost.h"
#include "ui/forms/Controls.h"
#include "ui/forms/Window.h"

namespace qb {
namespace {

class TwoLabels : public Window {
public:
    TwoLabels(Host& host, bool listBoth, bool listTimer) : Window(host, "Test1", WindowDesign{}) {
        if (listBoth) {
            addControls({&First, &Second});
        } else {
            addControls({&First});
        }
        if (listTimer) addTimers({&Tick});
        keepDesign();
    }
    Label First{"First", {0, 0, 100, 100}};
    Label Second{"Second", {0, 100, 100, 100}};
    Timer Tick{"Tick", 100, false};
};

TEST(WindowMembers, AMemberLeftOutOfTheListsIsNamedWhenTheWindowIsMade) {
    RecordingHost host;
    EXPECT_NO_THROW(TwoLabels(host, true, true));
    try {
        TwoLabels window(host, false, true);
        ADD_FAILURE() << "made without Second";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Test1: control Second is a member but not in the window's control list");
    }
    EXPECT_THROW(TwoLabels(host, true, false), std::logic_error);
    // Controls made outside a window's making belong to none.
    Label alone{"Alone"};
    EXPECT_NO_THROW(TwoLabels(host, true, true));
}

}  // namespace
}  // namespace qb
