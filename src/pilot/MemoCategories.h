#pragma once
// The category lists of the current Pilot user and the change of Pilot user.

namespace qb {
struct Hub;
}

namespace qb::pilot {

// Refills Combo1, Combo3 and Combo4 with "Unfiled" and the category names of the current
// user's memo file ("Unfiled" only when the file is missing or unusable), and makes List5's
// current entry follow Combo2.
void loadCategories(Hub& hub);

// The selected entries of the three category lists (InBox Combo1, OutBox Combo3, SentMail
// Combo4), taken before the lists are refilled and put back afterwards where the lists still
// reach them.
class CategorySelection {
public:
    explicit CategorySelection(const Hub& hub);
    void restore(Hub& hub) const;

private:
    int inbox_, outbox_, sentMail_;
};

// Combo2's click: undoes a memo conduit switch of the previous user, loads the categories and
// selects the stored inbox, outbox and sentmail indexes. A stored index beyond a list leaves
// that list without selection, so that the stored choice is not overwritten.
void selectPilotUser(Hub& hub);
// Selects the current user's stored inbox, outbox and sentmail indexes, in every list or only in
// those without a selection (or whose stored choice could not be read when they were filled).
void selectStoredCategories(Hub& hub, bool onlyUnselected);

}  // namespace qb::pilot
