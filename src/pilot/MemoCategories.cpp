/*
 * Keeps the three category lists in step with the Pilot user current in Combo2. A change of user
 * undoes the conduit switch, refills the lists from the memo file's layout and then selects the
 * stored indexes, which can be checked only once the lists have their new length.
 * CategorySelection carries the present choices across a refill instead, by index and not by name.
 */
#include "pilot/MemoCategories.h"

#include <utility>

#include "pilot/MemoConduitSwitch.h"
#include "pilot/PilotFiles.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

void loadCategories(Hub& hub) {
    Form1& form = hub.form1;
    ComboBox* lists[] = {&form.Combo1, &form.Combo3, &form.Combo4};
    for (ComboBox* list : lists) {
        list->clear();
        list->addItem("Unfiled");
    }
    if (const auto layout = currentMemoLayout(hub)) {
        for (const auto& name : layout->categoryNames)
            for (ComboBox* list : lists) list->addItem(name);
    }
    // Done even when no layout could be read, so List5 still gives the directory of the user shown
    // in Combo2.
    form.List5.setListIndex(form.Combo2.listIndex());
}

CategorySelection::CategorySelection(const Hub& hub)
    : inbox_(hub.form1.Combo1.listIndex()),
      outbox_(hub.form1.Combo3.listIndex()),
      sentMail_(hub.form1.Combo4.listIndex()) {}

void CategorySelection::restore(Hub& hub) const {
    Form1& form = hub.form1;
    for (const auto& [list, index] : {std::pair{&form.Combo1, inbox_}, std::pair{&form.Combo3, outbox_},
                                      std::pair{&form.Combo4, sentMail_}})
        if (index >= 0 && static_cast<std::size_t>(index) < list->count()) list->setListIndex(index);
}

void selectPilotUser(Hub& hub) {
    // Must run before loadCategories moves List5: with MemoConduitSwitchDir empty it takes the
    // previous user's directory from there.
    restoreMemoConduit(hub);
    loadCategories(hub);
    selectStoredCategories(hub, false);
}

void selectStoredCategories(Hub& hub, bool onlyUnselected) {
    Form1& form = hub.form1;
    const std::string user = form.Combo2.text();
    const std::pair<ComboBox*, const PilotUserSettingKey*> roles[] = {{&form.Combo1, &setting::kInbox},
                                                                      {&form.Combo3, &setting::kOutbox},
                                                                      {&form.Combo4, &setting::kSentMail}};
    for (const auto& [list, key] : roles) {
        // A list whose stored choice could not be read holds a default, not a choice.
        if (onlyUnselected && list->listIndex() >= 0 && !hub.settings.lastReadFailed(key->of(user))) continue;
        const auto index = parseInt16(hub.settings.readSetting(key->of(user)));
        // With "Unfiled" and three names the count is 4: a stored 3 is selected, while 4, -1 or a
        // value that does not parse selects nothing.
        if (index && *index >= 0 && static_cast<std::size_t>(*index) < list->count())
            list->setListIndex(*index);
    }
}

}  // namespace qb::pilot
