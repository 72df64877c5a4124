#include "platform/platform.h"

#include <gtest/gtest.h>

extern "C" int GAUGE_CALL gaugeLibraryEntry(void*, uint32_t, void*);

// Process attach, thread attach, thread detach, process detach: always success.
TEST(LibraryEntry, ReportsSuccessForEveryNotification)
{
    for (uint32_t reason : {1u, 2u, 3u, 0u}) {
        EXPECT_EQ(gaugeLibraryEntry(nullptr, reason, nullptr), 1) << "reason " << reason;
    }
}
