#pragma once

#include "foundation/drawing_scope.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/plot/tee_drawing_target.h"

#include <QImage>
#include <QWidget>

#include <optional>

// A control that shows a picture stretched over its area. Fields draw their graphs into the
// picture through a drawing target and the control shows the result.
class image_control : public QWidget {
    Q_OBJECT

public:
    explicit image_control(QWidget* parent = nullptr);

    QImage picture;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Whether a canvas starts from a white picture of the control's size or draws over the picture.
enum class picture_start { cleared, kept };

// The picture of an image control made the drawing target: current_dc and measure_textextent_dc
// point to it while the canvas lives and get back their former targets afterwards. A cleared
// picture takes the control's size (a control of no size gets one pixel); a kept picture that
// does not exist yet starts cleared. The canvas is one draw of the control (drawing_scope). A
// canvas starting a cleared picture while picture_painting (foundation/plot/painted_picture.h) is
// set gives its drawing also to the target that hook returns for the control; a drawing over a
// kept picture goes to the picture alone.
class picture_canvas {
public:
    explicit picture_canvas(image_control& image, picture_start start = picture_start::cleared);
    ~picture_canvas();
    picture_canvas(const picture_canvas&) = delete;
    picture_canvas& operator=(const picture_canvas&) = delete;

    drawing_target& target() { return both_ ? static_cast<drawing_target&>(*both_) : target_; }

private:
    image_control& image_;
    drawing_scope draw_;
    drawing_target* former_dc_;
    drawing_target* former_measure_dc_;
    // The canvas draws over a picture drawn before.
    bool adds_to_picture_;
    painter_drawing_target target_;
    std::optional<tee_drawing_target> both_;
};
