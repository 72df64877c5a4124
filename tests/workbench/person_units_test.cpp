// What a person types turned into what `set` writes, and back: the
// packed-decimal radios and transponder, bounds, steps and refusals.
#include "host/serve/person_units.h"

#include <gtest/gtest.h>

namespace {

using host::findNamedVariable;

TEST(PersonUnits, TypedValuesBecomeTheSimulatorsWordsAndReadBackAlike)
{
    // The word is the number the simulator holds, and written is the text that `set` takes for it.
    struct Case {
        const char* variable;
        const char* typed;
        const char* written;
        double word;
    };
    // The radios hold one decimal digit in each four bits and leave out the leading 1 of the
    // megahertz: 113.90 becomes 13.90 and so 0x1390, and 108.00 becomes 0x800. The transponder
    // keeps all four digits, so its zero is written 0x0000. The other variables are written as
    // plain numbers, with on and off as 1 and 0.
    const Case cases[] = {
        {"nav1-frequency", "113.90", "0x1390", 0x1390},
        {"nav1-frequency", "108.00", "0x800", 0x0800},
        {"nav2-frequency", "117.95", "0x1795", 0x1795},
        {"com-frequency", "136.95", "0x3695", 0x3695},
        {"com-frequency", "118.05", "0x1805", 0x1805},
        {"adf-frequency", "344", "0x344", 0x344},
        {"transponder", "7700", "0x7700", 0x7700},
        {"transponder", "0000", "0x0000", 0},
        {"autopilot", "on", "1", 1},
        {"autopilot", "off", "0", 0},
        {"selected-heading", "270", "270", 270},
        {"selected-vertical-speed", "-1800", "-1800", -1800},
        {"simulation-rate", "4", "4", 4},
        {"simulation-rate", "0.25", "0.25", 0.25},
    };
    for (const Case& test : cases) {
        const auto* variable = findNamedVariable(test.variable);
        ASSERT_NE(variable, nullptr) << test.variable;
        std::string error;
        // An empty result means refused, with the reason in error.
        std::optional<std::string> written =
            host::serve::scenarioValue(*variable, test.typed, error);
        ASSERT_TRUE(written) << test.variable << " " << test.typed << ": " << error;
        EXPECT_EQ(*written, test.written) << test.variable;
        // The code 0000 is checked in the writing direction only; every other row must read back
        // exactly as typed, trailing zeros included, as in 108.00.
        if (std::string(test.typed) != "0000") {
            EXPECT_EQ(host::serve::personText(*variable, test.word), test.typed) << test.variable;
        }
    }
}

TEST(PersonUnits, ValuesOutOfRangeOrOffTheirStepsAreRefusedWithWhatIsAccepted)
{
    struct Case {
        const char* variable;
        const char* typed;
        const char* message;
    };
    // Rows sit just past a bound or break one rule alone. 113.93 is in range but off the 0.05
    // steps, 7800 has four digits but an 8, and 3 is in range but no power of two, while 256 is a
    // power of two above 128. A heading of 360 is refused, not turned into 0. "nan" needs its own
    // row because it compares false with both bounds, so a check that only asks whether a value is
    // below or above them would let it through.
    const Case cases[] = {
        {"nav1-frequency", "107.95", "108.00 to 117.95 MHz in steps of 0.05"},
        {"nav1-frequency", "118.00", "108.00 to 117.95"},
        {"nav1-frequency", "113.93", "steps of 0.05"},
        {"nav1-frequency", "113.9x", "steps of 0.05"},
        {"com-frequency", "137.00", "118.00 to 136.95"},
        {"adf-frequency", "199", "200 to 999"},
        {"adf-frequency", "3444", "three digits"},
        {"transponder", "7800", "four digits 0 to 7"},
        {"transponder", "770", "four digits 0 to 7"},
        {"autopilot", "yes", "on or off"},
        {"selected-heading", "360", "0 to 359"},
        {"selected-heading", "", "0 to 359"},
        {"selected-altitude", "nan", "0 to 50000"},
        {"simulation-rate", "3", "a power of two from 0.25 to 128.00"},
        {"simulation-rate", "256", "a power of two"},
        {"adf-extension", "0x10000", "0x0 to 0xFFFF"},
    };
    for (const Case& test : cases) {
        const auto* variable = findNamedVariable(test.variable);
        ASSERT_NE(variable, nullptr);
        std::string error;
        EXPECT_FALSE(host::serve::scenarioValue(*variable, test.typed, error))
            << test.variable << " " << test.typed;
        // The message has to name what is accepted, so a person can correct the entry from it;
        // each row gives only a part of the text.
        EXPECT_NE(error.find(test.message), std::string::npos) << error;
    }
    // An unknown name gives a null pointer, which callers have to check before they use the
    // variable.
    EXPECT_EQ(findNamedVariable("flaps"), nullptr);
}

}  // namespace
