/*
 * Inverts R and T spectra of a plate into eps' and eps'' and files the result in the folder
 * database. Menu actions feed refl, trans and thickness; Calculate_df sends each grid point
 * through invert_plate_point, keeps the result in this window's own field arrays and copies it to
 * the_df. The export saves the_df as it stands, so Calculate_df has to run first whenever the
 * spectra, the thickness or the correction have changed. Database commands share database_path and
 * connect to the default folder on first use.
 */
#include "materials/direct_nk_window.h"

#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "foundation/standard_icons.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "materials/dielectric_function.h"
#include "materials/material_database_browser.h"
#include "materials/material_folder_database.h"
#include "objects/generic_list.h"
#include "objects/y_field.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace direct_nk_window_unit {

constexpr long double four_pi = 12.566370614359172954L;
// R and T are fractions of 1. At or below this limit a point counts as zero, because the inversion
// divides by T and by a surface reflectance that vanishes with R.
constexpr long double smallest_value = 1e-5L;

const QString illegal_name = QStringLiteral(
    "The specified name contains illegal characters (like /,\\,*,<,>). Please use a different name!");

// The folder "database" beside the program, or in the per-user folder when the program's folder
// cannot be written.
QString default_database_folder()
{
    const QString beside = executable_directory() + QStringLiteral("database");
    // An existing folder beside the program wins even when it cannot be written; the write test
    // matters only while that folder does not exist yet.
    if (QFileInfo::exists(beside) || QFileInfo(executable_directory()).isWritable())
        return beside;
    return application_directory() + QStringLiteral("database");
}

// A name the folder database can take: not empty, no separator, not "." or "..", no NUL.
bool acceptable_name(const QString& name)
{
    // The name becomes the file names name + ".b" and name + ".oc", so a separator in it would
    // place the files in another folder.
    return !name.isEmpty() && !name.contains(u'\\') && !name.contains(u'/') && !name.contains(QChar(0)) && name != QStringLiteral(".")
           && name != QStringLiteral("..");
}

// DF_Database may be null, in which case there is no browser to refresh.
void reread_browser()
{
    if (DF_Database)
        DF_Database->update_database_path();
}

}  // namespace direct_nk_window_unit

namespace nk_unit = direct_nk_window_unit;

// With rho the reflectance of one surface and x the fraction of light left after one pass, the
// plate obeys R = rho (1 + x T) and T = (1 - rho)^2 x / (1 - rho^2 x^2). Eliminating x leaves a
// quadratic in rho; rho then gives x, x gives k, and rho and k give n. Example: R = 0.076923 and T
// = 0.923077 give a = 2, rho = 0.04, x = 1, k = 0 and n = 1.5, hence eps = 2.25 + 0i.
bool invert_plate_point(long double reflectance, long double transmittance, long double wavenumber,
                        long double thickness, float& eps1, float& eps2)
{
    eps1 = 0;
    eps2 = 0;
    const long double r = reflectance;
    const long double t = transmittance;
    const long double a = t * t + 2 - (1 - r) * (1 - r);
    const long double radicand = a * a - 8 * r + 4 * r * r;
    if (radicand < 0)
        return false;
    // The smaller root of (2 - R) rho^2 - a rho + R = 0. In the example the larger one would be 1,
    // a surface that reflects everything.
    const long double rho = (a - std::sqrt(radicand)) * 0.5L / (2 - r);
    const long double x = (r - rho) / (rho * t);
    // Written as !(x > 0) so that NaN, for instance from 0/0, is refused as well.
    if (!(x > 0) || !std::isfinite(x))
        return false;
    // x = exp(-4 pi k wavenumber thickness); the factor 0.0001 turns micrometres into cm to match
    // 1/cm. An x above 1, as R + T > 1 produces, makes k negative.
    const long double k = -std::log(x) / (nk_unit::four_pi * wavenumber * thickness * 0.0001L);
    const long double inner = 4 * rho - ((rho - 1) * k) * ((rho - 1) * k);
    if (inner < 0)
        return false;
    // Solves rho = ((n - 1)^2 + k^2) / ((n + 1)^2 + k^2) for n. For rho below 1 the denominator is
    // negative, so subtracting the root selects the larger n: (-1.04 - 0.4) / -0.96 = 1.5, where
    // the other sign would give 0.67.
    const long double n = (-rho - 1 - std::sqrt(inner)) / (rho - 1);
    if (!std::isfinite(n) || !std::isfinite(k))
        return false;
    eps1 = static_cast<float>(n * n - k * k);
    // A negative k would give a negative eps''; it is cut to 0, while eps' above still contains
    // k^2.
    eps2 = std::max(static_cast<float>(2 * n * k), 0.0f);
    return true;
}

