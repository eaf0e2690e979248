/*
 * Fills the colorimetric tables from named columns of the table files and keeps the list of
 * illuminants with their white points. create_the_color_factors reads the table folders first and
 * then runs create, which copies the columns into the arrays, derives the light weightings from
 * the spectra and computes the white points last. Importing or loading illuminants replaces the
 * illuminant list and leaves the other tables alone. An absent column does not stop the filling;
 * require and available tell whether a table can be used.
 */
#include "objects/fields/color_factors.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/stream_string.h"
#include "objects/fields/weighting_table_data.h"

#include <QFile>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <span>

namespace {

// Each table's file, the standard it is taken from, the columns create reads and their length.
struct table_source {
    std::string_view file;
    const char* standard;
    // Comma-separated. The shape check looks at these columns only, so a column that create starts
    // to read has to be added here as well.
    const char* columns;
    int32_t rows;
};

// Indexed by the value of weighting_table, so the rows must stand in the order of the enum. The
// assertion below compares the counts only; two swapped rows would compile and fill each table
// from the other's file.
constexpr table_source table_sources[] = {
    {"cmf_cie1931_2deg.csv", "CIE 15", "xbar,ybar,zbar", color_factors::sample_points},
    {"cmf_cie1964_10deg.csv", "CIE 15", "xbar,ybar,zbar", color_factors::sample_points},
    {"illuminants.csv", "CIE 15", "A,D65,C,D50,D55,D75,F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,F11,F12",
     color_factors::sample_points},
    {"en410_table1_d65_v_dlambda.csv", "EN 410", "d65_v_dlambda", color_factors::light_points},
    {"en410_table2_solar.csv", "EN 410", "wavelength_nm,s_dlambda", color_factors::solar_en410_points},
    {"en410_1998_table3_uv.csv", "EN 410:1998", "wavelength_nm,u_dlambda", color_factors::uv_points},
    {"en410_2011_table3_uv.csv", "EN 410:2011", "wavelength_nm,u_dlambda", color_factors::uv_points},
    {"din67507_solar.csv", "DIN 67507", "wavelength_nm,s_dlambda", color_factors::din67507_points},
    {"pmoon_am2.csv", "P. Moon, air mass 2", "wavelength_nm,irradiance_W_m2_um", color_factors::pmoon_points},
    {"cie133_tcs1_8.csv", "CIE 13.3", "TCS1,TCS2,TCS3,TCS4,TCS5,TCS6,TCS7,TCS8", color_factors::light_points},
    {"iso9050_2003_table2_solar.csv", "ISO 9050:2003", "wavelength_nm,s_dlambda", color_factors::iso_solar_points},
    {"iso9050_2003_table3_uv.csv", "ISO 9050:2003", "wavelength_nm,s_dlambda", color_factors::uv_points},
    {"iso9050_2003_table4_cie_damage.csv", "ISO 9050:2003", "wavelength_nm,s_dlambda",
     color_factors::cie_damage_points},
    {"iso9050_2003_table5_skin_damage.csv", "ISO 9050:2003", "wavelength_nm,s_dlambda", color_factors::iso_uv_points},
    {"iso13837_table1_uv_a.csv", "ISO 13837", "wavelength_nm,e_prime_dlambda", color_factors::iso_uv_points},
    {"iso13837_table2_solar_a.csv", "ISO 13837", "wavelength_nm,e_prime_dlambda", color_factors::iso_solar_points},
    {"iso13837_table3_uv_b.csv", "ISO 13837", "wavelength_nm,e_prime_dlambda", color_factors::uv_points},
    {"iso13837_table4_solar_b.csv", "ISO 13837", "wavelength_nm,e_prime_dlambda", color_factors::iso_solar_points},
    {"nen2675_a.csv", "NEN 2675", "wavelength_nm,a", color_factors::nen2675_points},
    {"astm_g173_03_direct_circumsolar.csv", "ASTM G173-03", "wavelength_nm,weight", color_factors::astm_g173_points},
    {"astm_e891_87_direct_am1_5.csv", "ASTM E891-87", "wavelength_um,irradiance_W_m2_um",
     color_factors::astm_e891_points},
    {"nfrc_vtc.csv", "NFRC 300", "wavelength_nm,coefficient", color_factors::nfrc_vtc_points},
};
static_assert(std::size(table_sources) == static_cast<size_t>(weighting_table::count));

const QString table_folder_name = QStringLiteral("colour_tables");


// Serves both as column names in the illuminants file and as the names shown in the list. The
// position is the illuminant's index, and create counts on 0 being A, 1 D65 and 2 C when it
// derives the light weightings.
const char* const standard_names[color_factors::standard_illuminants] = {
    "A", "D65", "C", "D50", "D55", "D75", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

// The smallest stream an illuminant takes: an empty name, its white points and its spectrum.
constexpr qint64 smallest_streamed_illuminant = 4 + 6 * 4 + color_factors::sample_points * 4;

void copy_column(std::span<float> into, weighting_table table, std::string_view column)
{
    // The shorter of column and target sets the length: extra rows are dropped, and a short or
    // absent column leaves the rest of the target as it was.
    const std::span<const float> values = weighting_table_values(weighting_table_file(table), column);
    std::copy_n(values.begin(), std::min(values.size(), into.size()), into.begin());
}

// Turns wavelengths into wavenumbers in 1/cm. The scale fits the unit of the wavelength: 1e7 for
// nanometres (500 nm gives 20000) and 1e4 for micrometres (0.5 gives 20000 as well). A wavelength
// of 0 gives 0 instead of a division by zero.
template <size_t n>
void wavenumbers(const std::array<float, n>& wavelengths, std::array<float, n>& into, float scale = 1e7f)
{
    for (size_t k = 0; k < n; ++k)
        into[k] = wavelengths[k] != 0 ? scale / wavelengths[k] : 0.0f;
}

// A weighting over its own grid: the wavelengths, their wavenumbers (scale / wavelength) and the weights.
template <size_t n>
void fill_weighting(weighting_table table, std::string_view weight_column, std::array<float, n>& wavelength,
                    std::array<float, n>& wavenumber, std::array<float, n>& weight,
                    std::string_view wavelength_column = "wavelength_nm", float scale = 1e7f)
{
    copy_column(wavelength, table, wavelength_column);
    copy_column(weight, table, weight_column);
    wavenumbers(wavelength, wavenumber, scale);
}

// The index picks both the column and the place in the list: D65 is 1 and fills entries 81 to 161.
// The list must already be sized to hold entry u, because subspan does not check its bounds.
void fill_standard_spectrum(color_factors& t, int32_t u)
{
    copy_column(std::span<float>(t.illuminant).subspan(static_cast<size_t>(u) * color_factors::sample_points,
                                                       color_factors::sample_points),
                weighting_table::illuminants, standard_names[u]);
}

// The value of a ;-separated field: empty when the line has fewer fields.
QString field_of(const QString& line, qsizetype index)
{
    // Fields count from 0, so index 1 of "nm;a;b" is "a".
    return line.section(QLatin1Char(';'), index, index).trimmed();
}

} // namespace

std::string_view weighting_table_file(weighting_table table)
{
    return table_sources[static_cast<size_t>(table)].file;
}

QString weighting_table_standard(weighting_table table)
{
    return QString::fromUtf8(table_sources[static_cast<size_t>(table)].standard);
}

QString weighting_table_shape_fault(weighting_table table)
{
    const table_source& source = table_sources[static_cast<size_t>(table)];
    const QStringList columns = QString::fromLatin1(source.columns).split(u',');
    // Absent columns are looked for in a pass of their own, so that they are reported ahead of any
    // wrong length. A column without rows counts as absent.
    for (const QString& column : columns)
        if (weighting_table_values(source.file, column.toStdString()).empty())
            return QStringLiteral("it has no column \"") + column + u'"';
    for (const QString& column : columns) {
        const size_t rows = weighting_table_values(source.file, column.toStdString()).size();
        if (rows != static_cast<size_t>(source.rows))
            return QStringLiteral("its column \"") + column + QStringLiteral("\" holds ") + QString::number(rows) +
                   QStringLiteral(" rows, the table ") + QString::number(source.rows);
    }
    return {};
}

QString user_weighting_table_folder()
{
    // The parts are joined without a separator, so the directory string has to end in one.
    return application_directory() + table_folder_name;
}

QStringList weighting_table_folders()
{
    return {executable_directory() + table_folder_name, user_weighting_table_folder()};
}

QString missing_weighting_table_message(weighting_table table)
{
    const std::string_view file = weighting_table_file(table);
    // A string_view need not end in a null character, so its length is passed along.
    return QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())) +
           QStringLiteral(" (a licensed table of ") + weighting_table_standard(table) +
           QStringLiteral(") is not installed; put it in ") + user_weighting_table_folder() +
           QStringLiteral(" and restart");
}

