/*
 * Turns a connection text into sql_connection_settings, and takes the password out of such a text
 * or puts it back. Both rest on parse_spans, which finds each pair and the stretch of text it
 * takes: splitting cuts by those stretches, while building the settings needs just the keys and
 * values. The provider chooses the branch: SQL Server and ODBC pairs are written anew as one ODBC
 * string in settings.database, MariaDB and SQLite values go into separate fields. sql_server_name
 * parses that ODBC string again to show it without its password.
 */
#include "foundation/sql_connection_string.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace {
namespace sql_connection_string_unit {

using pairs = std::vector<std::pair<QString, QString>>;

// One key=value pair and the characters of the text it takes, with the ";" that ends it.
struct pair_span {
    QString key;
    QString value;
    // The stretch is half open, from begin up to but not including end. Spaces before the key
    // belong to it, so cutting it out leaves nothing of the pair behind.
    qsizetype begin;
    qsizetype end;
};

// key=value pairs separated by ";"; a value may stand in double or single quotes or in braces
// (a doubled closing character inside stands for one).
std::vector<pair_span> parse_spans(const QString& text)
{
    std::vector<pair_span> result;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype equals = text.indexOf(u'=', i);
        const qsizetype semicolon = text.indexOf(u';', i);
        // A piece with no "=" before its ";" is no pair and is skipped: in "junk;Server=a" the
        // scan goes on at 5. With no ";" left either, the rest holds no pair.
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            if (semicolon < 0)
                break;
            i = semicolon + 1;
            continue;
        }
        const qsizetype begin = i;
        const QString key = text.mid(i, equals - i).trimmed();
        qsizetype j = equals + 1;
        // Spaces are skipped first so that a quote or brace after them is still seen as the
        // opening one.
        while (j < text.size() && text[j] == u' ')
            ++j;
        QString value;
        const QChar open = j < text.size() ? text[j] : QChar();
        if (open == u'"' || open == u'\'' || open == u'{') {
            const QChar close = open == u'{' ? QChar(u'}') : open;
            // Reads up to the single closing character: "a""b;c" in double quotes gives a"b;c, its
            // ";" being part of the value. When the closing character is missing, the value runs
            // to the end of the text.
            for (++j; j < text.size(); ++j) {
                if (text[j] == close) {
                    if (j + 1 < text.size() && text[j + 1] == close) {
                        value += close;
                        ++j;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j];
            }
            // Anything between the closing character and the next ";" is left out of the value but
            // still belongs to the pair's stretch.
            const qsizetype end = text.indexOf(u';', j);
            i = end < 0 ? text.size() : end + 1;
        } else {
            const qsizetype end = text.indexOf(u';', j);
            // Only ";" ends a bare value, so "Password=a=b" gives "a=b".
            value = text.mid(j, (end < 0 ? text.size() : end) - j).trimmed();
            i = end < 0 ? text.size() : end + 1;
        }
        // A pair without a key is dropped, though the scan has already moved past it.
        if (!key.isEmpty())
            result.push_back({key, value, begin, i});
    }
    return result;
}

pairs parse(const QString& text)
{
    pairs result;
    for (const pair_span& span : parse_spans(text))
        result.emplace_back(span.key, span.value);
    return result;
}

