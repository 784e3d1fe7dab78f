// The analytics facade read through a recording sink: value rules, event names, parameter keys,
// order and types, and the mission event of a registration.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Analytics.h"
#include "app/Game.h"
#include "foundation/StringHash.h"
#include "platform/sdk/AnalyticsSink.h"
#include "store/SkinDepot.h"
#include "support/TempStorage.h"

namespace {

using qz::sdk::AnalyticsParameters;
using qz::sdk::AnalyticsValue;

// One call to the sink in the form the tests compare. The parameters stay in a vector, so their
// order counts in a comparison.
struct Report {
    std::string event; // "" for parameters only
    std::vector<std::pair<std::string, AnalyticsValue>> parameters;

    // Values compare by the alternative they hold before their content, so 95u and 95 differ and a
    // parameter sent with the wrong type fails the test.
    bool operator==(const Report&) const = default;
};

// Prints the type beside numbers and flags. Without it a mismatch of 95u against 95 would show the
// same text on both sides.
std::ostream& operator<<(std::ostream& out, const AnalyticsValue& value)
{
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                out << '"' << v << '"';
            else if constexpr (std::is_same_v<T, bool>)
                out << (v ? "true" : "false") << " (bool)";
            else if constexpr (std::is_same_v<T, float>)
                out << v << " (float)";
            else if constexpr (std::is_same_v<T, uint32_t>)
                out << v << " (unsigned)";
            else
                out << v << " (int)";
        },
        value);
    return out;
}

std::ostream& operator<<(std::ostream& out, const Report& report)
{
    out << (report.event.empty() ? "(parameters)" : report.event) << " {";
    for (const auto& [key, value] : report.parameters) out << ' ' << key << '=' << value;
    return out << " }";
}

// Sets itself as the global sink for its lifetime and keeps a copy of what arrives. The destructor
// clears whichever sink is set, so two of these must not overlap.
class RecordingSink : public qz::sdk::AnalyticsSink {
public:
    RecordingSink() { qz::sdk::setAnalyticsSink(this); }
    ~RecordingSink() override { qz::sdk::setAnalyticsSink(nullptr); }

    void logEvent(const char* name, const AnalyticsParameters& parameters) override
    {
        // A null name and an empty one both become "", the mark of a report with parameters only.
        Report report{name != nullptr ? name : "", {}};
        // The key is copied into a std::string, so a record stays readable after the caller's
        // parameters are gone.
        for (const auto& parameter : parameters) report.parameters.emplace_back(parameter.key, parameter.value);
        reports.push_back(report);
    }
    void logRevenue(const std::string& currencyType, float amount) override
    {
        // Revenue goes into the same list as the events, so a test also sees whether it came
        // before or after its event.
        reports.push_back({"(revenue)", {{"currency", currencyType}, {"amount", amount}}});
    }

    std::vector<Report> reports;
};

// Names the string alternative outright, so an expected value does not depend on how the variant
// converts a const char*.
AnalyticsValue text(const char* value)
{
    return std::string(value);
}

TEST(AnalyticsRules, RangeLabels)
{
    // In these cases a lower bound belongs to its own label and an upper bound to the next: 14 is
    // still "10-15" but 15 is "15-20", and 49 is "30-50" but 50 is "50-100". Zero has a label of
    // its own and negatives are invalid. The smallest int32_t is written as a subtraction because
    // 2147483648 does not fit an int before the minus applies.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "<0"},
        {1, "1-2"},
        {3, "2-4"},
        {10, "10-15"},
        {14, "10-15"},
        {15, "15-20"},
        {99, "50-100"},
        {100, ">100"},
        {-1, "INVALID RANGE"},
        {5, "4-6"},
        {49, "30-50"},
        {50, "50-100"},
        {2147483647, ">100"},
        {-2147483647 - 1, "INVALID RANGE"},
    };
    for (const auto& [n, label] : cases) EXPECT_EQ(Analytics::rangeLabel(n), label) << n;
}