color_factors* the_color_factors = nullptr;

namespace {
// Owns only the tables made by create_the_color_factors. Tables that somebody else installs in
// the_color_factors stay the property of their owner.
std::unique_ptr<color_factors> created_color_factors;
}

void create_the_color_factors()
{
    // Tables already installed are kept, whoever made them, which makes repeated calls harmless.
    if (the_color_factors)
        return;
    // The folders have to be read before create, which copies the values it finds at that moment
    // and does not look again.
    read_weighting_table_folders(weighting_table_folders());
    created_color_factors = std::make_unique<color_factors>();
    created_color_factors->create();
    // Published only once filled: if create throws, the_color_factors is still null and a later
    // call starts afresh.
    the_color_factors = created_color_factors.get();
}

void free_the_color_factors()
{
    // The pointer is cleared only when it refers to the tables made here; tables installed by
    // another owner stay in place. It is cleared before the tables are destroyed so that it never
    // dangles.
    if (the_color_factors == created_color_factors.get())
        the_color_factors = nullptr;
    created_color_factors.reset();
}

int32_t color_factors::illuminant_count() const
{
    // Counts from the real sizes of the vectors, as number_of_illuminants can be set without
    // resizing them. With 18 * 81 powers but only 34 entries in xn, the result is min(18, 34 / 2)
    // = 17.
    const size_t by_power = illuminant.size() / sample_points;
    const size_t by_white_points = std::min({xn.size(), yn.size(), zn.size()}) / observers;
    return static_cast<int32_t>(std::min(by_power, by_white_points));
}