bool key_is(const QString& key, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The order of keys decides before the order in the text: asked for "Data Source" and then
// "Server", the text "Server=b;Data Source=a" gives "a". Of several pairs with the same key the
// first wins. A missing key and an empty value both come back empty.
QString value_of(const pairs& list, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        for (const auto& [name, value] : list)
            if (key_is(name, {key}))
                return value;
    return QString();
}

// An ODBC attribute value, in braces when it holds characters that would end it.
QString odbc_value(const QString& value)
{
    // Spaces at either end need braces as well, since a bare value is trimmed when read. The value
    // a}b;c is written {a}}b;c}.
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') && value.trimmed() == value)
        return value;
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

QString odbc_string(const pairs& list)
{
    QStringList parts;
    for (const auto& [name, value] : list)
        parts << name + u'=' + odbc_value(value);
    return parts.join(u';');
}

// Any other value, an empty one included, means a login by user and password.
bool is_true(const QString& value)
{
    return value.compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

// host\instance,port as SQL Server writes it.
pairs freetds_pairs(const pairs& list, const QString& database)
{
    QString server = value_of(list, {"Data Source", "Server", "Address", "Addr"});
    QString port;
    // The port comes off first, then the prefix, then the local names: "tcp:.\SQL,1433" gives port
    // 1433, then ".\SQL", then "localhost\SQL".
    if (const qsizetype comma = server.indexOf(u','); comma >= 0) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    if (server.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        server = server.mid(4);
    // "." and "(local)" are SQL Server's own words for this machine; FreeTDS needs a host name it
    // can look up.
    if (server == QLatin1String(".") || server.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        server = QStringLiteral("localhost");
    else if (server.startsWith(QLatin1String(".\\")) || server.startsWith(QLatin1String("(local)\\"), Qt::CaseInsensitive))
        server = QStringLiteral("localhost") + server.mid(server.indexOf(u'\\'));
    pairs odbc = {{QStringLiteral("Driver"), QStringLiteral("FreeTDS")}, {QStringLiteral("Server"), server}};
    if (!port.isEmpty())
        odbc.emplace_back(QStringLiteral("Port"), port);
    if (!database.isEmpty())
        odbc.emplace_back(QStringLiteral("Database"), database);
    // A trusted connection passes no user or password on, even when the text has them.
    if (is_true(value_of(list, {"Integrated Security", "Trusted_Connection"}))) {
        odbc.emplace_back(QStringLiteral("Trusted_Connection"), QStringLiteral("Yes"));
    } else {
        odbc.emplace_back(QStringLiteral("UID"), value_of(list, {"User ID", "UID", "User"}));
        odbc.emplace_back(QStringLiteral("PWD"), value_of(list, {"Password", "PWD"}));
    }
    // Set here so that the protocol version does not depend on the FreeTDS configuration of the
    // machine.
    odbc.emplace_back(QStringLiteral("TDS_Version"), QStringLiteral("7.4"));
    return odbc;
}

// Compares the beginning only, so a provider with a version behind its name, such as "SQLNCLI.1",
// matches too.
bool provider_is(const QString& provider, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (provider.startsWith(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

// The text without the ";" and spaces it ends with.
QString without_trailing_separators(QString text)
{
    while (!text.isEmpty() && (text.back() == u';' || text.back().isSpace()))
        text.chop(1);
    return text;
}

}  // namespace sql_connection_string_unit
}  // namespace

connection_string_parts split_connection_password(const QString& connection_string)
{
    using namespace sql_connection_string_unit;
    QString shown = connection_string;
    const std::vector<pair_span> spans = parse_spans(connection_string);
    // Cut from the back to the front, so that the places of the earlier pairs stay right.
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
        if (key_is(span->key, {"Password", "PWD"}))
            shown.remove(span->begin, span->end - span->begin);
    // A text without a password pair is returned character for character; the editor compares the
    // two to see whether anything was taken out.
    if (shown.size() != connection_string.size())
        shown = without_trailing_separators(shown);
    // Every password pair is cut but one value is kept, "Password" before "PWD":
    // "Server=a;PWD=x;Password=y" gives "Server=a" and "y".
    return {shown, value_of(parse(connection_string), {"Password", "PWD"})};
}

QString join_connection_password(const QString& shown, const QString& password)
{
    using namespace sql_connection_string_unit;
    if (password.isEmpty())
        return shown;
    QString value = password;
    // Quotes are added only where parse_spans would otherwise read the value differently. A double
    // quote further in, as in a"b, needs none, while p;"q is written "p;""q".
    if (value.contains(u';') || value.startsWith(u'"') || value.startsWith(u'\'') || value.startsWith(u'{') ||
        value.trimmed() != value)
        value = u'"' + value.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    // Separators at the end are dropped first, so that exactly one ";" stands before the password.
    const QString rest = without_trailing_separators(shown);
    return (rest.isEmpty() ? QString() : rest + u';') + QStringLiteral("Password=") + value;
}

QString connection_string_keeping_password(const QString& arriving, const QString& held)
{
    const connection_string_parts arrived = split_connection_password(arriving);
    // The shown texts are compared as written: the same pairs in another order or letter case
    // count as a different connection, and arriving is returned.
    return arrived.password.isEmpty() && arrived.shown == split_connection_password(held).shown ? held : arriving;
}

std::optional<sql_connection_settings> settings_from_connection_string(const QString& connection_string,
                                                                       const QString& default_database,
                                                                       QString& error)
{
    using namespace sql_connection_string_unit;
    const pairs list = parse(connection_string);
    const QString provider = value_of(list, {"Provider"});
    const QString database =
        default_database.isEmpty() ? value_of(list, {"Initial Catalog", "Database"}) : default_database;
    sql_connection_settings settings;
    settings.login_timeout_seconds = sql_login_timeout_seconds;
    // Cleared at the start, so a caller may pass the same string again after a failure.
    error.clear();
    if (provider.isEmpty() || provider_is(provider, {"SQLNCLI", "SQLOLEDB", "MSOLEDBSQL"})) {
        settings.kind = sql_server_kind::sql_server;
        // For ODBC the whole login, password included, travels in settings.database; the host,
        // user and password fields stay empty.
        settings.database = odbc_string(freetds_pairs(list, database));
    } else if (provider_is(provider, {"MSDASQL"})) {
        // The editor joins a password back as "Password": ODBC names it PWD.
        pairs odbc;
        // "Provider" means nothing to ODBC and is left out. The text's own "Database" is left out
        // when a default is given, since the default is added below and the two would compete.
        for (const auto& [key, value] : list)
            if (!key_is(key, {"Provider"}) && !(key_is(key, {"Database"}) && !default_database.isEmpty()))
                odbc.emplace_back(key_is(key, {"Password"}) ? QStringLiteral("PWD") : key, value);
        if (!default_database.isEmpty())
            odbc.emplace_back(QStringLiteral("Database"), default_database);
        settings.kind = sql_server_kind::sql_server;
        settings.database = odbc_string(odbc);
    } else if (provider_is(provider, {"MariaDB", "MySQL"})) {
        settings.kind = sql_server_kind::mariadb;
        QString host = value_of(list, {"Data Source", "Server", "Host"});
        QString port = value_of(list, {"Port"});
        // A port behind the host wins over the "Port" pair: "db:3307" gives host "db" and port
        // 3307.
        if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0) {
            port = host.mid(colon + 1);
            host = host.left(colon);
        }
        settings.host = host;
        // An empty or non-numeric port becomes 0, and sql_connection::open then leaves the port to
        // the driver.
        settings.port = port.toInt();
        settings.socket = value_of(list, {"Socket"});
        settings.user = value_of(list, {"User ID", "UID", "User"});
        settings.password = value_of(list, {"Password", "PWD"});
        settings.database = database;
        // A socket alone is enough, as a local server needs no host.
        if (settings.host.isEmpty() && settings.socket.isEmpty()) {
            error = QStringLiteral("The connection string names no server (Data Source or Socket).");
            return std::nullopt;
        }
    } else if (provider_is(provider, {"SQLite"})) {
        settings.kind = sql_server_kind::sqlite;
        // The file comes from "Data Source" alone; the default database plays no part here.
        settings.database = value_of(list, {"Data Source"});
        if (settings.database.isEmpty()) {
            error = QStringLiteral("The connection string names no database file (Data Source).");
            return std::nullopt;
        }
    } else {
        error = QStringLiteral("The provider \"") + provider + QStringLiteral("\" is not supported.");
        return std::nullopt;
    }
    return settings;
}

QString sql_server_name(const sql_connection_settings& settings)
{
    using namespace sql_connection_string_unit;
    switch (settings.kind) {
    case sql_server_kind::mariadb:
        if (!settings.socket.isEmpty())
            return settings.socket;
        return settings.port > 0 ? settings.host + u':' + QString::number(settings.port) : settings.host;
    case sql_server_kind::sqlite:
        return settings.database;
    case sql_server_kind::sql_server:
        break;
    }
    // Reading the pairs and writing them again, rather than searching the text, finds the
    // password's end even when its value holds a ";" in braces.
    pairs shown;
    for (const auto& pair : parse(settings.database))
        if (pair.first.compare(QLatin1String("PWD"), Qt::CaseInsensitive) != 0 &&
            pair.first.compare(QLatin1String("Password"), Qt::CaseInsensitive) != 0)
            shown.push_back(pair);
    return odbc_string(shown);
}
