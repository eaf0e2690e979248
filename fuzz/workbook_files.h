#pragma once

// The workbook targets: a workbook file read by the workbook window as the program opens one, and
// the sample workbooks their seeds are written from.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Loads the bytes as a workbook file of the version ("2007" or "97") into the workbook window.
void load_into_workbook_window(const uint8_t* data, size_t size, const QString& version);

// The bytes of sample workbooks saved by the workbook window in the version: texts, numbers,
// formats, formulas and column widths over two sheets; the second has one cell far down.
QByteArray saved_sample_workbook(const QString& version, int32_t sample);