bool color_factors::holds(int32_t illu_type, int32_t angle) const
{
    // The accessors such as illuminant_at do not check their indices, so this is the test to make
    // before using them. The angle is the observer's index, 0 or 1, not a number of degrees.
    return illu_type >= 0 && illu_type < illuminant_count() && angle >= 0 && angle < observers;
}

bool color_factors::installed(weighting_table table)
{
    // The answers hold until the table folders are read again.
    static std::mutex guard;
    // One answer per table, shared by all objects, since it depends on the table files and not on
    // an object. The lock covers the refresh as well as the reading, so no caller sees a
    // half-renewed set.
    static std::bitset<static_cast<size_t>(weighting_table::count)> usable;
    static uint64_t checked_generation = 0;
    static bool checked = false;
    const std::lock_guard lock(guard);
    // The separate flag forces the first check even if the generation then equals the initial 0.
    if (!checked || checked_generation != weighting_table_generation()) {
        for (size_t t = 0; t < usable.size(); ++t) {
            const auto each = static_cast<weighting_table>(t);
            usable[t] = weighting_table_shipped(weighting_table_file(each)) && weighting_table_shape_fault(each).isEmpty();
        }
        checked_generation = weighting_table_generation();
        checked = true;
    }
    return usable.test(static_cast<size_t>(table));
}

bool color_factors::available(weighting_table table) const
{
    return installed(table) || filled_by_caller.test(static_cast<size_t>(table));
}

