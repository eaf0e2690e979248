#pragma once

#include <QString>

// The MIME type under which enhanced metafiles (EMF) travel through the clipboard, for every
// part of the system that copies or pastes one.
inline QString emf_mime_type()
{
    return QStringLiteral("image/emf");
}
