#pragma once
// All interface widgets.

#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIImageView.h"
#include "ui/UILayout.h"
#include "ui/UILoadingBar.h"
#include "ui/UISlider.h"
#include "ui/UIText.h"
#include "ui/UITextField.h"
#include "ui/UIWidget.h"
