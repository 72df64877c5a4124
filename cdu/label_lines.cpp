// The five row labels. Each is rewritten at every refresh; the trailing
// spaces are part of the label and keep all five five characters wide.
#include "cdu/cdu_records.h"
#include "cdu/cdu_routines.h"
#include "cdu/line_text.h"

namespace {

double showLabel(TextLine line, const char* label, double argument)
{
    writeElementText(textLines[line], label);
    return argument;
}

}  // namespace

double GAUGE_CALL nav1LabelLine(double argument)
{
    return showLabel(LineNav1Label, "NAV1 ", argument);
}

double GAUGE_CALL nav2LabelLine(double argument)
{
    return showLabel(LineNav2Label, "NAV2 ", argument);
}

double GAUGE_CALL adfLabelLine(double argument)
{
    return showLabel(LineAdfLabel, "ADF  ", argument);
}

// Its watched variable is the host's; the label does not depend on it.
double GAUGE_CALL comLabelLine(double argument)
{
    return showLabel(LineComLabel, "COM  ", argument);
}

double GAUGE_CALL xpdrLabelLine(double argument)
{
    return showLabel(LineXpdrLabel, "XPDR ", argument);
}
