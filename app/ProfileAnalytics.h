#pragma once

#include "progress/ProfileHost.h"

// The profile's reports in the analytics' own events (app/Analytics.h): which events a
// purchase, a mission or a game update sends, with their parameters. The facade has no event
// for completed or collected missions, player levels and snapshots: those send nothing.
class ProfileAnalytics {
public:
    static void report(const ProfileHost::PurchaseReport& purchase);
    static void report(const ProfileHost::ProgressReport& report);
};
