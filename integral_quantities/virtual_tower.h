#pragma once

// The virtual tower: two facades of a tower, each a grid of window panes, drawn in perspective
// between a background and a foreground picture; every pane in the colour that the quantity's
// spectrum shows at the angle under which the observer sees it, after a new random draw of the
// model's fluctuating parameters. The quantity ("Virtual tower") computes no value; it owns the
// tower window, which draws the picture into itself or, for a view element, into any rectangle of
// a canvas. A drawing leaves the model as it found it.

#include "foundation/numerics/vectors.h"
#include "foundation/plot/drawing_target.h"
#include "integral_quantities/integral_quantity.h"
#include "objects/generic_keldo_object.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class main_window_service;
class tvirtual_tower_object;

// Draws an enhanced metafile, given as its bytes, stretched into the rectangle. The views
// subsystem installs it; while it is empty the pictures are left out.
extern std::function<void(const QByteArray& metafile, drawing_target& canvas, const device_rect& bounds)>
    draw_metafile_bytes;

// "Rendered view parameters": the perspective of a rendered view.
class Tpara_new_lambert_grafx : public QDialog {
public:
    explicit Tpara_new_lambert_grafx(QWidget* owner = nullptr);

    QLineEdit* obsx;
    QLineEdit* obsy;
    QLineEdit* obsz;
    QLineEdit* tarx;
    QLineEdit* tary;
    QLineEdit* tarz;
    QLineEdit* el1;
    QLineEdit* el2;
    QLineEdit* eobs_scr;
    QLineEdit* eangle;
    QLineEdit* eresx;
    QLineEdit* eresy;
    QLabel* angle_label;

    Tvector observer{0, -50, 0};
    Tvector vec1;
    Tvector vec2;
    Tvector screen;
    int32_t x_steps = 200;
    int32_t y_steps = 200;
    Tvector target_point;
    float dis_loc_obs = 10;
    float l1 = 1;
    float l2 = 1;
    float alpha = 0;

    // Takes every edit (a length of 0 becomes 1, an angle outside 0 ... 360 becomes 0, fewer than
    // 20 pixels 20); when one does not convert, "Error in vector parameters !" and the old values
    // stay. Then as Cancel.
    void OKBtnClick();
    // The values into the edits; the dialog hides.
    void CancelBtnClick();
    void values_to_edits();
};

// "Parameters": the tower's perspective, and its panes (not edited here).
class Tpara_virtual_tower : public Tpara_new_lambert_grafx {
public:
    explicit Tpara_virtual_tower(QWidget* owner = nullptr);

    int32_t blocks = 10;
    int32_t floors = 20;
    float dfloors = 12;
    float dblocks = 20;
};

// "Virtual tower": the window of the tower picture.
class Tvirtual_tower : public Tgeneric_keldo_object {
    Q_OBJECT

public:
    explicit Tvirtual_tower(QWidget* owner = nullptr);
    ~Tvirtual_tower() override;

    QLabel* Image1;
    QAction* Parameters1;
    QAction* SaveBitmapAs1;
    QAction* CopytoClipboard1;
    QAction* Backgroundimage1;
    // "A", "D65", "C": the illuminant of the pane colours.
    QComboBox* spectrum_selector;
    QLabel* Label1;
    QLabel* Label2;
    QScrollBar* new_lstar;
    std::unique_ptr<Tpara_virtual_tower> para;
    QByteArray meta_back;
    QByteArray meta_front;
    Tvector norm;
    Tvector hit_point;
    tvirtual_tower_object* mother = nullptr;
    main_window_service* the_keldo = nullptr;
    int32_t left_x = 0;
    int32_t top_y = 0;
    // What "&Build  tower" drew last.
    QImage picture;

    // The tower over the whole client area.
    void Update1Click() override;
    // Save dialog ("Bitmaps|*.bmp"); the picture as BMP file.
    void SaveBitmapAs1Click();
    // The picture to the clipboard.
    void CopytoClipboard1Click();
    // Open dialog; the chosen file becomes the background picture.
    void Backgroundimage1Click();

    // The tower picture into the pixel rectangle of the canvas. Without the engine main window
    // only the message "Error! KELDO not found as main program!".
    void lets_plot(drawing_target& the_canvas, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The pane colour at the viewing angle (degrees): the quantity's, or for any other source (and
    // for a quantity without spectrum) the grey Round(cos(la) x 255).
    static void getRGB(integral_quantity* source, float la, uint8_t& lr, uint8_t& lg, uint8_t& lb);

    // The screen's centre and half-axes from the perspective parameters.
    void calc_screen_vectors();
    // Where the ray from the point towards the observer meets the screen, in screen fractions fx,
    // fy (-1 ... 1 on the screen); false, with fx = fy = 0, without intersection.
    bool hit_on_screen(const Tvector& point, long double& fx, long double& fy);
    // The pixel of screen fractions.
    void screen_pixel(long double fx, long double fy, int32_t& column, int32_t& row) const;

private:
    void draw_poly(drawing_target& canvas, const Tvector& lower_left, const Tvector& upper_left,
                   const Tvector& upper_right, const Tvector& lower_right);
    void draw_facade(drawing_target& canvas, bool first);
};

class tvirtual_tower_object : public integral_quantity {
public:
    tvirtual_tower_object();
    ~tvirtual_tower_object() override;

    std::unique_ptr<Tvirtual_tower> the_tower;

    // Nothing: the quantity never holds a value.
    void compute() override {}
    // The tower window, not modally.
    void edit() override;
    bool gives_numerical_value() const override { return false; }
    // The sRGB colour of the spectrum at the angle of incidence la (degrees) under the window's
    // illuminant; unchanged without a spectrum. The spectrum's angle is put back afterwards.
    virtual void getRGB(float la, uint8_t& lr, uint8_t& lg, uint8_t& lb);
};
