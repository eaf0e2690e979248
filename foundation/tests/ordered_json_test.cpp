/*
 * Builds small ordered_json_object trees and compares the bytes of to_json with exact text,
 * compact and indented, then lets Qt's own JSON reader take the output back. Order and repeated
 * names need the byte comparison, because a QJsonObject holds one value per name.
 */
#include "foundation/ordered_json.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

TEST(OrderedJson, KeepsOrderAndRepeatedNames)
{
    ordered_json_object inner;
    inner.add(QStringLiteral("z"), QStringLiteral("1"));
    inner.add(QStringLiteral("a"), QStringLiteral("2"));
    ordered_json_object report;
    report.add(QStringLiteral("b"), QStringLiteral("first"));
    report.add(QStringLiteral("a"), std::move(inner));
    report.add(QStringLiteral("b"), QStringLiteral("second"));
    report.add(QStringLiteral("empty"), ordered_json_object());

    EXPECT_EQ(report.to_json(false),
              QByteArray(R"({"b":"first","a":{"z":"1","a":"2"},"b":"second","empty":{}})"));
    EXPECT_EQ(report.to_json(true), QByteArray("{\n  \"b\": \"first\",\n  \"a\": {\n    \"z\": \"1\",\n"
                                               "    \"a\": \"2\"\n  },\n  \"b\": \"second\",\n  \"empty\": {}\n}"));
    // With "b" added twice, text gives the first value, although both are written.
    EXPECT_EQ(*report.text(QStringLiteral("b")), QStringLiteral("first"));
    // The name exists but holds an object, so text answers with a null pointer, as object does
    // below for an unknown name.
    EXPECT_EQ(report.text(QStringLiteral("a")), nullptr);
    EXPECT_EQ(*report.object(QStringLiteral("a"))->text(QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_EQ(report.object(QStringLiteral("missing")), nullptr);
}

TEST(OrderedJson, EscapesTextsAsJsonReadsThem)
{
    const QString awkward = QStringLiteral("quote \" backslash \\ tab \t line\r\n bell \x07 µm 2°");
    ordered_json_object object;
    // The same string serves as name and value, so the lookup below fails if either is escaped
    // wrongly.
    object.add(awkward, awkward);
    for (const bool indented : {false, true}) {
        QJsonParseError error{};
        const QJsonDocument parsed = QJsonDocument::fromJson(object.to_json(indented), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << object.to_json(indented).toStdString();
        EXPECT_EQ(parsed.object().value(awkward).toString(), awkward);
    }
}
