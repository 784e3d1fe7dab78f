#pragma once

#include "entities/Component.h"

// Notes that pixels were taken from its entity ("PixelRemoved") and checks at the next
// post-step that the entity still has a picture to split. Kept for the templates and saved
// worlds that name it.
class Component_Split : public Component {
public:
    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    bool isCheckPending() const { return checkSplit; }

private:
    bool checkSplit = false;
};
