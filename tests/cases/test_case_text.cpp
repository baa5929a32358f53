// Codes, captions, the new case number and the locator's list lines and search patterns.
#include "cases/CaseListing.h"
#include "cases/CaseText.h"
#include "platform/AppError.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Species and size codes come only from their exact texts: a known text in other capitals, or any
// unknown text, gives an empty code, and an empty or unknown code gives an empty word or text.
TEST(CaseCodes, ExactTextsOnly) {
    EXPECT_EQ(SpeciesCodeOf("Canine"), "D");
    EXPECT_EQ(SpeciesCodeOf("Feline"), "C");
    EXPECT_EQ(SpeciesCodeOf("canine"), "");
    EXPECT_EQ(SpeciesCodeOf("Species?"), "");
    EXPECT_EQ(SpeciesWord("D"), "Dog");
    EXPECT_EQ(SpeciesWord("C"), "Cat");
    EXPECT_EQ(SpeciesWord(""), "");
    // Each pair is checked both ways, code from text and text back from code, so the two mappings
    // must change together.
    const char* sizes[][2] = {
        {"Pup", "P"}, {"Adult: Small", "S"}, {"Adult: Medium", "M"}, {"Adult: Large", "L"}};
    for (auto& s : sizes) {
        EXPECT_EQ(SizeCodeOf(s[0]), s[1]);
        EXPECT_EQ(SizeTextOf(s[1]), s[0]);
    }
    EXPECT_EQ(SizeCodeOf("adult: small"), "");
    EXPECT_EQ(SizeTextOf("X"), "");
}

// The details caption puts the animal name before the surname, joins species word and sex with a
// comma, and separates its five lines with CR-LF; the age text keeps its own leading spaces.
TEST(CaseCaptions, ClientDetailsAndRecentCases) {
    EXPECT_EQ(ClientDetailsText("Rex", "Smith", "Dog", "M", "Labrador", " 2yrs  3mths", "0123"),
              "Rex Smith\r\nDog, M\r\nLabrador\r\n 2yrs  3mths\r\nTel: 0123");
    EXPECT_EQ(RecentCaseCaption(42, "Rex", "Smith"), "Case# 42, Rex Smith");

    QStringList menu;
    for (int i = 1; i <= 10; ++i)
        menu << QString("Case%1").arg(i);
    // With ten entries and no match for the pushed caption, it goes first, each other entry moves
    // down one, and the last one, "Case10", falls off, so the size stays at ten.
    const QStringList after = PushRecentCaption(menu, "Case# 42, Rex Smith");
    ASSERT_EQ(after.size(), 10);
    EXPECT_EQ(after[0], "Case# 42, Rex Smith");
    EXPECT_EQ(after[1], "Case1");
    EXPECT_EQ(after[9], "Case9"); // the tenth dropped
}

