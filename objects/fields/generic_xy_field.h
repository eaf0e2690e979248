#pragma once

// The x-y field: a curve held as free pairs (x, y) of singles rather than on an equidistant grid
// (weighting functions, tabulated curves, positions of a traverse). x is in the field's spectral
// unit or in no unit. Readers replace the pairs in the order of their source; interpolation and
// cross points expect ascending x, which sort_data establishes.
//
// The text files and the workbook exchange live in xy_field_files.h; the field applies them.

#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/fields/generic_field.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QPlainTextEdit;
class report_window_service;

// What both x-y field models share. Field is Tgeneric_field or nv_generic_field.
template <class Field>
class generic_xy_field_impl : public Field {
public:
    template <class... Args>
        requires std::is_constructible_v<Field, Args...>
    explicit generic_xy_field_impl(Args&&... args) : Field(std::forward<Args>(args)...)
    {
        initialize();
    }

    // Both always hold no_points values.
    std::vector<float> x_data;
    std::vector<float> y_data;
    xy_plotparameter_object plotpara;
    xy_plotparameter_object plotpara_bu;
    // Column widths and decimals of the text exports (stored as int32 by the older model, int16 by
    // the newer).
    int32_t x_size = 10;
    int32_t x_decimals = 5;
    int32_t y_size = 10;
    int32_t y_decimals = 5;

    // ---- Values ----
    // Pair i (0-based, no range check).
    virtual float xval(int32_t i) const { return x_data[static_cast<size_t>(i)]; }
    virtual float yval(int32_t i) const { return y_data[static_cast<size_t>(i)]; }
    // y at a wavenumber (1/cm) converted into the field's unit: the first y below the first x, the
    // last y above the last x, else linear between the neighbours found by binary search; an
    // interval of zero width gives its right y. 0 for an empty field. Allocates nothing.
    virtual float interpol(float wavenumber) const;
    // x of pair i as wavenumber (1/cm), with 8065 for eV and 0.02998 for THz.
    float wavenumber_from_point(int32_t i) override;
    // Resizes both arrays when n differs (existing pairs stay, new ones are 0).
    void change_no_points(int32_t n) override;
    // Exchange passes over neighbours until none swaps: ascending x, pairs move together, equal x
    // keep their order.
    void sort_data();
    // Names the x axis after the spectral unit (the newer model not for unit none), unless
    // automatic titles are off.
    virtual void set_spectrum_axis();

    // ---- Plain operations on the pairs ----
    // The first position where the curve reaches the level: x[0] when y[0] equals it, else the
    // linear crossing in the first interval whose ends do not both lie strictly on one side.
    // False (position unchanged) when the curve never reaches it or the field is empty.
    bool cross_point_exists(float level, float& position) const;
    // The extremes of y and the x of the first pair holding them; 0 for an empty field.
    float maximum() const;
    float maximum_position() const;
    float minimum() const;
    float minimum_position() const;
    // Appends the pair of the two texts evaluated as formulas; a text that does not evaluate to a
    // single gives NaN.
    void add_pair_from_strings(const QString& x_text, const QString& y_text);
    void set_zero();
    void set_minus_ten();
    void divide_by_100();
    // Accumulated in single precision.
    float total_sum() const;

    // ---- Range ----
    // The count and the unit; the x values stay as they are (minimum and maximum are ignored).
    void set_range(float minimum, float maximum, int32_t points, spec_unit_type unit) override;
    // The "Spectral range" dialog showing only the unit (and the count, disabled). True on OK with
    // the unit of the chosen word.
    virtual bool plain_range_dialog(int32_t mode, float& minimum, float& maximum, int32_t& points,
                                    spec_unit_type& unit);
    // The dialog applied: the unit is declared (x is not converted), then the axis named.
    bool do_range_dialog(int32_t mode) override;

    // ---- Graph ----
    // The pairs as a non-equidistant graph with plotpara.
    void do_plot(drawing_target& canvas) override;
    virtual void backup_plotparas() { plotpara_bu.copy_from_object(plotpara); }
    // The plot parameter dialog until it is confirmed with valid values or cancelled; the backup
    // then takes the parameters, and unless direct_plot_on_paint the field redraws.
    void edit_plotparameters() override;
    void restore_graphics_parameters() override;
    // Each requested axis to the extremes of its values (equal: a range of 1), widened by 5 % on
    // both sides, automatic ticks; scaling y lengthens axes shorter than 5 mm to 5 mm.
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    // Automatic scaling, then each axis to scale percent of its range around move percent above
    // its minimum.
    void rescale_graph(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move) override;
    void pan(int32_t horizontal, int32_t vertical) override;
    // The axis zoom_x chooses: half (zoom) or twice (dezoom) its range about its centre.
    void key_zoom() override;
    void key_dezoom() override;
    // The zoom buttons of the older window: one axis, automatic ticks on a linear axis.
    void zoom_axis(bool x_axis, bool zoom_in);
    // With Ctrl (or the tablet's Ctrl): about the point when it lies inside both ranges; outside,
    // zoom edits the plot parameters and dezoom toggles direct_plot_on_paint.
    void mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    void mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    // paint_mode 10, then a redraw.
    void redraw();

