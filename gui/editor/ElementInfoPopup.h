#pragma once

#include <string>

#include "gui/BasePopup.h"

// The small popup the element picker opens from an element's info button: the element's name,
// its description and its icon at double size, with a close button. It changes nothing.
class ElementInfoPopup : public BasePopup {
public:
    static ElementInfoPopup* create(const std::string& element);
    explicit ElementInfoPopup(std::string element) : element(std::move(element)) {}

    const std::string& layoutName() override;
    void setup() override;
    const std::string& getElement() const { return element; }

private:
    std::string element;
};
