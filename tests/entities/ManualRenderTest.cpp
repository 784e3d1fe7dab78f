/*
 * Checks the component that draws a picture handed to it at run time instead of a frame from a
 * sheet. Each test places an entity, gives its component a plainly filled DataTexture and reads
 * back either the uniforms computed for the quad or the picture itself. The expected offsets are
 * measured from the middle of a 100 x 60 board, hence the 50 and 30 subtracted throughout, and one
 * pixel of the test view is half a cell.
 */
#include <memory>

#include <gtest/gtest.h>

#include "SpriteViews.h"
#include "StandInComponents.h"
#include "entities/Component_ManualRender.h"
#include "pictures/DataTexture.h"

using namespace entitytest;

namespace {

class ManualRenderTest : public BoardWithEntities {
protected:
    void SetUp() override
    {
        BoardWithEntities::SetUp();
        addTemplate(
            R"({"type": "Thread", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}, {"type": "ManualRender"}]})");
        // Unlike Thread, Beam sets every placement option itself: unmirrored, offset measured from
        // the board instead of the entity, and snapped to the pixel grid.
        addTemplate(R"({"type": "Beam", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
                        {"type": "ManualRender", "flipX": 0, "isOffsetGlobal": 1, "offsetX": 12, "offsetY": 7, "snapToGrid": 1}]})");
    }
    Component_ManualRender* manualOf(Entity* entity)
    {
        return componentOf<Component_ManualRender>(*entity, "ManualRender");
    }
    // One colour fills the whole picture, so a single pixel is enough to tell whose pixels a
    // component holds.
    static std::unique_ptr<DataTexture> picture(uint32_t w, uint32_t h, uint32_t texel)
    {
        auto made = DataTexture::create(w, h);
        made->fill(texel);
        return made;
    }
};

} // namespace

TEST_F(ManualRenderTest, WithoutAPictureNothingIsDrawnAndWithOneItIsMirroredByDefault)
{
    Entity* thread = place("Thread", 20.3f, 10.2f);
    Component_ManualRender* manual = manualOf(thread);
    SpriteUniforms u;
    EXPECT_FALSE(manual->computeUniforms(entitytest::wholeBoardView(), u));
    EXPECT_TRUE(manual->flipX); // read without "flipX": mirrored
    EXPECT_EQ(manual->color.a, 255);

    manual->setPicture(picture(6, 10, DataTexture::rgba(200, 10, 10, 255))); // storage 8 x 16
    manual->scale = 0.5f;
    ASSERT_TRUE(manual->computeUniforms(entitytest::wholeBoardView(), u));
    // The negative width mirrors the quad, which then reaches leftwards from its corner; that is
    // why the expected x below is moved right by the drawn width of 3.
    EXPECT_FLOAT_EQ(u.vertexScale[0], -3.0f); // floor(-6 * 0.5 / 0.5) pixels of 0.5
    EXPECT_FLOAT_EQ(u.vertexScale[1], 5.0f);
    // Not snapped: 20.3 - 50 + 6 * 0.5 and 10.2 - 30.
    EXPECT_FLOAT_EQ(u.vertexOffset[0], 20.3f - 50.0f + 3.0f);
    EXPECT_FLOAT_EQ(u.vertexOffset[1], 10.2f - 30.0f);
    EXPECT_FLOAT_EQ(u.uvSize[0], 6.0f / 8.0f);
    // The storage is larger than the picture, so the texture coordinates stop at 10 of 16 rows and
    // leave out the padding.
    EXPECT_FLOAT_EQ(u.uvSize[1], 10.0f / 16.0f);
    EXPECT_EQ(u.uvPos[0], 0.0f);
    EXPECT_EQ(u.maskEnabled, 0);
}

TEST_F(ManualRenderTest, AGlobalOffsetStaysPutWhenTheEntityMovesAndSnapsToPixels)
{
    Entity* beam = place("Beam", 20, 10);
    Component_ManualRender* manual = manualOf(beam);
    manual->setPicture(picture(4, 4, DataTexture::rgba(0, 0, 255, 255)));
    SpriteUniforms before, after;
    ASSERT_TRUE(manual->computeUniforms(entitytest::wholeBoardView(), before));
    beam->setPosition(70, 40);
    ASSERT_TRUE(manual->computeUniforms(entitytest::wholeBoardView(), after));
    EXPECT_EQ(before.vertexOffset[0], after.vertexOffset[0]);
    EXPECT_FLOAT_EQ(after.vertexOffset[0], 12.0f - 50.0f);
    EXPECT_FLOAT_EQ(after.vertexOffset[1], 7.0f - 30.0f);
    manual->offsetX = 12.3f;
    ASSERT_TRUE(manual->computeUniforms(entitytest::wholeBoardView(), after));
    // 12.3 / 0.5 = 24.6 is cut to 24 pixels, or 12 cells, and 12 - 50 = -38 as before.
    EXPECT_FLOAT_EQ(after.vertexOffset[0], -38.0f); // floor(24.6) half-cells
}

TEST_F(ManualRenderTest, CopiesTakeThePicturesPixelsInPlaceOrAsAFreshPicture)
{
    Entity* source = place("Thread", 20, 10);
    Entity* sameSize = place("Thread", 40, 10);
    Entity* otherSize = place("Thread", 60, 10);
    manualOf(source)->setPicture(picture(5, 5, DataTexture::rgba(1, 2, 3, 255)));
    manualOf(source)->isOffsetGlobal = true;
    manualOf(sameSize)->setPicture(picture(5, 5, DataTexture::rgba(9, 9, 9, 255)));
    DataTexture* kept = manualOf(sameSize)->getPicture();
    manualOf(otherSize)->setPicture(picture(3, 3, DataTexture::rgba(9, 9, 9, 255)));
    // Kept for comparing addresses only; after the copy the picture behind it may no longer exist.
    DataTexture* replaced = manualOf(otherSize)->getPicture();

    ASSERT_TRUE(manualOf(source)->copyTo(manualOf(sameSize)));
    ASSERT_TRUE(manualOf(source)->copyTo(manualOf(otherSize)));
    EXPECT_EQ(manualOf(sameSize)->getPicture(), kept);
    // Equal sizes let the copy overwrite the pixels of the existing picture, so pointers to it
    // stay good.
    EXPECT_EQ(kept->pixel(2, 2), DataTexture::rgba(1, 2, 3, 255));
    EXPECT_NE(manualOf(otherSize)->getPicture(), replaced);
    EXPECT_EQ(manualOf(otherSize)->getPicture()->getWidth(), 5u);
    // Pixel (4, 4) lies outside the former 3 x 3 picture, so it can be read only from the new one.
    EXPECT_EQ(manualOf(otherSize)->getPicture()->pixel(4, 4), DataTexture::rgba(1, 2, 3, 255));
    EXPECT_FALSE(manualOf(sameSize)->isOffsetGlobal); // not carried by copies

    // The picture is never saved.
    std::unique_ptr<JSONNode> json(source->serialize());
    const JSONNode* saved = json->get("components")->getAt(1);
    EXPECT_TRUE(saved->contains_node_at_key("scale"));
    EXPECT_FALSE(saved->contains_node_at_key("picture"));
}
