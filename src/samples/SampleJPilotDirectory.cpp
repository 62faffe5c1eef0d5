/*
 * Builds the four files of a J-Pilot directory in memory, then writes them out. The database and
 * the change list come from separate builders but describe one state: the deletion and the edit
 * refer by id to records that the database still holds in their old form. Ids, categories and old
 * texts therefore have to agree on both sides. The newly written memo is in the change list alone.
 */
#include "samples/SampleJPilotDirectory.h"

#include "pilot/format/JPilotNextId.h"
#include "pilot/format/PalmDatabase.h"
#include "samples/JPilotChangesBuilder.h"
#include "samples/PalmDatabaseBuilder.h"
#include "samples/SampleContent.h"
#include "samples/SampleFile.h"

namespace qb::samples {

namespace {

// Category slots: the hand-held's three, then the mail categories made on the desktop (which
// J-Pilot numbers from 128).
constexpr std::uint8_t kUnfiled = 0, kPersonal = 2, kInBox = 3, kOutBox = 4, kSentMail = 5;

// The hand-held's ids of the records the changes refer to.
constexpr std::uint32_t kEditedId = 0x00C80004, kDeletedId = 0x00C80002;

}  // namespace

JPilotSampleFiles sampleJPilotFiles() {
    using sample::cp1252;
    PalmDatabaseBuilder db = PalmDatabaseBuilder::memoPad();
    db.setCategory(kInBox, "InBox", 128)
        .setCategory(kOutBox, "OutBox", 129)
        .setCategory(kSentMail, "SentMail", 130);
    db.addMemo(cp1252("Seeds to order\nsweet peas\nrunner beans\ncosmos"), kPersonal);
    // Added with an explicit id because the change list names this record. It stays in the
    // database since the deletion has not been synced yet.
    db.addRecord({pilot::encodeMemoRecord(cp1252("Old list\nstring\nraffia")), kUnfiled, kDeletedId});
    db.addMemo(cp1252("Re: Plant sale\nFrom: AnneLeroux\nTo: JennyHale\n\nJenny,\nthe plant sale is on the "
                      "14th, in the church hall.\nAnne"),
               kInBox);
    // This text and category must stay equal to the old version given to addEdit below.
    db.addRecord({pilot::encodeMemoRecord(cp1252("to: MargaretHale\nsubject: Sunday lunch\n\nMum,\nwe will "
                                                 "be there at one. Shall I bring a crumble?\nJenny")),
                  kOutBox, kEditedId});
    db.addMemo(cp1252("to: MarieD\nsubject: Merci\n\nMarie,\nmerci pour les graines de capucines, elles "
                      "sont déjà semées.\nJenny"),
               kOutBox, pilot::kRecordSecret);

    JPilotChangesBuilder changes;
    changes.addDeletion(kDeletedId, cp1252("Old list\nstring\nraffia"), kUnfiled);
    // The old text and category come first, then the new ones. The OutBox is named twice because
    // this edit changes only the text.
    changes.addEdit(
        kEditedId,
        cp1252("to: MargaretHale\nsubject: Sunday lunch\n\nMum,\nwe will be there at one. Shall I "
               "bring a crumble?\nJenny"),
        kOutBox,
        cp1252("to: MargaretHale\nsubject: Sunday lunch\n\nMum,\nwe will be there at one. I will "
               "bring a crumble and the cream.\nJenny"),
        kOutBox);
    // The number 2 is also the one encoded into next_id below, so the two change together.
    changes.addNewMemo(2,
                       cp1252("to: KlausM\nsubject: Photos\n\nKlaus,\nthe photos of the castle came out "
                              "well. I will post them on Monday.\nJenny"),
                       kOutBox);

    JPilotSampleFiles files;
    files.database = db.build();
    files.changes = changes.build();
    files.nextId = pilot::encodeJPilotNextId(2);
    // The settings J-Pilot writes that tell where its memos are and how their text is encoded;
    // it keeps many more, which a reader steps over.
    files.settings = std::string("jpilotcss jpilotcss.default\nuser ") + kSampleJPilotUser +
                     "\nuser_id 4711\nchar_set 8\nsync_memo 1\nmemo32_mode 0\nmemo_version 0\n";
    return files;
}

void writeSampleJPilotDirectory(const std::filesystem::path& dir) {
    // Everything is built before the first write, so a text that cp1252 cannot hold throws while
    // dir is still untouched.
    const JPilotSampleFiles files = sampleJPilotFiles();
    writeSampleFile(dir / "MemoDB.pdb", files.database);
    writeSampleFile(dir / "MemoDB.pc3", files.changes);
    writeSampleFile(dir / "next_id", files.nextId);
    writeSampleFile(dir / "jpilot.rc", files.settings);
}

}  // namespace qb::samples
