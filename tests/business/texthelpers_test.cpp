/*
 * Pins down the text helpers: cleaning of typed input, number formats, amounts in Chinese
 * capitals, pinyin initials, weekday names, substring positions and strict number conversion. Most
 * tests run a table of cases through one loop and print the input when a case fails. The format
 * calls without arguments read the shared SystemParams object, so the test that changes it has to
 * put it back.
 */
#include "business/systemparams.h"
#include "business/texthelpers.h"

#include <gtest/gtest.h>

using namespace business;

namespace {

TEST(CleanInput, MapsEveryListedCharacter) {
    struct Case {
        const char* typed;
        const char* stored;
        // The variant that keeps brackets also leaves +, - and / as typed; in the other cases both
        // functions agree.
        const char* storedKeepingBrackets;
    };
    // Both straight quotes turn into opening quotes, ^ and the backtick disappear, and * and #
    // pass unchanged.
    const Case cases[] = {
        {"'", "‘", "‘"},   {"?", "？", "？"}, {".", "．", "．"}, {"%", "％", "％"}, {"!", "！", "！"},
        {"$", "￥", "￥"}, {"&", "＆", "＆"}, {",", "，", "，"}, {"(", "（", "("},  {")", "）", ")"},
        {"+", "＋", "+"},  {"-", "－", "-"},  {"/", "／", "/"},  {"@", "＠", "＠"}, {"^", "", ""},
        {"~", "～", "～"}, {"`", "", ""},     {"\"", "“", "“"},  {"*", "*", "*"},   {"#", "#", "#"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleanInput(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(cleanInputKeepBrackets(QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.storedKeepingBrackets))
            << c.typed;
    }
}

TEST(CleanInput, WholeTexts) {
    EXPECT_EQ(cleanInput("O'Neil & Co. (50%)"), QString::fromUtf8("O‘Neil ＆ Co． （50％）"));
    EXPECT_EQ(cleanInputKeepBrackets("O'Neil & Co. (50%)"), QString::fromUtf8("O‘Neil ＆ Co． (50％)"));
    EXPECT_EQ(cleanInput(QString::fromUtf8("普通文本 abc 123")), QString::fromUtf8("普通文本 abc 123"));
    // Dropped characters leave no gap, so the result can be shorter than the input: seven
    // characters become three here.
    EXPECT_EQ(cleanInput("a^b`c^^"), "abc");
    EXPECT_EQ(cleanInput("1+1=2 a/b"), QString::fromUtf8("1＋1=2 a／b"));
}

TEST(DisplayFormats, FollowThePlaces) {
    // The part after the semicolon is the format for negative values. Passing true puts # where
    // the currency sign would be.
    EXPECT_EQ(moneyDisplayFormat(2, false), QString::fromUtf8("￥,0.00;-￥,0.00"));
    EXPECT_EQ(moneyDisplayFormat(2, true), "#,0.00;-#,0.00");
    EXPECT_EQ(moneyDisplayFormat(0, false), QString::fromUtf8("￥,0;-￥,0"));
    EXPECT_EQ(moneySummaryFormat(2), "#,0.00;-#,0.00");
    EXPECT_EQ(moneySummaryFormat(0), "#,0;-#,0");
    EXPECT_EQ(qtyDisplayFormat(0), "#;-#");
    EXPECT_EQ(qtyDisplayFormat(2), "#0.00;-#.00");
    EXPECT_EQ(qtyDisplayFormat(6), "#0.000000;-#.000000");
    // Places outside 0 to 6 leave the previous format: no format is given.
    for (const int places : {-1, 7}) {
        // An empty result tells the caller that there is no format for this number of places.
        EXPECT_TRUE(moneyDisplayFormat(places, false).isEmpty());
        EXPECT_TRUE(moneySummaryFormat(places).isEmpty());
        EXPECT_TRUE(qtyDisplayFormat(places).isEmpty());
    }
    // Both lengths are the places plus 13. Seven places are accepted here although the formats
    // above stop at six.
    EXPECT_EQ(editorMaxLength(2), 15);
    EXPECT_EQ(editorMaxLength(7), 20);
}

TEST(DisplayFormats, ReadTheParametersInMemory) {
    SystemParams& p = systemParams();
    // p refers to the live object, so a real copy is needed to restore it.
    const SystemParams saved = p;
    // cs_xsws sets the decimals of money and cs_cbjs those of quantities: 3 gives "#,0.000" and 1
    // gives "#0.0". cs_cs003 decides whether the currency sign is left out.
    p.cs_xsws = 3;
    p.cs_cbjs = 1;
    p.cs_cs003 = "True";
    EXPECT_EQ(moneyDisplayFormat(), "#,0.000;-#,0.000");
    EXPECT_EQ(moneySummaryFormat(), "#,0.000;-#,0.000");
    EXPECT_EQ(qtyDisplayFormat(), "#0.0;-#.0");
    p.cs_cs003 = "False";
    EXPECT_EQ(moneyDisplayFormat(), QString::fromUtf8("￥,0.000;-￥,0.000"));
    // Without this, later tests in the same process would see the changed places. The checks above
    // are EXPECTs, which do not leave the test early, so a mismatch still gets here.
    p = saved;
}

TEST(MoneyToChinese, Amounts) {
    struct Case {
        // The amount is passed as text, so malformed input is possible: it gives an empty result,
        // while an empty text counts as zero.
        const char* amount;
        const char* capitals;
    };
    // Decimals after the second are cut, not rounded: 12.345 ends in four fen. A run of zeros is
    // read as a single 零, as in 1000050, an empty group of ten thousands is not named, as in
    // 100000005, and a negative zero loses its sign.
    const Case cases[] = {
        {"0", "零元整"},
        {"0.00", "零元整"},
        {"-0.00", "零元整"},
        {"", "零元整"},
        {"0.05", "零伍分"},
        {"-0.50", "负伍角"},
        {"-3", "负叁元整"},
        {"12.5", "壹拾贰元伍角"},
        {"12.05", "壹拾贰元零伍分"},
        {"12.345", "壹拾贰元叁角肆分"},
        {"12.", "壹拾贰元整"},
        {"101", "壹佰零壹元整"},
        {"100005", "壹拾万零伍元整"},
        {"1000050", "壹佰万零伍拾元整"},
        {"-1000050", "负壹佰万零伍拾元整"},
        {"100000005", "壹亿零伍元整"},
        {"100000000", "壹亿元整"},
        {"100010000", "壹亿零壹万元整"},
        {"9999999999.99", "玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"007.10", "柒元壹角"},
        {"1E-5", ""},
        {"12,5", ""},
        {"1.2.3", ""},
        {"--5", ""},
        {" 5", ""},
        // Beyond the highest unit there is no capital form.
        {"10000000000000000000000000000", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moneyToChinese(c.amount), QString::fromUtf8(c.capitals)) << c.amount;
}

TEST(PinyinInitials, Names) {
    struct Case {
        const char* text;
        const char* initials;
    };
    // ASCII characters pass through with letters in upper case, so "Co.刘德华" keeps its dot and
    // gives "CO.LDH".
    const Case cases[] = {
        {"张三", "ZS"},
        {"刘德华", "LDH"},
        {"abc李四", "ABCLS"},
        {"Co.刘德华", "CO.LDH"},
        {"1号仓库", "1HCK"},
        // First-level boundaries and the one code inside C that reads shen.
        {"啊薄参匝座", "ABSZZ"},
        // Second level, ordered by radical: the table's rows.
        {"亍鬲鳌齄", "CGAZ"},
        {"丨", "S"},
        // Radical forms without a syllable give a blank.
        {"饣礻", "  "},
        // Full-width symbols, characters outside GB2312 and characters GBK lacks add nothing.
        {"（，）", ""},
        {"丂x", "X"},
        {"😀王", "W"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getPyInitials(QString::fromUtf8(c.text)), QString::fromUtf8(c.initials)) << c.text;
}

TEST(PinyinInitials, SingleCharacters) {
    struct Case {
        unsigned char lead;
        unsigned char trail;
        char initial; // 0: none
    };
    // The first pairs sit on both sides of a boundary: B0C4 is the last code of A and B0C5 the
    // first of B. B2CE is the exception, with C on either side of it.
    const Case cases[] = {
        {0xB0, 0xA1, 'A'},
        {0xB0, 0xC4, 'A'},
        {0xB0, 0xC5, 'B'},
        {0xB2, 0xCD, 'C'},
        {0xB2, 0xCE, 'S'},
        {0xB2, 0xCF, 'C'},
        {0xD7, 0xF9, 'Z'},
        {0xD8, 0xA1, 'C'},
        {0xD9, 0xA1, 'T'},
        {0xF7, 0xA1, 'A'},
        {0xE2, 0xBB, ' '},
        {0xEC, 0xEA, ' '},
        {0xF2, 0xAE, ' '},
        // A row that holds a boundary gives nothing for trail bytes outside A1 to FE.
        {0xB2, 0x40, 0},
        {0xB0, 0xFF, 0},
        {0xD8, 0xA0, 0},
        {0xA3, 0xAC, 0},
        {0xF8, 0xA1, 0},
        {0x81, 0x40, 0},
    };
    for (const Case& c : cases) {
        const QChar initial = getPyInitial(c.lead, c.trail);
        // The blank of a radical form is not zero, so it is compared like a letter; 0 stands for a
        // null QChar.
        if (c.initial)
            EXPECT_EQ(initial, QChar(c.initial)) << std::hex << int(c.lead) << int(c.trail);
        else
            EXPECT_TRUE(initial.isNull()) << std::hex << int(c.lead) << int(c.trail);
    }
}

TEST(PinyinInitials, SecondLevelRowsBeginAsKnown) {
    // The first characters of rows D8, D9 and F7 of the second level.
    const struct {
        unsigned char lead;
        const char* beginning;
    } rows[] = {{0xD8, "CJWGNSPGCGNESYPB"}, {0xD9, "TTNJJEYKKZYTCJNM"}, {0xF7, "AQTGYLBXMMYGSZLD"}};
    for (const auto& row : rows) {
        QString letters;
        for (int i = 0; i < 16; ++i)
            letters += getPyInitial(row.lead, static_cast<unsigned char>(0xA1 + i));
        EXPECT_EQ(letters, row.beginning);
    }
    // Every code of the second level has a letter (or the blank of a radical form).
    int blanks = 0;
    // Covers 32 lead bytes with 94 trail bytes each, 3008 codes in all.
    for (int lead = 0xD8; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const QChar c = getPyInitial(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            // No pinyin syllable begins with I, U or V, so these letters would point to a damaged
            // table. The ASSERT stops at the first bad code.
            ASSERT_TRUE(c == ' ' || (c >= 'A' && c <= 'Z' && c != 'I' && c != 'U' && c != 'V'))
                << std::hex << lead << trail;
            blanks += c == ' ';
        }
    // These are the three blanks listed in SingleCharacters: E2BB, ECEA and F2AE.
    EXPECT_EQ(blanks, 3);
}

TEST(Weekday, NamesWithTrailingBlank) {
    // Must be a Sunday, because names[i] is compared with the day i days later.
    const QDate sunday(2024, 1, 7);
    const char* names[] = {"星期日 ", "星期一 ", "星期二 ", "星期三 ", "星期四 ", "星期五 ", "星期六 "};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(getWeekdayName(sunday.addDays(i)), QString::fromUtf8(names[i]));
}

TEST(PosOfNth, Occurrences) {
    struct Case {
        const char* sub;
        const char* text;
        int n;
        // Positions count from 1, and 0 means not found.
        int position;
    };
    // When n exceeds the number of matches the last one counts: the fifth comma of "a,b,c" is at
    // 4, like the second. Matches may overlap, so "aa" is found in "aaaa" at 1, 2 and 3. An n
    // below 1 or an empty search text gives 0.
    const Case cases[] = {
        {",", "a,b,c", 1, 2}, {",", "a,b,c", 2, 4},  {",", "a,b,c", 5, 4}, {";", "a,b,c", 1, 0},
        {",", "a,b,c", 0, 0}, {",", "a,b,c", -1, 0}, {"aa", "aaaa", 2, 2}, {"aa", "aaaa", 3, 3},
        {"", "abc", 1, 0},    {"b", "", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(posOfNth(c.sub, c.text, c.n), c.position) << c.sub << " in " << c.text;
}

TEST(Conversion, RejectsTextThatIsNoNumber) {
    EXPECT_EQ(toWholeNumber("100009"), 100009);
    EXPECT_DOUBLE_EQ(toNumber("12.5"), 12.5);
    // A number followed by other characters is refused as a whole; the leading 12 is not returned.
    // An empty text throws too and does not count as zero.
    EXPECT_THROW(toWholeNumber("12a"), ConversionError);
    EXPECT_THROW(toWholeNumber(""), ConversionError);
    EXPECT_THROW(toNumber("abc"), ConversionError);
}

} // namespace