TEST(AnalyticsRules, HoursPlayedAreWholeHoursAndFreeCurrencySourcesNamed)
{
    // Seconds are cut to whole hours before the label is chosen: 7.5 * 3600 is 27000 s, so 7 hours
    // and "6-8", and 3599.9 s is still 0 hours. The 1e12 case does not fit an int32_t as seconds
    // but does as hours, about 277 million. Minus one second must stay invalid, although cutting
    // it toward zero would give 0 hours.
    const std::pair<double, const char*> hours[] = {
        {0.0, "<0"}, {3599.9, "<0"}, {3600.0, "1-2"}, {7.5 * 3600, "6-8"}, {1e12, ">100"}, {-1.0, "INVALID RANGE"},
    };
    for (const auto& [seconds, label] : hours) EXPECT_EQ(Analytics::hoursPlayedLabel(seconds), label) << seconds;

    // The numbers are the kinds callers pass. Values on either side of the known ones, such as -1
    // and 14, must get a name too and not read outside a table.
    const std::pair<int32_t, const char*> sources[] = {
        {0, "Game Over"},
        {2, "Victory Gatcha"},
        {9, "VideoAd"},
        {10, "FriendsInvite"},
        {13, "SkipDQTimer"},
        // Kinds no caller uses report as the catch-all source.
        {14, "Others"},
        {-1, "Others"},
    };
    for (const auto& [kind, name] : sources) EXPECT_EQ(Analytics::freeCurrencySourceName(kind), name) << kind;
}

class AnalyticsTest : public ::testing::Test {
protected:
    // Built anew for each test and installed before its body runs, so no reports carry over from
    // one test to the next.
    RecordingSink sink;
};

