#pragma once

// Helpers of the value-field tests: streams written and read back under a chosen generation, and
// a workbook window that keeps the report lines it is sent.

#include "foundation/object_generation.h"
#include "objects/generic_keldo_object.h"
#include "objects/report_window_service.h"
#include "objects/tests/quiet_report_window.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

namespace field_test_support {

// The object's stream (of any object with store_config) written at the generation.
template <class Object>
QByteArray stored(Object& object, float generation)
{
    const program_generation_scope scope(generation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.store_config(buffer);
    return buffer.data();
}

// Reads the object from the bytes as a stream of the generation; returns the bytes left unread.
template <class Object>
qint64 load(Object& object, const QByteArray& bytes, float generation)
{
    file_object_version = generation;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    object.load_config(buffer);
    return bytes.size() - buffer.pos();
}

// Restores the generations after a test.
struct generation_guard {
    ~generation_guard()
    {
        program_object_version = current_program_object_version;
        file_object_version = 0.0f;
    }
};

// A workbook window that answers every sheet and keeps the report lines.
class line_collecting_window final : public quiet_report_window {
public:
    bool select_sheet(const QString&) override { return true; }
    QString active_sheet_name() const override { return QStringLiteral("Object info"); }
    QString first_sheet_name() const override { return QStringLiteral("Object info"); }
};

class installed_line_window {
public:
    installed_line_window() { report_window = &window; }
    ~installed_line_window() { report_window = nullptr; }
    installed_line_window(const installed_line_window&) = delete;
    installed_line_window& operator=(const installed_line_window&) = delete;
    line_collecting_window window;
};

}  // namespace field_test_support