// A case already listed moves to the top, under the caption it has now, instead of taking a second place; a
// case is known by its number, so a renamed case replaces its old entry. Entries never filled stay in order.
TEST(CaseCaptions, ACaseAlreadyListedMovesToTheTop) {
    // Case 42 appears twice here and "?" marks unfilled entries. Case 420 shows that "Case# 42" is
    // matched as a whole number, not as the start of another caption.
    const QStringList menu = {"Case# 7, Bess Jones",
                              "Case# 42, Rex Smith",
                              "Case# 4, Tib Moss",
                              "Case# 42, Rex Smith",
                              "?",
                              "Case6",
                              "Case# 420, Ace Hart",
                              "?",
                              "?",
                              "?"};
    // Pushing case 42 drops both of its old entries and puts one at the top. That leaves nine, so
    // a "?" is added at the end to keep ten. A new case 5 instead pushes the last "?" off the end.
    const struct {
        const char* pushed;
        QStringList expected;
    } cases[] = {
        {"Case# 42, Rex Smith",
         {"Case# 42, Rex Smith", "Case# 7, Bess Jones", "Case# 4, Tib Moss", "?", "Case6",
          "Case# 420, Ace Hart", "?", "?", "?", "?"}},
        {"Case# 42, Rex Smyth",
         {"Case# 42, Rex Smyth", "Case# 7, Bess Jones", "Case# 4, Tib Moss", "?", "Case6",
          "Case# 420, Ace Hart", "?", "?", "?", "?"}},
        {"Case# 7, Bess Jones",
         {"Case# 7, Bess Jones", "Case# 42, Rex Smith", "Case# 4, Tib Moss", "Case# 42, Rex Smith", "?",
          "Case6", "Case# 420, Ace Hart", "?", "?", "?"}},
        {"Case# 5, Dot Grey",
         {"Case# 5, Dot Grey", "Case# 7, Bess Jones", "Case# 42, Rex Smith", "Case# 4, Tib Moss",
          "Case# 42, Rex Smith", "?", "Case6", "Case# 420, Ace Hart", "?", "?"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PushRecentCaption(menu, c.pushed), c.expected) << c.pushed;
}

// NextCaseNumber returns an empty text on success, with the number in n, or the reason it refuses.
// It gives the last number plus one while that stays within MaxCaseNo (32767). Once 32767 is taken
// it gives the lowest free number: with {1, 2, 4, 32767} in use that is 3.
TEST(NewCaseNumber, LastRowPlusOneThenTheLowestFreeWithClearRefusals) {
    QSet<int> full;
    // Every number from 1 to MaxCaseNo, used both for the exhausted database and, minus 32000, for
    // a single gap at the very top.
    for (int i = 1; i <= MaxCaseNo; ++i)
        full.insert(i);
    const struct {
        QVariant last;
        QSet<int> inUse;
        int expected;
    } numbered[] = {
        {41, {1, 41}, 42},
        {32766, {1, 32766}, 32767},
        // Once the highest number is taken, the lowest free one.
        {32767, {1, 2, 4, 32767}, 3},
        {32767, full - QSet<int>{32000}, 32000},
    };
    for (const auto& c : numbered) {
        // Reset on each pass so that a value left by the previous case cannot pass for this one.
        int16_t n = 0;
        EXPECT_EQ(NextCaseNumber(false, c.last, c.inUse, n), "") << c.last.toInt();
        EXPECT_EQ(n, c.expected) << c.last.toInt();
    }

    // Starts at 7 so the checks below can show that no refusal writes to n.
    int16_t n = 7;
    EXPECT_EQ(NextCaseNumber(false, 32767, full, n),
              "Every case number from 1 to 32767 is in use: no new case can be added to this database.");
    // A true first argument, with no last number and nothing in use, is refused with a message
    // about there being no case on record.
    EXPECT_TRUE(NextCaseNumber(true, QVariant(), {}, n).contains("no case on record"));
    // A null last number, or a negative one, is refused with a message rather than counted on
    // from.
    EXPECT_FALSE(NextCaseNumber(false, QVariant(QMetaType::fromType<int>()), {1}, n).isEmpty());
    EXPECT_FALSE(NextCaseNumber(false, -3, {-3}, n).isEmpty());
    EXPECT_EQ(n, 7); // a refusal leaves the number alone
}

// Surrounding spaces are trimmed and signed decimals are accepted. Empty text, words, trailing
// characters after a number, and "inf" all give a null value.
TEST(LinkNumber, NumbersOrNull) {
    EXPECT_DOUBLE_EQ(LinkNumber(" 1.25 ").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(LinkNumber("-0.2").toDouble(), -0.2);
    for (const char* text : {"", "Text1", "Hidden Text", "12abc", "1;DROP TABLE CLIENT", "inf"})
        EXPECT_TRUE(LinkNumber(text).isNull()) << text;
}

// A null field becomes empty text between its commas, so a missing surname gives ", Rex, Labrador
// (CASE:12)". A comma inside a surname makes the line look as if it had one field more.
TEST(CaseListLine, FormWithMissingFieldsLeftBlank) {
    const QVariant null(QMetaType::fromType<QString>());
    const struct {
        QVariant surname, animalName, breed;
        const char* line;
    } cases[] = {
        {"Smith", "Rex", "Labrador", "Smith, Rex, Labrador (CASE:12)"},
        {null, "Rex", "Labrador", ", Rex, Labrador (CASE:12)"},
        {"Smith", null, "Labrador", "Smith, , Labrador (CASE:12)"},
        {"Smith", "Rex", null, "Smith, Rex,  (CASE:12)"},
        {"Smith, Jr", null, null, "Smith, Jr, ,  (CASE:12)"},
    };
    // CaseList keeps each field apart from the line it builds, so its accessors return the stored
    // names and not a split of the line.
    CaseList list;
    for (const auto& c : cases)
        list.add(c.surname, c.animalName, c.breed, 12);
    ASSERT_EQ(list.size(), std::size(cases));
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(list.line(i), QString(c.line));
        EXPECT_EQ(CaseListLine(c.surname, c.animalName, c.breed, 12), c.line);
        // The names are those of the case, not what a comma in the line suggests.
        EXPECT_EQ(list.surname(i), c.surname.toString()) << c.line;
        EXPECT_EQ(list.animalName(i), c.animalName.toString()) << c.line;
        EXPECT_EQ(list.caseNo(i), 12);
    }
}

// Ordering ignores capitals but not accents, so accented letters sort after Z: "Smith, Ål" comes
// after "smith, Bo", and "öberg" comes after "Zeta". "Smitha" follows every "Smith, …" line
// because the comma sorts before "a".
TEST(CaseListLine, SortedByWholeLineIgnoringCapitals) {
    // Accented capitals count as little as plain ones.
    const struct {
        const char *surname, *animalName, *breed;
        int16_t caseNo;
    } cases[] = {{"smith", "Bo", "X", 3},  {"Adams", "Al", "Y", 1},  {"SMITH", "Al", "Z", 2},
                 {"Smith", "Al", "Z", 4},  {"Ökland", "Bo", "X", 5}, {"öberg", "Al", "X", 6},
                 {"Smith", "Ål", "X", 7},  {"smith", "ål", "X", 8},  {"Zeta", "Al", "X", 9},
                 {"Smitha", "Al", "X", 10}};
    CaseList list;
    for (const auto& c : cases)
        list.add(QString::fromUtf8(c.surname), QString::fromUtf8(c.animalName), c.breed, c.caseNo);
    list.sort();
    QStringList lines;
    for (size_t i = 0; i < list.size(); ++i)
        lines << list.line(i).toString();
    EXPECT_EQ(lines, QStringList({"Adams, Al, Y (CASE:1)", "SMITH, Al, Z (CASE:2)", "Smith, Al, Z (CASE:4)",
                                  "smith, Bo, X (CASE:3)", "Smith, Ål, X (CASE:7)", "smith, ål, X (CASE:8)",
                                  "Smitha, Al, X (CASE:10)", "Zeta, Al, X (CASE:9)", "öberg, Al, X (CASE:6)",
                                  "Ökland, Bo, X (CASE:5)"}));
    // After sorting, row 4 is "Smith, Ål, X (CASE:7)", so the names and the number move with their
    // line.
    EXPECT_EQ(list.surname(4), "Smith");
    EXPECT_EQ(list.animalName(4), "Ål");
    EXPECT_EQ(list.caseNo(4), 7);
}

// Both forms of the rule, the expression and the search made once for many surnames, keep the same surnames.
TEST(SurnameSearch, WhichSurnamesAPrefixKeeps) {
    struct Case {
        const char* typed;
        const char* surname;
        bool kept;
    };
    // Matching is a case-insensitive prefix match that also pairs long s with s and the Kelvin
    // sign with k, but leaves é apart from e. Only * (any run) and ? (one character) are
    // wildcards. %, _, [, \, . and quotes stand for themselves.
    const Case cases[] = {
        {"smi", "Smith", true},      {"SMI", "smithers", true},   {"", "Anyone", true},
        {"ö", "Öztürk", true},       {"ØS", "østergaard", true},  {"é", "Eliot", false},
        {"mith", "Smith", false},    {"s*h", "Sixth", true},      {"s*h", "Sixty", false},
        {"sm?th", "Smyth", true},    {"sm?th", "Smth", false},    {"O'B", "O'Brien", true},
        {"100%", "100% Pets", true}, {"1%", "100% Pets", false},  {"lee_", "Lee_Ann", true},
        {"le_", "Lee_Ann", false},   {"[ab]", "[ab] Co", true},   {"[ab]", "Abbott", false},
        {"#", "1st", false},         {"\\", "\\x", true},         {".", "Smith", false},
        {"\"", "\"Q\"", true},       {"smi", "Sm", false},        {"sm", "Smö", true},
        {"s", "\u017Fmith", true},   {"\u017F", "Smith", true},   {"k", "\u212Aelly", true},
        {"\u212Ae", "Kelly", true},  {"sk", "S\u212Aelly", true}, {"sm", "S\u00F6", false},
        {"a\tb", "A\tB", true},      {"~", "~x", true},
    };
    // Each pair is checked through both forms, which must agree.
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed), surname = QString::fromUtf8(c.surname);
        EXPECT_EQ(SurnameSought(surname, SurnameSearchExpression(typed)), c.kept)
            << c.typed << " / " << c.surname;
        EXPECT_EQ(SurnameSearch(typed).keeps(surname), c.kept) << c.typed << " / " << c.surname;
    }
    // The empty prefix keeps every surname that has a value, "Anyone" included, yet a null surname
    // is never kept.
    const QVariant null(QMetaType::fromType<QString>());
    EXPECT_FALSE(SurnameSought(null, SurnameSearchExpression("")));
    EXPECT_FALSE(SurnameSearch("").keeps(null));
}

