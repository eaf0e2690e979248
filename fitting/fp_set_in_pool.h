#pragma once

// A named fit-parameter set of the pool: byte for byte what the engine main window writes into an
// ".fps" file.

#include "foundation/plot/drawing_target.h"

#include <QBuffer>
#include <QIODevice>
#include <QString>

#include <cstdint>

class fp_set_in_pool {
public:
    fp_set_in_pool();
    virtual ~fp_set_in_pool() = default;

    // At most 30 characters; the key of look-ups.
    QString name = QStringLiteral("dummy name");
    // Open for reading and writing.
    QBuffer my_memory_stream;
    color_ref color_in_list = 0x0000FF;

    // Name (31 bytes), an int32 byte count and exactly that many bytes. A count the stream cannot
    // hold fails the read.
    virtual void load_config(QIODevice& stream);
    virtual void store_config(QIODevice& stream);
    virtual bool delete_ok() const { return true; }
    // Column 1 the name; other columns empty.
    virtual QString string_out(int32_t column) const;
    // Column 1 takes the name, cut to 30 characters; other columns are refused.
    virtual bool accept_value(int32_t column, const QString& text);
};
