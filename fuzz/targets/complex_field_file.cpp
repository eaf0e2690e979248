// Files of complex fields: the standard format (equidistant and with x values, both readings), the
// tables of x, real and imaginary part, and customer format 1. The first byte picks the reader and
// for tables the lines to skip.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "objects/fields/generic_complex_field.h"

namespace {

void fill(nv_generic_complex_field& field)
{
    field.set_range(400, 800, 3, spec_unit_type::nanometer);
    field.real_data = {1.5f, 2, -0.25f};
    field.imag_data = {0, 0.125f, 3};
    field.comment = QStringLiteral("gold");
}

}  // namespace

FUZZ_TARGET(complex_field_file)
{
    // The standard import asks for the columns until the answer is one of them.
    answer_input_boxes_with(QStringLiteral("1"));
    const fuzz_choice input = pick_kind(data, size, 4 * 4);
    const QString path = fuzz_input_file(input.data, input.size, QStringLiteral("field.std"));
    nv_generic_complex_field field(QStringLiteral("field"));
    fill(field);
    switch (input.kind % 4) {
    case 0: field.import_standard(path); break;
    case 1: field.import_standard_q(path); break;
    case 2: field.import_table(path, 3, input.kind / 4); break;
    default: field.import_customer_format_1(path, 3); break;
    }
}

FUZZ_SEEDS(complex_field_file)
{
    nv_generic_complex_field field(QStringLiteral("field"));
    fill(field);
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.std"));
    field.export_standard(path);
    const QByteArray standard = file_bytes(path);
    seeds.add(QStringLiteral("standard.std"), QByteArray(1, 0) + standard);
    seeds.add(QStringLiteral("standard_q.std"), QByteArray(1, 1) + standard);
    field.export_table_no_dialog(path, 4, 8, 8);
    seeds.add(QStringLiteral("table.txt"), QByteArray(1, 2) + file_bytes(path));
    seeds.add(QStringLiteral("customer.txt"), QByteArray(1, 3) + QByteArray::number(3) + "\r\n" + file_bytes(path));
}
