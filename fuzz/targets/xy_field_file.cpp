// Files of x-y fields: plain x-y columns, the standard format and multi-column tables. The first
// byte picks the reader and for tables the value column.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "objects/fields/generic_xy_field.h"

namespace {

void fill(nv_generic_xy_field& field)
{
    field.set_range(400, 800, 3, spec_unit_type::nanometer);
    field.x_data = {400, 610.5f, 800};
    field.y_data = {0.5f, -1.25f, 3};
}

}  // namespace

FUZZ_TARGET(xy_field_file)
{
    // The standard import asks for the column until the answer is one of them.
    answer_input_boxes_with(QStringLiteral("1"));
    const fuzz_choice input = pick_kind(data, size, 4 * 4);
    const QString path = fuzz_input_file(input.data, input.size, QStringLiteral("field.xy"));
    nv_generic_xy_field field(QStringLiteral("field"));
    fill(field);
    switch (input.kind % 4) {
    case 0: field.import_xy(path); break;
    case 1: field.import_standard(path); break;
    case 2: field.import_multi_standard(path, input.kind / 4); break;
    default: field.import_multi_xy(path, input.kind / 4); break;
    }
}

FUZZ_SEEDS(xy_field_file)
{
    answer_input_boxes_with(QStringLiteral("10"));
    nv_generic_xy_field field(QStringLiteral("field"));
    fill(field);
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.xy"));
    field.export_xy(path);
    const QByteArray columns = file_bytes(path);
    seeds.add(QStringLiteral("columns.xy"), QByteArray(1, 0) + columns);
    seeds.add(QStringLiteral("columns_2.xy"), QByteArray(1, 4 * 2 + 3) + columns);
    field.export_standard(path);
    const QByteArray standard = file_bytes(path);
    seeds.add(QStringLiteral("standard.std"), QByteArray(1, 1) + standard);
    seeds.add(QStringLiteral("standard_1.std"), QByteArray(1, 4 * 1 + 2) + standard);
    answer_input_boxes_with(QString());
}
