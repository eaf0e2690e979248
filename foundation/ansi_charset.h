#pragma once

#include <QByteArray>
#include <QString>

// The system's single-byte character set (Windows code page 1252). Characters it cannot hold
// become '?'.
QByteArray to_ansi(const QString& text);
QString from_ansi(const QByteArray& bytes);
QString from_ansi(const char* bytes, qsizetype length);
char16_t ansi_to_unicode(unsigned char byte);
