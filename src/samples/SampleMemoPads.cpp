// The sample installation's Pilot Desktop: two users, each with a Memo Pad of older memos and
// letters waiting in the OutBox, addressed with the header words of three languages.
#include "samples/MemoPadBuilder.h"
#include "samples/SampleContent.h"
#include "samples/SampleInstallation.h"
#include "samples/UsersDatBuilder.h"

namespace qb::samples::sample {

namespace {

// A category number for addMemo's second argument; the three values below are flags for its third.
constexpr std::uint8_t kUnfiled = 0;
constexpr std::uint8_t kChanged = 2;
constexpr std::uint8_t kDeleted = 4;
// 0x80 combined with kDeleted, so a test of the 0x04 bit finds both kinds of deleted memo.
constexpr std::uint8_t kDeletedArchived = 0x84;  // deleted on the hand-held, kept in the archive

// The order of the calls matters: the memos below name the last two categories by number, 4 for
// the business one and 5 for the personal one, so a category added before them would shift both.
void addCategories(MemoPadBuilder& b, std::string_view business, std::string_view personal) {
    b.addCategory("InBox", "InBox");
    b.addCategory("OutBox", "OutBx");
    b.addCategory("SentMail", "Sent");
    // The short name is the first five bytes of the UTF-8 text, cut before conversion: "Business"
    // gives "Busin" and "Personnel" gives "Perso". An accented letter must not straddle the fifth
    // byte, or the cut would split it.
    b.addCategory(cp1252(business), cp1252(business.substr(0, 5)));
    b.addCategory(cp1252(personal), cp1252(personal.substr(0, 5)));
}

}  // namespace

std::string usersDat() {
    // Bob's settings include a Memo Pad action, so they take 2 + 3 * 8 = 26 bytes and are padded
    // to the gap of 40. Anne has no such action and is the last user, so hers take 2 + 2 * 8 = 18
    // bytes with no padding.
    return UsersDatBuilder()
        .addUser(UsersDatUser{std::string(kSampleBobPilotUser), std::string(kSampleBobPilotDirectory), 0, 40})
        .addUser(cp1252(kSampleAnnePilotUser), std::string(kSampleAnnePilotDirectory))
        .build();
}

std::string bobMemoPad() {
    MemoPadBuilder b{std::string(kSampleBobPilotDirectory)};
    addCategories(b, "Business", "Personal");
    constexpr std::uint8_t inbox = kSampleInBoxCategory, outbox = kSampleOutBoxCategory,
                           sent = kSampleSentMailCategory;
    b.addMemo(crlf("Shopping\nbread\nbasil\nslug pellets\nbatteries for the Pilot"), kUnfiled);
    b.addMemo(crlf("Printer repair\nCall ext. 4411 before Thursday.\nAsk for the invoice in two copies."), 4);
    b.addMemo(crlf("Books to read\nThe Secret Garden (again)\nA Year at Great Dixter\nThree Men in a Boat"),
              5);
    b.addMemo(
        crlf("Re: Train times\nFrom: KlausM\nTo: BobHale\n\nHello Bob,\nthe 8:15 from Mannheim gets in at "
             "9:40. I will wait on the platform.\nKlaus"),
        inbox);
    b.addMemo(
        crlf("to: KlausM\nsubject: Train times\n\nKlaus,\nwhich train should I take on Saturday? I would "
             "like to be in Heidelberg before ten.\nBob"),
        sent, kChanged);
    b.addMemo(crlf("Old shopping list\nmilk\neggs"), kUnfiled, kDeleted);
    b.addMemo(crlf("to: AnneLeroux\ncc: MargaretHale\nsubject: Saturday\n\nDear Anne,\nSaturday suits us "
                   "very well, thank you. We will bring the wine.\nUntil then,\nBob"),
              outbox);
    b.addMemo(crlf("a: MarieD\nsujet: Les rosiers\n\nBonjour Marie,\nles rosiers sont arrivés ce matin, en "
                   "parfait état. Merci encore pour l'adresse de la pépinière !\nAmitiés,\nBob"),
              outbox);
    b.addMemo(crlf("an: KlausM\nthema: Danke für die Fotos\n\nLieber Klaus,\nvielen Dank für das schöne Foto "
                   "vom Schloss. Jenny hat es schon an die Wand gehängt.\nBis bald,\nBob"),
              outbox);
    // In the OutBox but marked deleted, so the category alone does not tell a waiting letter.
    b.addMemo(crlf("to: KlausM\nsubject: Old draft\n\nKlaus, never mind the train, I will drive.\nBob"),
              outbox, kDeletedArchived);
    // The one OutBox memo that has a subject line but no addressee.
    b.addMemo(crlf("subject: Notes for the club talk\n\n- compost: three bins, turn monthly\n- leaf mould "
                   "takes two years\n- ask Anne about her leeks"),
              outbox);
    return b.build();
}

std::string anneMemoPad() {
    MemoPadBuilder b{std::string(kSampleAnnePilotDirectory)};
    addCategories(b, "Travail", "Personnel");
    b.addMemo(crlf("Marché de samedi\npoireaux\ncrème fraîche\npain de campagne"), kUnfiled);
    b.addMemo(crlf("Conférence Normandie\ndiapositives : Giverny, le potager, les pommiers\ndurée : 40 min"),
              4);
    b.addMemo(
        crlf("a: BobHale\nsujet: Samedi soir\n\nCher Bob,\nparfait pour samedi ! Margaret peut bien sûr "
             "apporter sa tarte au citron.\nAnne"),
        static_cast<std::uint8_t>(kSampleOutBoxCategory));
    // Header words vary by letter, not by pad: this one is in English although the categories are
    // French.
    b.addMemo(
        crlf("to: MarieD\nsubject: Tomato seeds\n\nMarie, thank you for keeping a packet for me.\nAnne"),
        static_cast<std::uint8_t>(kSampleOutBoxCategory));
    return b.build();
}

}  // namespace qb::samples::sample
