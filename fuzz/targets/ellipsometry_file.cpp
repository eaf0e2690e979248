// Measured-data files of ellipsometry spectra in every format they are read from: the first byte
// picks the format (and the spectrum type "Psi, Delta" for its odd tens), the rest is the file.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "foundation/string_list_file.h"
#include "objects/formats/spc_format.h"
#include "spectra/ellipsometry.h"

#include <memory>
#include <vector>

namespace {

// Number of cases in the switch below, its default included. The target picks among twice as many
// kinds: kind % formats chooses the reader and kind / formats the spectrum type, so 15 gives 15 %
// 11 = 4, the import_mm302 case, and 15 / 11 = 1, psi_delta.
constexpr int32_t formats = 11;

// Made on the first call and shared by all later inputs, so whatever an import leaves in it is
// still there for the next one. Name and angle are given once, here; the target sets the spectrum
// type again for each input.
TEllipsometry& spectrum()
{
    static const std::unique_ptr<TEllipsometry> made = [] {
        auto spectrum = std::make_unique<TEllipsometry>();
        spectrum->change_name(QStringLiteral("70"));
        spectrum->incidence_angle = 70.0f;
        return spectrum;
    }();
    return *made;
}

}  // namespace

FUZZ_TARGET(ellipsometry_file)
{
    // The standard import asks for its columns until the answer is one of them.
    answer_input_boxes_with(QStringLiteral("1"));
    const fuzz_choice input = pick_kind(data, size, 2 * formats);
    const QString path = fuzz_input_file(input.data, input.size, QStringLiteral("measured.dat"));
    TEllipsometry& elli = spectrum();
    elli.spectrum_type = input.kind / formats == 1 ? psi_delta : tan_psi_cos_delta;
    switch (input.kind % formats) {
    case 0: elli.import_standard(path); break;
    case 1: elli.import_xy(path, 0); break;
    case 2: elli.import_sopra_ascii(path); break;
    case 3: elli.import_opus_ellipsometry(path, true); break;
    case 4: elli.import_mm302(path); break;
    case 5: elli.import_wvase32_elli(path); break;
    case 6: elli.import_jasco_m_150_ascii(path); break;
    case 7: elli.import_sopra_pae_format(path); break;
    case 8: elli.import_horiba_spe_format(path); break;
    case 9: elli.import_from_spectraray_spc_file(path); break;
    // Kind 10 comes here. This reader takes lines instead of a path, so the file is loaded into a
    // list first.
    default: {
        QStringList lines;
        load_string_list(path, lines);
        elli.import_from_woollam_lines(lines);
        break;
    }
    }
    // The measured grid must stay readable whatever the file held.
    elli.psi_exp_interpol(20000.0f);
    elli.delta_exp_interpol(20000.0f);
}

FUZZ_SEEDS(ellipsometry_file)
{
    // Puts the format byte in front of the text, where the target looks for it. Adding formats to
    // the number keeps the reader and switches the type to psi_delta.
    const auto add = [&seeds](int32_t format, const char* name, const QByteArray& text) {
        seeds.add(QString::fromLatin1(name), QByteArray(1, char(format)) + text);
    };
    add(0, "standard.std", "400\r\n800\r\n3 2\r\ncomment\r\n1 2\r\n3 4\r\n5 6\r\n");
    // The rows start with 500, 400 and 450, so this seed is sorted neither up nor down.
    add(0, "standard_pairs.std", "0\r\n0\r\n3 3\r\ncomment\r\n500 1 2 3\r\n400 4 5 6\r\n450 7 8 9\r\n");
    add(1, "pairs.xy", "x,psi,delta\r\n600,3,30\r\n500\t2\t20\r\n400 1 10\r\n");
    add(2, "sopra.asc", "NB : 3\r\nMIN: 1.5\r\nMAX: 2.5\r\nANGLE : 65.5\r\n1.5 10 100\r\n2.0 20 200\r\n2.5 30 300\r\n");
    add(formats + 4, "mm302.dat", "# a\r\n# b\r\nc\r\nd\r\ne\r\nf\r\n400 10 -10\r\n500 20 -370\r\n600 30 5\r\nend\r\n");
    add(5, "wvase32.dat", "title\r\nnm\r\n500\t70\t30\t1\r\n600\t70\t40\t2\r\nE 700 70 1 2\r\n800 70 50 3\r\n");
    add(formats + 6, "jasco.txt", "TITLE x\r\nXYDATA\r\n500 1 -90\r\n400 2 -180\r\n");
    add(7, "sopra.pae", "Ellipsometry\r\nEnergy (eV)\tx\r\n1.5\tq\t10\t-20\r\n2.5\tq\t30\t40\r\n********* End of Data\r\n");
    add(8, "horiba.spe", "# FIRST POINT\r\n250\r\n# LAST POINT\r\n350\r\n# NUMBER OF POINTS\r\n2\r\n# DATA\r\nskipped\r\n"
                         "a b c 11 21\r\na b c 12 22\r\n");
    const std::vector<float> values{1.0f, 2.0f};
    // If the writer returns no value, the seed is the format byte alone.
    add(9, "spectraray.spc", spc_file_contents(400.0f, 500.0f, values).value_or(QByteArray()));
    add(10, "woollam.dat", "E 600 69.6 45 180\r\nE 500 70.2 45 0\r\nE 500 75 10 10\r\n");
}
