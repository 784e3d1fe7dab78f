// Each case of the online program starts from the state a fresh process has: the texts of no
// language loaded (the cases compare keys, not translations) and no online manager left behind
// by an earlier case listening to the network events. Cases run in any order, or shuffled.

#include <gtest/gtest.h>

#include "foundation/Localization.h"
#include "online/OnlineManager.h"

namespace {

class FreshStateEachCase : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        OnlineManager::deleteInstance();
        Localization::getInstance() = Localization();
    }
};

const bool freshStateEachCaseRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateEachCase());
    return true;
}();

} // namespace
