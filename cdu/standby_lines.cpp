// The standby frequencies the unit holds. A standby line works only when its
// held values differ from what it last showed, or after a refresh-guard
// reset; then it rewrites the text and takes its highlight from the
// selection. Its result tells the host whether it rewrote.
#include "cdu/cdu_records.h"
#include "cdu/cdu_routines.h"
#include "cdu/line_text.h"
#include "cdu/selection.h"
#include "cdu/standby.h"

namespace {

constexpr double kRewritten = 1.0;
constexpr double kUnchanged = 0.0;

// A 0 word is no frequency: the radio's default takes its place, in the held
// word itself, so the first refresh shows the defaults.
double showStandbyRadio(TextLine line, Radio radio, RadioBcd defaultWord, RefreshGuard& guard,
                        SelectedField whole, SelectedField fraction)
{
    RadioBcd& word = standbyWord(radio);
    if (word == 0) {
        word = defaultWord;
    }
    if (!guardAdmits(guard, word, 0)) {
        return kUnchanged;
    }
    StringElement& element = textLines[line];
    LineText text;
    formatRadioFrequency(text, word);
    writeElementText(element, text);
    if (Selection == whole) {
        setHighlight(element, 0, 2);
    } else if (Selection == fraction) {
        setHighlight(element, 4, 5);
    } else {
        clearHighlight(element);
    }
    return kRewritten;
}

}  // namespace

double GAUGE_CALL nav1StandbyLine(double)
{
    return showStandbyRadio(LineNav1Standby, Radio::Nav1, kNavDefault, RefreshGuards.nav1,
                            Nav1StandbyWhole, Nav1StandbyFraction);
}

double GAUGE_CALL nav2StandbyLine(double)
{
    return showStandbyRadio(LineNav2Standby, Radio::Nav2, kNavDefault, RefreshGuards.nav2,
                            Nav2StandbyWhole, Nav2StandbyFraction);
}

double GAUGE_CALL comStandbyLine(double)
{
    return showStandbyRadio(LineComStandby, Radio::Com, kComDefault, RefreshGuards.com,
                            ComStandbyWhole, ComStandbyFraction);
}

// The form (normal or extended) is the ADF mode's at the moment of a rewrite.
// Only both words 0 is no frequency: adf 0 with an extension is 1000.0 to
// 1000.9 kHz.
double GAUGE_CALL adfStandbyLine(double)
{
    AdfBcd& adf = StandbyFrequencies.adf;
    AdfExtension extension = StandbyFrequencies.adfExtension;
    if (adf == 0 && extension == 0) {
        adf = kAdfDefault;
    }
    if (!guardAdmits(RefreshGuards.adf, adf, extension)) {
        return kUnchanged;
    }
    StringElement& line = textLines[LineAdfStandby];
    LineText text;
    formatAdfFrequency(text, adf, extension, adfExtendedMode());
    writeElementText(line, text);
    switch (Selection) {
    case AdfStandbyHundreds:
        setHighlight(line, 0, 1);  // with the thousands
        break;
    case AdfStandbyTens:
        setHighlight(line, 2, 2);
        break;
    case AdfStandbyUnits:
        setHighlight(line, 3, 5);  // with the tenths; past the end in the normal form
        break;
    default:
        clearHighlight(line);
        break;
    }
    return kRewritten;
}
