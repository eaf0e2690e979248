#pragma once

// The video properties dialog of a running camera: one row per property (its name, a track bar
// over the camera's range and an "Auto" box), disabled for a property the camera lacks. Every
// change goes to the camera at once; "Close" ends the dialog.

#include "platform/video/video_frame_source.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QSlider;

class video_properties_dialog final : public QDialog {
public:
    video_properties_dialog(video_frame_source& source, QWidget* parent = nullptr);

    struct row {
        QLabel* label = nullptr;
        QSlider* track_bar = nullptr;
        QCheckBox* automatic = nullptr;
    };
    std::array<row, video_property_count> rows{};
};

// The camera's settings of the property into its track bar and check box (signals held back);
// false, with the controls disabled, when the camera lacks the property.
bool show_video_property(video_frame_source& source, video_property property, QLabel& label, QSlider& track_bar,
                         QCheckBox& automatic);