// Printable ASCII searches and Backspace has a class of its own. Return, Escape and keys with no
// text do nothing. Control characters and non-ASCII letters are invalid.
TEST(SurnameSearch, WhichKeysSearch) {
    EXPECT_EQ(ClassifyNarrowerKey("a", Qt::Key_A), NarrowerKey::Search);
    EXPECT_EQ(ClassifyNarrowerKey("'", Qt::Key_Apostrophe), NarrowerKey::Search);
    EXPECT_EQ(ClassifyNarrowerKey(" ", Qt::Key_Space), NarrowerKey::Search);
    EXPECT_EQ(ClassifyNarrowerKey("\b", Qt::Key_Backspace), NarrowerKey::Backspace);
    EXPECT_EQ(ClassifyNarrowerKey("\r", Qt::Key_Return), NarrowerKey::None);
    EXPECT_EQ(ClassifyNarrowerKey("\x1b", Qt::Key_Escape), NarrowerKey::None);
    EXPECT_EQ(ClassifyNarrowerKey("", Qt::Key_Left), NarrowerKey::None);
    EXPECT_EQ(ClassifyNarrowerKey("\x03", Qt::Key_C), NarrowerKey::Invalid);
    EXPECT_EQ(ClassifyNarrowerKey(QString(QChar(0xe9)), Qt::Key_Eacute), NarrowerKey::Invalid);
}

} // namespace
