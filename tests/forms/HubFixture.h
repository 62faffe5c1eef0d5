#pragma once
// A hub over a recording host and a settings file in a fresh directory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingHost.h"
#include "shell/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/forms/Hub.h"

namespace qb::test {

class HubTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingHost host;
    Settings settings{dir / "quillbay.ini"};
    Hub hub{host, settings};
    Form1& main = hub.form1;

    void fill(ListBox& list, const std::vector<std::string>& items) {
        for (const std::string& item : items) list.addItem(item);
    }
};

}  // namespace qb::test
