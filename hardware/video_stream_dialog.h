#pragma once

// The video stream properties dialog of a running camera: the sizes the camera supports, the
// current one chosen. "Ok" gives the chosen position (chosen_index), "Cancel" leaves the size.

#include "platform/video/video_frame_source.h"

#include <QDialog>

class QListWidget;

class video_stream_dialog final : public QDialog {
public:
    video_stream_dialog(video_frame_source& source, QWidget* parent = nullptr);

    // The position of the chosen size in the camera's list; -1 when none is chosen.
    int chosen_index() const;

    QListWidget* sizes;
};
