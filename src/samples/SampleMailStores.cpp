// The sample installation's mail stores: Bob Hale's in English, Anne Leroux's with the French
// folder names of a French client.
#include <algorithm>

#include "samples/PfcBuilder.h"
#include "samples/SampleContent.h"

namespace qb::samples::sample {

namespace {

// Makes a message with a single text block and the line that lists it in its folder. Subject and
// body are expected in UTF-8 and converted here; date, from and to are stored as given, so they
// must be plain ASCII or already in cp1252. A character that cp1252 lacks in subject or body
// throws std::invalid_argument.
PfcMail mail(std::string date, std::string from, std::string to, std::string_view subject,
             std::string_view body, std::uint8_t status) {
    PfcMail m;
    // From here on date, from and to are moved from, which is why the code below reads the fields
    // of m instead of the parameters.
    m.date = std::move(date);
    m.from = std::move(from);
    m.to = std::move(to);
    m.subject = cp1252(subject);
    m.status = status;
    // Received mail is listed under its sender, mail written here under its recipient.
    std::string who = (status == '#' || status == '$' ? m.to : m.from).substr(0, 10);
    // The name column is exactly ten characters wide: "GardenClubSec" has been cut to
    // "GardenClub", and "KlausM" is filled up with four spaces.
    who.resize(10, ' ');
    // Five characters of the date keep month and day and drop the year, so "02/22/98" gives
    // "02/22" and a long date such as "03/14/1998 6:18:53 PM" gives "03/14". The line is made
    // once: a caller that changes date, names or subject afterwards has to rebuild it.
    m.line = m.date.substr(0, 5) + '\t' + who + '\t' + m.subject;
    // An empty body still makes a block, an empty one. Callers that need other content assign to
    // blocks and so replace it; appending would leave the empty text in front.
    m.blocks.push_back(PfcBlock::text(del(body)));
    return m;
}

// The status also chooses the name column in mail(): messages with kUnread or kRead are listed
// under the sender, those with kSent under the recipient.
constexpr std::uint8_t kUnread = '%';
constexpr std::uint8_t kRead = '&';
constexpr std::uint8_t kSent = '$';

// Room in the index table for the messages that transfers will add.
constexpr std::size_t kFreeEntries = 64;

// The sample's one long letter, many times the length of the other bodies. Shortening it would
// take away the case of a long message. It passes through mail(), so each "\n" is stored as a DEL
// byte.
constexpr std::string_view kGardenClubMinutes =
    "Minutes of the March meeting of the Millbrook Garden Club, held on Tuesday in the back room of the "
    "Red Lion, with twenty-three members present and apologies from the Hendersons, who are still in "
    "Portugal.\n"
    "\n"
    "1. Opening. The chairman, Margaret Osei, welcomed everyone and thanked Bob Hale for bringing the "
    "projector, which worked this time. She reminded members that subscriptions for the new year are now "
    "due and that the treasurer will take cheques at the door of every meeting until the end of April.\n"
    "\n"
    "2. Minutes of the last meeting. The minutes of the February meeting were read and approved, with one "
    "correction: the talk on winter pruning was given by Tom Brandt, not by his brother Peter, who wishes "
    "it to be known that he has never pruned anything in his life and does not intend to start now.\n"
    "\n"
    "3. Treasurer's report. The club holds 412 pounds in the current account and 1,050 pounds in the "
    "savings account. The plant sale in September raised 236 pounds, the best result in six years. The "
    "treasurer proposed that 150 pounds be spent on new tools for the community beds behind the library; "
    "the proposal was seconded by Dana Kowalski and carried without objection.\n"
    "\n"
    "4. The community beds. Work on the beds behind the library will start on the first Saturday of April "
    "at nine o'clock. Members are asked to bring gloves, a fork and, if they have one, a wheelbarrow. The "
    "library has agreed that we may use their outside tap, provided the hose is rolled up afterwards. The "
    "roses planted last autumn have come through the winter well, apart from two on the north side that "
    "will be replaced under the nursery's guarantee.\n"
    "\n"
    "5. Spring show. The spring show will be held in the church hall on the second Sunday of May. The "
    "classes are the same as last year, with one new class for children under twelve: the best miniature "
    "garden on a dinner plate. Entry forms are available from the secretary and must be returned by the "
    "end of April. Judging will begin at eleven and the hall opens to visitors at two.\n"
    "\n"
    "6. Visit to Heatherley Manor. Twenty members have put their names down for the coach trip to "
    "Heatherley Manor in June. There is room for twelve more. The cost is 18 pounds a head including "
    "entry to the gardens; lunch is not included, but the tea room is said to be excellent. Anyone who "
    "would like to come should speak to Jenny Hale before the next meeting.\n"
    "\n"
    "7. Talk. After the break, Anne Leroux gave a talk on the gardens of Normandy, with slides of the "
    "gardens at Giverny and of her own garden near Rouen. She spoke about growing vegetables among "
    "flowers in the French manner, and answered many questions about her leeks, which are enormous. The "
    "chairman thanked her warmly and members showed their appreciation in the usual way.\n"
    "\n"
    "8. Slugs. Following last month's discussion, members reported on the beer traps. Results were "
    "mixed. Several members found that the slugs preferred the more expensive beers. It was agreed that "
    "the experiment would not be continued at the club's expense.\n"
    "\n"
    "9. Seed swap. The seed swap at the February meeting was a great success, with more than ninety "
    "packets changing hands. Particular thanks go to Ruth Adeyemi, who brought her own runner beans, "
    "saved from plants her grandfather grew. It was agreed to hold a second swap in the autumn, when "
    "members will have this year's seed to share. Members are asked to label their packets clearly with "
    "the variety, the year and, where they know it, the garden it came from, so that the club can begin "
    "a small record of the old local varieties before they are lost.\n"
    "\n"
    "10. Library display. The library has offered us the glass cabinet in the entrance hall for the "
    "whole of May. Dana Kowalski will arrange a display of photographs of members' gardens through the "
    "seasons, together with the club's history and the programme for the year. Members with good "
    "photographs, old or new, are asked to lend them to Dana by the end of April; every photograph will "
    "be returned, and the owner's name will be shown beside it unless they would rather it were not. "
    "A sheet for visitors' names will be left beside the cabinet, in the hope of finding new members.\n"
    "\n"
    "11. Any other business. The secretary has received a letter from the Oakfield Horticultural Society "
    "inviting us to a joint meeting in the autumn. The committee will reply that we would be delighted. "
    "Pat O'Connell asked whether the club might buy a shredder for members to borrow; the committee will "
    "look into prices and report at the next meeting.\n"
    "\n"
    "12. Next meeting. The next meeting will be held on the third Tuesday of April at half past seven. "
    "Peter Brandt has kindly agreed to give a talk on tomatoes, which he assures us he does know something "
    "about.\n"
    "\n"
    "The meeting closed at a quarter to ten.\n"
    "\n"
    "Secretary, Millbrook Garden Club";

// A letter from a later client: HTML, with a curly apostrophe and a link, packed behind the
// stretch that tells older clients they cannot read it.
constexpr std::string_view kSpringShowHtml =
    "<HTML><FONT FACE=arial,helvetica><FONT  SIZE=2 PTSIZE=10>Dear Bob,<BR><BR>The entry forms for the "
    "spring show are ready. Could you bring twenty copies to Tuesday&#8217;s meeting?<BR><BR>The classes "
    "are on the club&nbsp;page: <A HREF=\"http://www.millbrook-garden.example/show\">spring show</A>."
    "<BR><BR>Thank you &amp; best wishes,<BR>Margaret</FONT></HTML>";

// A club letter of a client that writes HTML: a list of lists and a quote.
constexpr std::string_view kWorkPartyHtml =
    "<HTML><FONT FACE=arial,helvetica><FONT SIZE=2>Dear members,<BR><BR>For Saturday's work party please "
    "bring:<UL><LI>gloves<LI>a spade<LI>seeds to swap:<OL><LI>runner beans<LI>sweet peas</OL></UL>Jenny "
    "asked last week:<BLOCKQUOTE>Could we start at nine rather than ten?</BLOCKQUOTE>Yes, nine it "
    "is.<BR>Pat</FONT></HTML>";

// A later client's letter in UTF-8, with letters no code page holds beside the Western ones.
constexpr std::string_view kKyotoText =
    "Dad,\ngreetings from Kyoto (\u4EAC\u90FD)! The moss garden of Saih\u014D-ji is all you said it "
    "was \U0001F33F\nBack on the 20th.\nLove, Jenny";

}  // namespace

// Creates the folders first, since addMail and addFolder need the PfcRef of the folder they add
// to, then the messages, then the free entries. The constants kBobUnreadFolder and kBobUnreadCount
// describe the result and are not computed from it, so a change to folders or unread mail here has
// to be carried over to them.
std::string bobMailStore() {
    PfcBuilder b("Bob Hale's Filing Cabinet");
    // The stamp repeats kSampleBobScreenName, which is also the name of the file this store is
    // written to.
    b.setFileStamp("bobhale");
    const PfcRef mailFolder = b.addFolder(PfcBuilder::kRoot, "Mail");
    // The kind marks the folder as the one for incoming mail and the last argument is just its
    // title: Anne's store passes the same kind with the French title.
    const PfcRef incoming =
        b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Incoming, PfcBuilder::kIncomingEnglish);
    const PfcRef outgoing =
        b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingEnglish);
    const PfcRef newsgroups = b.addFolder(PfcBuilder::kRoot, "Newsgroups");
    // Made after the incoming folder but placed under Mail, so it comes before it in the outline.
    // Counted from 0 with subfolders right after their parent, Mail is 0, Family 1, Work 2 and the
    // incoming folder 3, which is kBobUnreadFolder. Another subfolder of Mail would move the
    // incoming folder to 4.
    const PfcRef family = b.addFolder(mailFolder, "Family");
    const PfcRef work = b.addFolder(mailFolder, "Work");
    const PfcRef roses = b.addFolder(newsgroups, "rec.gardens.roses");

    b.addMail(family, mail("02/22/98", "JennyHale", "BobHale", "Sunday lunch",
                           "Dad,\n"
                           "Mum says lunch is at one on Sunday and could you bring the big dish back.\n"
                           "Tom is coming too, so there will be six of us.\n"
                           "Love, Jenny",
                           kRead));
    b.addMail(family, mail("03/01/98", "JennyHale", "BobHale", "Re: Sunday lunch",
                           "Thanks for the lift home. The dish is on the back seat of your car,\n"
                           "I forgot it again. Sorry!\n"
                           "Jenny",
                           kRead));
    b.addMail(work, mail("02/27/98", "DanaK", "BobHale", "Quarterly figures",
                         "Bob,\n"
                         "the quarterly figures are on the shared drive under Finance/Q1.\n"
                         "Could you look at the travel costs before Thursday's meeting?\n"
                         "Dana",
                         kRead));
    b.addMail(work, mail("03/03/98", "PatOConnell", "BobHale", "Printer on the second floor",
                         "The printer on the second floor is fixed. The engineer says it was a\n"
                         "paper clip. He left it on my desk as a souvenir.\n"
                         "Pat",
                         kRead));

    // The only read message in the incoming folder: it holds six messages, of which
    // kBobUnreadCount counts the five that follow.
    b.addMail(incoming, mail("03/02/98", "KlausM", "BobHale", "Re: Train times",
                             "Hello Bob,\n"
                             "the 8:15 from Mannheim gets in at 9:40. I will wait on the platform.\n"
                             "Klaus",
                             kRead));
    b.addMail(incoming, mail("03/09/98", "AnneLeroux", "BobHale", "Dinner on Saturday",
                             "Dear Bob,\n"
                             "would you and Margaret like to come to dinner on Saturday? Around eight.\n"
                             "I am making the fish soup you liked so much last summer.\n"
                             "Anne",
                             kUnread));
    // Built with an empty body because the blocks are set below. The list line is complete at this
    // point and needs neither the copy field nor the blocks.
    PfcMail photos = mail("03/10/98", "KlausM", "BobHale", "Photos from Heidelberg", "", kUnread);
    photos.cc = "JennyHale";
    // The assignment drops the empty text block that mail() made and puts the attachment before
    // the letter. The text is passed through del here, since it no longer goes through mail().
    photos.blocks = {PfcBlock::attachment("heidelberg.jpg", 48'213),
                     PfcBlock::text(del("Hello Bob,\n"
                                        "here is the photo of the castle from the bridge, as promised.\n"
                                        "The weather was kinder to us than the forecast.\n"
                                        "Best wishes to Jenny,\n"
                                        "Klaus"))};
    b.addMail(incoming, photos);
    b.addMail(incoming, mail("03/11/98", "GardenClubSec", "BobHale", "Minutes of the March meeting",
                             kGardenClubMinutes, kUnread));
    b.addMail(incoming, mail("03/11/98", "DanaK", "BobHale", "Thursday moved to Friday",
                             "Bob,\n"
                             "the figures meeting is moved to Friday at ten, same room.\n"
                             "Dana",
                             kUnread));
    PfcMail show = mail("03/12/98", "MargaretOsei", "BobHale", "Spring show entry forms", "", kUnread);
    // The HTML goes in without del or cp1252: it is plain ASCII without any "\n", its line breaks
    // are BR tags, and its curly apostrophe is written as a character reference, which needs no
    // conversion.
    show.blocks = laterClientBody(kSpringShowHtml);
    // The fifth and last unread message of the incoming folder.
    b.addMail(incoming, show);

    // Mail written by Bob has no sender here. With kSent the list line takes the recipient and
    // reads "03/01", a tab, "KlausM" with four spaces, a tab, "Train times"; under the sender its
    // name column would be blank.
    b.addMail(outgoing, mail("03/01/98", "", "KlausM", "Train times",
                             "Klaus,\n"
                             "which train should I take on Saturday? I would like to be in Heidelberg\n"
                             "before ten.\n"
                             "Bob",
                             kSent));

    // A posting carries the newsgroup's name as its recipient. Its sender is longer than the name
    // column, so it is listed as "rosarian@a". It is unread but lies in another folder, so
    // kBobUnreadCount leaves it out.
    b.addMail(roses, mail("03/08/98", "rosarian@aol.com (AOLNewsProfiles)", "rec.gardens.roses",
                          "Black spot on climbing roses",
                          "After the wet winter my climbers are covered in black spot again.\n"
                          "Has anyone had luck with a milk spray, or is it an old wives' tale?\n"
                          "-- Ruth, zone 7",
                          kUnread));
    b.addMail(roses, mail("03/09/98", "hedgerow@aol.com (AOLNewsProfiles)", "rec.gardens.roses",
                          "Re: Black spot on climbing roses",
                          "Milk spray helps a little. Picking up every fallen leaf helps more.\n"
                          "And give them air: black spot loves a crowded wall.",
                          kRead));
    PfcMail party = mail("03/13/98", "PatOConnell", "BobHale", "Work party on Saturday", "", kRead);
    // Here the HTML is stored directly as an ordinary text block, unlike the spring show letter,
    // which goes through laterClientBody. It is ASCII and has no line breaks to convert.
    party.blocks = {PfcBlock::text(std::string(kWorkPartyHtml))};
    b.addMail(family, party);
    // The long form of the date, with time and zone, in contrast to the short dates of the other
    // messages. Being read and filed under Family, this letter leaves the unread count as it is.
    PfcMail kyoto = mail("03/14/1998 6:18:53 PM Eastern Standard Time", "JennyHale", "BobHale",
                         "Greetings from Kyoto", "", kRead);
    // Kept in UTF-8, as the later clients write it; only the line breaks are the client's.
    std::string kyotoBody(kKyotoText);
    // del() cannot be used here, because it converts to cp1252 and would throw on the Japanese
    // characters. Replacing single bytes is sound in UTF-8: every byte of a multibyte character is
    // 80 or above, so a 0A byte is always a real line break.
    std::replace(kyotoBody.begin(), kyotoBody.end(), '\n', '\x7F');
    kyoto.blocks = laterClientBody(kyotoBody);
    b.addMail(family, kyoto);
    // Added after the last message and before build(), so the 64 free entries come on top of those
    // the messages need.
    b.addFreeEntries(kFreeEntries);
    return b.build();
}

