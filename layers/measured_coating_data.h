#pragma once

// The measured spectra of a measured coating or plate: transmittance and the reflectances of both
// sides (fractions, 1 = 100 %) on the spectrum's own equidistant grid, shown in one plot and
// imported from spectrum files, x-y data tables and the workbook window. The stack computation
// reads them through the three interpolations.

#include "objects/fields/generic_y_field.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

class QAction;
class QMenu;
class report_window_service;

class Tmeasured_coating_data : public Tgeneric_y_field {
    Q_OBJECT

public:
    // "Measured coating data", 500 points from 320 to 2500 nm, no remembered import filter.
    explicit Tmeasured_coating_data(QWidget* owner = nullptr);

    QMenu* Importspectra1;
    QAction* Importtransmittance1;
    QAction* Reflectancetop1;
    QAction* Reflectancebottom1;
    QAction* N6;
    QAction* ImportTRtopRbottomfromfilewithdatatable1;
    QAction* ImportRtopTRbottomfromfilewithdatatable1;
    QAction* ImportRtopRbottomTfromfilewithdatatable1;
    QAction* ImportxTRtopRbottomfromworkbookcolumns1;
    QAction* ImportxRtopTRbottomfromworkbookcolumns1;
    QAction* ExportxTRtopRbottomtoworkbookcolumns1;
    QAction* ExportxRtopTRbottomtoworkbookcolumns1;
    QMenu* Actions1;
    QAction* Dividespectraby1001;

    std::vector<float> reflectance_top;
    std::vector<float> reflectance_bottom;
    std::vector<float> transmittance;
    // The file of the last import.
    QString input_path;
    // Title of the next import dialog; empty: the import's own title.
    QString user_title;

    // The spectrum at a wavenumber (1/cm), linear between grid points and the end value beyond
    // either end of the grid.
    float interpol_transmittance(float wavenumber) const;
    float interpol_reflectance_top(float wavenumber) const;
    float interpol_reflectance_bottom(float wavenumber) const;

    // The base's resize, and the three spectra with it (new values 0).
    void change_no_points(int32_t new_points) override;
    // Every value of the three spectra divided by 100.
    void divide_by_100();

    // A spectrum file of the format (import filter number) read without dialog and put onto the grid.
    void import_t(const QString& filename, int32_t format, int32_t option);
    void import_r_top(const QString& filename, int32_t format, int32_t option);
    void import_r_bottom(const QString& filename, int32_t format, int32_t option);
    // The same from two columns of the sheet "Input data" of a workbook window (the sheet argument
    // is not read): x from (row, col) down, the values offset_columns + 1 columns to the right.
    void import_t_from_arbitrary_workbook_with_offset(report_window_service& the_workbook, const QString& the_sheet,
                                                      int32_t row, int32_t col, int32_t offset_columns);
    void import_r_top_from_arbitrary_workbook_with_offset(report_window_service& the_workbook,
                                                          const QString& the_sheet, int32_t row, int32_t col,
                                                          int32_t offset_columns);
    void import_r_bottom_from_arbitrary_workbook_with_offset(report_window_service& the_workbook,
                                                             const QString& the_sheet, int32_t row, int32_t col,
                                                             int32_t offset_columns);

    // The interactive imports of the menus. The single imports ask for a file (titled user_title
    // or the import's own title, on the remembered filter when there is one); a cancelled dialog
    // changes nothing, as does a file that cannot be read. False when the dialog was cancelled.
    bool import_transmittance_interactively();
    bool import_reflectance_top_interactively();
    bool import_reflectance_bottom_interactively();
    // The three spectra in the named order from the columns of one x-y data table.
    enum class column_order { t_rtop_rbottom, rtop_t_rbottom, rtop_rbottom_t };
    void import_from_data_table(column_order order);
    // From the workbook selection: x and the first spectrum, then the next two columns.
    void import_from_workbook_columns(column_order order);
    // For every point a row of the active sheet from the selected cell: x, then the three spectra.
    void export_to_workbook_columns(column_order order);

    // "import transmittance", "import reflectance top", "import reflectance bottom", each followed
    // by comma-separated title, filter number and "divide by 100" (all optional). True when the
    // command word was one of them.
    bool process_command(const QString& the_command) override;

    // Transmittance (pen 1, with frame), top and bottom reflectance (pens 2 and 4) with their
    // legend texts above the plot.
    void do_plot(drawing_target& canvas) override;
    // The x axis to the grid, the y axis to the extremes of all three spectra.
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;

    // The spectrum's section, then per point transmittance, top and bottom reflectance.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    // The array behind a spectrum of the named order (0 first, 1 second, 2 third).
    std::vector<float>& in_order(column_order order, int32_t position);
    // The values of a spectrum read into another field at every grid point of this one.
    void take_values(const generic_y_field_impl<Tgeneric_field>& read, std::vector<float>& target);
    // The interactive single import into the target under the default title.
    bool import_interactively(std::vector<float>& target, const QString& default_title);
    void import_file(std::vector<float>& target, const QString& filename, int32_t format, int32_t option);
    void import_from_workbook(std::vector<float>& target, report_window_service& the_workbook, int32_t row,
                              int32_t col, int32_t offset_columns);
};
