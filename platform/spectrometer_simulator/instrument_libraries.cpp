#include "platform/spectrometer_simulator/instrument_libraries.h"

#include "foundation/folders.h"
#include "foundation/key_value_lines.h"
#include "foundation/string_list_file.h"
#include "platform/spectrometer_simulator/instrument_backend.h"

#include <QDir>

#include <optional>

namespace {

std::optional<std::map<QString, QString>>& read_values()
{
    static std::optional<std::map<QString, QString>> values;
    return values;
}

}  // namespace

const QStringList& instrument_layers()
{
    static const QStringList layers{QStringLiteral("avaspec"), QStringLiteral("as5216"), QStringLiteral("as161"),
                                    QStringLiteral("tec5"),    QStringLiteral("omt"),    QStringLiteral("jeti"),
                                    QStringLiteral("spec32"),  QStringLiteral("specdrv"), QStringLiteral("pylon"),
                                    QStringLiteral("nir"),     QStringLiteral("mint")};
    return layers;
}

QString instrument_libraries_file()
{
    return application_directory() + QStringLiteral("instrument_libraries.ini");
}

std::map<QString, QString> read_instrument_libraries()
{
    QStringList lines;
    load_string_list(instrument_libraries_file(), lines);
    std::map<QString, QString> values;
    for (const QString& layer : instrument_layers())
        if (const QString value = value_of_key(lines, layer); !value.isEmpty())
            values[layer] = value;
    return values;
}

bool write_instrument_libraries(const std::map<QString, QString>& values)
{
    QDir().mkpath(application_directory());
    return update_key_value_file(instrument_libraries_file(), values);
}

instrument_source instrument_source_from_value(const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return instrument_backend_choice() == instrument_backend::simulator
                   ? instrument_source{instrument_source_kind::simulator, QString()}
                   : instrument_source{};
    if (v.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0)
        return {};
    if (v.compare(QStringLiteral("simulator"), Qt::CaseInsensitive) == 0)
        return {instrument_source_kind::simulator, QString()};
    return {instrument_source_kind::library, v};
}

instrument_source_origin instrument_source_origin_of_value(const QString& value)
{
    if (!value.trimmed().isEmpty())
        return instrument_source_origin::settings_file;
    return instrument_backend_chosen_explicitly() ? instrument_source_origin::environment
                                                  : instrument_source_origin::default_choice;
}

instrument_source instrument_source_of(const QString& layer)
{
    if (!read_values())
        read_values() = read_instrument_libraries();
    const auto found = read_values()->find(layer.toLower());
    return instrument_source_from_value(found != read_values()->end() ? found->second : QString());
}

void reset_instrument_sources()
{
    read_values().reset();
}
