#pragma once
// The category lists of the current Pilot user and the change of Pilot user.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {
struct Hub;
class Settings;
struct PilotUserSettingKey;
}  // namespace qb

namespace qb::pilot {

// Refills Combo1, Combo3 and Combo4 with "Unfiled" and the category names of the current
// user's memo file ("Unfiled" only when the file is missing or unusable), and makes List5's
// current entry follow Combo2.
void loadCategories(Hub& hub);
// The same with the category names given (category k at k - 1; nothing: "Unfiled" only).
void loadCategories(Hub& hub, const std::optional<std::vector<std::string>>& categoryNames);

// The selected entries of the three category lists (InBox Combo1, OutBox Combo3, SentMail
// Combo4), taken before the lists are refilled and put back afterwards where the lists still
// reach them.
class CategorySelection {
public:
    explicit CategorySelection(const Hub& hub);
    void restore(Hub& hub) const;

    // The entries as they were taken: category numbers (0 is Unfiled), -1 for a list without
    // selection.
    int inbox() const { return inbox_; }
    int outbox() const { return outbox_; }
    int sentMail() const { return sentMail_; }

private:
    int inbox_, outbox_, sentMail_;
};

// Combo2's click: undoes a memo conduit switch of the previous user, loads the categories and
// selects the stored inbox, outbox and sentmail indexes. A stored index beyond a list leaves
// that list without selection, so that the stored choice is not overwritten.
void selectPilotUser(Hub& hub);
// The category a Pilot user's choice of one role (InBox, OutBox, SentMail) stands on: the
// stored number when the settings hold one for the user, else the category of the memo file
// named after the role (in any letter case), else Unfiled (0). categoryNames are the memo file's
// names in file order (category k is names[k - 1]). No index when the stored choice could not be
// read from the settings file (that is no choice at all): failure then says why.
struct ChosenCategory {
    std::optional<int> index;
    std::string failure;
};
ChosenCategory chosenCategory(const Settings& settings, std::string_view user,
                              const PilotUserSettingKey& role, const std::vector<std::string>& categoryNames);
// The name of the category a role starts on when nothing is stored: "InBox", "OutBox", "SentMail".
std::string_view roleCategoryName(const PilotUserSettingKey& role);

// Selects the current user's stored inbox, outbox and sentmail indexes, in every list or only in
// those without a selection (or whose stored choice could not be read when they were filled).
void selectStoredCategories(Hub& hub, bool onlyUnselected);

}  // namespace qb::pilot
