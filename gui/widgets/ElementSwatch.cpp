/*
 * Makes a plain coloured square for an element from the first colour of its particle palette, with
 * grey as the fallback.
 */
#include "gui/widgets/ElementSwatch.h"

#include "cocos2d.h"
#include "world/GridTypes.h"
#include "world/ParticleDescriptor.h"

cocos2d::Node* makeElementSwatch(const StringHash& element, float size)
{
    const ParticleDescriptor* descriptor = ParticleDescriptorDepot::getInstance()->getDescriptor(element);
    cocos2d::Color4B colour(200, 200, 200, 255);
    if (descriptor != nullptr && !descriptor->palette.empty()) {
        const ParticleColor& first = descriptor->palette.front();
        colour = cocos2d::Color4B(first.r, first.g, first.b, 255);
    }
    auto* swatch = cocos2d::LayerColor::create(colour, size, size);
    // A colour layer is placed by its lower left corner, so size 20 needs (-10, -10).
    swatch->setPosition(-size / 2.0f, -size / 2.0f);
    return swatch;
}
