#pragma once

// The step-by-step wizards that turn measured spectra of real samples into stack inputs: the
// spectra of a coating on glass, the optical constants of a whole pane (through the n,k inversion
// window), of a laminate's foil and of a screen print. They share one frame: the steps with their
// explanations and action captions, "<" and ">" ("Finish!" on the last step), and a picture on
// which each wizard draws its page. The starter clears valid_result, shows the wizard modally and
// takes the results when it is set.

#include "materials/dielectric_function.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class Glass_coating;
class QLabel;
class QPainter;
class QPushButton;
class QToolButton;
class TMainWindow;
class Tgeneric_y_field;

class Tgeneric_wizard : public QDialog {
    Q_OBJECT

public:
    explicit Tgeneric_wizard(QWidget* owner = nullptr);
    ~Tgeneric_wizard() override;

    QToolButton* left_button;
    QToolButton* right_button;
    QPushButton* action_button;
    QPushButton* action2_button;
    QLabel* explanation;
    QLabel* wizzard_display;
    int32_t current_step = 1;
    int32_t max_step = 1;
    QStringList step_text;
    QStringList actions;
    QStringList actions2;
    bool valid_result = false;

    // The step's texts and captions, the buttons' states, then the page.
    virtual void update();
    virtual void do_it();
    virtual void do_it_2();
    virtual bool step_finished() { return true; }
    void right_buttonClick();
    void left_buttonClick();
    // Shows the wizard modally from step 1.
    void run();

protected:
    // The page of the current step, drawn on the picture.
    virtual void draw_page(QPainter& painter, const QRect& area) = 0;
    // A welcome page: the title centred at the top, the lines at a tenth of the width and each a
    // tenth of the height lower, the last line near the bottom.
    static void draw_text_page(QPainter& painter, const QRect& area, const QString& title, const QStringList& lines,
                               const QString& last_line, int title_height = 20);
    // The curve of the values from minimum to maximum with its title and y-axis text.
    static void draw_graph(QPainter& painter, const QRect& area, const std::vector<float>& values, float minimum,
                           float maximum, const QString& title, const QString& y_text);
    void repaint_page();
    void resizeEvent(QResizeEvent* event) override;
};

// The glass-coating, foil and screen-print wizards: a range step, import steps that each fill an
// array of the result grid from my_import_field, and the final computation.
class import_steps_wizard : public Tgeneric_wizard {
    Q_OBJECT

public:
    explicit import_steps_wizard(QWidget* owner = nullptr);
    ~import_steps_wizard() override;

    std::unique_ptr<Tgeneric_y_field> my_import_field;

    void do_it() override;
    void do_it_2() override;
    bool step_finished() override;

protected:
    struct import_step {
        std::vector<float>* values;
        QString title;
        QString y_text;
    };
    // The import steps in order; the first is step 3.
    std::vector<import_step> import_steps;
    // The grid of the result: ends, unit and wavenumber of point i.
    virtual float grid_minimum() const = 0;
    virtual float grid_maximum() const = 0;
    virtual int32_t grid_points() const = 0;
    virtual float grid_wavenumber(int32_t i) = 0;
    // Step 2's action; the arrays are sized afterwards.
    virtual void set_range() = 0;
    // The last step's computation.
    virtual void compute() = 0;
    virtual void draw_welcome(QPainter& painter, const QRect& area) = 0;
    void draw_page(QPainter& painter, const QRect& area) override;
    // The arrays sized to the result grid.
    void size_arrays();
    // The step's array interpolated from my_import_field.
    void take_imported(import_step& step);
    import_step* current_import_step();
};

class Tglass_coating_wizard : public import_steps_wizard {
    Q_OBJECT

public:
    explicit Tglass_coating_wizard(QWidget* owner = nullptr);

    Glass_coating* my_coating = nullptr;
    std::vector<float> rho_s, tau_s, rho_1, rho_2, tau;

protected:
    float grid_minimum() const override;
    float grid_maximum() const override;
    int32_t grid_points() const override;
    float grid_wavenumber(int32_t i) override;
    void set_range() override;
    void compute() override;
    void draw_welcome(QPainter& painter, const QRect& area) override;
};

// The foil and screen-print wizards: the result is a material on whose grid the arrays live.
template <class Material>
class material_result_wizard : public import_steps_wizard {
public:
    explicit material_result_wizard(std::unique_ptr<Material> result, QWidget* owner = nullptr)
        : import_steps_wizard(owner), my_imported_df(std::move(result))
    {
    }

    std::unique_ptr<Material> my_imported_df;
    // The database folder, set by the starter.
    QString my_database;

protected:
    float grid_minimum() const override { return my_imported_df->min; }
    float grid_maximum() const override { return my_imported_df->max; }
    int32_t grid_points() const override { return my_imported_df->no_points; }
    float grid_wavenumber(int32_t i) override { return my_imported_df->wavenumber_from_point(i); }
};

class Tfoil_wizard : public material_result_wizard<nv_dielectric_function> {
    Q_OBJECT

public:
    explicit Tfoil_wizard(QWidget* owner = nullptr);
    ~Tfoil_wizard() override;

    std::vector<float> r_1, t_1, r_2, t_2, r_foil, t_foil;
    float thickness = 100;  // micrometres

    // The thickness box until the answer is a number; false when cancelled.
    bool ask_thickness();

protected:
    void set_range() override;
    void compute() override;
    void draw_welcome(QPainter& painter, const QRect& area) override;
};

class Tscreenprint_wizard : public material_result_wizard<TDielectric_function> {
    Q_OBJECT

public:
    explicit Tscreenprint_wizard(QWidget* owner = nullptr);
    ~Tscreenprint_wizard() override;

    std::vector<float> r_1, t_1, r_2, t_2, r_screenprint, t_screenprint;
    float area_fraction = 0;
    float default_thickness = 0.2f;  // mm

    // The area-fraction box until the answer is a number; false when cancelled.
    bool ask_area_fraction();

protected:
    void set_range() override;
    void compute() override;
    void draw_welcome(QPainter& painter, const QRect& area) override;
};

class Tpane_wizard : public Tgeneric_wizard {
    Q_OBJECT

public:
    explicit Tpane_wizard(QWidget* owner = nullptr);
    ~Tpane_wizard() override;

    std::unique_ptr<TMainWindow> my_permivo;

    void update() override;
    void do_it() override;
    void do_it_2() override;
    bool step_finished() override;

protected:
    void draw_page(QPainter& painter, const QRect& area) override;
};