bool color_factors::require(weighting_table table) const
{
    if (available(table))
        return true;
    const size_t bit = static_cast<size_t>(table);
    // The set belongs to the object and is mutable, so this const method can remember what it has
    // reported: a second color_factors object reports the same table again.
    if (!reported_missing.test(bit)) {
        reported_missing.set(bit);
        const std::string_view file = weighting_table_file(table);
        // The specific reason comes first: a fault noted for the file, or else, when the file has
        // a path, what is wrong with its columns. With neither, only the general message below is
        // written.
        if (const QString fault = weighting_table_fault(file); !fault.isEmpty())
            message_board_message(fault);
        else if (const QString path = weighting_table_path(file); !path.isEmpty())
            message_board_message(QStringLiteral("The weighting table ") + path + QStringLiteral(" is left out: ") +
                                  weighting_table_shape_fault(table));
        message_board_message(missing_weighting_table_message(table));
    }
    return false;
}

void color_factors::create()
{
    // The count and the sizes come first, because the fills below write into the vectors by
    // position and do not enlarge them.
    number_of_illuminants = standard_illuminants;
    set_array_sizes();
    set_default_illuminant_values();
    for (int32_t k = 0; k < sample_points; ++k)
        c_wavelength[static_cast<size_t>(k)] = static_cast<float>(380 + 5 * k);
    wavenumbers(c_wavelength, c_wavenumber);
    static std::atomic<uint64_t> fillings{0};
    // The counter is shared by all objects and incremented before use, so the first filling gets 1
    // and 0 stays free for tables filled otherwise.
    wavenumber_generation = ++fillings;
    // Ordered by observer index; observer 1 therefore starts at entry 81 of x, y and z.
    const weighting_table cmf[observers] = {weighting_table::cmf_2deg, weighting_table::cmf_10deg};
    for (int32_t a = 0; a < observers; ++a) {
        const size_t at = static_cast<size_t>(a) * sample_points;
        copy_column(std::span<float>(x).subspan(at, sample_points), cmf[a], "xbar");
        copy_column(std::span<float>(y).subspan(at, sample_points), cmf[a], "ybar");
        copy_column(std::span<float>(z).subspan(at, sample_points), cmf[a], "zbar");
    }
    for (int32_t u = 0; u < 3; ++u)
        fill_standard_spectrum(*this, u);
    add_15_illuminants();

    fill_weighting(weighting_table::solar_en410, "s_dlambda", s_wavelength_en410, s_wavenumber_en410, sol_en410);

    for (int32_t j = 0; j < light_points; ++j)
        t_wavelength[static_cast<size_t>(j)] = static_cast<float>(380 + 10 * j);
    wavenumbers(t_wavelength, t_wavenumber);
    // Row 1, entries 41 to 81, is the only one read from a file; rows 0 and 2 are derived from it
    // below.
    copy_column(std::span<float>(sv).subspan(light_points, light_points), weighting_table::light_d65, "d65_v_dlambda");
    // Dividing by the D65 power leaves the factor common to all three rows, which is then
    // multiplied by the power of A or C. The light grid is twice as coarse as the sample grid, so
    // point j is sample 2j: j = 5 is 430 nm, sample 10. This needs the spectra filled above; a D65
    // power of 0 gives 0.
    for (int32_t j = 0; j < light_points; ++j) {
        const float d65 = illuminant_at(1, 2 * j);
        const float v = sv_at(1, j);
        sv[static_cast<size_t>(j)] = d65 != 0 ? v / d65 * illuminant_at(0, 2 * j) : 0.0f;
        sv[static_cast<size_t>(2 * light_points + j)] = d65 != 0 ? v / d65 * illuminant_at(2, 2 * j) : 0.0f;
    }
    for (int32_t row = 0; row < 3; ++row) {
        double sum = 0;
        for (int32_t j = 0; j < light_points; ++j)
            sum += sv_at(row, j);
        norm_sv[static_cast<size_t>(row)] = static_cast<float>(sum);
    }

    // Only the wavenumbers and weights of this table are kept; the wavelengths serve to compute
    // them.
    std::array<float, uv_points> uv_wavelength{};
    fill_weighting(weighting_table::uv_en410_1998, "u_dlambda", uv_wavelength, uv_trans_wn, uv_trans_weight);

    fill_weighting(weighting_table::pmoon, "irradiance_W_m2_um", pmoon_wl, pmoon_wn, pmoon);
    // The first 25 points count once and the others ten times, so sums of 2 and 3 give 2 + 10 * 3
    // = 32. A sum divided by pmoon_norm has to weight its points in the same way to be normalised.
    double fine = 0, coarse = 0;
    for (int32_t k = 0; k < pmoon_points; ++k)
        (k < 25 ? fine : coarse) += pmoon[static_cast<size_t>(k)];
    pmoon_norm = static_cast<float>(fine + 10 * coarse);

    // Samples are numbered from 1 in the column names but stored from 0: TCS2 starts at entry 41.
    for (int32_t sample = 1; sample <= test_colour_samples; ++sample)
        copy_column(std::span<float>(beta).subspan(static_cast<size_t>(sample - 1) * light_points, light_points),
                    weighting_table::test_colour_samples, "TCS" + std::to_string(sample));

    std::array<float, astm_g173_points> g173_wavelength{};
    fill_weighting(weighting_table::astm_g173, "weight", g173_wavelength, ASTM_G173_2003_wavenumber, ASTM_G173_2003);

    // This file gives its wavelengths in micrometres, hence its own column name and the scale 1e4.
    fill_weighting(weighting_table::astm_e891, "irradiance_W_m2_um", ASTM_E891_87_wavelength, ASTM_E891_87_wavenumber,
                   ASTM_E891_87, "wavelength_um", 1e4f);

    std::array<float, nfrc_vtc_points> nfrc_wavelength{};
    fill_weighting(weighting_table::nfrc_vtc, "coefficient", nfrc_wavelength, nfrc_vtc_wavenumber, nfrc_vtc_coefficient);
    nfrc_vtc_normalization = 2113.44f;

    std::array<float, uv_points> uv_2011_wavelength{};
    fill_weighting(weighting_table::uv_en410_2011, "u_dlambda", uv_2011_wavelength, uv_trans_wn_en410_2011,
                   uv_trans_weight_en410_2011);
    std::array<float, din67507_points> din_wavelength{};
    fill_weighting(weighting_table::solar_din67507, "s_dlambda", din_wavelength, s_wavenumber_67507, sol_67507);
    std::array<float, nen2675_points> nen_wavelength{};
    fill_weighting(weighting_table::nen2675, "a", nen_wavelength, nen2675_wavenumber, nen2675_a);
    std::array<float, iso_solar_points> solar_wavelength{};
    fill_weighting(weighting_table::iso9050_solar, "s_dlambda", solar_wavelength, iso9050_table2_wz,
                   iso9050_table2_sldl);
    fill_weighting(weighting_table::iso13837_solar_a, "e_prime_dlambda", solar_wavelength, iso_13837_table2_wz,
                   iso_13837_table2_e_prime);
    fill_weighting(weighting_table::iso13837_solar_b, "e_prime_dlambda", solar_wavelength, iso_13837_table4_wz,
                   iso_13837_table4_e_prime);
    fill_weighting(weighting_table::iso9050_uv, "s_dlambda", uv_2011_wavelength, iso9050_table3_wz,
                   iso9050_table3_sldl);
    fill_weighting(weighting_table::iso13837_uv_b, "e_prime_dlambda", uv_2011_wavelength, iso_13837_table3_wz,
                   iso_13837_table3_e_prime);
    std::array<float, cie_damage_points> damage_wavelength{};
    fill_weighting(weighting_table::iso9050_cie_damage, "s_dlambda", damage_wavelength, iso9050_table4_wz,
                   iso9050_table4_sldl);
    std::array<float, iso_uv_points> iso_uv_wavelength{};
    fill_weighting(weighting_table::iso9050_skin_damage, "s_dlambda", iso_uv_wavelength, iso9050_table5_wz,
                   iso9050_table5_sldl);
    fill_weighting(weighting_table::iso13837_uv_a, "e_prime_dlambda", iso_uv_wavelength, iso_13837_table1_wz,
                   iso_13837_table1_e_prime);

    // Comes after the spectra and the colour-matching functions, as the white points are sums over
    // both.
    process_additional_illuminants();
}

