#pragma once

// The data factory, "Data factory": a formula spectrum whose values are transformed by buttons (a
// formula over the values and the four auxiliary curves C1 to C4, fixed arithmetic, averaging,
// smoothing, differentiation, an FFT power spectrum) and a batch mode that runs import files one
// after another through C1 and the formula and writes each result as SPC file. C1, C2 and C3 are
// hidden spectra, C4 a hidden spline field; the user opens, fills and draws them.

#include "objects/fields/spline_field.h"
#include "objects/y_field.h"

#include <QIODevice>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

class Ty_field1 : public Ty_field {
    Q_OBJECT

public:
    explicit Ty_field1(QWidget* owner = nullptr);

    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton10;
    QToolButton* SpeedButton11;
    QToolButton* SpeedButton12;
    QToolButton* SpeedButton13;
    QToolButton* SpeedButton14;
    QToolButton* SpeedButton15;
    QToolButton* SpeedButton16;
    QToolButton* SpeedButton17;
    QMenu* Peaksearch1;
    QAction* PositionrangeMinimum1;
    QAction* PositionrangeMaximum1;
    QAction* Peakseparation1;
    QAction* Heightthreshold1;
    QPushButton* Button1;
    QAction* N4;
    QAction* Processmanyinputfiles1;

    // The curves C1, C2, C3 and C4, owned and hidden.
    Tgeneric_y_field* f1 = nullptr;
    Tgeneric_y_field* f2 = nullptr;
    Tgeneric_y_field* f3 = nullptr;
    Tspline_field* s1 = nullptr;

    float peak_search_width = 10;
    float peak_search_min = 500;
    float peak_search_max = 1000;
    float peak_height_threshold = 0;

    // "Apply formula": every value from the formula with X the point's wavenumber, Y its value and
    // C1 to C4 the curves there; a point whose result is no finite single keeps its value. An
    // unparsable formula: "Error in formula" and nothing changes.
    void recalc() override;

    // The buttons' transformations, each followed by a full redraw.
    void minus_log();
    void ten_to_minus_y();
    void one_minus_y();
    void one_minus_c1_c2();
    // Means of triples (the last one or two points dropped); nothing for fewer than six points.
    void average_3_points();
    // Nothing for two points or fewer.
    void smooth_3_points();
    void differentiate();
    // The power spectrum of the values, or of C1, over N / 2 points, N = 512 doubled until it holds
    // all points; nothing for two points or fewer.
    void fft_power();
    void fft_power_c1();
    // "Find peaks": the search is not offered yet and says so.
    void find_peaks();

    // Asks for a peak-search option until the answer is a number; a cancelled box keeps it.
    void ask_peak_option(const QString& prompt, float& value, int32_t decimals);

    // "Process many input files": every chosen file into C1 with the chosen filter, the formula,
    // and the values as "<file without extension>_processed.spc". A file that cannot be imported
    // is reported and the next one follows.
    void process_many_input_files();

    // The formula spectrum's section, C1, C2, C3 and C4; C4 is read only when bytes remain.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    // The grid, random values and plot parameters of a new factory.
    void setup_values();
    // The values replaced point by point, then a redraw.
    void transform(const std::function<float(int32_t, float)>& value_of);
    // The first and last values from their pair of old values, the others from their old value
    // and its neighbours; nothing for two points or fewer.
    void three_point_rule(const std::function<float(float, float)>& end_rule,
                          const std::function<float(float, float, float)>& inner_rule);
    // The power spectrum of the values of the source on its own grid.
    void power_spectrum_of(const Tgeneric_y_field& source);
    void redraw_all();
};
