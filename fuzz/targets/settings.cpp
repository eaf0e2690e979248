// Settings files: default_values.ini and vcf132.ini, key lines and value lines.
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/string_list_file.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

namespace {

// Puts the input in the place where the program looks for its settings, then runs the matching
// loader. The loaders are given no path, so the file must be written first and under exactly these
// names. Both names are shared by the target and the seeds.
const QString default_values_name = QStringLiteral("default_values.ini");
const QString vcf132_name = QStringLiteral("vcf132.ini");

}  // namespace

FUZZ_TARGET(settings)
{
    const fuzz_choice input = pick_kind(data, size, 2);
    if (input.kind == 0) {
        write_fuzz_file(file_in_application_directory(default_values_name), input.data, input.size);
        load_default_values();
    } else {
        write_fuzz_file(file_in_application_directory(vcf132_name), input.data, input.size);
        initialize_vcf132();
    }
}

FUZZ_SEEDS(settings)
{
    // Saving comes first, because the seed is made from the file this call leaves in the
    // application directory.
    save_default_values();
    seeds.add(QStringLiteral("default_values.ini"),
              QByteArray(1, 0) + file_bytes(file_in_application_directory(default_values_name)));
    // These lines are built with the key-line writer, so the seed has the layout of key and value
    // that the settings code itself produces.
    QStringList vcf132;
    write_string_to_strings(QStringLiteral("never use f1book"), vcf132, QStringLiteral("false"));
    write_string_to_strings(QStringLiteral("ask for f1book"), vcf132, QStringLiteral("true"));
    const QString path = fuzz_input_file(nullptr, 0, vcf132_name);
    save_string_list(vcf132, path);
    seeds.add(vcf132_name, QByteArray(1, 1) + file_bytes(path));
}
