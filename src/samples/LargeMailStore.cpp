// The large mail stores: tens of thousands of short messages in a deep folder tree, with the
// newsgroup postings, attachments and read and unread mail of a mail store in long use.
#include <algorithm>
#include <array>
#include <deque>
#include <stdexcept>
#include <vector>

#include "samples/LargeInstallation.h"
#include "samples/LargeText.h"
#include "samples/PfcBuilder.h"

namespace qb::samples {

namespace {

// Folders and items draw from the first seed, bodies and attachment sizes from the second, so a
// change in how text is drawn leaves the shape alone.
constexpr std::uint64_t kShapeSeed = 0xA01F01D3ull;
constexpr std::uint64_t kBodySeed = 0xB0D1E5ull;
// 16,777,216 - 262,144 = 16,515,072 bytes.
constexpr std::uint64_t kFullStoreBytes = (1u << 24) - 256 * 1024;
constexpr int kMaxDepth = 5;
constexpr std::size_t kFanOut = 3;

constexpr std::array<std::string_view, 5> kTopFolders = {"Personal", "Business", "Newsgroups", "Travel",
                                                         "Archive"};
constexpr std::array<std::string_view, 16> kSubFolders = {
    "Letters", "Receipts", "Recipes",  "Photos", "Club",    "School",   "Garden",  "Holidays",
    "Taxes",   "Friends",  "Projects", "Family", "Clients", "Invoices", "Reunion", "Caf\xE9 club"};
constexpr std::array<std::string_view, 8> kNewsgroups = {
    "alt.gardening",  "rec.travel.europe", "comp.sys.palmtops", "rec.food.cooking",
    "fr.rec.cuisine", "de.rec.garten",     "rec.arts.books",    "alt.aol.users"};
constexpr std::array<std::string_view, 10> kSenders = {"AnneLeroux", "KlausM", "JHarper", "BobHale",
                                                       "DanaK",      "MarieD", "TomBrdt", "Elise V",
                                                       "PatOConn",   "HansG"};
constexpr std::array<std::string_view, 12> kSubjects = {
    "Garden plans", "Train times",  "Club meeting",   "Your order",   "Photos from Lyon",  "Cr\xEApes recipe",
    "Tax papers",   "Next weekend", "Birthday party", "Invoice 1043", "Minutes of Monday", "Flight to Rome"};

struct FolderShape {
    PfcRef parent = 0;  // index into the folder list + 1; 0 for the root
    std::string name;
    int level = 1;
    bool news = false;
};

struct ItemShape {
    std::size_t folder = 0;      // index into the folder list
    PfcMail mail;                // without blocks
    std::size_t bodyLength = 0;  // fixed length; 0 takes a share of the pool
    bool attachment = false;
};

struct StoreShape {
    std::vector<FolderShape> folders;
    std::vector<ItemShape> items;
    // Items whose bodyLength is 0: they share the bytes left over once everything else is in the
    // store.
    std::size_t poolItems = 0;
};

// Keeps the last two digits only: 7 gives "07", 123 gives "23".
std::string twoDigits(std::size_t n) {
    return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

std::string dateText(LargeRandom& random) {
    // Days stop at 28, so the date exists in whichever month was drawn.
    return twoDigits(1 + random.below(12)) + "/" + twoDigits(1 + random.below(28)) + "/" +
           twoDigits(96 + random.below(4));
}

// The batch folder, the FlashMail folders, then the others breadth first: a few at the top, then
// up to three below each folder until the count is reached, never deeper than five levels.
std::vector<FolderShape> folderShapes(const LargeStorePlan& plan, LargeRandom& random) {
    std::vector<FolderShape> folders;
    // ItemPlacer relies on these positions: 0 is the batch folder, 1 Incoming and 2 Outgoing when
    // the plan has FlashMail folders.
    folders.push_back({0, std::string(kLargeBatchFolder), 1, false});
    if (plan.flashMailFolders) {
        folders.push_back({0, PfcBuilder::kIncomingEnglish, 1, false});
        folders.push_back({0, PfcBuilder::kOutgoingEnglish, 1, false});
    }
    // Indexes of folders that may still get children, oldest first, which makes the outline grow
    // level by level.
    std::deque<std::size_t> open;
    for (std::size_t i = 0; folders.size() < plan.folders && i < kTopFolders.size(); ++i) {
        folders.push_back({0, std::string(kTopFolders[i]), 1, kTopFolders[i] == "Newsgroups"});
        open.push_back(folders.size() - 1);
    }
    // Here the list holds the batch folder and "Personal", the first top folder; the latter is
    // renamed.
    if (plan.folders == 2 && !plan.flashMailFolders) folders.back().name = "Archive";
    while (folders.size() < plan.folders && !open.empty()) {
        // An index rather than a reference, because the push_back below may move the folders in
        // memory.
        const std::size_t parent = open.front();
        open.pop_front();
        if (folders[parent].level >= kMaxDepth) continue;
        for (std::size_t k = 0; k < kFanOut && folders.size() < plan.folders; ++k) {
            // Children of a newsgroup folder are newsgroup folders too, down to the last level.
            // Names are drawn with repeats; children and items point to a folder by index, so that
            // does not mix them up.
            const bool news = folders[parent].news;
            std::string name =
                news ? std::string(random.pick(kNewsgroups))
                     : std::string(random.pick(kSubFolders)) + " " + std::to_string(1990 + random.below(10));
            folders.push_back(
                {static_cast<PfcRef>(parent + 1), std::move(name), folders[parent].level + 1, news});
            open.push_back(folders.size() - 1);
        }
    }
    // With FlashMail folders the outline holds at most 3 + 5 + 15 + 45 + 135 + 405 = 608 folders.
    // A plan for more ends here, as does one for fewer than the fixed folders at the front.
    if (folders.size() != plan.folders)
        throw std::logic_error("the large store's folders do not fit its depth");
    return folders;
}

// Items in file order: the batch spread evenly, the FlashMail items next, the rest in random
// folders, so that every folder's chain leaps across the file.
class ItemPlacer {
public:
    // In the full store batchEvery_ is 40,000 / 1,000 = 40, so the batch takes positions 0, 40, 80
    // and so on. A plan without a batch skips the division by zero.
    ItemPlacer(const LargeStorePlan& plan, const std::vector<FolderShape>& folders, LargeRandom& random)
        : plan_(plan),
          folders_(folders),
          random_(random),
          batchEvery_(plan.batch ? plan.items / plan.batch : 0),
          batchLeft_(plan.batch),
          longLeft_(plan.longInBatch),
          incomingLeft_(plan.incoming),
          outgoingLeft_(plan.outgoing) {
        // Ordinary mail goes anywhere but the FlashMail folders and a batch folder.
        const std::size_t firstOther = plan.flashMailFolders ? 3 : 1;  // after the FlashMail folders
        // With a batch, folder 0 is left out so that it holds nothing else. Without one it takes
        // ordinary mail too: the two-folder store spreads its items over folders 0 and 1.
        for (std::size_t f = plan.batch > 0 ? firstOther : 0; f < folders.size(); ++f)
            if (f >= firstOther || f == 0) mailFolders_.push_back(f);
        if (mailFolders_.empty()) throw std::logic_error("the large store has no folder for its mail");
    }

    // The item at position i of the file.
    ItemShape next(std::size_t i) {
        // Call with i = 0, 1, 2 and so on, once each: the counters and the random stream move on
        // with every call. The common fields are drawn first and then overridden by the kind of
        // item.
        ItemShape item;
        PfcMail& m = item.mail;
        m.date = dateText(random_);
        m.from = random_.pick(kSenders);
        m.to = "LargeUser";
        m.subject = std::string(random_.below(3) == 0 ? "Re: " : "") + std::string(random_.pick(kSubjects));
        m.status = random_.below(5) < 2 ? '%' : '&';
        const std::size_t left = plan_.items - i;
        // The second test gives the batch all remaining positions once there are only as many as
        // it still needs.
        if (batchLeft_ > 0 && (i % batchEvery_ == 0 || left == batchLeft_)) {
            item.folder = 0;
            m.status = '%';
            // Every tenth batch item, counted down: 1,000, 990, ... 10 gives the 100 long ones of
            // the full plan, and a batch of 10 makes its first item long.
            if (longLeft_ > 0 && batchLeft_ % 10 == 0) {
                item.bodyLength = 4500 + random_.below(4000);
                --longLeft_;
            }
            // Positions the batch does not claim go to Incoming first, then Outgoing. In the full
            // store Incoming fills 1 to 39 and 41 to 51, Outgoing 52 to 71.
            --batchLeft_;
        } else if (incomingLeft_ > 0) {
            item.folder = 1;
            --incomingLeft_;
        } else if (outgoingLeft_ > 0) {
            item.folder = 2;
            m.from.clear();
            m.to = random_.pick(kSenders);
            m.status = '$';
            --outgoingLeft_;
        } else {
            item.folder = random_.pick(mailFolders_);
            if (folders_[item.folder].news) {
                m.from = folders_[item.folder].name + " (AOLNewsProfiles)";
                m.to = folders_[item.folder].name;
            }
            item.attachment = random_.below(33) == 0;
        }
        return item;
    }

private:
    // Held by reference: the plan, the folder list and the random source must outlive the placer.
    const LargeStorePlan& plan_;
    const std::vector<FolderShape>& folders_;
    LargeRandom& random_;
    std::vector<std::size_t> mailFolders_;
    std::size_t batchEvery_, batchLeft_, longLeft_, incomingLeft_, outgoingLeft_;
};

StoreShape shapeOf(const LargeStorePlan& plan) {
    LargeRandom random(kShapeSeed);
    StoreShape shape;
    // The folders must be complete before the placer is made, as it picks from their indexes.
    shape.folders = folderShapes(plan, random);
    ItemPlacer placer(plan, shape.folders, random);
    shape.items.reserve(plan.items);
    for (std::size_t i = 0; i < plan.items; ++i) {
        ItemShape item = placer.next(i);
        if (item.bodyLength == 0) ++shape.poolItems;
        shape.items.push_back(std::move(item));
    }
    return shape;
}

// Builds the store; pool bodies are empty when lengths is null.
std::string buildShape(const StoreShape& shape, const LargeStorePlan& plan, BalancedLengths* lengths) {
    // Each pass starts the stream afresh, but the draws can differ between passes because the
    // first makes no text for pooled bodies. Only the lengths have to agree.
    LargeRandom random(kBodySeed);
    PfcBuilder builder("LargeUser's Filing Cabinet");
    builder.setFileStamp("LargeUser");
    std::vector<PfcRef> refs;
    refs.reserve(shape.folders.size());
    for (const FolderShape& f : shape.folders) {
        // A parent stands before its children in the list, so its ref is already there; parent 1
        // means refs[0].
        const PfcRef parent = f.parent == 0 ? PfcBuilder::kRoot : refs[f.parent - 1];
        if (plan.flashMailFolders && f.name == PfcBuilder::kIncomingEnglish)
            refs.push_back(builder.addFlashMailFolder(parent, PfcFlashMail::Incoming, f.name));
        else if (plan.flashMailFolders && f.name == PfcBuilder::kOutgoingEnglish)
            refs.push_back(builder.addFlashMailFolder(parent, PfcFlashMail::Outgoing, f.name));
        else
            refs.push_back(builder.addFolder(parent, f.name));
    }
    std::size_t attachmentNumber = 0;
    for (const ItemShape& item : shape.items) {
        PfcMail mail = item.mail;
        // The number in the name comes from a counter, not from the random stream, so the name is
        // equally long in both passes.
        if (item.attachment)
            mail.blocks.push_back(
                PfcBlock::attachment("photo" + std::to_string(++attachmentNumber) + ".jpg",
                                     static_cast<std::uint32_t>(20'000 + random.below(200'000))));
        std::size_t length = item.bodyLength;
        if (length == 0) length = lengths ? lengths->next(random) : 0;
        // An empty body still gets its text block, so the first pass counts what the block itself
        // costs.
        mail.blocks.push_back(PfcBlock::text(length ? largeProse(random, length) : std::string()));
        builder.addMail(refs[item.folder], mail);
    }
    builder.addFreeEntries(plan.freeEntries);
    return builder.build();
}

}  // namespace

LargeStorePlan largeStorePlan(LargeSize size) {
    const unsigned d = largeSizeDivisor(size);
    LargeStorePlan plan;
    plan.items = 40'000 / d;
    // 300 / 100 would leave 3 folders, the batch and the FlashMail ones, and ItemPlacer would
    // throw for want of a folder for ordinary mail. Five leaves two.
    plan.folders = std::max<std::size_t>(300 / d, 5);
    // folderShapes does not read the depth; it must match what the folder count leads to. For 30
    // folders: 8 at the top, 15 below them and 7 on level three.
    plan.depth = size == LargeSize::Full ? 5 : size == LargeSize::Tenth ? 3 : 1;
    plan.bytes = kFullStoreBytes / d;
    plan.batch = 1000 / d;
    plan.longInBatch = plan.batch / 10;
    // Whole division: the smallest store has both FlashMail folders but no items in them, since 50
    // / 100 and 20 / 100 are 0.
    plan.incoming = 50 / d;
    plan.outgoing = 20 / d;
    plan.freeEntries = 1000 / d;
    return plan;
}

LargeStorePlan twoFolderStorePlan() {
    // With batch, incoming and outgoing left at 0, all items are ordinary mail.
    LargeStorePlan plan;
    plan.items = 40'000;
    plan.folders = 2;
    plan.depth = 1;
    plan.bytes = kFullStoreBytes;
    plan.flashMailFolders = false;
    return plan;
}

std::string buildLargeStore(const LargeStorePlan& plan) {
    // Both passes work from this one shape, so they differ only in the pooled bodies.
    const StoreShape shape = shapeOf(plan);
    // Two passes: the store without the pooled bodies gives what is left for them.
    const std::uint64_t fixed = buildShape(shape, plan, nullptr).size();
    // Must come before the subtraction, which is unsigned and would wrap round to a huge pool.
    if (fixed >= plan.bytes)
        throw std::logic_error("the large store's fixed parts exceed its planned length");
    const std::uint64_t pool = plan.bytes - fixed;
    // The last argument is half the average share: a pool of 1,000 bytes for 10 items gives 50.
    // The max avoids dividing by zero when no item is pooled.
    BalancedLengths lengths(pool, shape.poolItems, pool / std::max<std::size_t>(shape.poolItems, 1) / 2);
    std::string bytes = buildShape(shape, plan, &lengths);
    // Holds only if each pooled byte lengthens the store by exactly one byte; a cost that grows
    // with the body's length would show up here.
    if (bytes.size() != plan.bytes) throw std::logic_error("the large store missed its planned length");
    return bytes;
}

}  // namespace qb::samples