    // ---- Commands of both windows ----
    // The import dialog of the model; the newer model then asks for the unit. Then a redraw.
    void import_command();
    // The export dialog of the model; the writer by the filter chosen.
    void export_command();

    // ---- Stream ----
    // The field section, the x block, the y block, the plot parameters, the four widths and
    // decimals (int32 in the older model, int16 in the newer) and an end byte.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    int64_t stored_bytes_per_point() const override { return 8; }
    std::span<const float> xs() const;
    std::span<const float> ys() const;

private:
    void initialize();
};

extern template class generic_xy_field_impl<Tgeneric_field>;
extern template class generic_xy_field_impl<nv_generic_field>;

// The older model: the x-y field window with "Import" and "Export" and a speed button for the plot
// parameters; created with the test curve of 200 points of a quarter circle.
class Tgeneric_xy_field : public generic_xy_field_impl<Tgeneric_field> {
    Q_OBJECT

public:
    explicit Tgeneric_xy_field(QWidget* owner = nullptr);

    window_part<QAction> Import1{parts_builder()};
    window_part<QAction> Export1{parts_builder()};

    // Standard files are not read by this model.
    virtual void import_standard(const QString&) {}
    virtual bool import_xy(const QString& file_name);
    // The column from the row downwards (both 1-based) as x, the next column as y; ordered by x.
    virtual bool import_workbook(report_window_service* window, const QString& sheet, int32_t column, int32_t row);
    virtual bool export_standard(const QString& file_name);
    virtual bool export_xy(const QString& file_name);
    virtual void sort() { sort_data(); }

private:
    void build_xy_field_window();
};

// The newer model, shown in a Tv_generic_xy_field.
class nv_generic_xy_field : public generic_xy_field_impl<nv_generic_field> {
public:
    explicit nv_generic_xy_field(const QString& name);

    QString last_import_file;
    QString last_export_file;
    int32_t last_import_filter_index = 0;
    int32_t last_export_filter_index = 0;
    QString last_tempfile;

    virtual bool import_standard(const QString& file_name);
    virtual bool import_multi_standard(const QString& file_name, int32_t column);
    virtual bool import_xy(const QString& file_name);
    virtual bool import_from_memo(const QPlainTextEdit& memo);
    virtual bool import_multi_xy(const QString& file_name, int32_t column);
    // Through report_window, from its selected cell.
    virtual bool import_workbook();
    virtual bool import_workbook_offset(int32_t offset);
    virtual bool import_workbook_row();
    virtual bool export_standard(const QString& file_name);
    virtual bool export_standard_2(const QString& file_name);
    virtual bool export_xy(const QString& file_name);
    virtual bool export_xy_2(const QString& file_name);
    virtual void export_workbook();
    virtual void export_workbook_row();
    // Pairs from two arrays of an automation client and the unit of the unit text.
    bool import_data_via_variants(int32_t index, std::span<const float> positions, std::span<const float> values,
                                  const QString& unit_text);

    void show() override;

protected:
    Tv_generic_keldo_object* create_view() override;
};

// The view of a newer-model x-y field: the field view with "Import", "Export", "Workbook" and
// "Edit graphics parameters".
class Tv_generic_xy_field : public Tv_generic_field {
    Q_OBJECT

public:
    Tv_generic_xy_field();

    QAction* Import1;
    QAction* Export1;
    QMenu* Workbook1;
    QAction* Importdatafromworkbookcolumns1;
    QAction* Importdatafromworkbookrows1;
    QAction* Exportdatatoworkbookcolumns1;
    QAction* Exportdatatoworkbookrows1;
    QAction* Openworkbook1;
    QAction* Editgraphicsparameters1;

    // The shown field's automatic scaling and restoring, when it is an x-y field.
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    void restore_graphics_parameters() override;

private:
    // The x-y field shown, or null.
    nv_generic_xy_field* field() const;
};
