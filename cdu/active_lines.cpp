// The simulator's radios as they stand: NAV1, NAV2, COM, ADF and the
// transponder. The host highlights their selected digits through the lines'
// selection lists, so these callbacks leave the highlight alone.
#include "cdu/cdu_records.h"
#include "cdu/cdu_routines.h"
#include "cdu/line_text.h"
#include "framework/source_value.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kTransponderDigitsMask = 0xFFFF;

double showRadio(TextLine line, double argument)
{
    StringElement& element = textLines[line];
    LineText text;
    formatRadioFrequency(text, sourceInteger(element.sources[0]));
    writeElementText(element, text);
    return argument;
}

}  // namespace

double GAUGE_CALL nav1ActiveLine(double argument)
{
    return showRadio(LineNav1Active, argument);
}

double GAUGE_CALL nav2ActiveLine(double argument)
{
    return showRadio(LineNav2Active, argument);
}

double GAUGE_CALL comActiveLine(double argument)
{
    return showRadio(LineComActive, argument);
}

// Follows the ADF mode at every refresh.
double GAUGE_CALL adfActiveLine(double argument)
{
    StringElement& line = textLines[LineAdfActive];
    LineText text;
    formatAdfFrequency(text, sourceInteger(line.sources[AdfSourceFrequency]),
                       sourceInteger(line.sources[AdfSourceExtension]), adfExtendedMode());
    writeElementText(line, text);
    return argument;
}

// Four BCD digits, then two spaces so the code fills the line like the
// frequencies above it. Bits above the four digits are not shown.
double GAUGE_CALL transponderCodeLine(double argument)
{
    StringElement& line = textLines[LineTransponderCode];
    LineText text;
    formatText(text, "%04X  ", sourceInteger(line.sources[0]) & kTransponderDigitsMask);
    writeElementText(line, text);
    return argument;
}
