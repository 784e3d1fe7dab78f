#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "entities/Component.h"

class Component_Render;

// Plays a black-and-white mask sheet over every sprite of its entity: one mask frame after
// the other, "frameTime" seconds each, switching itself off after the last one. Other
// components may drive the frame by a progress value instead (the rainbow does). The sheet is
// "GameResources/Graphics/Entities/" + "pfg" + ".pfg", frame n is named "frame" + n.
class Component_Mask : public Component {
public:
    static constexpr const char* SHEET_FOLDER = "GameResources/Graphics/Entities/";

    // The entity's "Mask" component, or null.
    static Component_Mask* getFrom(const Entity* entity);

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // Shows the frame for a fraction of the sheet (clamped to [0, 1]); the timer stays.
    void setProgress(float fraction);

    int32_t getCurrentFrame() const { return currentFrame; }
    int32_t getFrameCount() const { return frameCount; }
    float getTimer() const { return timer; }
    const std::vector<Component_Render*>& getRenders() const { return renders; }

    std::string pfg = "MaskMelt";
    std::string frame = "Mask";
    float timer = 0.0f;
    float frameTime = 0.01f;
    int32_t currentFrame = 0;

private:
    void takeRenders();
    // Every Render of the list masked with frame number n.
    void showFrame(int32_t n);
    std::string frameName(int32_t n) const;

    std::vector<Component_Render*> renders;
    int32_t frameCount = 0;
};