// Follows the same order as Bob's store: folders, messages, free entries. Folder names, subjects
// and bodies contain accented letters, written in UTF-8 in the source; mail() converts the
// subjects and bodies, while the folder names given here are plain ASCII.
std::string anneMailStore() {
    PfcBuilder b("Classeur personnel");
    b.setFileStamp("anneleroux");
    const PfcRef courrier = b.addFolder(PfcBuilder::kRoot, "Courrier");
    const PfcRef incoming =
        b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Incoming, PfcBuilder::kIncomingFrench);
    // The returned reference is not kept, because no message is put into this folder; it is
    // created so that the store has both transfer folders.
    b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingFrench);
    const PfcRef forums = b.addFolder(PfcBuilder::kRoot, "Forums");
    // Famille and the association's folder lie under Courrier, so the outline runs Courrier 0,
    // Famille 1, Association des jardins 2, incoming mail 3. That is kSampleAnneUnreadFolder,
    // which must follow any change to these folders.
    const PfcRef famille = b.addFolder(courrier, "Famille");
    const PfcRef association = b.addFolder(courrier, "Association des jardins");
    const PfcRef jardinage = b.addFolder(forums, "fr.rec.jardinage");

    // The subject has 18 characters but takes 19 bytes in UTF-8, as the "â" needs two. After
    // conversion it is 18 bytes, one for each character.
    b.addMail(famille, mail("02/14/98", "LucLeroux", "AnneLeroux", "Vacances de Pâques",
                            "Maman,\n"
                            "nous arriverons le samedi avant Pâques, vers midi si la route est bonne.\n"
                            "Les enfants veulent absolument voir les poules.\n"
                            "Bises, Luc",
                            kRead));
    b.addMail(association, mail("02/28/98", "MarieD", "AnneLeroux", "Réunion de mars",
                                "Chère Anne,\n"
                                "la réunion de l'association aura lieu le 12 mars à 18 h à la mairie.\n"
                                "Pourrais-tu apporter les photos de Giverny ?\n"
                                "Marie",
                                kRead));
    b.addMail(incoming, mail("03/10/98", "BobHale", "AnneLeroux", "Re: Dîner samedi",
                             "Dear Anne,\n"
                             "we would love to come on Saturday. Margaret asks whether she may bring\n"
                             "a lemon tart.\n"
                             "Bob",
                             kUnread));
    // The "œ" in this body exists in cp1252, at 9C, but not in Latin-1, so the text depends on the
    // conversion being to cp1252 proper.
    b.addMail(incoming, mail("03/11/98", "MarieD", "AnneLeroux", "Graines de tomates",
                             "Anne,\n"
                             "j'ai reçu les graines de tomates « cœur de bœuf ». Je t'en garde un sachet.\n"
                             "Marie",
                             kUnread));
    // Unread as well, but in the newsgroup's folder: Anne's unread letters in the incoming folder
    // are the two above.
    b.addMail(jardinage, mail("03/07/98", "potager@aol.com (AOLNewsProfiles)", "fr.rec.jardinage",
                              "Quand semer les poireaux ?",
                              "Bonjour à tous,\n"
                              "en Normandie, semez-vous les poireaux d'hiver en mars ou en avril ?\n"
                              "Merci d'avance.",
                              kUnread));
    b.addFreeEntries(kFreeEntries);
    return b.build();
}

}  // namespace qb::samples::sample