TEST_F(AnalyticsTest, RepresentativeReports)
{
    // The expected list holds all the reports of one call in order; an empty list means that
    // nothing may reach the sink.
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<Report> expected;
    };
    // Level times are sent as whole unsigned seconds: 95.99 is cut to 95u, and -4.5 becomes 0u,
    // since converting a negative float to unsigned is undefined. The real-money purchase sends
    // two reports, the event first and then the revenue.
    const std::vector<Case> cases = {
        {"element purchase",
         [] { Analytics::logPurchaseElement("Water", "Liquids", 2, "mana", 150, 900, 12, 4, true, 25); },
         {{"purchaseElement",
           {{"elementId", text("Water")},
            {"elementCategory", text("Liquids")},
            {"purchaseSource", 2},
            {"currencyType", text("mana")},
            {"price", 150},
            {"manaBalance", 900},
            {"karmaBalance", 12},
            {"daysLoggedIn", 4},
            {"inDiscount", true},
            {"%Discount", 25}}}}},
        {"screen opened for the campaigns pack",
         [] { Analytics::logScreenFrom("all_campaigns_pack", "Gameplay"); },
         {{"", {{"previousLocation", text("Gameplay")}}}}},
        {"screen opened for one item",
         [] { Analytics::logScreenFrom("sand_pack", "SkinScreen"); },
         {{"", {{"previousLocation", text("SkinScreen")}, {"id", text("sand_pack")}}}}},
        {"campaign id when empty", [] { Analytics::logCampaignIdIfSet(""); }, {}},
        {"campaign id when set",
         [] { Analytics::logCampaignIdIfSet("2 - Volcano"); },
         {{"", {{"campaignId", text("2 - Volcano")}}}}},
        {"world created",
         [] { Analytics::logWorldCreated("Island", 128, 64); },
         {{"", {{"templateChosen", text("Island")}, {"size", text("128 x 64")}}}}},
        {"fractional level time",
         [] { Analytics::logDailyQuestCompleted("q7", "Lava Run", 30, 95.99f, "hard", 12, false); },
         {{"_dailyQuestCompleted",
           {{"levelId", text("q7")},
            {"levelName", text("Lava Run")},
            {"manaGiven", 30},
            {"timeSpentInLevel", 95u},
            {"difficulty", text("hard")},
            {"playerLevel", 12},
            {"usedExtraLife", false}}}}},
        {"negative level time",
         [] { Analytics::logWorldShared("w1", "Home", "Empty", -4.5f, 3); },
         {{"_worldShared",
           {{"worldID", text("w1")},
            {"worldName", text("Home")},
            {"templateChosen", text("Empty")},
            {"timeSpentInLevel", 0u},
            {"playerLevel", 3}}}}},
        {"real-money purchase and its revenue",
         [] { Analytics::logPurchaseIap("EUR", 4.99f, "mana_pack_bag", 9, "Shop", "p42", 7); },
         {{"purchaseIAP",
           {{"currencyType", text("EUR")},
            {"amount", 4.99f},
            {"iapPackId", text("mana_pack_bag")},
            {"daysLoggedIn", 9},
            {"previousScreenID", text("Shop")},
            {"playerId", text("p42")},
            {"playerLevel", 7}}},
          {"(revenue)", {{"currency", text("EUR")}, {"amount", 4.99f}}}}},
        {"name-only events",
         [] {
             Analytics::logAppClosed();
             Analytics::logTutorialCompleted();
         },
         {{"_appClosed", {}}, {"tutorialCompleted", {}}}},
        {"opening and free currency",
         [] {
             // An empty origin is still reported, unlike the empty campaign id above, which sends
             // nothing. Kind 9 arrives as its name, "VideoAd".
             Analytics::logOpenFrom("");
             Analytics::logFreeCurrency(9, "karma");
         },
         {{"", {{"openFrom", text("")}}}, {"", {{"sourceFree", text("VideoAd")}, {"currencyType", text("karma")}}}}},
        {"share and world source: arguments in the callers' order, parameters in the table's",
         [] {
             // Both arguments are strings, so the compiler would not notice a swap; the keys in
             // the expected reports show which argument went where.
             Analytics::logShare("2-4", "twitter");
             Analytics::logWorldSource("w9", "dq100");
         },
         {{"", {{"network", text("twitter")}, {"totalTimePlayed", text("2-4")}}},
          {"", {{"source", text("dq100")}, {"worldID", text("w9")}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's sink, so the reports of the previous case have to go
        // first.
        sink.reports.clear();
        c.call();
        EXPECT_EQ(sink.reports, c.expected);
    }
}

TEST_F(AnalyticsTest, SkinPurchasesAreReportedAsSkins)
{
    testsupport::TempStorage storage;
    storage.writeBundleFile("GameResources/Config/skins.json",
                            R"({"skins":[{"base":"Robot","alternatives":["skin_robot"]}]})");
    // The depot is a singleton and reads the file only when told to, so the file has to be written
    // before this call.
    SkinDepot::getInstance().loadFromDisk();
    // Without this check, a skin list that failed to load would look like a wrong event name
    // further down.
    ASSERT_TRUE(SkinDepot::getInstance().isAlternative(StringHash("skin_robot")));

    Analytics::logPurchaseElement("skin_robot", "Skins", 1, "karma", 40, 0, 60, 2, false, 0);
    Analytics::logPurchaseElement("Robot", "Entities", 1, "karma", 40, 0, 20, 2, false, 0);
    // Stops the test here if a report is lacking, because the next lines index the list.
    ASSERT_EQ(sink.reports.size(), 2u);
    EXPECT_EQ(sink.reports[0].event, "purchaseSkin");
    EXPECT_EQ(sink.reports[1].event, "purchaseElement") << "the skin's base element is not a skin";

    // The depot outlives the test, so it is loaded again with an empty list while the storage
    // still exists; otherwise later tests would find skin_robot in it.
    storage.writeBundleFile("GameResources/Config/skins.json", R"({"skins":[]})");
    SkinDepot::getInstance().loadFromDisk();
}

TEST_F(AnalyticsTest, RegistrationAdvancesMissionsWaitingForIt)
{
    MissionTracking& missions = Game::getInstance()->getMissionTracking();
    const StringHash registration("player_registration");
    // The missions belong to the Game singleton and may have counted registrations before, so the
    // test checks the growth and not an absolute number.
    const int before = missions.getEventCount(registration);

    Analytics::logPlayerRegistration("1-2", "Steam");
    EXPECT_EQ(missions.getEventCount(registration), before + 1);
    EXPECT_EQ(sink.reports,
              (std::vector<Report>{{"", {{"totalTimePlayed", text("1-2")}, {"socialSource", text("Steam")}}}}));

    // The event is the mission's, not the sink's: with the program's inert sink it still counts.
    qz::sdk::setAnalyticsSink(nullptr);
    Analytics::logPlayerRegistration("1-2", "Steam");
    // This second registration had no recording sink to go to, and the count still grows by one.
    EXPECT_EQ(missions.getEventCount(registration), before + 2);
    Analytics::logLogin("1-2", "Steam");
    EXPECT_EQ(missions.getEventCount(registration), before + 2) << "a login is no registration";
}

} // namespace
