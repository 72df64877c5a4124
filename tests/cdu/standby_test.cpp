// The standby words: every step with its BCD carries and band wraps, in both
// ADF modes, the areas over the standby values, and the transfer key. Words
// go in and come out the way a pilot moves them: the transfer key takes the
// active radio's value into the standby word and sends the standby word out.
#include "tests/cdu/cdu_fixture.h"

namespace cdu_test {
namespace {

// Drives the fixture with key presses and area clicks and checks how the NAV, COM and ADF standby
// words step, wrap and change places with the active ones. The table tests select a field, load a
// word, press Plus or Minus, require that nothing was sent, and then read the word back. The order
// matters: the selected field decides which radio the transfer key serves, so it is entered before
// the load, and the events of a step are checked before the read-back, which uses the transfer key
// itself. One fixture serves a whole table, so state lives on from row to row and each row loads
// its own starting word.
enum Press { Plus = PlusKey, Minus = MinusKey };

// One step of a NAV or COM standby word. The words hold four BCD digits without the leading 1 of
// the frequency: 0x1795 is 117.95 and 0x0895 is 108.95. A step changes only the selected part. The
// whole part wraps within 108 to 117 for NAV and 118 to 136 for COM with the fraction kept, so
// 0x3695 goes up to 0x1895. The fraction moves by .05 and wraps without touching the whole part,
// so 0x1295 goes up to 0x1200.
struct RadioStepRow {
    const char* name;
    Field field;
    Press press;
    uint32_t before;
    uint32_t after;
};

// Gives the variable of the active frequency through which a standby word is loaded. Every field
// other than the four NAV standby ones falls through to COM, ADF fields included, so this suits
// only the NAV and COM table.
uint32_t activeToken(Field field)
{
    switch (field) {
    case Nav1StandbyWhole:
    case Nav1StandbyFraction:
        return TokenNav1Frequency;
    case Nav2StandbyWhole:
    case Nav2StandbyFraction:
        return TokenNav2Frequency;
    default:
        return TokenComFrequency;
    }
}

// clang-format off
const RadioStepRow kRadioSteps[] = {
    // name                                 field                press  before  after
    {"NAV1 117.95 up wraps to 108.95",      Nav1StandbyWhole,    Plus,  0x1795, 0x0895},
    {"NAV1 117.00 up wraps to 108.00",      Nav1StandbyWhole,    Plus,  0x1700, 0x0800},
    {"NAV1 116.95 up",                      Nav1StandbyWhole,    Plus,  0x1695, 0x1795},
    {"NAV1 109.50 up carries to 110.50",    Nav1StandbyWhole,    Plus,  0x0950, 0x1050},
    {"NAV1 112.00 up",                      Nav1StandbyWhole,    Plus,  0x1200, 0x1300},
    {"NAV1 108.00 down wraps to 117.00",    Nav1StandbyWhole,    Minus, 0x0800, 0x1700},
    {"NAV1 108.95 down wraps to 117.95",    Nav1StandbyWhole,    Minus, 0x0895, 0x1795},
    {"NAV1 110.50 down borrows to 109.50",  Nav1StandbyWhole,    Minus, 0x1050, 0x0950},
    {"NAV1 109.00 down",                    Nav1StandbyWhole,    Minus, 0x0900, 0x0800},
    {"NAV2 117.50 up wraps to 108.50",      Nav2StandbyWhole,    Plus,  0x1750, 0x0850},
    {"NAV2 108.25 down wraps to 117.25",    Nav2StandbyWhole,    Minus, 0x0825, 0x1725},
    {"COM 135.00 up",                       ComStandbyWhole,     Plus,  0x3500, 0x3600},
    {"COM 136.00 up wraps to 118.00",       ComStandbyWhole,     Plus,  0x3600, 0x1800},
    {"COM 136.95 up wraps to 118.95",       ComStandbyWhole,     Plus,  0x3695, 0x1895},
    {"COM 119.95 up carries to 120.95",     ComStandbyWhole,     Plus,  0x1995, 0x2095},
    {"COM 118.45 down wraps to 136.45",     ComStandbyWhole,     Minus, 0x1845, 0x3645},
    {"COM 118.95 down wraps to 136.95",     ComStandbyWhole,     Minus, 0x1895, 0x3695},
    {"COM 120.00 down borrows to 119.00",   ComStandbyWhole,     Minus, 0x2000, 0x1900},
    {"NAV1 .95 up wraps to .00 in 112",     Nav1StandbyFraction, Plus,  0x1295, 0x1200},
    {"NAV1 .45 up carries to .50",          Nav1StandbyFraction, Plus,  0x1245, 0x1250},
    {"NAV1 .40 up",                         Nav1StandbyFraction, Plus,  0x1240, 0x1245},
    {"NAV1 .00 down wraps to .95 in 112",   Nav1StandbyFraction, Minus, 0x1200, 0x1295},
    {"NAV1 .50 down borrows to .45",        Nav1StandbyFraction, Minus, 0x1250, 0x1245},
    {"NAV1 .45 down",                       Nav1StandbyFraction, Minus, 0x1245, 0x1240},
    {"NAV2 .05 up",                         Nav2StandbyFraction, Plus,  0x0805, 0x0810},
    {"COM .95 up wraps in 118",             ComStandbyFraction,  Plus,  0x1895, 0x1800},
    {"COM .00 down wraps in 136",           ComStandbyFraction,  Minus, 0x3600, 0x3695},
};
// clang-format on

TEST_F(Cdu, PlusAndMinusStepTheSelectedStandbyPartWithEveryCarryAndWrap)
{
    for (const RadioStepRow& row : kRadioSteps) {
        SCOPED_TRACE(row.name);
        // The field must be selected before the load, because the transfer key serves the radio of
        // the selected field; otherwise the word would land in the radio left over from the row
        // before.
        enterField(row.field);
        putStandby(activeToken(row.field), row.before);
        click(row.press);
        // A step stays inside the gauge and sends no key event. This has to be checked before
        // readStandby, which sends the word out.
        EXPECT_TRUE(takeEvents().empty());
        EXPECT_EQ(readStandby(), row.after) << std::hex;
    }
}

// One step of the ADF standby, which is spread over two words. The first holds hundreds, tens and
// units in its low three digits; the extension holds the thousands in its third digit and the
// tenths in its lowest. 0x0650 with 0x0103 is therefore 1650.3. In normal mode the extension must
// come through a step unchanged, even where the digit beside it wraps.
struct AdfStepRow {
    const char* name;
    bool extended;
    Field field;
    Press press;
    // Digits above 9 are stepped by value and then reduced, not reset to the bottom. A hundreds
    // digit of A gives 10 + 1 = 11, less the 8 values of the band 2 to 9, which is 3. In extended
    // mode units and tenths count as one number: 4 units and 12 tenths are 52 tenths, one more is
    // 53, so the words end as 0x0345 and 0x0003.
    uint32_t adfBefore, extensionBefore;
    uint32_t adfAfter, extensionAfter;
};

// clang-format off
const AdfStepRow kAdfSteps[] = {
    // name                                      extended field               press  adf     ext       adf     ext
    {"normal hundreds 950 up wraps to 250",      false, AdfStandbyHundreds, Plus,  0x0950, 0x0000,   0x0250, 0x0000},
    {"normal hundreds 250 up",                   false, AdfStandbyHundreds, Plus,  0x0250, 0x0000,   0x0350, 0x0000},
    {"normal hundreds 250 down wraps to 950",    false, AdfStandbyHundreds, Minus, 0x0250, 0x0000,   0x0950, 0x0000},
    {"normal hundreds 350 down",                 false, AdfStandbyHundreds, Minus, 0x0350, 0x0000,   0x0250, 0x0000},
    {"normal hundreds ignore the extension",     false, AdfStandbyHundreds, Plus,  0x0950, 0x0105,   0x0250, 0x0105},
    {"normal hundreds digit A counts as 9",      false, AdfStandbyHundreds, Plus,  0x0A50, 0x0000,   0x0350, 0x0000},
    {"tens 390 up wraps to 300",                 false, AdfStandbyTens,     Plus,  0x0390, 0x0000,   0x0300, 0x0000},
    {"tens 340 up",                              false, AdfStandbyTens,     Plus,  0x0340, 0x0000,   0x0350, 0x0000},
    {"tens 300 down wraps to 390",               false, AdfStandbyTens,     Minus, 0x0300, 0x0000,   0x0390, 0x0000},
    {"tens 350 down",                            false, AdfStandbyTens,     Minus, 0x0350, 0x0000,   0x0340, 0x0000},
    {"tens digit B counts as 9",                 false, AdfStandbyTens,     Plus,  0x03B0, 0x0000,   0x0320, 0x0000},
    {"normal units 349 up wraps to 340",         false, AdfStandbyUnits,    Plus,  0x0349, 0x0000,   0x0340, 0x0000},
    {"normal units 344 up",                      false, AdfStandbyUnits,    Plus,  0x0344, 0x0000,   0x0345, 0x0000},
    {"normal units 340 down wraps to 349",       false, AdfStandbyUnits,    Minus, 0x0340, 0x0000,   0x0349, 0x0000},
    {"normal units ignore the tenths",           false, AdfStandbyUnits,    Plus,  0x0349, 0x0009,   0x0340, 0x0009},
    {"normal units digit C counts as 9",         false, AdfStandbyUnits,    Plus,  0x034C, 0x0000,   0x0343, 0x0000},
    {"extended 950 up runs on to 1050",          true,  AdfStandbyHundreds, Plus,  0x0950, 0x0000,   0x0050, 0x0100},
    {"extended 250 up",                          true,  AdfStandbyHundreds, Plus,  0x0250, 0x0000,   0x0350, 0x0000},
    {"extended 250.3 down wraps to 1650.3",      true,  AdfStandbyHundreds, Minus, 0x0250, 0x0003,   0x0650, 0x0103},
    {"extended 350 down",                        true,  AdfStandbyHundreds, Minus, 0x0350, 0x0000,   0x0250, 0x0000},
    {"extended 1650 up wraps to 250",            true,  AdfStandbyHundreds, Plus,  0x0650, 0x0100,   0x0250, 0x0000},
    {"extended 1550 up",                         true,  AdfStandbyHundreds, Plus,  0x0550, 0x0100,   0x0650, 0x0100},
    {"extended 1050 down runs back to 950",      true,  AdfStandbyHundreds, Minus, 0x0050, 0x0100,   0x0950, 0x0000},
    {"extended 1150.2 down",                     true,  AdfStandbyHundreds, Minus, 0x0150, 0x0102,   0x0050, 0x0102},
    {"extended tens as in normal mode",          true,  AdfStandbyTens,     Plus,  0x0390, 0x0105,   0x0300, 0x0105},
    {"extended 349.9 up carries to 340.0",       true,  AdfStandbyUnits,    Plus,  0x0349, 0x0009,   0x0340, 0x0000},
    {"extended 349.4 up",                        true,  AdfStandbyUnits,    Plus,  0x0349, 0x0004,   0x0349, 0x0005},
    {"extended 1345.9 up carries to 1346.0",     true,  AdfStandbyUnits,    Plus,  0x0345, 0x0109,   0x0346, 0x0100},
    {"extended 1340.0 down borrows to 1349.9",   true,  AdfStandbyUnits,    Minus, 0x0340, 0x0100,   0x0349, 0x0109},
    {"extended 340.3 down",                      true,  AdfStandbyUnits,    Minus, 0x0340, 0x0003,   0x0340, 0x0002},
    {"extended tenths byte 12 up carries",       true,  AdfStandbyUnits,    Plus,  0x0344, 0x000C,   0x0345, 0x0003},
};
// clang-format on

TEST_F(Cdu, PlusAndMinusStepTheAdfStandbyDigitsInBothModes)
{
    for (const AdfStepRow& row : kAdfSteps) {
        SCOPED_TRACE(row.name);
        enterField(row.field);
        // The mode chooses the band and the step: hundreds run from 2 to 9 in normal mode and from
        // 2 to 16 in extended mode, and units step by 1 or by 0.1. It has to be set before the
        // press, since the row before may have left the other mode on.
        setAdfExtended(row.extended);
        putAdfStandby(row.adfBefore, row.extensionBefore);
        click(row.press);
        EXPECT_TRUE(takeEvents().empty());
        // Both words are compared, since a step in extended mode can move a carry from one to the
        // other: 950 up leaves 0x0050 in the first and 0x0100 in the extension.
        auto [adf, extension] = readAdfStandby();
        EXPECT_EQ(adf, row.adfAfter) << std::hex;
        EXPECT_EQ(extension, row.extensionAfter) << std::hex;
    }
}

TEST_F(Cdu, TheAdfModeIsReadAfreshAtEveryStep)
{
    enterField(AdfStandbyHundreds);
    putAdfStandby(0x0950, 0x0000);
    // The mode is changed after the field is selected and the word is loaded, so a mode remembered
    // from either moment would make this step wrap to 250 instead of running on to 1050.
    setAdfExtended(true);
    click(PlusKey);  // 950 to 1050
    // Going back to normal mode must not alter the stored words, which are now 0x0050 and 0x0100.
    // The hundreds digit 0 lies below the normal band of 2 to 9, yet it steps plainly to 1 and is
    // not lifted to 2.
    setAdfExtended(false);
    click(PlusKey);  // hundreds 0 to 1 in normal mode: 1150, the thousands kept
    auto [adf, extension] = readAdfStandby();
    EXPECT_EQ(adf, 0x0150u);
    EXPECT_EQ(extension, 0x0100u);
}

// Checks the click areas by themselves, without the Plus and Minus keys. The starting words lie
// well inside their bands, so a wrong part or direction shows up directly; the fraction rows going
// down also borrow within the fraction, from .50 to .45.
TEST_F(Cdu, EachStandbyAreaStepsItsPartInItsDirection)
{
    struct Row {
        Area area;
        uint32_t token;
        uint32_t before;
        uint32_t after;
    };
    // clang-format off
    const Row rows[] = {
        {Nav1StandbyWholeDown,    TokenNav1Frequency, 0x1250, 0x1150},
        {Nav1StandbyWholeUp,      TokenNav1Frequency, 0x1250, 0x1350},
        {Nav1StandbyFractionDown, TokenNav1Frequency, 0x1250, 0x1245},
        {Nav1StandbyFractionUp,   TokenNav1Frequency, 0x1250, 0x1255},
        {Nav2StandbyWholeDown,    TokenNav2Frequency, 0x1250, 0x1150},
        {Nav2StandbyWholeUp,      TokenNav2Frequency, 0x1250, 0x1350},
        {Nav2StandbyFractionDown, TokenNav2Frequency, 0x1250, 0x1245},
        {Nav2StandbyFractionUp,   TokenNav2Frequency, 0x1250, 0x1255},
        {ComStandbyWholeDown,     TokenComFrequency,  0x2250, 0x2150},
        {ComStandbyWholeUp,       TokenComFrequency,  0x2250, 0x2350},
        {ComStandbyFractionDown,  TokenComFrequency,  0x2250, 0x2245},
        {ComStandbyFractionUp,    TokenComFrequency,  0x2250, 0x2255},
        {AdfStandbyHundredsUp,    TokenAdfFrequency,  0x0344, 0x0444},
        {AdfStandbyTensUp,        TokenAdfFrequency,  0x0344, 0x0354},
        {AdfStandbyUnitsUp,       TokenAdfFrequency,  0x0344, 0x0345},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE("area " + std::to_string(row.area));
        // The area selects a field of its own radio, so the transfer key
        // reads back the same radio it was loaded through.
        click(row.area);
        // The first click was needed only for its selection. Whatever it did to the standby is
        // overwritten here, so the second click is the one step that is measured.
        putStandby(row.token, row.before);
        click(row.area);
        // Unlike a press of Plus or Minus, a click on an area does send something, exactly
        // kDeselect. Taking the events here also empties the list, so that the first one found
        // below belongs to the transfer key.
        EXPECT_EQ(takeEvents(), kDeselect);
        std::vector<KeyEventSent> sent;
        click(TransferKey);
        sent = takeEvents();
        // Ends the test here when nothing was sent, because sent[0] on an empty vector would be
        // undefined behaviour.
        ASSERT_FALSE(sent.empty());
        // Only the first event is compared. For the ADF the transfer key sends the frequency word
        // first and the extension after it, so index 0 holds the stepped word for all the radios.
        EXPECT_EQ(sent[0].value, row.after) << std::hex;
    }
}

TEST_F(Cdu, AHeldPlusKeyStepsTheStandbyOncePerRepeatAndSendsNothing)
{
    click(Nav1RightKey);
    refresh();
    // Drops whatever selecting the field sent, so that the check after the loop sees the presses
    // alone.
    takeEvents();
    // A held key is played as separate clicks with no refresh in between, so the steps must add up
    // without a redraw. Three whole steps from 108.00 give the 111.00 expected below.
    for (int repeat = 0; repeat < 3; ++repeat) {
        click(PlusKey);
    }
    EXPECT_TRUE(takeEvents().empty());
    refresh();
    EXPECT_EQ(gauge.text(Nav1Standby), "111.00");
}

// ---- Transfer key -------------------------------------------------------------------

TEST_F(Cdu, TheTransferKeySwapsStandbyAndActiveOfTheSelectedRadio)
{
    // Ties a field to its radio: the variable of the active frequency, the event that sets it, and
    // the text line that shows its standby.
    struct Row {
        Field field;
        uint32_t token;
        KeyEventId setEvent;
        size_t standbyLine;
    };
    std::vector<Row> rows;
    // Fields of the active frequency select the radio just as the standby fields do, so all four
    // must lead to the same swap.
    for (Field field : {Nav1Whole, Nav1Fraction, Nav1StandbyWhole, Nav1StandbyFraction}) {
        rows.push_back({field, TokenNav1Frequency, 0x100AC, Nav1Standby});
    }
    for (Field field : {Nav2Whole, Nav2Fraction, Nav2StandbyWhole, Nav2StandbyFraction}) {
        rows.push_back({field, TokenNav2Frequency, 0x100AD, Nav2Standby});
    }
    for (Field field : {ComWhole, ComFraction, ComStandbyWhole, ComStandbyFraction}) {
        rows.push_back({field, TokenComFrequency, 0x100AB, ComStandby});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE("field " + std::to_string(row.field));
        enterField(row.field);
        putStandby(row.token, 0x1250);
        // Set after putStandby, which uses the same variable to load the standby and would
        // otherwise overwrite it. 0x3130 reads 131.30, which lies outside the NAV band, yet the
        // NAV rows expect it too: a transfer moves the word as it is and does not force it into
        // the band that the steps keep.
        gauge.variables().setInteger(row.token, 0x3130);
        refresh();
        click(TransferKey);
        // Exactly one event, carrying the old standby word and not the active one.
        EXPECT_EQ(takeEvents(), (std::vector<KeyEventSent>{{row.setEvent, 0x1250}}));
        refresh();
        EXPECT_EQ(gauge.text(row.standbyLine), "131.30");
        // The selection stays: a second press acts on the same radio.
        click(TransferKey);
        // The word sent now is the one the first press took in, which shows that it was really
        // stored and not just displayed.
        EXPECT_EQ(takeEvents(), (std::vector<KeyEventSent>{{row.setEvent, 0x3130}}));
    }
}

TEST_F(Cdu, TheTransferKeySwapsBothAdfWordsInEitherMode)
{
    const Field fields[] = {AdfHundreds,        AdfTens,        AdfUnits,
                            AdfStandbyHundreds, AdfStandbyTens, AdfStandbyUnits};
    // Both modes run through the same expectations for the words; only the displayed text differs.
    // The extension is swapped in normal mode as well, although that mode neither steps nor shows
    // it.
    for (bool extended : {false, true}) {
        for (Field field : fields) {
            SCOPED_TRACE("field " + std::to_string(field) + (extended ? " extended" : " normal"));
            setAdfExtended(extended);
            enterField(field);
            putAdfStandby(0x0250, 0x0003);
            gauge.variables().setInteger(TokenAdfFrequency, 0x0344);
            gauge.variables().setInteger(TokenAdfExtension, 0x0105);
            refresh();
            click(TransferKey);
            // Two events in this order: the frequency word, then the extension. Both carry the old
            // standby, 250.3.
            EXPECT_EQ(takeEvents(),
                      (std::vector<KeyEventSent>{{0x100B2, 0x0250}, {0x101FF, 0x0003}}));
            refresh();
            // The same two words read 1344.5 in extended mode and 344 behind a blank in normal
            // mode. The text cannot reveal a lost extension in normal mode, which is why the words
            // are read back as well.
            EXPECT_EQ(gauge.text(AdfStandby), extended ? "1344.5" : " 344");
            auto [adf, extension] = readAdfStandby();
            EXPECT_EQ(adf, 0x0344u);
            EXPECT_EQ(extension, 0x0105u);
        }
    }
}

TEST_F(Cdu, TheTransferKeyDoesNothingWithoutARadioSelected)
{
    // Active values other than zero, so that a transfer made by mistake would have something to
    // bring into a standby line.
    gauge.variables().setInteger(TokenNav1Frequency, 0x1130);
    gauge.variables().setInteger(TokenAdfFrequency, 0x0344);
    for (Field field : {NoField, XpdrDigit1, XpdrDigit2, XpdrDigit3, XpdrDigit4, ClockHours,
                        ClockMinutes, ClockSeconds, SimRate}) {
        SCOPED_TRACE("field " + std::to_string(field));
        enterField(field);
        refresh();
        click(TransferKey);
        EXPECT_TRUE(takeEvents().empty());
        refresh();
        // A result of 0.0 means that the standby line has not come on; after a real transfer it is
        // 1.0, as the next test shows for NAV1.
        for (size_t element : {Nav1Standby, Nav2Standby, AdfStandby, ComStandby}) {
            EXPECT_EQ(result(element), 0.0) << "element " << element;
        }
        // The key must also leave the selection as it was, including the case where no field is
        // selected.
        EXPECT_EQ(observeField(), field);
    }
}

TEST_F(Cdu, TheTransferKeyLeavesTheOtherStandbyLinesAlone)
{
    enterField(Nav1StandbyWhole);
    gauge.variables().setInteger(TokenNav1Frequency, 0x1130);
    refresh();
    click(TransferKey);
    refresh();
    // The line of the selected radio comes on and keeps its highlight, while the other three must
    // stay at 0.0.
    EXPECT_EQ(result(Nav1Standby), 1.0);
    EXPECT_EQ(highlight(Nav1Standby), (Highlight{0, 2}));
    for (size_t element : {Nav2Standby, AdfStandby, ComStandby}) {
        EXPECT_EQ(result(element), 0.0) << "element " << element;
    }
}

TEST_F(Cdu, AnActiveFrequencyOfZeroTakenIntoStandbyBecomesTheDefault)
{
    enterField(ComWhole);
    gauge.variables().setInteger(TokenComFrequency, 0);
    // Brings a zero word into the standby through the transfer key. Zero is no COM frequency, and
    // it is replaced by 118.00, the bottom of the band.
    putStandby(TokenComFrequency, 0);
    refresh();
    EXPECT_EQ(gauge.text(ComStandby), "118.00");
    // The stored word itself must be 0x1800, not only the text, or the next transfer would send
    // zero to the radio. It is read after the text because reading moves the word out of the
    // standby.
    EXPECT_EQ(readStandby(), 0x1800u);
}

}  // namespace
}  // namespace cdu_test
