#pragma once

// The window "Dielectric function from R and T": the measured reflectance and transmittance of a
// single plate of known thickness at normal incidence, an incoherent slab, turned point by point
// into the plate material's dielectric function, which can be written into the folder database.

#include "objects/fields/generic_complex_field.h"

#include <QIODevice>
#include <QString>

#include <memory>

class QAction;
class QToolButton;
class TDielectric_function;
class TReflectance;
class TT;

// One point of the inversion: R, T, the wavenumber (1/cm) and the thickness (micrometres). False,
// with eps1 and eps2 at 0, when a square root of a negative number or a logarithm of a value not
// above 0 would be needed.
bool invert_plate_point(long double reflectance, long double transmittance, long double wavenumber,
                        long double thickness, float& eps1, float& eps2);

class TMainWindow : public Tgeneric_complex_field {
    Q_OBJECT

public:
    explicit TMainWindow(QWidget* owner = nullptr);
    ~TMainWindow() override;

    bool database_connected = false;
    // Micrometres.
    double thickness = 1.0;
    TT* trans;
    TReflectance* refl;
    QString username;
    QString comment;
    std::unique_ptr<TDielectric_function> the_df;
    bool correct_reflectance_in_selected_range = false;
    float correct_reflectance_range_min = 0;
    float correct_reflectance_range_max = 0;

    QAction* Thickness2;
    QAction* R2;
    QAction* T2;
    QAction* Showresultfield1;
    QAction* Connect1;
    QAction* Open2;
    QAction* ResulttoDatabase1;
    QToolButton* SpeedButton2;

    // The inversion; the result goes into the_df, with the points it could not invert at 0 and
    // counted in failed_points.
    void Calculate_df();
    int32_t failed_points = 0;
    void Update1Click() override;
    void set_reflectance_correction(float range_minimum, float range_maximum);
    void reset_reflectance_correction();
    // The factor of the reflectance: the smallest (1 - T) / R where R + T > 1 inside the range,
    // when below 1; otherwise 1.
    double find_correction_factor();
    void Thickness2Click();
    // Connects the folder when it holds "materials"; otherwise the structure dialog and false.
    bool connect_database(const QString& folder);
    void Connect1Click();
    void Open2Click();
    // The result under a name the user gives, with author and comment.
    void SpeedButton2Click();
    // The result under the name, without questions; an existing entry is replaced.
    bool export_results(const QString& material_name, float generation, const QString& author,
                        const QString& the_comment);

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    // Connects the folder "database" beside the program unless connected; whether connected.
    bool connect_default_database();
    // Writes the result as name + ".b" and its header; false after the I/O dialog.
    bool write_result(const QString& name, const QString& author, const QString& the_comment);
};