TMainWindow::TMainWindow(QWidget* owner) : Tgeneric_complex_field(owner)
{
    setWindowTitle(QStringLiteral("Dielectric function from R and T"));
    set_range(320, 2500, 500, spec_unit_type::nanometer);
    plotpara_real.title_height = 0;
    plotpara_real.x_axis.data_min = 320;
    plotpara_real.x_axis.data_max = 2500;
    plotpara_real.x_axis.tick_length = 500;
    plotpara_real.x_axis.decimals = 0;
    plotpara_real.x_axis.letter_height = 7;
    plotpara_real.y_axis.text = QStringLiteral("Dielectric function");
    plotpara_real.y_axis.letter_height = 7;
    // Copied after the settings above so that both parameter sets start out equal.
    plotpara_real_bu.copy_from_object(plotpara_real);
    trans = new TT(this);
    refl = new TReflectance(this);
    the_df = std::make_unique<TDielectric_function>();
    OpenDialog1.filter = QStringLiteral("Permivo configuration file|*.pmvq|All files|*.*");
    OpenDialog1.default_extension = QStringLiteral("pmvq");
    ObjectSaveDialog.filter = OpenDialog1.filter;
    ObjectSaveDialog.default_extension = OpenDialog1.default_extension;

    // Puts a command directly on the menu bar. Passing this as the context object ends the
    // connection together with the window.
    const auto top_level = [this](const QString& caption, auto&& command) {
        QAction* action = MainMenu1->addAction(caption);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    Thickness2 = top_level(QStringLiteral("Thickness"), [this] { Thickness2Click(); });
    R2 = top_level(QStringLiteral("R"), [this] { refl->show(); });
    T2 = top_level(QStringLiteral("T"), [this] { trans->show(); });
    Showresultfield1 = top_level(QStringLiteral("Show result field"), [this] { the_df->show(); });
    QMenu* database = MainMenu1->addMenu(QStringLiteral("Database"));
    Connect1 = database->addAction(QStringLiteral("Connect"));
    Open2 = database->addAction(QStringLiteral("Open"));
    ResulttoDatabase1 = database->addAction(QStringLiteral("result to Database"));
    connect(Connect1, &QAction::triggered, this, [this] { Connect1Click(); });
    connect(Open2, &QAction::triggered, this, [this] { Open2Click(); });
    connect(ResulttoDatabase1, &QAction::triggered, this, [this] { SpeedButton2Click(); });
    SpeedButton2 = add_speed_button(QStringLiteral("Export result to database"),
                                    standard_icon(QStyle::SP_DialogSaveButton));
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

    // Joining the arguments with blanks restores an unquoted path that was split at its blanks.
    // The file is read last because load_config needs refl and trans to exist.
    const QString named = QCoreApplication::arguments().mid(1).join(u' ');
    if (!named.isEmpty() && QFileInfo(named).isFile()
        && QFileInfo(named).suffix().compare(QStringLiteral("pmvq"), Qt::CaseInsensitive) == 0)
        loadfromfile(named);
}

// Defined here because the header only forward-declares TDielectric_function, and unique_ptr needs
// the complete type to delete the_df.
TMainWindow::~TMainWindow() = default;

// ---- The inversion ----

double TMainWindow::find_correction_factor()
{
    double factor = 1;
    for (int32_t i = 0; i < no_points; ++i) {
        const float x = xval(i);
        // The limits are compared with xval, so they are in the unit of the grid, whereas the
        // spectra are read by wavenumber.
        if (x < correct_reflectance_range_min || x > correct_reflectance_range_max)
            continue;
        const float wavenumber = wavenumber_from_point(i);
        const double r = refl->interpol(wavenumber);
        const double t = trans->interpol(wavenumber);
        // Example: R = 0.5 and T = 0.6 give 0.4 / 0.5 = 0.8, which brings the sum to exactly 1.
        // The minimum over the range satisfies the worst point.
        if (r + t > 1 && r > 0)
            factor = std::min(factor, (1 - t) / r);
    }
    if (!(factor < 1))
        factor = 1;
    show_message(QStringLiteral("Correction factor: ") + float_to_text_general(factor, 15));
    return factor;
}

void TMainWindow::Calculate_df()
{
    // The range only selects the points that determine the factor; the factor itself scales R at
    // every grid point. Finding it also shows its value in a message.
    const long double correction = correct_reflectance_in_selected_range ? find_correction_factor() : 1.0L;
    bool too_small = false;
    bool zero_wavenumber = false;
    bool consistent = true;
    failed_points = 0;
    for (int32_t i = 0; i < no_points; ++i) {
        const float wavenumber = wavenumber_from_point(i);
        const long double r = refl->interpol(wavenumber) * correction;
        const long double t = trans->interpol(wavenumber);
        if (r + t > 1)
            consistent = false;
        float& eps1 = real_data[size_t(i)];
        float& eps2 = imag_data[size_t(i)];
        // Cleared first, since the zero-wavenumber and small-value exits never reach
        // invert_plate_point and would otherwise keep the previous result.
        eps1 = 0;
        eps2 = 0;
        // k is found by dividing by the wavenumber, so this point cannot be inverted.
        if (wavenumber == 0) {
            zero_wavenumber = true;
            ++failed_points;
            continue;
        }
        // The limits are tested before the call, and too_small also stands for points that
        // invert_plate_point refuses.
        if (r <= nk_unit::smallest_value || t <= nk_unit::smallest_value ||
            !invert_plate_point(r, t, wavenumber, thickness, eps1, eps2)) {
            too_small = true;
            ++failed_points;
        }
    }
    if (too_small)
        show_message(QStringLiteral("Reflectance or transmittance too close to zero!"));
    if (zero_wavenumber)
        show_message(QStringLiteral("Wavenumber = 0 !"));
    if (!consistent)
        show_message(QStringLiteral("Inconsistent data: R+T>1 !\n\rNevertheless the data were processed. "
                                    "Negative imaginary parts set to 0."));
    // the_df takes over this window's grid before the arrays, so that each value belongs to the
    // same spectral position in both.
    the_df->set_range(min, max, no_points, spectral_unit);
    the_df->set_spectrum_axis();
    the_df->real_data = real_data;
    the_df->imag_data = imag_data;
    the_df->auto_scale_graphics(true, true);
}

void TMainWindow::Update1Click()
{
    Calculate_df();
    paint_mode = 10;
    update_plot();
}

void TMainWindow::set_reflectance_correction(float range_minimum, float range_maximum)
{
    // Takes effect at the next Calculate_df; nothing is recalculated here.
    correct_reflectance_in_selected_range = true;
    correct_reflectance_range_min = range_minimum;
    correct_reflectance_range_max = range_maximum;
}

void TMainWindow::reset_reflectance_correction()
{
    correct_reflectance_in_selected_range = false;
}

void TMainWindow::Thickness2Click()
{
    QString answer = single_to_string(float(thickness), 5, 0);
    if (!dialogs().input_box(QStringLiteral("Thickness"), QStringLiteral(" Unit : Micrometer"), answer))
        return;
    // A new thickness leaves the present result alone until Calculate_df runs again.
    float value = 0;
    // A text that is no number keeps the thickness.
    if (number_from_string(answer, value))
        thickness = value;
}

// ---- The database ----

bool TMainWindow::connect_database(const QString& folder)
{
    if (!QDir(local_path(folder) + QStringLiteral("/materials")).exists()) {
        show_message(QStringLiteral("Incorrect database structure\n\rSubfolder ") + folder
                     + QStringLiteral("\\materials not found.\n\r\n\rTry to connect again!"));
        return false;
    }
    // Replaced only after the folder has passed the check, so a failed attempt keeps the previous
    // path.
    database_path = folder;
    nk_unit::reread_browser();
    return true;
}

bool TMainWindow::connect_default_database()
{
    // A folder already chosen through Connect1Click stays in use; the default is tried only while
    // nothing is connected.
    if (!database_connected)
        database_connected = connect_database(nk_unit::default_database_folder());
    return database_connected;
}

void TMainWindow::Connect1Click()
{
    const QString folder = dialogs().folder_name(QStringLiteral("Select database directory"), database_path);
    // A failed choice does not undo an earlier connection, whose path is still in place.
    if (!folder.isEmpty())
        database_connected = connect_database(folder) || database_connected;
}

void TMainWindow::Open2Click()
{
    if (!connect_default_database())
        return;
    if (!DF_Database) {
        show_message(QStringLiteral("The material database browser is not available without a materials list."));
        return;
    }
    DF_Database->update_database_path();
    DF_Database->show();
}

bool TMainWindow::write_result(const QString& name, const QString& author, const QString& the_comment)
{
    const QString folder =
        check_path_for_backslash(local_path(database_path)) + QStringLiteral("materials") + u'/';
    // The new name goes into the_df before saving and stays there even when writing fails.
    rename_object(*the_df, name);
    // The header is written only after the .b file succeeded. SpeedButton2Click recognises an
    // entry by its .oc file, so a new name whose .b file failed remains free.
    if (!the_df->savetofile(folder + name + QStringLiteral(".b"))
        || !save_string_list(header_lines(*the_df, author, the_comment), folder + name + QStringLiteral(".oc"))) {
        show_message(QStringLiteral("I/O error during exporting ") + name);
        return false;
    }
    return true;
}

void TMainWindow::SpeedButton2Click()
{
    if (!connect_default_database())
        return;
    const QString folder = check_path_for_backslash(local_path(database_path)) + QStringLiteral("materials/");
    QString name;
    // Asks until the name is both unused and acceptable. Cancelling this box or either of the next
    // two leaves the database untouched.
    for (;;) {
        name.clear();
        if (!dialogs().input_box(QStringLiteral("New material"), QStringLiteral("Material name:"), name))
            return;
        if (QFileInfo::exists(folder + name + QStringLiteral(".oc")))
            show_message(QStringLiteral("This material already exists in the database. Please use a different name!"));
        else if (!nk_unit::acceptable_name(name))
            show_message(nk_unit::illegal_name);
        else
            break;
    }
    // Author and comment are kept in members, so the next export starts from the last answers.
    if (!dialogs().input_box(name, QStringLiteral("Entry created by:"), username))
        return;
    if (!dialogs().input_box(name, QStringLiteral("Comment:"), comment))
        return;
    write_result(name, username, comment);
    nk_unit::reread_browser();
}

bool TMainWindow::export_results(const QString& material_name, float, const QString& author,
                                 const QString& the_comment)
{
    if (!connect_default_database())
        return false;
    bool written = false;
    if (nk_unit::acceptable_name(material_name))
        written = write_result(material_name, author, the_comment);
    else
        show_message(nk_unit::illegal_name);
    // Reread even after a failure, since write_result may have left a .b file without its header.
    nk_unit::reread_browser();
    return written;
}

// ---- Stream ----

void TMainWindow::store_config(QIODevice& stream)
{
    // load_config must read in exactly this order. Neither the_df nor the correction settings are
    // written, so after loading the_df keeps its earlier content until Calculate_df runs.
    Tgeneric_complex_field::store_config(stream);
    refl->store_config(stream);
    trans->store_config(stream);
    write_double(stream, thickness);
}

void TMainWindow::load_config(QIODevice& stream)
{
    Tgeneric_complex_field::load_config(stream);
    refl->load_config(stream);
    trans->load_config(stream);
    thickness = read_double(stream);
}
