#include "hardware/rgb_button_connections.h"

#include "foundation/folders.h"
#include "foundation/user_dialogs.h"

#include <QSettings>
#include <QUrl>

namespace {
namespace rgb_button_connections_unit {

QString file()
{
    return file_in_application_directory(QStringLiteral("rgb_buttons.ini"));
}

// Names may hold any character, "/" included, which the settings would take as a subgroup.
QString group_of(const QString& device_name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(device_name));
}

}  // namespace rgb_button_connections_unit
}  // namespace

bool remember_rgb_button_connection(const QString& device_name, const rgb_button_connection& connection)
{
    using namespace rgb_button_connections_unit;
    QSettings settings(file(), QSettings::IniFormat);
    settings.beginGroup(group_of(device_name));
    settings.setValue(QStringLiteral("host"), connection.host);
    settings.setValue(QStringLiteral("uid"), connection.uid);
    settings.setValue(QStringLiteral("port"), connection.port);
    settings.endGroup();
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    show_message(QStringLiteral("%1: the connection could not be written to %2; a configuration loaded later will not find it.")
                     .arg(device_name, file()));
    return false;
}

std::optional<rgb_button_connection> remembered_rgb_button_connection(const QString& device_name)
{
    using namespace rgb_button_connections_unit;
    QSettings settings(file(), QSettings::IniFormat);
    settings.beginGroup(group_of(device_name));
    if (!settings.contains(QStringLiteral("host")))
        return std::nullopt;
    rgb_button_connection connection;
    connection.host = settings.value(QStringLiteral("host")).toString();
    connection.uid = settings.value(QStringLiteral("uid")).toString();
    connection.port = settings.value(QStringLiteral("port")).toUInt();
    return connection;
}
