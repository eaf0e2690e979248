#pragma once

// A JSON object that keeps its pairs in the order they were added and keeps repeated names (the
// reports list one pair per item, and two items may share a name). Values are texts or objects.

#include <QByteArray>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

class ordered_json_object {
public:
    struct pair {
        QString name;
        std::variant<QString, std::unique_ptr<ordered_json_object>> value;
    };

    void add(const QString& name, const QString& text);
    void add(const QString& name, ordered_json_object object);

    const std::vector<pair>& pairs() const { return pairs_; }
    // The value of the first pair of that name: its text, or its object; null when there is none
    // or it is of the other kind.
    const QString* text(const QString& name) const;
    const ordered_json_object* object(const QString& name) const;

    // The object as JSON text, UTF-8; indented by two blanks per level, or on one line.
    QByteArray to_json(bool indented = true) const;

private:
    void write(QByteArray& out, bool indented, int level) const;

    std::vector<pair> pairs_;
};

// A text as JSON string literal, quotes included.
QByteArray json_string_literal(const QString& text);
