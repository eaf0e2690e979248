#pragma once

#include "foundation/redraw_request.h"
#include "materials/material_drop_targets.h"

#include <QLabel>
#include <QPixmap>

#include <functional>

// The picture of the main window's view page. Materials, layer stacks and spectra dragged from
// their lists and dropped on it become view elements at the drop point (their lists' drop ends).
//
// The picture is drawn when it is to be seen, not at every change: a change marks it outdated, and
// it is drawn once in the next turn of the event loop while the page is shown, before it is painted
// (shown, or grabbed into a picture) or when it is read. A window never shown never draws it.
class engine_view_image final : public QLabel, public engine_view_image_drop_target {
    Q_OBJECT

public:
    // draw sets the picture and tells whether it could; one it could not draw stays outdated.
    engine_view_image(QWidget* parent, std::function<bool()> draw);

    void mark_outdated();
    bool outdated() const { return outdated_; }
    // Draws the picture when it is outdated.
    void bring_up_to_date();
    // The picture, brought up to date first.
    QPixmap picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<bool()> draw_;
    bool outdated_ = false;
    redraw_request drawing_{*this, [this] { bring_up_to_date(); }};
};
