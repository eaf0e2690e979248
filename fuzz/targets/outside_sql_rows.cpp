// The texts of a row of an outside measurement database (the Optoplex spectra table): the
// semicolon-separated wavelengths and values, split at the input's first zero byte, read into an
// equidistant spectrum as a spectrum takes them from the database.
#include "fuzz/fuzz_target.h"
#include "objects/fields/generic_y_field.h"
#include "spectra/optoplex_sql_access_form.h"

FUZZ_TARGET(outside_sql_rows)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype end_of_wavelengths = bytes.indexOf('\0');
    const QString wavelengths = QString::fromUtf8(end_of_wavelengths < 0 ? bytes : bytes.left(end_of_wavelengths));
    const QString values = end_of_wavelengths < 0 ? QString() : QString::fromUtf8(bytes.mid(end_of_wavelengths + 1));
    Tgeneric_y_field field;
    field.set_range(300.0f, 1000.0f, 8, spec_unit_type::nanometer);
    fill_from_wavelength_texts(wavelengths, values, field);
}

FUZZ_SEEDS(outside_sql_rows)
{
    seeds.add(QStringLiteral("spectrum.txt"),
              QByteArray("380;390.5;401;411.5;422") + '\0' + QByteArray("0.081;0.079;0.0805;0.0822;0.0850"));
    seeds.add(QStringLiteral("uneven.txt"), QByteArray("400; 402;406;406;450") + '\0' + QByteArray("1;2;4;4;9"));
    seeds.add(QStringLiteral("single.txt"), QByteArray("550") + '\0' + QByteArray("0.5"));
}