int32_t color_factors::illu_index(const QString& name) const
{
    // Bounded by the vector too, in case the count was changed without resizing. The first match
    // wins: an imported illuminant that is also called "D65" is not found by name, because the
    // standard one at index 1 comes earlier.
    for (int32_t u = 0; u < number_of_illuminants && u < static_cast<int32_t>(illuminant_name.size()); ++u)
        if (illuminant_name[static_cast<size_t>(u)] == name)
            return u;
    return -1;
}

QString color_factors::illu_string(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(illuminant_name.size()) ? illuminant_name[static_cast<size_t>(index)]
                                                                               : QString();
}

void color_factors::set_array_sizes()
{
    // A negative count is treated as an empty list. Each illuminant's values lie together, so
    // resizing leaves the kept entries in place, adds zeros at the end or cuts off the tail.
    const size_t n = static_cast<size_t>(std::max(number_of_illuminants, 0));
    illuminant.resize(n * sample_points);
    illuminant_name.resize(n);
    xn.resize(n * observers);
    yn.resize(n * observers);
    zn.resize(n * observers);
}

void color_factors::set_default_illuminant_values()
{
    // Sets names only. The spectra of these three come from create, and import_illuminants relies
    // on the ones already in the list.
    for (int32_t u = 0; u < 3; ++u)
        illuminant_name[static_cast<size_t>(u)] = QString::fromLatin1(standard_names[u]);
}

