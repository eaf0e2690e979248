// The material database browser loaded from a stream: the first byte picks the layout (the
// current one or the 16-bit generation's); the loaded grid is then drawn as the browser paints it.
#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "materials/df_list.h"
#include "materials/material_database_browser.h"
#include "objects/fields/generic_complex_field.h"

#include <QBuffer>

#include <cstdlib>

namespace {

// The browser's grid in the current layout. Before generation 2.23 the grid's own stream has the
// browser's layout.
QByteArray current_layout(TDF_Database& browser)
{
    const program_generation_scope older(2.0f);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    write_single(stream, program_object_version);
    browser.own_grid->store_config(stream);
    return stream.data();
}

// The browser, built once and never destroyed, as the application (Qt's globals may be gone before
// the end of the process); each input finds it as built.
TDF_Database& fresh_browser()
{
    static Tdf_list& materials = *new Tdf_list;
    static TDF_Database& browser = *new TDF_Database(materials);
    static const QByteArray built = current_layout(browser);
    QBuffer stream;
    stream.setData(built);
    stream.open(QIODevice::ReadOnly);
    if (!browser.load_config(stream))
        std::abort();
    return browser;
}

}  // namespace

FUZZ_TARGET(database_browser_stream)
{
    const fuzz_choice input = pick_kind(data, size, 2);
    TDF_Database& browser = fresh_browser();
    QByteArray bytes(reinterpret_cast<const char*>(input.data), qsizetype(input.size));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    const bool loaded = input.kind == 0 ? browser.load_config(stream) : browser.load_config_16bit(stream);
    if (loaded) {
        browser.show_original_graph->setChecked(false);
        browser.plot->grab();
    }
}

FUZZ_SEEDS(database_browser_stream)
{
    Tdf_list materials;
    TDF_Database browser(materials);
    seeds.add(QStringLiteral("current.bin"), QByteArray(1, '\0') + current_layout(browser));

    QBuffer legacy;
    legacy.open(QIODevice::WriteOnly);
    write_uint8(legacy, 1);
    const QByteArray type(31, '\0'), text(256, '\0');
    write_bytes(legacy, type.data(), type.size());
    for (const int16_t value : {0, 0, 600, 400})
        write_int16(legacy, value);
    write_int32(legacy, 2);
    write_bytes(legacy, text.data(), text.size());
    write_bytes(legacy, text.data(), text.size());
    for (const float value : {400.0f, 800.0f, 1.5f, 0.0f, 1.6f, 0.1f})
        write_single(legacy, value);
    for (xy_plotparameter_object* para : {&browser.own_grid->plotpara_real, &browser.own_grid->plotpara_imag}) {
        xy_plotparameter record{};
        para->copy_to_record(record);
        write_xy_plotparameter_record(legacy, record);
    }
    seeds.add(QStringLiteral("legacy.bin"), legacy.data());
}
