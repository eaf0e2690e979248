#pragma once

// The colorimetric tables that the colour of a spectrum is computed from. The integral-quantity
// subsystem builds the process-wide tables at start-up (its table object derives from this class or
// fills one) and installs them in the_color_factors; the value fields only read them.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

class QIODevice;

// The weighting tables, each compiled in from one file of data/colour_tables when that file is shipped, or read
// from a table folder at start (weighting_table_folders).
enum class weighting_table {
    cmf_2deg,
    cmf_10deg,
    illuminants,
    light_d65,
    solar_en410,
    uv_en410_1998,
    uv_en410_2011,
    solar_din67507,
    pmoon,
    test_colour_samples,
    iso9050_solar,
    iso9050_uv,
    iso9050_cie_damage,
    iso9050_skin_damage,
    iso13837_uv_a,
    iso13837_solar_a,
    iso13837_uv_b,
    iso13837_solar_b,
    nen2675,
    astm_g173,
    astm_e891,
    nfrc_vtc,
    count
};

// The file a table is compiled from, which is also the name it is reported by.
std::string_view weighting_table_file(weighting_table table);
// The standard (or source) the table is taken from, for example "DIN 67507".
QString weighting_table_standard(weighting_table table);
// Why the table's file cannot fill the table: a column it lacks or one of another length than the
// table's grid; empty when it can (or when there is no file).
QString weighting_table_shape_fault(weighting_table table);

// The folders read for tables at start, in this order: the installation's "colour_tables" beside the program,
// then the per-user "colour_tables" in the program's folder of the user's data folder, whose files win.
QStringList weighting_table_folders();
// The per-user table folder, the one a user can put a table into.
QString user_weighting_table_folder();
// "<file> (a licensed table of <standard>) is not installed; put it in <per-user folder> and restart".
QString missing_weighting_table_message(weighting_table table);

class color_factors {
public:
    // The sample points of every colour computation: 380 to 780 nm in 5 nm steps.
    static constexpr int32_t sample_points = 81;
    // Observer 0 is the 2-degree, observer 1 the 10-degree observer.
    static constexpr int32_t observers = 2;
    // The standard illuminants "A", "D65", "C", "D50", "D55", "D75", "F1" ... "F12" lead every list.
    static constexpr int32_t standard_illuminants = 18;
    // The light grid: 380 to 780 nm in 10 nm steps.
    static constexpr int32_t light_points = 41;
    static constexpr int32_t uv_points = 17;
    static constexpr int32_t solar_en410_points = 56;
    static constexpr int32_t pmoon_points = 209;
    static constexpr int32_t test_colour_samples = 8;
    static constexpr int32_t astm_g173_points = 445;
    static constexpr int32_t astm_e891_points = 121;
    static constexpr int32_t nfrc_vtc_points = 76;
    static constexpr int32_t iso_solar_points = 95;
    static constexpr int32_t cie_damage_points = 41;
    static constexpr int32_t iso_uv_points = 21;
    static constexpr int32_t nen2675_points = 31;
    static constexpr int32_t din67507_points = 20;

    virtual ~color_factors() = default;

    // Fills every installed table and the 18 standard illuminants with their white points.
    void create();

    std::array<float, sample_points> c_wavelength{};
    // Wavenumbers (1/cm) of the sample points.
    std::array<float, sample_points> c_wavenumber{};
    // Names the values of c_wavenumber for the positions spectra keep on their grids: create gives
    // every filling a number of its own; 0 (tables filled otherwise) keeps nothing.
    uint64_t wavenumber_generation = 0;
    // Colour-matching functions; observer a at sample point i stands at a * 81 + i.
    std::array<float, observers * sample_points> x{};
    std::array<float, observers * sample_points> y{};
    std::array<float, observers * sample_points> z{};
    int32_t number_of_illuminants = 0;
    // Relative spectral power of illuminant u at sample point i: entry u * 81 + i.
    std::vector<float> illuminant;
    std::vector<QString> illuminant_name;
    // White point of illuminant u for observer a: entry u * 2 + a.
    std::vector<float> xn;
    std::vector<float> yn;
    std::vector<float> zn;