void color_factors::add_15_illuminants()
{
    for (int32_t u = 3; u < standard_illuminants; ++u) {
        illuminant_name[static_cast<size_t>(u)] = QString::fromLatin1(standard_names[u]);
        fill_standard_spectrum(*this, u);
    }
}

void color_factors::process_additional_illuminants()
{
    // Recomputes every entry, the standard ones included. Each sum runs over the 81 samples in
    // double precision and is scaled to make Y 100: sx = 19 and sy = 20 give xn = 95. A spectrum
    // whose sy is 0 gets 0 for X and Z while Y stays 100.
    for (int32_t u = 0; u < number_of_illuminants; ++u)
        for (int32_t a = 0; a < observers; ++a) {
            double sx = 0, sy = 0, sz = 0;
            for (int32_t k = 0; k < sample_points; ++k) {
                const double s = illuminant_at(u, k);
                const size_t i = static_cast<size_t>(a * sample_points + k);
                sx += s * x[i];
                sy += s * y[i];
                sz += s * z[i];
            }
            const size_t w = static_cast<size_t>(u * observers + a);
            xn[w] = sy != 0 ? static_cast<float>(100 * sx / sy) : 0.0f;
            yn[w] = 100;
            zn[w] = sy != 0 ? static_cast<float>(100 * sz / sy) : 0.0f;
        }
}

