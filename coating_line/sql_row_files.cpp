/*
 * Turns rows into JSON lines and back. Writing goes through row_line, columns_json and value_json;
 * reading undoes it through columns_of and value_of, so a kind or field changed on one side needs
 * its match on the other. Appending adds one line, while rewriting replaces the whole file.
 */
#include "coating_line/sql_row_files.h"

#include "foundation/appended_line.h"
#include "foundation/folders.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
namespace sql_row_files_unit {

// A value as [kind, value]: the kind keeps what JSON alone would lose (whole numbers, moments).
QJsonArray value_json(const QVariant& value)
{
    // Whole numbers travel as text and come back as 64 bit whatever their width was: an int 7
    // becomes ["int","7"] and is read as a qlonglong 7. A type not named here is kept as its text.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {QStringLiteral("null"), QJsonValue()};
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return {QStringLiteral("int"), QString::number(value.toLongLong())};
    case QMetaType::Double:
    case QMetaType::Float:
        return {QStringLiteral("float"), value.toDouble()};
    case QMetaType::QDateTime:
        return {QStringLiteral("datetime"), value.toDateTime().toString(Qt::ISODateWithMs)};
    default:
        return {QStringLiteral("text"), value.toString()};
    }
}

QVariant value_of(const QJsonArray& json)
{
    const QString kind = json.at(0).toString();
    const QJsonValue value = json.at(1);
    if (kind == QLatin1String("int"))
        return QVariant(value.toString().toLongLong());
    if (kind == QLatin1String("float"))
        return QVariant(value.toDouble());
    if (kind == QLatin1String("datetime"))
        return QVariant(QDateTime::fromString(value.toString(), Qt::ISODateWithMs));
    if (kind == QLatin1String("text"))
        return QVariant(value.toString());
    // The kind "null", an unknown kind and an array too short all end here, as a variant without a
    // type.
    return QVariant();
}

QJsonArray columns_json(const sql_column_values& columns)
{
    QJsonArray result;
    for (const auto& [name, value] : columns)
        result.append(QJsonArray{name, value_json(value)});
    return result;
}

sql_column_values columns_of(const QJsonArray& json)
{
    sql_column_values columns;
    for (const QJsonValue& column : json) {
        const QJsonArray pair = column.toArray();
        columns.emplace_back(pair.at(0).toString(), value_of(pair.at(1).toArray()));
    }
    return columns;
}

QByteArray row_line(const sql_row& row, const QString& reason)
{
    QJsonObject json{{QStringLiteral("table"), row.table},
                     {QStringLiteral("what"), row.what},
                     {QStringLiteral("values"), columns_json(row.values)},
                     {QStringLiteral("key"), columns_json(row.key)},
                     {QStringLiteral("key_ordinal"), qint64(row.key_ordinal)}};
    // Left out for a row without a result id; the reader then falls back to -1.
    if (row.result_id >= 0)
        json.insert(QStringLiteral("result_id"), qint64(row.result_id));
    if (!reason.isEmpty()) {
        json.insert(QStringLiteral("reason"), reason);
        json.insert(QStringLiteral("refused"), QDateTime::currentDateTime().toString(Qt::ISODate));
    }
    // Compact JSON escapes a line feed inside a text, so a row takes exactly one line, which the
    // reader's split relies on.
    return QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace sql_row_files_unit
}  // namespace

bool append_sql_row(const QString& file, const sql_row& row, const QString& reason)
{
    return append_line(file, sql_row_files_unit::row_line(row, reason));
}

std::deque<sql_row> read_sql_rows(const QString& file)
{
    using namespace sql_row_files_unit;
    std::deque<sql_row> rows;
    QFile source(local_path(file));
    if (!source.open(QIODevice::ReadOnly))
        return rows;
    const QList<QByteArray> lines = source.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // The empty piece after the last line feed and a line that does not parse both give an
        // empty object.
        const QJsonObject json = QJsonDocument::fromJson(line).object();
        if (json.isEmpty())
            continue;
        sql_row row;
        row.table = json.value(QStringLiteral("table")).toString();
        row.what = json.value(QStringLiteral("what")).toString();
        row.values = columns_of(json.value(QStringLiteral("values")).toArray());
        row.key = columns_of(json.value(QStringLiteral("key")).toArray());
        row.key_ordinal = json.value(QStringLiteral("key_ordinal")).toInteger(1);
        row.result_id = json.value(QStringLiteral("result_id")).toInteger(-1);
        // The file cannot tell whether the database took the row before the program ended;
        // inserted without a look, it could be there twice.
        row.look_up_first = true;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool write_sql_rows(const QString& file, const std::deque<sql_row>& rows)
{
    // remove also fails when there is no file, which is the wanted state, hence the second test.
    if (rows.empty())
        return QFile::remove(local_path(file)) || !QFile::exists(local_path(file));
    QSaveFile target(local_path(file));
    if (!target.open(QIODevice::WriteOnly))
        return false;
    // The writes go unchecked because QSaveFile remembers a failed one: commit then returns false
    // and the old file stays.
    for (const sql_row& row : rows)
        target.write(sql_row_files_unit::row_line(row, QString()));
    return target.commit();
}