    std::array<float, light_points> t_wavelength{};
    std::array<float, light_points> t_wavenumber{};
    // Light weightings S V dlambda for A (row 0), D65 (1) and C (2): entry row * 41 + j.
    std::array<float, 3 * light_points> sv{};
    std::array<float, 3> norm_sv{};
    // UV weighting, 377.5 nm first (wavenumber increasing).
    std::array<float, uv_points> uv_trans_weight{};
    std::array<float, uv_points> uv_trans_wn{};
    std::array<float, solar_en410_points> s_wavelength_en410{};
    std::array<float, solar_en410_points> s_wavenumber_en410{};
    std::array<float, solar_en410_points> sol_en410{};
    std::array<float, pmoon_points> pmoon_wl{};
    std::array<float, pmoon_points> pmoon_wn{};
    std::array<float, pmoon_points> pmoon{};
    float pmoon_norm = 0;
    // Radiance factors of test colour sample s (1..8) at light point j: entry (s - 1) * 41 + j.
    std::array<float, test_colour_samples * light_points> beta{};
    std::array<float, astm_g173_points> ASTM_G173_2003_wavenumber{};
    std::array<float, astm_g173_points> ASTM_G173_2003{};
    // Wavelengths in micrometres, wavenumbers 10^4 / wavelength.
    std::array<float, astm_e891_points> ASTM_E891_87_wavelength{};
    std::array<float, astm_e891_points> ASTM_E891_87_wavenumber{};
    std::array<float, astm_e891_points> ASTM_E891_87{};
    float nfrc_vtc_normalization = 2113.44f;
    // Entry i - 1 holds point i (1..76), 380 + 5i nm.
    std::array<float, nfrc_vtc_points> nfrc_vtc_wavenumber{};
    std::array<float, nfrc_vtc_points> nfrc_vtc_coefficient{};
    // The tables a licensee may add (all zero when their files are not compiled in); each pairs
    // wavenumbers (1/cm) with weights in the order of its file.
    std::array<float, uv_points> uv_trans_wn_en410_2011{};
    std::array<float, uv_points> uv_trans_weight_en410_2011{};
    std::array<float, din67507_points> s_wavenumber_67507{};
    std::array<float, din67507_points> sol_67507{};
    std::array<float, nen2675_points> nen2675_wavenumber{};
    std::array<float, nen2675_points> nen2675_a{};
    std::array<float, iso_solar_points> iso9050_table2_wz{};
    std::array<float, iso_solar_points> iso9050_table2_sldl{};
    std::array<float, uv_points> iso9050_table3_wz{};
    std::array<float, uv_points> iso9050_table3_sldl{};
    std::array<float, cie_damage_points> iso9050_table4_wz{};
    std::array<float, cie_damage_points> iso9050_table4_sldl{};
    std::array<float, iso_uv_points> iso9050_table5_wz{};
    std::array<float, iso_uv_points> iso9050_table5_sldl{};
    std::array<float, iso_uv_points> iso_13837_table1_wz{};
    std::array<float, iso_uv_points> iso_13837_table1_e_prime{};
    std::array<float, iso_solar_points> iso_13837_table2_wz{};
    std::array<float, iso_solar_points> iso_13837_table2_e_prime{};
    std::array<float, uv_points> iso_13837_table3_wz{};
    std::array<float, uv_points> iso_13837_table3_e_prime{};
    std::array<float, iso_solar_points> iso_13837_table4_wz{};
    std::array<float, iso_solar_points> iso_13837_table4_e_prime{};

    float sv_at(int32_t row, int32_t j) const { return sv[static_cast<size_t>(row * light_points + j)]; }
    float beta_at(int32_t sample, int32_t j) const { return beta[static_cast<size_t>((sample - 1) * light_points + j)]; }
    float illuminant_at(int32_t u, int32_t k) const { return illuminant[static_cast<size_t>(u * sample_points + k)]; }
    float xn_at(int32_t u, int32_t a) const { return xn[static_cast<size_t>(u * observers + a)]; }
    float yn_at(int32_t u, int32_t a) const { return yn[static_cast<size_t>(u * observers + a)]; }
    float zn_at(int32_t u, int32_t a) const { return zn[static_cast<size_t>(u * observers + a)]; }

    int32_t no_illus() const { return number_of_illuminants; }
    // Index of the first illuminant bearing exactly this name; -1 when none does.
    int32_t illu_index(const QString& name) const;
    QString illu_string(int32_t index) const;

    // Sizes the illuminant list to number_of_illuminants; kept entries keep their contents.
    void set_array_sizes();
    void set_default_illuminant_values();
    // Names and fills entries 3 to 17 (the list holds at least 18).
    void add_15_illuminants();
    // The white points of every illuminant for both observers, Y_n = 100.
    void process_additional_illuminants();
    // The 18 standard illuminants followed by those of the file. A missing file or one naming no
    // illuminant leaves the standard 18; a file with fewer than 82 lines is refused with a message
    // and the list kept (false). Fields that are not numbers read 0 and are reported together.
    bool import_illuminants(const QString& file_name);
    void save_illuminants_to_stream(QIODevice& stream) const;
    // Raises stream_read_error, the list unchanged, on a short stream or an impossible count.
    void load_illuminants_from_stream(QIODevice& stream);

    // The illuminants with a complete power table and white points.
    int32_t illuminant_count() const;
    // Whether illu_type and angle address an illuminant and an observer of the tables.
    bool holds(int32_t illu_type, int32_t angle) const;

    // Whether the table was compiled in or read from a table folder, with every column the table
    // takes at the length of its grid.
    static bool installed(weighting_table table);
    // Whether the table is installed or filled by the caller (mark_filled); when it is not, the
    // first call per table writes missing_weighting_table_message to the message board.
    bool require(weighting_table table) const;
    // As require, without the message.
    bool available(weighting_table table) const;
    // The caller has filled the table's fields itself: require accepts it for this object.
    void mark_filled(weighting_table table) { filled_by_caller.set(static_cast<size_t>(table)); }

private:
    std::bitset<static_cast<size_t>(weighting_table::count)> filled_by_caller;
    mutable std::bitset<static_cast<size_t>(weighting_table::count)> reported_missing;
};

// The process-wide tables; null until they are installed.
extern color_factors* the_color_factors;

// The colour unit's start: when the process-wide tables are still missing, reads the table folders
// and creates and fills the tables (a user that may run before the start calls it as well).
void create_the_color_factors();
// The colour unit's end: frees the tables that create_the_color_factors made.
void free_the_color_factors();
