/*
 * The obstacle predicate is obtained from an EntityNodeView by type name and compared in
 * serialized form, so two predicates count as equal when they write the same JSON. The fallback is
 * then inspected field by field.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "elements/ParticlePredicates.h"
#include "entities/EntityNodeView.h"
#include "world/ParticleDescriptor.h"

using namespace entitytest;

namespace {

class NodeView : public TemplatesFixture {
protected:
    static std::string obstacleOf(const char* type)
    {
        std::unique_ptr<ParticlePredicate> test = EntityNodeView(type).getParticleObstacleTest();
        EXPECT_NE(test, nullptr);
        std::unique_ptr<JSONNode> written(test->serialize());
        return JSONNode::toString(written.get());
    }
};

} // namespace

TEST_F(NodeView, ObstacleTestComesFromTheTemplateOrBlocksEverySolidCell)
{
    addTemplate(
        R"({"type": "Swimmer", "properties": {"particleObstacleTest": {"type": "HasType", "particleType": "Wall"}}})");
    addTemplate(R"({"type": "Plain", "properties": {}})");
    addTemplate(R"({"type": "Broken", "properties": {"particleObstacleTest": {"type": "Nope"}}})");
    // The two flags missing from the template are written out as 0.
    EXPECT_EQ(obstacleOf("Swimmer"), R"({"negated":0,"nullPassesTest":0,"particleType":"Wall","type":"HasType"})"
                                     "\n");

    // A type without a template gives the reference; a template without the key and one naming an
    // unknown predicate must both match it.
    const std::string fallback = obstacleOf("NoTemplate");
    for (const char* type : {"Plain", "Broken"}) EXPECT_EQ(obstacleOf(type), fallback) << type;
    std::unique_ptr<ParticlePredicate> test = EntityNodeView("Plain").getParticleObstacleTest();
    auto* props = dynamic_cast<HasAnyProp*>(test.get());
    ASSERT_NE(props, nullptr);
    EXPECT_TRUE(props->negated);
    EXPECT_FALSE(props->nullPassesTest);
    EXPECT_EQ(props->props, (std::vector<uint8_t>{ElementProperty::Fluid, ElementProperty::Gas}));
    // Negation does not turn a null into a pass, because nullPassesTest alone decides that case.
    EXPECT_FALSE(test->test(nullptr));
}
