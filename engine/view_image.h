#pragma once

#include "materials/material_drop_targets.h"

#include <QLabel>

// The picture of the main window's view page. Materials, layer stacks and spectra dragged from
// their lists and dropped on it become view elements at the drop point (their lists' drop ends).
class engine_view_image final : public QLabel, public engine_view_image_drop_target {
    Q_OBJECT

public:
    using QLabel::QLabel;
};