bool color_factors::import_illuminants(const QString& file_name)
{
    QStringList lines;
    QFile file(file_name);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream text(&file);
        while (!text.atEnd())
            lines.append(text.readLine());
    }
    // Each semicolon in the header starts one illuminant, as the first field is not one: "nm;a;b"
    // holds two. A file that cannot be opened leaves no lines and so counts as none.
    const int32_t imported = lines.isEmpty() ? 0 : static_cast<int32_t>(lines.front().count(QLatin1Char(';')));
    // Tested before anything is changed, so a refusal keeps the list; it also guarantees that
    // lines[k + 1] exists for all 81 samples.
    if (imported > 0 && lines.size() < sample_points + 1) {
        show_error_message(QStringLiteral("The illuminant file needs a header line and 81 data lines: ") + file_name);
        return false;
    }
    // Counted from the standard 18, so a new import replaces an earlier one rather than adding to
    // it.
    number_of_illuminants = standard_illuminants + imported;
    set_array_sizes();
    set_default_illuminant_values();
    add_15_illuminants();
    QStringList errors;
    for (int32_t m = 0; m < imported; ++m) {
        const int32_t u = standard_illuminants + m;
        illuminant_name[static_cast<size_t>(u)] = field_of(lines.front(), m + 1);
        for (int32_t k = 0; k < sample_points; ++k) {
            const QString item = field_of(lines[k + 1], m + 1);
            bool ok = false;
            // toFloat expects a decimal point whatever the locale, so "0,5" is an error, and so is
            // the empty text of a field the line lacks.
            const float value = item.toFloat(&ok);
            if (!ok)
                errors.append(QStringLiteral("Error converting this string to a number: ") + item);
            illuminant[static_cast<size_t>(u * sample_points + k)] = ok ? value : 0.0f;
        }
    }
    // Bad fields do not undo the import: the list keeps zeros in their place and the result is
    // still true.
    if (!errors.isEmpty())
        show_error_message(errors.join(QLatin1Char('\n')));
    process_additional_illuminants();
    return true;
}

void color_factors::save_illuminants_to_stream(QIODevice& stream) const
{
    // The layout is the count, then for each illuminant its name, two values each of xn, yn and
    // zn, and 81 powers. load_illuminants_from_stream reads in exactly this order, so the two must
    // change together, along with smallest_streamed_illuminant.
    write_int32(stream, number_of_illuminants);
    for (int32_t u = 0; u < number_of_illuminants; ++u) {
        save_string_to_stream(illuminant_name[static_cast<size_t>(u)], stream);
        for (const std::vector<float>* white : {&xn, &yn, &zn})
            for (int32_t a = 0; a < observers; ++a)
                write_single(stream, (*white)[static_cast<size_t>(u * observers + a)]);
        for (int32_t k = 0; k < sample_points; ++k)
            write_single(stream, illuminant_at(u, k));
    }
}

void color_factors::load_illuminants_from_stream(QIODevice& stream)
{
    const int32_t count = read_int32(stream);
    // Checked before any memory is taken, so that a damaged count cannot ask for a huge list. An
    // illuminant needs at least 4 + 24 + 324 = 352 bytes; with 1000 bytes left, a count of 2
    // passes and 3 is refused.
    if (count < 0 || count > bytes_left(stream) / smallest_streamed_illuminant)
        throw stream_read_error();
    // Read into a separate object, so an exception halfway through leaves this list as it was.
    color_factors loaded;
    loaded.number_of_illuminants = count;
    loaded.set_array_sizes();
    for (int32_t u = 0; u < count; ++u) {
        load_string_from_stream(loaded.illuminant_name[static_cast<size_t>(u)], stream);
        for (std::vector<float>* white : {&loaded.xn, &loaded.yn, &loaded.zn})
            for (int32_t a = 0; a < observers; ++a)
                (*white)[static_cast<size_t>(u * observers + a)] = read_single(stream);
        for (int32_t k = 0; k < sample_points; ++k)
            loaded.illuminant[static_cast<size_t>(u * sample_points + k)] = read_single(stream);
    }
    // Everything has been read by now, and the moves below cannot fail. The white points are taken
    // from the stream without being recomputed, except in the case below.
    number_of_illuminants = count;
    illuminant = std::move(loaded.illuminant);
    illuminant_name = std::move(loaded.illuminant_name);
    xn = std::move(loaded.xn);
    yn = std::move(loaded.yn);
    zn = std::move(loaded.zn);
    // A list of exactly three is extended to the standard 18. The three loaded names and spectra
    // are kept, the other 15 are added behind them, and all white points are computed anew,
    // replacing those just read. A list of any other length stays as it was stored.
    if (count == 3) {
        number_of_illuminants = standard_illuminants;
        set_array_sizes();
        add_15_illuminants();
        process_additional_illuminants();
    }
}
