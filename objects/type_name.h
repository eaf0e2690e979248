#pragma once

#include <QString>

#include <array>

// The kind of an object in lists and streams: 31 single-byte characters holding a zero-terminated
// text of at most 30 characters. Bytes after the terminator carry no meaning.
struct type_name {
    std::array<char, 31> bytes{};

    type_name() = default;
    type_name(const QString& text) { assign(text); }  // NOLINT: type texts are written as plain strings
    void assign(const QString& text);
    QString text() const;
    bool operator==(const type_name& other) const { return text() == other.text(); }
};
