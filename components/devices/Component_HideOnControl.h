#pragma once

#include <string>

#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"

// Makes its entity invisible (or faint, with "opacity" above 0) while the player controls
// something, a character or a laser, or the arcade screen is up, and shows it again when that
// ends. A world opened straight into play hides it at once; the editor shows it.
class Component_HideOnControl : public Component, public qz::tools::GlobalListener {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The Render colour becomes (v, v, v, v) with v = trunc(opacity x 255); back to white.
    void hide();
    void show();

    float opacity = 0.0f;
};
