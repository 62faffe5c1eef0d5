/*
 * Fills the three category lists for the user in Combo2 and selects the entry that each role's
 * setting names. Position carries the meaning: entry 0 is "Unfiled" and entry k is category k, so
 * the filled lists also supply the names when a choice is looked up. A change of user restores the
 * conduit, refills the lists and then selects. Lists whose setting could not be read are kept in
 * hub.unreadCategoryChoices, so that a later pass tries them again.
 */
#include "pilot/MemoCategories.h"

#include <utility>

#include "pilot/MemoConduitSwitch.h"
#include "pilot/PilotSide.h"
#include "platform/Cp1252.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

void loadCategories(Hub& hub) { loadCategories(hub, pilotSide(hub).categoryNames(hub)); }

void loadCategories(Hub& hub, const std::optional<std::vector<std::string>>& categoryNames) {
    Form1& form = hub.form1;
    ComboBox* lists[] = {&form.Combo1, &form.Combo3, &form.Combo4};
    for (ComboBox* list : lists) {
        list->clear();
        list->addItem("Unfiled");
    }
    if (categoryNames) {
        for (const auto& name : *categoryNames)
            for (ComboBox* list : lists) list->addItem(name);
    }
    form.List5.setListIndex(form.Combo2.listIndex());
}

CategorySelection::CategorySelection(const Hub& hub)
    : inbox_(hub.form1.Combo1.listIndex()),
      outbox_(hub.form1.Combo3.listIndex()),
      sentMail_(hub.form1.Combo4.listIndex()) {}

void CategorySelection::restore(Hub& hub) const {
    Form1& form = hub.form1;
    // Goes by number, not by name: if the refilled list has other names, index 3 selects whatever
    // is category 3 now.
    for (const auto& [list, index] : {std::pair{&form.Combo1, inbox_}, std::pair{&form.Combo3, outbox_},
                                      std::pair{&form.Combo4, sentMail_}})
        if (index >= 0 && static_cast<std::size_t>(index) < list->count()) list->setListIndex(index);
}

std::string_view roleCategoryName(const PilotUserSettingKey& role) {
    // Compared by address, so role must be the setting object itself; a copy of kInbox would fall
    // through to "SentMail".
    if (&role == &setting::kInbox) return "InBox";
    if (&role == &setting::kOutbox) return "OutBox";
    return "SentMail";
}

ChosenCategory chosenCategory(const Settings& settings, std::string_view user,
                              const PilotUserSettingKey& role,
                              const std::vector<std::string>& categoryNames) {
    // A value no settings file holds tells a missing key from a stored "0".
    constexpr std::string_view kNothingStored = "\x01";
    const SettingKey key = role.of(user);
    SettingRead stored = settings.read(key.section, key.key, kNothingStored, key.capacity);
    if (stored.failed()) return {std::nullopt, std::move(stored.failure)};
    // Stored text that parseInt16 cannot read counts as 0, without a search by name. The range is
    // not checked here: 9 is returned even with four names, and selectStoredCategories then passes
    // over it.
    if (stored.value != kNothingStored) return {parseInt16(stored.value).value_or(0), {}};
    // A user who never chose starts on the categories the names say, so that new mail does not
    // land in Unfiled and Unfiled is not read as the OutBox.
    const std::string wanted = toLowerCp1252(roleCategoryName(role));
    // The first match wins: with the names "Work" and "inbox", the InBox role matches at i = 1 and
    // gives category 2.
    for (std::size_t i = 0; i < categoryNames.size(); ++i)
        if (toLowerCp1252(categoryNames[i]) == wanted) return {static_cast<int>(i + 1), {}};
    return {0, {}};
}

void selectPilotUser(Hub& hub) {
    // Must come first, because loadCategories moves List5 on to the new user.
    restoreMemoConduit(hub);
    loadCategories(hub);
    selectStoredCategories(hub, false);
}

namespace {

// The memo file's category names as a category list holds them, after "Unfiled".
std::vector<std::string> categoryNamesOf(const ComboBox& list) {
    std::vector<std::string> names;
    // Skipping entry 0 puts category k at names[k - 1], as chosenCategory expects.
    for (std::size_t i = 1; i < list.count(); ++i) names.push_back(list.item(i));
    return names;
}

}  // namespace

void selectStoredCategories(Hub& hub, bool onlyUnselected) {
    Form1& form = hub.form1;
    const std::string user = form.Combo2.text();
    const std::pair<ComboBox*, const PilotUserSettingKey*> roles[] = {{&form.Combo1, &setting::kInbox},
                                                                      {&form.Combo3, &setting::kOutbox},
                                                                      {&form.Combo4, &setting::kSentMail}};
    for (const auto& [list, key] : roles) {
        // A list whose stored choice could not be read holds a default, not a choice.
        if (onlyUnselected && list->listIndex() >= 0 && !hub.unreadCategoryChoices.contains(list)) continue;
        const auto [index, failure] = chosenCategory(hub.settings, user, *key, categoryNamesOf(*list));
        if (!index)
            hub.unreadCategoryChoices.insert(list);
        else
            hub.unreadCategoryChoices.erase(list);
        // An index out of range selects nothing, yet its unread mark is already gone, since the
        // setting itself was read.
        if (index && *index >= 0 && static_cast<std::size_t>(*index) < list->count())
            list->setListIndex(*index);
    }
}

}  // namespace qb::pilot
